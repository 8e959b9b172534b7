/*
 * Shows the collected overset frames in a list and lets the user visit them, undo the run, keep
 * its changes or preview the records of a line test. The controller takes a snapshot of the merge
 * preferences on opening, fills the rows from the report entries and arranges the buttons by the
 * flags in DialogGlobals. The observer turns button and list notifications into calls on the
 * controller or into further dialogs and jobs. OK and Cancel both write the snapshot back, so
 * changes made to the session's preferences in the meantime do not last.
 */
#include "main/dialogs/OversetReportDialog.h"

#include <string>

#include "common/foundation/WidgetAccessors.h"
#include "host/base/PMRect.h"
#include "host/base/StringTables.h"
#include "host/doc/IDocumentList.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IWindow.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/dialogs/RecordListDialog.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/ItemCommands.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/foundation/UndoSteps.h"
#include "main/jobs/JobRun.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/reports/OversetReport.h"
#include "common/widgets/ZOTListBoxHelper.h"

namespace {

ZOTListBoxHelper Rows(IPMUnknown* owner)
{
    return ZOTListBoxHelper(owner, kLumenfieldPluginID, kOversetReportListWidgetID, kOversetReportDialogWidgetID);
}

PMString YesNo(int16_t flag) { return TranslateKey(flag ? "0x1B9B00kORVSYesButtonTitleKey" : "0x1B9B00kORVSNoButtonTitleKey"); }

// Reads the session's record, not the snapshot, so the answer can change while the dialog is open
// if something writes a new merge result there.
MergeResult RunType() { return GetMergeResult(GetMergePrefs()); }

class ORVSOversetTxtRptDialogController : public CDialogController {
public:
    explicit ORVSOversetTxtRptDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        const DialogGlobals& globals = GetDialogGlobals();
        // This copy exists to be restored, not edited: PutPrefsBack writes it over the session's
        // record on OK and on Cancel.
        fWorking.CopyFrom(&GetMergePrefs());
        IPanelControlData* panel = GetPanel();
        const MergeResult type = RunType();
        // Both conditions are needed. With the flag at 0, or with another result type, the window
        // title and the preview button keep the texts they already have.
        const bool lineTest = globals.oversetReportLineTest != 0 &&
                              (type == MergeResult::kLongestLineTest || type == MergeResult::kShortestLineTest);
        if (lineTest) {
            if (InterfacePtr<IWindow> window(this, IID_IWINDOW); window)
                window->SetTitle(TranslateKey(type == MergeResult::kLongestLineTest ? kLongestLineTestTitleKey
                                                                                  : kShortestLineTestTitleKey));
        }
        Fill();

        // The run's own buttons only when it left changes that can be undone.
        const bool undoable = globals.oversetReportUndoable != 0;
        // The same button undoes or merely closes, so its text has to follow the flag that
        // ApplyDialogFields tests.
        SetWidgetText(panel, kOKButtonWidgetID, undoable ? TranslateKey(kUndoChangesButtonKey) : PMString("OK"));
        for (WidgetID button : {kOversetReportKeepChangesWidgetID, kOversetReportRecordsWidgetID, kOversetReportPreviewWidgetID}) {
            ShowWidget(panel, button, undoable ? 1 : 0);
            EnableWidget(panel, button, undoable ? 1 : 0);
        }
        if (undoable && lineTest)
            SetWidgetText(panel, kOversetReportPreviewWidgetID,
                          TranslateKey(type == MergeResult::kLongestLineTest ? kPreviewLongestButtonKey : kPreviewShortestButtonKey));
        // The four numbers are left, top, right and bottom. Both places are 80 wide and 20 high;
        // only the horizontal position differs, starting at 10 beside the run's buttons and at 340
        // alone.
        const double* place = undoable ? kOversetGoToWithRunButtons : kOversetGoToAlone;
        SetWidgetFrame(panel, kOversetReportGoToWidgetID, PMRect{place[0], place[1], place[2], place[3]});
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        Rows(this).RemoveAllRows();
        // Comes before the undo because RunType reads the merge result from the session's record.
        // Restoring it first makes the step name belong to the run this report was opened for,
        // even if a later job changed the result.
        PutPrefsBack();
        if (globals.oversetReportUndoable) {
            PMString step;
            GetMergeResultsStepName(RunType(), step);
            (void)UndoToNamedStep(step, GetFrontDocumentRef());
        }
        globals.oversetReportResult = 1;
    }

    void UserCancelled() override { PutPrefsBack(); }

    void ClosingDialog() override { SetMergeStateChanged(); }

    // ---- For the observer

    void GoTo()
    {
        const int32_t row = Rows(this).GetSelectedRow();
        UIDRef frame;
        // Fill adds the rows in entry order, so the row number is also the entry index. Only the
        // frame is asked for, the other outputs being null, and any result other than 1 ends the
        // call without moving the view.
        if (row < 0 || GetOversetReportEntry(row, &frame, nullptr, nullptr, nullptr, nullptr, nullptr) != 1) return;
        InterfacePtr<IDocumentList> documents(QueryDocumentList());
        (void)SelectAndShowPageItem(documents.get(), frame);
    }

