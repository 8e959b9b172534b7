/*
 * Runs the data preview window: it lists the links of the run's definition with their values for
 * the current record, moves through the records and shows the overset count. The dialog observer
 * turns clicks into calls on the controller, and a second observer refreshes the navigation state
 * when the front document changes. All three work on the one controller, while sort order, layout
 * and stop flags live in the shared DataPreviewState. Opening fills the rows before their values;
 * closing stores the preferences, undoes a print simulation unless its changes are kept, and
 * reports to the opener.
 */
#include "main/dialogs/DataPreviewDialog.h"

#include <memory>
#include <vector>

#include "common/foundation/SystemServices.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/doc/IDocumentList.h"
#include "host/om/ISession.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IWindow.h"
#include "host/ui/ModelessDialogs.h"
#include "main/datasource/LinkValues.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/document/DocumentWalk.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/ItemCommands.h"
#include "main/foundation/CopyFitRequests.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"
#include "main/foundation/UndoSteps.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/PreviewRun.h"
#include "main/reports/ReportRuns.h"
#include "main/jobs/RunParameters.h"
#include "main/reports/OversetReport.h"
#include "common/widgets/ZOTListBoxHelper.h"

namespace {

ZOTListBoxHelper Rows(IPMUnknown* owner)
{
    return ZOTListBoxHelper(owner, kLumenfieldPluginID, kDataPreviewListWidgetID, kDataPreviewPanelWidgetID);
}

PMString Translated(const char* key) { return TranslateKey(key); }

// The data's record number of a run's record number, searching in the direction past records the run's list
// leaves out.
int32_t RecordNumberShown(int32_t number, int32_t step)
{
    StepRecordThroughFilter(&number, step, 0);
    return number;
}

PMString Untranslated(PMString text)
{
    // Names, values and numbers come from the data. Marked this way, a text that happens to equal
    // a string key is shown as it stands.
    text.SetTranslatable(false);
    return text;
}

// The column a header button or a sort icon names; its cell and its icon.
struct SortColumn {
    WidgetID header;
    WidgetID icon;
    WidgetID cell;
};
// The order matters to InitializeDialogFields, which picks the name column as entry 0 and the
// field column as entry 1.
constexpr SortColumn kColumns[] = {
    {kDataPreviewNameHeaderWidgetID, kDataPreviewNameIconWidgetID, kDataPreviewNameCellWidgetID},
    {kDataPreviewFieldHeaderWidgetID, kDataPreviewFieldIconWidgetID, kDataPreviewFieldCellWidgetID},
    {kDataPreviewValueHeaderWidgetID, kDataPreviewValueIconWidgetID, kDataPreviewValueCellWidgetID},
};
const SortColumn* ColumnOf(WidgetID widget)
{
    // A header and its sort icon lead to the same entry, so a click on either sorts the same way.
    // Other widgets give null, which the observer uses to tell sort clicks from the rest.
    for (const SortColumn& column : kColumns)
        if (column.header == widget || column.icon == widget) return &column;
    return nullptr;
}

// Empty when there is no session. Attaching and detaching each ask anew and test the result, so no
// pointer to the list is kept between them.
InterfacePtr<ISubject> DocumentListSubject()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return {};
    InterfacePtr<IApplication> application(session->QueryApplication());
    InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
    return InterfacePtr<ISubject>(documents, IID_ISUBJECT);
}

// The overset collection over the front document: the overset report's list made anew.
void CollectOversetFrames() { RunOversetReportPass(GetFrontDocumentRef(), nullptr); }

class ORVSDataPreviewDialogController : public CDialogController {
public:
    explicit ORVSDataPreviewDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        DataPreviewState& state = GetDataPreviewState();
        // The state outlives the dialog, so flags left by an earlier showing are cleared before
        // anything here can set or read them.
        state.runStopped = 0;
        state.rowSourceStop = 0;
        state.keepChanges = 0;
        // The document is fixed at opening. Later the front document is compared with it, and the
        // undo at closing is aimed at it.
        fDocument = GetFrontDocumentRef();
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        RegisterDataPreview(dialog.get(), fDocument);

