/*
 * Lists the asset uses that a preflight recorded and runs the report's actions on them.
 * RunPreflightReportDialog sets the mode in DialogGlobals before the dialog opens; the controller
 * then arranges its buttons and calls Fill, which reads the rows by index, filters and counts
 * them. The observer turns button presses and selection changes into controller calls, and
 * verifying or writing the asset log fills the list again. The row limit and the filter sit in a
 * static state outside the controller and hold until closing the dialog or the show-all button
 * asks for a recount.
 */
#include "main/dialogs/PreflightReportDialog.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "common/foundation/WidgetAccessors.h"
#include "common/widgets/ZOTListBoxHelper.h"
#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialogController.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/document/AssetLists.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/DocumentMarks.h"
#include "main/document/PreflightInfo.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LinkTextHelpers.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/PreflightRuns.h"
#include "main/reports/AssetPackaging.h"
#include "main/ui/QVRFileSaveChooser.h"

namespace PreflightReportDialogFile {

constexpr const char* kOKStatusKey = "0x1B9B00kORVSPreFlightAssetStatusOKStringKey";
constexpr const char* kVerifiedStatusKey = "0x1B9B00kORVSPreFlightAssetStatusVerifiedStringKey";
constexpr const char* kDamagedStatusKey = "0x1B9B00kORVSPreFlightAssetStatusDamagedStringKey";
constexpr const char* kNoneKey = "0x1B9D00kORVSVarLnkRptNoneTextKey";
constexpr const char* kContinueKey = "0x1B9B00kORVSContinueButtonTitleKey";
constexpr const char* kOKKey = "0x1B9B00kORVSOKButtonTitleKey";
constexpr const char* kLongListKey = "0x1DB400kORVSPreFltRptDlgListPerformanceWarningMsgKey";
constexpr const char* kShowAllKey = "0x1DB400kORVSPreFltRptDlgListWarningShowAllKey";
constexpr const char* kShowErrorsKey = "0x1DB400kORVSPreFltRptDlgListWarningShowErrorsKey";
constexpr const char* kShowSomeKey = "0x1DB400kORVSPreFltRptDlgListWarningShowSomeKey";
constexpr const char* kFileNameTitleKey = "0x1B9D00kORVSPreFltRptFileNameColumnTitleKey";
constexpr const char* kURLTitleKey = "0x1B9D00kORVSPreFltRptFileNameColumnURLTitleKey";
constexpr const char* kBothTitleKey = "0x1B9D00kORVSPreFltRptFileNameColumnFileNameAndURLTitleKey";
constexpr const char* kSaveLogTitleKey = "0x1B9D00kORVSSaveAssetLogFileDialogTitleKey";

// The dialog's state between fills: the whole list is counted again on the next fill while recount is set.
struct ListState {
    bool recount = true;
    int32_t firstRow = 0;
    int32_t limit = INT32_MAX;
    bool errorsOnly = false;
};
// One state serves every opening of the dialog. It starts with recount set, so the first fill
// counts the rows.
ListState& State()
{
    static ListState state;
    return state;
}

ZOTListBoxHelper Rows(IPMUnknown* owner)
{
    return ZOTListBoxHelper(owner, kLumenfieldPluginID, kPreflightReportListWidgetID, kPreflightReportDialogWidgetID);
}

PMString Text(const char* key) { return TranslateKey(key); }

// The last path component of a path.
PMString FileNameOfPath(const PMString& path)
{
    const std::string text = path.GetUTF8String();
    const size_t slash = text.find_last_of("/\\");
    return PMString(slash == std::string::npos ? text : text.substr(slash + 1));
}

using Row = PreflightReportRow;

// Asks for one row at the index; false means that no row came back, which is how the loop in Fill
// finds the end of the list.
bool ReadRow(int32_t index, Row& row) { return GetPreflightReportRow(index, 1, &row, nullptr) == 1; }

bool IsURLRow(const Row& row) { return IsHttpLinkText(row.reference); }

// The name a row shows: the reference for a URL or a missing asset, else the found file's name.
PMString DisplayName(const Row& row)
{
    if (IsURLRow(row) || row.path.IsEmpty()) return row.reference;
    return FileNameOfPath(row.path);
}

// Damage is recognised by comparing the row's status with the translated text, so the row's status
// must come from the same string key and language.
bool IsProblem(const Row& row)
{
    return IsPreflightReportProblem(row.reference, row.path, row.transferCode, row.statusText == Text(kDamagedStatusKey));
}

// The list's texts after a fill.
void ShowCounts(IPanelControlData* panel, const PreflightReportView& view, int32_t listed)
{
    PMString rows = view.rowsShown == 0 ? Text(kNoneKey) : NumberText(view.rowsShown);
    int32_t found = 0, missing = 0;
    CountAssetFiles(&found, &missing);
    // The bracketed number appears when the list does not show every counted asset: 500 rows shown
    // with 900 found and 300 missing reads "500 [1200]".
    if (found + missing != view.rowsShown) {
        rows.Append(PMString(" ["));
        rows.Append(NumberText(found + missing));
        rows.Append(PMString("]"));
    }
    SetWidgetTextTranslatable(panel, kPreflightReportRowCountWidgetID, rows, false);
    SetWidgetTextTranslatable(panel, kPreflightReportProblemCountWidgetID,
                              view.problems == 0 ? Text(kNoneKey) : NumberText(view.problems), false);
    // The title follows the rows listed, not the whole report. With 10 rows, 0 URLs give the file
    // name title, 10 the URL title and 4 the combined one; an empty list takes the file name title
    // because that test comes first.
    const char* title = view.urlRows == 0 ? kFileNameTitleKey : view.urlRows == listed ? kURLTitleKey : kBothTitleKey;
    SetWidgetText(panel, kPreflightReportNameTitleWidgetID, PMString(title));
}

// Fills the list and carries out the buttons' actions. The public methods below the dialog
// overrides are there for the observer, which finds this controller through its own type.
class ORVSPreFltRptDialogController : public CDialogController {
public:
    explicit ORVSPreFltRptDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        if (fWorking) fWorking.CopyFrom(&GetMergePrefs());
        // Resets the cancel flag at each opening, since only UserCancelled sets it.
        DialogGlobals& globals = GetDialogGlobals();
        globals.preflightReportCancelled = false;
        IPanelControlData* panel = GetPanel();
        const bool continueMode = globals.preflightReportContinueMode;
        ShowWidget(panel, kPreflightReportSaveWidgetID, continueMode ? 0 : 1);
        ShowWidget(panel, kPreflightReportSaveLogWidgetID, continueMode ? 0 : 1);
        ShowWidget(panel, kCancelButton_WidgetID, continueMode ? 1 : 0);
        SetWidgetText(panel, kOKButtonWidgetID, PMString(continueMode ? kContinueKey : kOKKey));
        // Comes last because a long report makes Fill put up a modal question before any row is
        // listed.
        Fill();
    }

