/*
 * Lists the collected report rows in a list box whose row numbers equal the report's indexes, so a
 * selected row leads straight back to its record through GetVarLinkReportRow. The controller fills
 * the list and the counts; the observer turns list selections and button presses into calls of its
 * SelectionChanged, Save and GoTo. A copy of the preferences is taken on opening, and both OK and
 * Cancel write it back over the live ones, so the dialog leaves no preference changed.
 */
#include "main/dialogs/VarLinkReportDialog.h"

#include <string>

#include "common/foundation/WidgetAccessors.h"
#include "host/base/StringTables.h"
#include "host/doc/IDocumentList.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/text/TextSelection.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/document/ItemCommands.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/jobs/MergeRun.h"
#include "main/reports/VarLinkReport.h"
#include "common/widgets/ZOTListBoxHelper.h"

namespace {

// The helper is built anew for each use; owner is the controller itself in all the calls here.
ZOTListBoxHelper Rows(IPMUnknown* owner)
{
    return ZOTListBoxHelper(owner, kLumenfieldPluginID, kVarLinkReportListWidgetID, kVarLinkReportDialogWidgetID);
}

// A count in decimal, or the none text.
PMString CountText(int32_t count) { return count == 0 ? TranslateKey(kVarLinkReportNoneKey) : NumberText(count); }

class ORVSVarLnkRptDialogController : public CDialogController {
public:
    explicit ORVSVarLnkRptDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        // Taken before anything else, because Close restores this state: a preference changed
        // while the dialog is open is undone by it.
        fWorking.CopyFrom(&GetMergePrefs());
        IPanelControlData* panel = GetPanel();
        const bool pricing = GetMergePrefsState().productMode == ProductMode::kPricing;
        SetWidgetText(panel, kVarLinkReportKeyHeaderWidgetID,
                      TranslateKey(pricing ? kVarLinkReportSearchKeyTitleKey : kVarLinkReportSequenceTitleKey));

        ZOTListBoxHelper rows = Rows(this);
        rows.RemoveAllRows();
        VarLinkReportRow row;
        // Ends at the first index that yields no row. Each record goes to the list row of the same
        // number; skipping or sorting rows here would make SelectionChanged and GoTo fetch the
        // wrong record.
        for (int32_t i = 0; GetVarLinkReportRow(i, &row) == 1; ++i) {
            rows.AddRow(PlatformBytesText(row.linkName), kVarLinkReportLinkCellWidgetID, i);
            rows.SetCellText(PlatformBytesText(row.ruleName), kVarLinkReportRuleCellWidgetID, i, false);
            rows.SetCellText(PlatformBytesText(row.key), kVarLinkReportKeyCellWidgetID, i, false);
            rows.SetCellText(PlatformBytesText(row.typeText), kVarLinkReportTypeCellWidgetID, i, false);
            rows.SetCellText(PlatformBytesText(row.pageText), kVarLinkReportPageCellWidgetID, i, false);
            rows.SetCellText(PlatformBytesText(row.statusText), kVarLinkReportStatusCellWidgetID, i, false);
        }
        if (rows.GetRowCount() > 0) {
            QuietWidget quiet(panel, kVarLinkReportListWidgetID);
            rows.SelectRow(0, false);
        }
        // Called outright, so that an empty list also gets its blank information text and its
        // disabled go-to button.
        SelectionChanged();

        int32_t problems = 0;
        // The links come back as the result and the problems through the pointer. With 12 links
        // and no problem the fields show 12 and the none text.
        const int32_t count = CountVarLinkReportProblems(&problems, nullptr);
        SetWidgetText(panel, kVarLinkReportCountWidgetID, CountText(count));
        SetWidgetText(panel, kVarLinkReportProblemsWidgetID, CountText(problems));
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override { Close(); }
    void UserCancelled() override { Close(); }
    void ClosingDialog() override { SetMergeStateChanged(); }

    // ---- For the observer

    // The selected row's information text, and go-to only with a selection.
    void SelectionChanged()
    {
        IPanelControlData* panel = GetPanel();
        VarLinkReportRow row;
        const int32_t selected = Rows(this).GetSelectedRow();
        // The row number is tested first, so row is read only after it has been filled.
        const bool found = selected >= 0 && GetVarLinkReportRow(selected, &row) == 1;
        SetWidgetText(panel, kVarLinkReportInfoWidgetID, found ? PlatformBytesText(row.infoText) : PlatformBytesText(std::string()));
        EnableWidget(panel, kVarLinkReportGoToWidgetID, found ? 1 : 0);
    }

    // Leaves the dialog open, so the report can be saved and a link visited in the same session.
    void Save()
    {
        int16_t written = 0;
        RunUserAction([&written](int16_t) { return WriteVarLinkReportFile(&written, 0); });
    }

    void GoTo()
    {
        VarLinkReportRow row;
        const int32_t selected = Rows(this).GetSelectedRow();
        // Tests the selection again and does not rely on the button having been disabled.
        if (selected < 0 || GetVarLinkReportRow(selected, &row) != 1) return;
        // A negative start marks a link that is a page item and not a run of text. Zero is a valid
        // start, a run at the very beginning of the story.
        if (row.textStart >= 0) {
            // A text link: its run selected in its story's text.
            (void)TextSelection::SelectText(row.item, row.textStart, row.textLength);
        } else {
            InterfacePtr<IDocumentList> documents(QueryDocumentList());
            (void)SelectAndShowPageItem(documents.get(), row.item);
        }
    }

private:
    // OK and Cancel alike: the preferences as they were, and the rows gone (the report's list stays).
    void Close()
    {
        // Without a working copy nothing is restored or saved, but the rows are still removed.
        if (fWorking) {
            fWorking.CopyTo(&GetMergePrefs());
            (void)SaveMergePrefs();
        }
        Rows(this).RemoveAllRows();
    }

    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSVarLnkRptDialogController, kVarLinkReportDialogControllerImpl.Get())

class ORVSVarLnkRptDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSVarLnkRptDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, [] {
              // The list is put together in a lambda called on the spot, because the base
              // constructor needs it complete: two buttons under one protocol and the list box
              // under another.
              std::vector<Attachment> attached =
                  Each({kVarLinkReportSaveWidgetID, kVarLinkReportGoToWidgetID}, IID_IBOOLEANCONTROLDATA);
              attached.emplace_back(kVarLinkReportListWidgetID, IID_ILISTCONTROLDATA);
              return attached;
          }())
    {
    }

protected:
    void Changed(ClassID change, WidgetID widget, InterfaceID protocol) override
    {
        auto* controller = ControllerAs<ORVSVarLnkRptDialogController>();
        if (!controller) return;
        // List messages are dealt with completely here, so none of them reaches the button tests
        // below.
        if (protocol == IID_ILISTCONTROLDATA) {
            if (change == kListSelectionChangedMessage) controller->SelectionChanged();
            return;
        }
        // Only the change to true counts; a button going back to false must not run its action a
        // second time.
        if (protocol != IID_IBOOLEANCONTROLDATA || change != kTrueStateMessage) return;
        if (widget == kVarLinkReportSaveWidgetID) controller->Save();
        else if (widget == kVarLinkReportGoToWidgetID) controller->GoTo();
    }
};
CREATE_PMINTERFACE(ORVSVarLnkRptDialogObserver, kVarLinkReportDialogObserverImpl.Get())

}  // namespace