        const MergeResult results = GetMergeResult(GetMergePrefs());
        if (InterfacePtr<IWindow> window(this, IID_IWINDOW); window)
            window->SetTitle(Translated(results == MergeResult::kPrintPreview ? kPrintPreviewTitleKey : kDataPreviewTitleKey));
        fWorking.CopyFrom(&GetMergePrefs());

        IPanelControlData* panel = GetPanel();
        // Rows must exist before RefreshValues runs, because that finds each row by its link name
        // and only sets the value cell.
        FillRows();
        SetCheckBoxFlag(panel, kDataPreviewUpdateOnMoveWidgetID, Prefs().dataPreview.updateOnMove);
        PMString range;
        // Either the run covers all records or its range has no first record; both are shown as
        // "all". Otherwise the text joins first and last: with a first record of 12 and 80 records
        // in the data it reads 12, the translated "to", 80.
        if (GetMergeRunState().allRecords || GetRunRecordRange().first == 0) {
            range = Translated("0x1B9D00kORVSDataPreviewRecordRangeAllKey");
        } else {
            int32_t last = 0;
            GetLastDataRecord(&last);
            range = NumberText(GetRunRecordRange().first);
            range.Append(std::string_view(" "));
            range.Append(Translated("0x1B9D00kORVSDataPreviewRecordRangeToKey"));
            range.Append(std::string_view(" "));
            range.Append(NumberText(last));
        }
        SetFieldText(panel, kDataPreviewRangeWidgetID, Untranslated(range));
        const bool simulation = PrintSimulation();
        SetFieldText(panel, kDataPreviewPrintSimulationWidgetID,
                     Translated(simulation ? "0x1B9D00kORVSDataPreviewPrintSimulationOnKey"
                                           : "0x1B9D00kORVSDataPreviewPrintSimulationOffKey"));
        PMString source;
        GetDataSourceName(source, nullptr);
        SetFieldText(panel, kDataPreviewDataSourceWidgetID, Untranslated(source));
        // The button that asks whether to keep the changes has a purpose only in a print
        // simulation, the one case in which closing would undo them.
        EnableWidget(panel, kDataPreviewCloseAskingWidgetID, simulation ? 1 : 0);

        RefreshValues();
        state.sortColumn = WidgetID();
        // The opening sort ignores the order of the last showing: by field when field lists are
        // shown by number, otherwise by name, and ascending in both cases.
        SortBy(Prefs().display.fieldListsByNumber != 0 ? kColumns[1] : kColumns[0], true);
        if (CheckBoxFlag(panel, kDataPreviewUpdateOnMoveWidgetID)) Engine(ResetRecordRangePosition());