    // OK stores the results with the document in both modes; the merge state is marked as changed
    // only in report mode.
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        Rows(this).RemoveAllRows();
        Close();
        StoreResults();
        if (!GetDialogGlobals().preflightReportContinueMode) SetMergeStateChanged();
    }

    // Cancel also goes through Close, so the preferences are saved, but the preflight results are
    // not stored with the document.
    void UserCancelled() override
    {
        Close();
        GetDialogGlobals().preflightReportCancelled = true;
        if (!GetDialogGlobals().preflightReportContinueMode) SetMergeStateChanged();
    }

    // The limit and filter chosen for this report must not carry over to the next one, so the next
    // opening counts and asks anew.
    void ClosingDialog() override { State().recount = true; }

    // ---- For the observer

    PreflightReportView Fill()
    {
        IPanelControlData* panel = GetPanel();
        ListState& state = State();
        ZOTListBoxHelper rows = Rows(this);
        rows.RemoveAllRows();
        if (state.recount) {
            state.recount = false;
            // Forgets the earlier limit and filter before the count, so a short report is always
            // listed whole.
            state = ListState{false, 0, INT32_MAX, false};
            int32_t count = 0;
            (void)GetPreflightReportRow(INT32_MAX, 0, nullptr, &count);
            // Exactly 500 rows are still listed without a question; 501 bring it up.
            const bool long_ = count > kPreflightReportRowLimit;
            ShowWidget(panel, kPreflightReportShowAllWidgetID, long_ ? 1 : 0);
            EnableWidget(panel, kPreflightReportShowAllWidgetID, long_ ? 1 : 0);
            if (long_) {
                const PMString limit = NumberText(kPreflightReportRowLimit);
                PMString message = Text(kLongListKey);
                message.SetReplaceStrings(PMString(), limit);
                PMString some = Text(kShowSomeKey);
                some.SetReplaceStrings(PMString(), limit);
                const int16_t answer =
                    CAlert::ModalAlert(message, Text(kShowAllKey), Text(kShowErrorsKey), some, 1, 3);
                // Answer 1 keeps the unlimited default, 2 filters and limits, and any other answer
                // lists just the first rows.
                if (answer == 2) {
                    state.errorsOnly = true;
                    state.limit = kPreflightReportRowLimit;
                } else if (answer != 1) {
                    state.limit = kPreflightReportRowLimit;
                }
            }
        }
        PreflightReportView view;
        const PMString ok = Text(kOKStatusKey), verified = Text(kVerifiedStatusKey);
        // A local copy, because the loop raises it for skipped rows while the state must keep the
        // chosen limit for later refills.
        int32_t limit = state.limit;
        Row row;
        for (int32_t index = state.firstRow; index < limit && ReadRow(index, row); ++index) {
            // Rows whose status reads OK or verified are left out. The comparison uses translated
            // texts, as in IsProblem.
            if (state.errorsOnly && (row.statusText == ok || row.statusText == verified)) {
                // The limit counts the rows shown.
                if (limit < INT32_MAX) ++limit;
                continue;
            }
            PMString status = row.statusText;
            // The star goes on a copy of the status, so the comparisons with row.statusText still
            // see the plain text.
            if (IsURLRow(row) && row.path.IsEmpty() && row.transferCode == 200) status.Append(PMString("*"));
            const int32_t at = view.rowsShown;
            rows.AddRow(DisplayName(row), kPreflightReportNameCellWidgetID, at);
            rows.SetCellText(row.linkName, kPreflightReportLinkCellWidgetID, at, false);
            rows.SetCellText(row.linkKindText, kPreflightReportKindCellWidgetID, at, false);
            rows.SetCellText(status, kPreflightReportStatusCellWidgetID, at, false);
            // List position and report index drift apart once rows are skipped: if rows 0 and 1
            // are left out, list row 0 holds report index 2. The index is kept with the row to
            // find its record again.
            rows.SetRowData(static_cast<uint64_t>(index), at);
            ++view.rowsShown;
            if (IsProblem(row)) ++view.problems;
            if (IsURLRow(row)) ++view.urlRows;
        }
        // Must be rebuilt before SelectionChanged runs below, which turns the selected list row
        // into a report index through this table.
        fRowIndexes.clear();
        for (int32_t i = 0; i < view.rowsShown; ++i) fRowIndexes.push_back(static_cast<int32_t>(rows.GetRowData(i)));
        if (view.rowsShown > 0) rows.SelectRow(0, false);
        // Called directly so that the details line is also cleared when the list is empty.
        SelectionChanged();
        ShowCounts(panel, view, view.rowsShown);
        const int16_t any = view.rowsShown > 0 ? 1 : 0;
        for (WidgetID button : {kPreflightReportSaveWidgetID, kPreflightReportSaveLogWidgetID, kPreflightReportVerifyWidgetID})
            EnableWidget(panel, button, any);
        fView = view;
        return view;
    }

    // Shows the found path of the selected row. Without a path it shows the name, followed by the
    // transfer text in brackets unless the transfer code is -1. With no selection, or a row beyond
    // the index table, the line becomes empty.
    void SelectionChanged()
    {
        const int32_t selected = Rows(this).GetSelectedRow();
        Row row;
        PMString details;
        if (selected >= 0 && static_cast<size_t>(selected) < fRowIndexes.size() &&
            ReadRow(fRowIndexes[static_cast<size_t>(selected)], row)) {
            if (!row.path.IsEmpty()) {
                details = row.path;
            } else {
                details = DisplayName(row);
                if (row.transferCode != -1) {
                    details.Append(PMString(" ["));
                    details.Append(row.transferText);
                    details.Append(PMString("]"));
                }
            }
        }
        SetWidgetTextTranslatable(GetPanel(), kPreflightReportDetailsWidgetID, details, false);
    }

    // Setting recount drops the limit and filter, so Fill starts again from the full count and
    // puts its question again for a long report.
    void ShowAll()
    {
        State().recount = true;
        Fill();
    }

    void SaveReport()
    {
        int16_t saved = 0;
        // The save's result becomes the plug-in's status (shown by the next idle tick when it is an error).
        (void)RunUserAction([&saved](int16_t status) { return SavePreflightReportAs(&saved, status); });
    }

    void SaveAssetLog()
    {
        QVRFileSaveChooser chooser;
        chooser.AddFilter(0, 0, PMString("xml"), PMString("TEXT XML files(xml)"));
        chooser.SetTitle(PMString(kSaveLogTitleKey));
        chooser.SetFileName(PMString("Assets.xml"));
        // Leaving the chooser without a file writes nothing and keeps the list as it is.
        if (!chooser.ShowDialog()) return;
        (void)CopyAssetsAndWriteLog(chooser.GetIDFile().GetPath().c_str(), 1, 0, 1);
        // Reads the rows again so that the list shows their state after the packaging.
        Fill();
    }

    void Verify()
    {
        (void)VerifyAssets();
        Fill();
    }

    // Shared by OK and the store button, which leaves the dialog open. The report text is written
    // afresh on each call and goes to the working document of the preflight run, not to whichever
    // document is in front.
    static void StoreResults()
    {
        PMString text;
        WritePreflightInfo(text, 0, nullptr);
        const UIDRef document = GetPreflightRunState().workingDocument;
        (void)SetPreflightInfoText(&document, text);
    }

    const PreflightReportView& View() const { return fView; }