    void SelectionChanged() { EnableWidget(GetPanel(), kOversetReportGoToWidgetID, Rows(this).GetSelectedRow() >= 0 ? 1 : 0); }

private:
    // Rebuilds the list from the overset report. An empty report gives one explanatory row with
    // dashes in the other columns, and both the list and the go-to button are disabled because
    // that row has no frame behind it.
    void Fill()
    {
        IPanelControlData* panel = GetPanel();
        ZOTListBoxHelper rows = Rows(this);
        rows.RemoveAllRows();
        const int32_t count = CountOversetReportEntries();
        if (count == 0) {
            rows.AddRow(TranslateKey(kNoOversetFramesKey), kOversetReportExcerptCellWidgetID, 0);
            for (WidgetID cell : {kOversetReportVariableCellWidgetID, kOversetReportFitCellWidgetID, kOversetReportPageCellWidgetID})
                rows.SetCellText(PlatformBytesText("---"), cell, 0, false);
            EnableWidget(panel, kOversetReportGoToWidgetID, 0);
            EnableWidget(panel, kOversetReportListWidgetID, 0);
            return;
        }
        for (int32_t i = 0; i < count; ++i) {
            std::string excerpt, pageName;
            int16_t variable = 0, fit = 0;
            GetOversetReportEntry(i, nullptr, &excerpt, &variable, &fit, nullptr, &pageName);
            PMString excerptText(excerpt);  // UTF-8
            excerptText.SetTranslatable(false);
            rows.AddRow(excerptText, kOversetReportExcerptCellWidgetID, i);
            rows.SetCellText(YesNo(variable), kOversetReportVariableCellWidgetID, i, false);
            rows.SetCellText(YesNo(fit), kOversetReportFitCellWidgetID, i, false);
            // The page name is converted from platform bytes, whereas the excerpt above is UTF-8.
            // Exchanging the two conversions would garble names with characters beyond ASCII.
            rows.SetCellText(PlatformBytesText(pageName), kOversetReportPageCellWidgetID, i, false);
            rows.SetCellText(PMString(), kOversetReportIconCellWidgetID, i, false);
        }
        EnableWidget(panel, kOversetReportListWidgetID, 1);
        {
            // The braces end the guard's lifetime right after the first row is selected. The go-to
            // button is enabled directly below, so its state does not depend on a notification
            // reaching SelectionChanged.
            QuietWidget quiet(panel, kOversetReportListWidgetID);
            rows.SelectRow(0, false);
        }
        EnableWidget(panel, kOversetReportGoToWidgetID, 1);
    }

    void PutPrefsBack()
    {
        // Without a working copy nothing is written or saved, so the session's record keeps its
        // current content.
        if (!fWorking) return;
        fWorking.CopyTo(&GetMergePrefs());
        (void)SaveMergePrefs();
    }

    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSOversetTxtRptDialogController, kOversetReportDialogControllerImpl.Get())

class ORVSOversetTxtRptDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSOversetTxtRptDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, [] {
              // The list is built by a lambda called on the spot, because the base class needs it
              // complete in its constructor. The buttons share one protocol, and the list is added
              // with its own, which Changed uses to tell them apart.
              std::vector<Attachment> attached =
                  Each({kOversetReportGoToWidgetID, kOversetReportKeepChangesWidgetID, kOversetReportRecordsWidgetID,
                        kOversetReportPreviewWidgetID},
                       IID_IBOOLEANCONTROLDATA);
              attached.emplace_back(kOversetReportListWidgetID, IID_ILISTCONTROLDATA);
              return attached;
          }())
    {
    }

protected:
    void Changed(ClassID change, WidgetID widget, InterfaceID protocol) override
    {
        auto* controller = ControllerAs<ORVSOversetTxtRptDialogController>();
        IDialog* dialog = GetDialog();
        if (!controller || !dialog) return;
        // List notifications are finished here whatever the change, so the button branches below
        // deal with presses only.
        if (protocol == IID_ILISTCONTROLDATA) {
            if (change == kListSelectionChangedMessage) controller->SelectionChanged();
            return;
        }
        if (protocol != IID_IBOOLEANCONTROLDATA || change != kTrueStateMessage) return;
        if (widget == kOversetReportGoToWidgetID) {
            controller->GoTo();
        } else if (widget == kOversetReportKeepChangesWidgetID) {
            // Set before closing, since ClosingDialog signals the state change that lets a waiting
            // run go on, and the result has to be in place by then.
            GetDialogGlobals().oversetReportResult = 0;
            dialog->Close();
        } else if (widget == kOversetReportRecordsWidgetID) {
            (void)RunLumenfieldDialog(kRecordListDialogRsrc);
        } else if (widget == kOversetReportPreviewWidgetID) {
            // An empty text means there are no record numbers to preview, and no job is started.
            const PMString records = FormatLineTestRecordNumbers(GetDialogGlobals().lineTestRecordNumbers);
            if (!records.IsEmpty()) Start(PreviewJobSpec{.records = records.GetUTF8String(), .goTo = {}});
        }
    }
};
CREATE_PMINTERFACE(ORVSOversetTxtRptDialogObserver, kOversetReportDialogObserverImpl.Get())

}  // namespace