        ApplyLayout();
        GetDialogGlobals().varLinkPanelRefreshFlag = 1;
        state.keepChanges = 0;
        // Attached last, so a change of the front document cannot call UpdateNavigation on a panel
        // that is not filled yet.
        AttachDocumentObserver(true);
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        Rows(Boss()).RemoveAllRows();
        // This reaches the working copy alone; ClosingDialog copies it to the session's
        // preferences and saves.
        if (fWorking) fWorking->dataPreview.updateOnMove = CheckBoxFlag(GetPanel(), kDataPreviewUpdateOnMoveWidgetID);
    }

    void ClosingDialog() override
    {
        DataPreviewState& state = GetDataPreviewState();
        IPanelControlData* panel = GetPanel();
        // In compact layout the corner is that of the small panel, so the stored expanded size is
        // left alone.
        if (!state.compact) state.expandedSize = PanelCorner();
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        const uint8_t updateOnMove = CheckBoxFlag(panel, kDataPreviewUpdateOnMoveWidgetID);
        Rows(Boss()).RemoveAllRows();
        if (fWorking) {
            if (dialog) {
                const PMPoint position = DialogPositionToSave(*dialog);
                fWorking->previewWindowX.Set(static_cast<int32_t>(position.x));
                fWorking->previewWindowY.Set(static_cast<int32_t>(position.y));
            }
            fWorking->dataPreview.updateOnMove = updateOnMove;
            fWorking.CopyTo(&GetMergePrefs());
            (void)SaveMergePrefs();
            // An opener with its own copy of the preferences receives just the data preview group.
            // Its other settings, perhaps edited but not yet confirmed, stay as they are.
            if (state.openerPrefs) {
                fWorking.CopyGroupTo<PrefsFieldGroup<&MergePrefsRecord::dataPreview>>(state.openerPrefs);
            }
        }
        UIDRef selected;
        GetSingleSelectedLinkedItem(selected);
        GetMergeRunJobState().itemToShow = selected;
        // A print simulation is taken back to the named preview step unless the user chose to keep
        // the changes. The stored position then no longer describes the document and is set to -1.
        if (PrintSimulation() && !state.keepChanges) {
            PMString step;
            GetMergeResultsStepName(MergeResult::kPreview, step);
            (void)UndoToNamedStep(step, fDocument);
            GetMergeRunJobState().previewMergedPosition = -1;
        }
        SetMergeStateChanged();
        // The flag is handed over before the pointers are cleared. They belong to the opener, and
        // clearing them keeps a later showing from writing through them.
        OrIntoOpenerFlag(state.openerFlag, state.runStopped);
        state.openerFlag = nullptr;
        state.openerPrefs = nullptr;
        // Another preview may have registered itself in the meantime; its registration must
        // survive the closing of this one.
        if (state.dialog == dialog.get()) ClearDataPreviewRegistration();
        AttachDocumentObserver(false);
    }

    // ---- For the observers

    // The values of the current record, the descriptions and the navigation state.
    void RefreshValues()
    {
        // Called at opening and after each successful move. It writes the record number and the
        // range text, then the values, and ends with the navigation state.
        IPanelControlData* panel = GetPanel();
        const MergeRunState& run = GetMergeRunState();
        const MergeRangeBlock& range = run.range;
        SetFieldText(panel, kDataPreviewRecordNumberWidgetID, Untranslated(NumberText(ShownPreviewRecord())));

        PMString description = Translated("0x1B9D00kORVSDataPreviewCurrentRecordNumberFieldKey2");
        description.Append(std::string_view(" "));
        // A run with a list of records has no single end number to show, so a fixed text takes its
        // place.
        if (!GetRunRecordRange().list.empty()) {
            description.Append(Translated("0x1B9E00kORVSDataPreviewRecordRangeStringKey"));
        } else {
            // The search goes backwards from the end of the range, so the number shown is one the
            // run really reaches. If the run leaves out record 50 at the end of its range but not
            // 49, the text shows 49.
            description.Append(NumberText(RecordNumberShown(range.RangeTo, -1)));
        }
        int32_t modeCode = 0;
        GetMergeMode(&modeCode);
        const MergeMethod mode = static_cast<MergeMethod>(modeCode);
        const auto add = [&description](const PMString& text) {
            description.Append(std::string_view(" "));
            description.Append(text);
        };
        // Only this method has a second distinction: label sorting has its own text, otherwise the
        // records per pass are given. A method without a branch here adds nothing to the
        // description.
        if (mode == MergeMethod::kStepBy) {
            if (GetMergePrefs().labelSortFlag.Get() != 0) {
                add(Translated("0x1B9D00kORVSDataPreviewLabelSortModeKey"));
            } else {
                int32_t perPass = 1;
                GetRecordsPerPass(&perPass);
                add(Translated("0x1B9D00kORVSDataPreviewCurrentRecordNumberFieldKey3"));
                add(NumberText(perPass));
            }
        } else if (mode == MergeMethod::kCutAndStack) {
            add(Translated("0x1B9D00kORVSDataPreviewCutAndStackModeKey"));
        } else if (mode == MergeMethod::kStackRange) {
            add(Translated("0x1B9D00kORVSDataPreviewStackRangeModeKey"));
        } else if (mode == MergeMethod::kStackSubset) {
            add(Translated("0x1B9D00kORVSDataPreviewStackSubsetModeKey"));
        }
        SetFieldText(panel, kDataPreviewDescriptionWidgetID, Untranslated(description));

        ZOTListBoxHelper rows = Rows(Boss());
        DataPreviewState& state = GetDataPreviewState();
        std::vector<LinkPreviewRow> links;
        const int16_t status = ReadLinkPreviewRows({.field = false, .value = true}, &state.rowSourceStop, links);
        for (const LinkPreviewRow& link : links) {
            // Rows are matched by link name and not by position, since sorting may have moved
            // them. A link without a row is passed over.
            const int32_t row = rows.FindRowByText(kDataPreviewNameCellWidgetID, link.name);
            if (row >= 0) rows.SetCellText(Untranslated(link.value), kDataPreviewValueCellWidgetID, row, false);
        }
        // The status is reported after the loop, so values read before a failure still appear.
        Engine(status);
        rows.DeselectAllRows(false);
        // New values can break the order only when the value column is the sorted one; names and
        // fields do not change with the record.
        if (state.sortColumn == kDataPreviewValueHeaderWidgetID) rows.SortRowsByText(kDataPreviewValueCellWidgetID, state.sortAscending);
        UpdateNavigation();
    }

    void UpdateNavigation()
    {
        IPanelControlData* panel = GetPanel();
        // With another document in front, the controls handled here that move the preview are
        // disabled, as they would act on a document that is not the one shown.
        const bool live = GetFrontDocumentRef() == fDocument;
        int32_t perPass = 1;
        GetRecordsPerPass(&perPass);
        EnableWidget(panel, kDataPreviewGoToWidgetID, live ? 1 : 0);
        const RunContext& ctx = CurrentRunContext();
        // With 4 records per pass, the back button is enabled only if the position can move back
        // by 4, and the forward button only if it can move on by 4.
        EnableWidget(panel, kDataPreviewBackPassWidgetID, live && CanMoveRecordPositionBack(ctx, perPass) ? 1 : 0);
        EnableWidget(panel, kDataPreviewForwardPassWidgetID, live && CanMoveRecordPosition(ctx, perPass) ? 1 : 0);
        // A record list rules out typing a number, so the field is then for display only.
        const bool numberField = live && GetRunRecordRange().list.empty();
        EnableWidget(panel, kDataPreviewRecordNumberWidgetID, numberField ? 1 : 0);
        // The whole number is selected, so that typing the next one replaces it; the end position
        // lies far beyond any number shown.
        if (numberField) SelectWidgetText(panel, kDataPreviewRecordNumberWidgetID, 0, 32767);

        const bool overset = Prefs().dataPreview.oversetCheck != 0;
        SetCheckBoxFlag(panel, kDataPreviewOversetCheckWidgetID, overset ? 1 : 0);
        if (overset) {
            // The count comes from the overset report's list as it stands and is not collected
            // here. Copy fitting is offered only when the list has entries.
            const int32_t count = CountOversetReportEntries();
            SetFieldText(panel, kDataPreviewOversetCountWidgetID, Untranslated(NumberText(count)));
            EnableWidget(panel, kDataPreviewOversetCountWidgetID, 1);
            EnableWidget(panel, kDataPreviewCopyFitWidgetID, count > 0 ? 1 : 0);
        } else {
            SetFieldText(panel, kDataPreviewOversetCountWidgetID, Untranslated(PMString("--")));
            EnableWidget(panel, kDataPreviewOversetCountWidgetID, 0);
            EnableWidget(panel, kDataPreviewCopyFitWidgetID, 0);
        }
    }

    // A move of the current record by the button; a move that leaves the range (or a record number that is no
    // number) beeps and changes nothing.
    void Move(WidgetID button)
    {
        IPanelControlData* panel = GetPanel();
        int32_t perPass = 1;
        GetRecordsPerPass(&perPass);
        const bool goTo = button == kDataPreviewGoToWidgetID;
        int16_t moved = 0;
        if (goTo) {
            int32_t number = 0;
            // The full 32-bit range is accepted, so this rejects only text that is not a whole
            // number. Whether the record can be reached is left to GoToPreviewRecord. The field
            // gets the current number back, so the bad entry does not stay.
            if (!ParseWholeNumber(GetFieldText(panel, kDataPreviewRecordNumberWidgetID), INT32_MIN, INT32_MAX, &number)) {
                SetFieldText(panel, kDataPreviewRecordNumberWidgetID, Untranslated(NumberText(ShownPreviewRecord())));
                Beep();
                return;
            }
            moved = GoToPreviewRecord(number) ? 1 : 0;
        } else {
            int32_t delta = 0;
            // With 4 records per pass the four buttons give -4, -1, 1 and 4.
            if (button == kDataPreviewBackPassWidgetID) delta = -perPass;
            if (button == kDataPreviewBackRecordWidgetID) delta = -1;
            if (button == kDataPreviewForwardRecordWidgetID) delta = 1;
            if (button == kDataPreviewForwardPassWidgetID) delta = perPass;
            moved = MoveRecordPosition(CurrentRunContext(), delta);
        }
        if (!moved) {
            Beep();
            return;
        }
        // The position has already moved here, so the values read are those of the new record.
        RefreshValues();
        // Go To does this even with update on move switched off; the other buttons follow the
        // check box. The reset itself runs at once, and just its status is passed to the engine.
        if (goTo || CheckBoxFlag(panel, kDataPreviewUpdateOnMoveWidgetID)) Engine(ResetRecordRangePosition());
        // RefreshValues has done this already, but before the reset above. The repeat reads the
        // state as the reset left it.
        UpdateNavigation();
    }

    // The same column again reverses the direction; another one sorts ascending.
    void Sort(WidgetID pressed)
    {
        const SortColumn* column = ColumnOf(pressed);
        if (!column) return;
        const DataPreviewState& state = GetDataPreviewState();
        // With names sorted ascending, a click on the name header gives descending and the next
        // click ascending again. A click on the value header then starts ascending.
        SortBy(*column, state.sortColumn == column->header ? !state.sortAscending : true);
    }

    void ToggleLayout()
    {
        DataPreviewState& state = GetDataPreviewState();
        // The corner has to be measured before the flag turns, while the panel still has its
        // expanded size.
        if (!state.compact) state.expandedSize = PanelCorner();
        state.compact = !state.compact;
        ApplyLayout();
    }

    void SetOversetCheck(uint8_t on)
    {
        // Written to both the session's record and the working copy. ClosingDialog copies the
        // working copy over the session's record, so a change made in one place would be lost at
        // closing.
        GetMergePrefs().dataPreview.oversetCheck = on;
        if (fWorking) fWorking->dataPreview.oversetCheck = on;
        (void)SaveMergePrefs();
        // The frames are collected before UpdateNavigation reads the count. Switching off leaves
        // the list as it is, and the count is shown as "--".
        if (on) CollectOversetFrames();
        UpdateNavigation();
    }

    static void ShowCopyFitting()
    {
        ModuleRequestBus& bus = GetEngineGlobals().bus;
        // The panel is opened first if need be, so that the request below finds it on screen.
        if (!IsFitPanelShown(bus)) (void)ShowFitPanel(bus);
        // Selector 915 brings the companion's panel to its first overset frame.
        (void)FitWholeDocumentRequest(bus);
    }