private:
    // OK and Cancel: the working copy back into the preferences, saved, and the shared field into the opener's.
    void Close()
    {
        if (!fWorking) return;
        fWorking.CopyTo(&GetMergePrefs());
        (void)SaveMergePrefs();
        // The opener keeps its own preferences record; just this one field is handed to it, so its
        // other unsaved edits stay.
        if (MergePrefsRecord* opener = GetDialogGlobals().preflightReportOpenerPrefs)
            opener->showMergeProgress = fWorking->showMergeProgress;
    }

    PrefsWorkingCopy fWorking;
    // The report index of each list row, in list order; valid until the next fill.
    std::vector<int32_t> fRowIndexes;
    PreflightReportView fView;
};
CREATE_PMINTERFACE(ORVSPreFltRptDialogController, kPreflightReportDialogControllerImpl.Get())

class ORVSPreFltRptDialogObserver : public AttachedDialogObserver {
public:
    // The attachments are built in a lambda because the base class takes the complete list in its
    // constructor: five buttons by their boolean state and the list by its selection.
    explicit ORVSPreFltRptDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, [] {
              std::vector<Attachment> attached =
                  Each({kPreflightReportSaveWidgetID, kPreflightReportSaveLogWidgetID, kPreflightReportStoreWidgetID,
                        kPreflightReportVerifyWidgetID, kPreflightReportShowAllWidgetID},
                       IID_IBOOLEANCONTROLDATA);
              attached.emplace_back(kPreflightReportListWidgetID, IID_ILISTCONTROLDATA);
              return attached;
          }())
    {
    }