private:
    // The working copy, or the session's preferences without one.
    const MergePrefsRecord& Prefs() const { return fWorking ? *fWorking : GetMergePrefs(); }
    // In this dialog a non-zero switch is what marks a print simulation. It is read from the
    // session's record and not from the working copy.
    static bool PrintSimulation() { return GetMergePrefs().missingFileQuestionSwitch != 0; }

    // A non-zero status goes to the engine, which shows it at the next idle tick; a status already pending stays.
    static void Engine(int16_t status)
    {
        if (status != 0) RunUserAction([status](int16_t pending) { return pending != 0 ? pending : status; });
    }

    // One row per link of the run's definition: an empty first cell, the name, the field text.
    void FillRows()
    {
        ZOTListBoxHelper rows = Rows(Boss());
        rows.RemoveAllRows();
        DataPreviewState& state = GetDataPreviewState();
        std::vector<LinkPreviewRow> links;
        const int16_t status = ReadLinkPreviewRows({.field = true, .value = false}, &state.rowSourceStop, links);
        for (const LinkPreviewRow& link : links) {
            rows.AddRow(PMString(), kDataPreviewFirstCellWidgetID, -1);
            // The new row is appended at the end, so its index is the count less one: the first
            // row added has index 0. The value cell stays empty until RefreshValues fills it.
            const int32_t row = rows.GetRowCount() - 1;
            rows.SetCellText(Untranslated(link.name), kDataPreviewNameCellWidgetID, row, false);
            rows.SetCellText(Untranslated(link.field), kDataPreviewFieldCellWidgetID, row, false);
        }
        Engine(status);
        rows.DeselectAllRows(false);
    }

    void SortBy(const SortColumn& column, bool ascending)
    {
        DataPreviewState& state = GetDataPreviewState();
        // The header's ID stands for the column even when its icon was clicked; Sort and
        // RefreshValues compare against the header.
        state.sortColumn = column.header;
        state.sortAscending = ascending;
        Rows(Boss()).SortRowsByText(column.cell, ascending);
        IPanelControlData* panel = GetPanel();
        for (const SortColumn& each : kColumns) {
            const bool sorted = each.header == column.header;
            ShowWidget(panel, each.icon, sorted ? 1 : 0);
            if (sorted) SetWidgetResourceID(panel, each.icon, ascending ? kSortAscendingIconRsrc : kSortDescendingIconRsrc);
            InterfacePtr<IBooleanControlData> header(FindPanelWidgetByID(panel, each.header), IID_IBOOLEANCONTROLDATA);
            if (!header) continue;
            // The second argument suppresses the change message. With it on, setting a header
            // would reach the observer as a click and start another sort.
            if (sorted)
                header->Select(true, false);
            else
                header->Deselect(true, false);
        }
    }

    PMPoint PanelCorner() const
    {
        PMRect frame;
        GetWidgetFrame(GetPanel(), kDataPreviewPanelWidgetID, frame);
        // Right and bottom edge serve as the size, because the top left corner of the panel stays
        // in place. SetPanelCorner relies on the same rule.
        return PMPoint{frame.right, frame.bottom};
    }

    void SetPanelCorner(const PMPoint& corner)
    {
        IPanelControlData* panel = GetPanel();
        PMRect frame;
        GetWidgetFrame(panel, kDataPreviewPanelWidgetID, frame);
        frame.right = corner.x;
        frame.bottom = corner.y;
        SetWidgetFrame(panel, kDataPreviewPanelWidgetID, frame);
    }

    // The expanded size was taken before the compact flag turned on.
    void ApplyLayout()
    {
        IPanelControlData* panel = GetPanel();
        const DataPreviewState& state = GetDataPreviewState();
        const int16_t shown = state.compact ? 0 : 1;
        for (WidgetID widget : {kDataPreviewOversetCheckWidgetID, kDataPreviewOversetCountWidgetID, kDataPreviewCopyFitWidgetID,
                                kDataPreviewOversetLabelWidgetID, kDataPreviewDataSourceWidgetID})
            ShowWidget(panel, widget, shown);
        if (state.compact) {
            SetPanelCorner(PMPoint{kDataPreviewCompactRight, kDataPreviewCompactBottom});
        } else {
            SetPanelCorner(state.expandedSize);
            PMRect list;
            GetWidgetFrame(panel, kDataPreviewListWidgetID, list);
            // The list keeps fixed distances from the panel's right and bottom edges, so it grows
            // with the panel. In compact layout its frame is left as it is.
            list.right = state.expandedSize.x - kDataPreviewListInsetRight;
            list.bottom = state.expandedSize.y - kDataPreviewListInsetBottom;
            SetWidgetFrame(panel, kDataPreviewListWidgetID, list);
        }
        SetWidgetResourceID(panel, kDataPreviewLayoutWidgetID, state.compact ? kCompactLayoutButtonRsrc : kExpandedLayoutButtonRsrc);
    }

    void AttachDocumentObserver(bool attach)
    {
        // The document observer sits on the same boss object as this controller, so it is reached
        // by interface ID. Its own flag makes repeated calls harmless.
        InterfacePtr<IObserver> observer(this, IID_IORVSDATAPREVIEWDOCWATCHOBSERVER);
        if (!observer) return;
        if (attach)
            observer->AutoAttach();
        else
            observer->AutoDetach();
    }

    // Edits gather here and reach the session's record in ClosingDialog; the overset check is the
    // exception and is written through at once.
    PrefsWorkingCopy fWorking;
    UIDRef fDocument;
};
CREATE_PMINTERFACE(ORVSDataPreviewDialogController, kDataPreviewDialogControllerImpl.Get())

class ORVSDataPreviewDialogObserver : public AttachedDialogObserver {
public:
    // The base class takes the attachments in its constructor, so the list is built in a lambda
    // that runs before this object's body.
    explicit ORVSDataPreviewDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(
              boss, [] {
                  std::vector<Attachment> attached =
                      Each({kDataPreviewBackPassWidgetID, kDataPreviewBackRecordWidgetID, kDataPreviewForwardRecordWidgetID,
                            kDataPreviewForwardPassWidgetID, kDataPreviewGoToWidgetID, kDataPreviewNameHeaderWidgetID,
                            kDataPreviewFieldHeaderWidgetID, kDataPreviewValueHeaderWidgetID, kDataPreviewNameIconWidgetID,
                            kDataPreviewFieldIconWidgetID, kDataPreviewValueIconWidgetID, kDataPreviewLayoutWidgetID,
                            kDataPreviewCopyFitWidgetID, kDataPreviewCloseAskingWidgetID, kDataPreviewStoppedWidgetID},
                           IID_IBOOLEANCONTROLDATA);
                  attached.push_back({kDataPreviewOversetCheckWidgetID, IID_ITRISTATECONTROLDATA});
                  // Attached like the overset box, but Changed takes no action on it: the setting
                  // is read from the box when a move or the closing needs it.
                  attached.push_back({kDataPreviewUpdateOnMoveWidgetID, IID_ITRISTATECONTROLDATA});
                  return attached;
              }())
    {
    }

protected:
    void Changed(ClassID change, WidgetID widget, InterfaceID protocol) override
    {
        auto* controller = ControllerAs<ORVSDataPreviewDialogController>();
        IDialog* dialog = GetDialog();
        if (!controller || !dialog) return;
        // The rows could not go on: the dialog ends at the next thing the user does.
        DataPreviewState& state = GetDataPreviewState();
        if (state.rowSourceStop) {
            // Cleared before the dialog closes, so that a message arriving during the close does
            // not ask for a second one.
            state.rowSourceStop = 0;
            dialog->Close();
            return;
        }
        if (protocol == IID_ITRISTATECONTROLDATA) {
            // Update on move ends here as well, without any action.
            if (widget == kDataPreviewOversetCheckWidgetID)
                controller->SetOversetCheck(CheckBoxFlag(GetPanel(), kDataPreviewOversetCheckWidgetID));
            return;
        }
        if (protocol != IID_IBOOLEANCONTROLDATA) return;
        // Header buttons keep a selected state: a press that deselects one sorts too.
        if (ColumnOf(widget)) {
            // This test has to come before the one for the true state below, which would drop the
            // click that deselects a header.
            if (change == kTrueStateMessage || change == kFalseStateMessage) controller->Sort(widget);
            return;
        }
        if (change != kTrueStateMessage) return;
        if (widget == kDataPreviewBackPassWidgetID || widget == kDataPreviewBackRecordWidgetID ||
            widget == kDataPreviewForwardRecordWidgetID || widget == kDataPreviewForwardPassWidgetID ||
            widget == kDataPreviewGoToWidgetID) {
            controller->Move(widget);
        } else if (widget == kDataPreviewLayoutWidgetID) {
            controller->ToggleLayout();
        } else if (widget == kDataPreviewCopyFitWidgetID) {
            ORVSDataPreviewDialogController::ShowCopyFitting();
        } else if (widget == kDataPreviewCloseAskingWidgetID) {
            const int16_t answer = CAlert::ModalAlert(
                Translated(kDataPreviewKeepChangesKey), Translated("0x1B9B00kORVSYesButtonTitleKey"),
                Translated("0x1B9B00kORVSNoButtonTitleKey"), Translated("0x1B9D00kZOTBatProcProgressCancelButtonTitleKey"),
                1, 3);
            // The answers follow the order of the buttons: 1 is Yes, 2 is No and 3 is Cancel,
            // which leaves the dialog open.
            if (answer == 3) return;
            // Set before the close, because ClosingDialog reads it to decide on the undo.
            state.keepChanges = answer == 1 ? 1 : 0;
            dialog->Close();
        } else if (widget == kDataPreviewStoppedWidgetID) {
            // Without a stopped run there is nothing to acknowledge. Once the flag is cleared
            // here, ClosingDialog adds no stop to the opener's flag.
            if (!state.runStopped) return;
            state.runStopped = 0;
            controller->UpdateNavigation();
        }
    }
};
CREATE_PMINTERFACE(ORVSDataPreviewDialogObserver, kDataPreviewDialogObserverImpl.Get())