protected:
    void Changed(ClassID change, WidgetID widget, InterfaceID protocol) override
    {
        auto* controller = ControllerAs<ORVSPreFltRptDialogController>();
        if (!controller) return;
        // The list reports through its own protocol, so it is handled before the button test,
        // which would drop it.
        if (protocol == IID_ILISTCONTROLDATA) {
            if (change == kListSelectionChangedMessage) controller->SelectionChanged();
            return;
        }
        // Buttons act only on the message for the true state; other changes are passed over.
        if (protocol != IID_IBOOLEANCONTROLDATA || change != kTrueStateMessage) return;
        if (widget == kPreflightReportSaveWidgetID) controller->SaveReport();
        else if (widget == kPreflightReportSaveLogWidgetID) controller->SaveAssetLog();
        else if (widget == kPreflightReportStoreWidgetID) controller->StoreResults();
        else if (widget == kPreflightReportVerifyWidgetID) controller->Verify();
        else if (widget == kPreflightReportShowAllWidgetID) controller->ShowAll();
    }
};
CREATE_PMINTERFACE(ORVSPreFltRptDialogObserver, kPreflightReportDialogObserverImpl.Get())

}  // namespace PreflightReportDialogFile

// The mode has to be set before the dialog runs, since InitializeDialogFields reads it. The cancel
// flag is cleared here as well, so the answer is 0 if the dialog never gets as far as its
// controller.
uint8_t RunPreflightReportDialog(bool continueMode)
{
    DialogGlobals& globals = GetDialogGlobals();
    globals.preflightReportContinueMode = continueMode;
    globals.preflightReportCancelled = false;
    (void)RunLumenfieldDialog(kPreflightReportDialogRsrc);
    // Back to report mode, so that a dialog opened by another route does not show the Continue
    // button.
    globals.preflightReportContinueMode = false;
    return globals.preflightReportCancelled ? 1 : 0;
}

void StartPreflightReport()
{
    // A result other than 0 ends the action before any job is started.
    if (EnsureFrontDocumentRecordDefinition(&GetDialogGlobals().varLinkPanelRefreshFlag) != 0) return;
    (void)StartMergeJob(MergeResult::kPreflightReport, -1, nullptr, nullptr);
}