// Follows the front document while the dialog is open: each change updates the navigation state.
class ORVSDataPreviewDlgDocWatchObserver : public CObserver {
public:
    explicit ORVSDataPreviewDlgDocWatchObserver(IPMUnknown* boss) : CObserver(boss) {}
    void AutoAttach() override
    {
        // A second attach without a detach in between is ignored, so one change of the front
        // document leads to one update.
        if (fAttached) return;
        InterfacePtr<ISubject> subject = DocumentListSubject();
        if (!subject) return;
        subject->AttachObserver(this, IID_IDOCUMENTLIST);
        fAttached = true;
    }
    void AutoDetach() override
    {
        if (!fAttached) return;
        // Cleared even if the subject can no longer be found, so a later AutoAttach can start
        // afresh.
        fAttached = false;
        InterfacePtr<ISubject> subject = DocumentListSubject();
        if (subject) subject->DetachObserver(this, IID_IDOCUMENTLIST);
    }
    void Update(ClassID change, ISubject*, InterfaceID protocol, void*) override
    {
        if (change != kFrontDocumentChangedMessage || protocol != IID_IDOCUMENTLIST) return;
        InterfacePtr<IDialogController> owner(this, IID_IDIALOGCONTROLLER);
        // UpdateNavigation is not part of the controller interface, so the cast finds this
        // dialog's own class; with a different controller the message is dropped.
        if (auto* controller = dynamic_cast<ORVSDataPreviewDialogController*>(owner.get())) controller->UpdateNavigation();
    }

private:
    // True between a successful attach and the next detach. Both the closing dialog and the host
    // may detach, and the second call then does nothing.
    bool fAttached = false;
};
CREATE_PMINTERFACE(ORVSDataPreviewDlgDocWatchObserver, kDataPreviewDlgDocWatchObserverImpl.Get())

}  // namespace
