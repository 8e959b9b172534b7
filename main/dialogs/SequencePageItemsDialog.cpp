/*
 * Runs the two dialogs that set how page items are numbered, and names the current page for the
 * scope popup. The main controller copies the merge preferences into a working record, fills the
 * widgets from it, and on OK reads them back, copies the record over the preferences and saves.
 * Its observer refreshes the dependent widgets and opens the grid size dialog. That second dialog
 * reaches the same record through DialogGlobals::sequenceWorkingPrefs, so the pointer must be set
 * before it opens and cleared once the main dialog is done. Each dialog reports a change by ORing
 * its flag into its opener's.
 */
#include "main/dialogs/SequencePageItemsDialog.h"

#include "common/foundation/WidgetAccessors.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutViewUtils.h"
#include "host/om/HostIDs.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IStringListControlData.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/PageInfo.h"
#include "main/foundation/Alerts.h"

// The page is looked up among the master pages first, and only an ordinary page gets a number.
// Every failure on the way (no page list, no current page, no master spread, page not in the list)
// ends in an empty string rather than an error.
PMString SequenceCurrentPageName(const UIDRef& document)
{
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    const UID page = LayoutViewUtils::GetCurrentPage(document).GetUID();
    if (!pages || page == kInvalidUID) return PMString();
    int32_t masterIndex = -1;
    if (FindMasterPage(document, page, &masterIndex, nullptr) == 1) {
        InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST);
        InterfacePtr<IMasterSpread> master(
            UIDRef(document.GetDataBase(), masters ? masters->GetNthMasterSpreadUID(masterIndex) : kInvalidUID),
            IID_IMASTERSPREAD);
        PMString name = master ? master->GetName() : PMString();
        // A master's name is document text, not a string key, so it is marked to be shown as it
        // stands.
        name.SetTranslatable(false);
        return name;
    }
    // The index is 0-based and the name 1-based: index 4 gives "5". A negative index means the
    // page is not in the list.
    const int32_t index = pages->GetPageIndex(page);
    if (index < 0) return PMString();
    return NumberText(index + 1);
}

namespace {

// Without a selection manager the answer is false, the same as for an empty selection.
bool LayoutSelectionHoldsItems()
{
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    return selection && !selection->GetLayoutSelection().IsEmpty();
}

// Rebuilds the scope popup (its entries name the current page) and chooses selected items when there is a
// selection, else the current page; shows the order's picture; the fourth mode forces the filter option on.
void UpdateSequenceFields(IPanelControlData* panel)
{
    // The popup index is added to the first picture's ID, so index 0 shows 20601 and index 2 shows
    // 20603. The pictures must therefore keep consecutive IDs in the popup's order.
    SetWidgetResourceID(panel, kSequenceOrderPictureWidgetID,
                        RsrcID(kSequenceOrderFirstPictureRsrc + SelectedItem(panel, kSequenceOrderWidgetID)));

    {
        QuietWidget quiet(panel, kSequenceScopeWidgetID);
        InterfacePtr<IStringListControlData> scope(FindPanelWidgetByID(panel, kSequenceScopeWidgetID),
                                                   IID_ISTRINGLISTCONTROLDATA);
        if (scope) {
            scope->Clear(true, false);
            PMString selected(kSequenceScopeSelectedItemsKey);
            // Each key is translated before anything is appended, because the key plus a page name
            // would no longer match a string table entry. The finished texts are then marked not
            // translatable.
            selected.Translate();
            PMString currentPage(kSequenceScopeCurrentPageKey);
            currentPage.Translate();
            currentPage.Append(std::string_view(" ("));
            currentPage.Append(SequenceCurrentPageName(GetFrontDocumentRef()));
            currentPage.Append(std::string_view(")"));
            PMString entireDocument(kSequenceScopeEntireDocumentKey);
            entireDocument.Translate();
            // The order of adding fixes the indices 0, 1 and 2, which are stored as scopes 1, 2
            // and 3. Reordering the entries would change the meaning of saved preferences.
            for (PMString* entry : {&selected, &currentPage, &entireDocument}) {
                entry->SetTranslatable(false);
                scope->AddString(*entry, IStringListControlData::kEnd, true, false);
            }
        }
        const bool hasSelection = LayoutSelectionHoldsItems();
        // Selected items can be chosen only while the layout selection holds something. The
        // selection is read once, so the entry's state and the choice below always agree.
        EnableListItem(panel, kSequenceScopeWidgetID, 0, hasSelection, false);
        SelectListIndex(panel, kSequenceScopeWidgetID, hasSelection ? 0 : 1);
    }

    // This is popup index 3, stored as 4. The box is checked and disabled so that the user cannot
    // clear it; going to another mode enables it again but leaves it checked.
    if (SelectedItem(panel, kSequenceModeWidgetID) == kSequenceModeForcingFilter) {
        SetCheckBoxFlag(panel, kSequenceFilterWidgetID, 1);
        EnableWidget(panel, kSequenceFilterWidgetID, 0);
    } else {
        EnableWidget(panel, kSequenceFilterWidgetID, 1);
    }
}

class ORVSSequencePageItemsDialogController : public CDialogController {
public:
    explicit ORVSSequencePageItemsDialogController(IPMUnknown* boss) : CDialogController(boss) {}
    ~ORVSSequencePageItemsDialogController() override
    {
        DialogGlobals& globals = GetDialogGlobals();
        // Clears the shared pointer only if it still leads to this controller's record, so that a
        // pointer set by another controller survives and none is left to a destroyed record.
        if (globals.sequenceWorkingPrefs == fWorking.Get()) globals.sequenceWorkingPrefs = nullptr;
    }

    // Resets the hand-over flags and publishes the working record before filling the widgets.
    // Stored modes start at 1 and popup indices at 0, so a stored order of 3 selects item 2.
    void InitializeDialogFields(IPMUnknown*) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        globals.sequenceChanged = 0;
        globals.sequenceCancelled = false;
        globals.sequenceWorkingPrefs = fWorking.Get();
        IPanelControlData* panel = GetPanel();
        if (fWorking) {
            fWorking.CopyFrom(&GetMergePrefs());
            const MergePrefsRecord& prefs = *fWorking;
            SelectItemOrFirst(panel, kSequenceOrderWidgetID, prefs.sequenceModes.order.Get() - 1);
            SelectItemOrFirst(panel, kSequenceModeWidgetID, prefs.sequenceModes.itemFilter.Get() - 1);
            SelectItemOrFirst(panel, kSequenceScopeWidgetID, prefs.sequenceModes.scope.Get() - 1);
            SetCheckBoxFlag(panel, kSequenceFilterWidgetID, prefs.sequence.keepGroupsWhole != 0);
            SetFieldText(panel, kSequenceStartWidgetID, NumberText(prefs.sequenceNumbers.first.Get()));
            SetFieldText(panel, kSequenceIncrementWidgetID, NumberText(prefs.sequenceNumbers.increment.Get()));
            SetCheckBoxFlag(panel, kSequenceProofWidgetID, prefs.sequence.proofEachItem != 0);
            SetCheckBoxFlag(panel, kSequenceRestartWidgetID, prefs.sequence.restartEachPage != 0);
        }
        // Must come last: it reads the order and mode popups set above, and a forcing mode has to
        // override the stored filter option.
        UpdateSequenceFields(panel);
    }

    // The first number and the increment must be whole numbers that the record holds.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        for (WidgetID field : {kSequenceStartWidgetID, kSequenceIncrementWidgetID}) {
            int32_t value = 0;
            if (ParseWholeNumber(GetFieldText(panel, field), INT32_MIN, INT32_MAX, &value)) continue;
            ShowErrorAlertByKey(kSequenceInvalidNumberKey);
            SelectDialogWidget(field);
            return field;
        }
        return WidgetID();
    }

    // Reverses the conversion made on opening, so popup item 2 is stored as 3. Without a working
    // record nothing is written or saved.
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        if (fWorking) {
            IPanelControlData* panel = GetPanel();
            MergePrefsRecord& prefs = *fWorking;
            prefs.sequenceModes.order.Set(static_cast<int16_t>(SelectedItem(panel, kSequenceOrderWidgetID) + 1));
            prefs.sequenceModes.itemFilter.Set(static_cast<int16_t>(SelectedItem(panel, kSequenceModeWidgetID) + 1));
            prefs.sequenceModes.scope.Set(static_cast<int16_t>(SelectedItem(panel, kSequenceScopeWidgetID) + 1));
            prefs.sequence.keepGroupsWhole = CheckBoxFlag(panel, kSequenceFilterWidgetID);
            int32_t number = 0;
            // Parsed again because validation discards its values; a text that fails to parse
            // leaves the record's number unchanged.
            if (ParseWholeNumber(GetFieldText(panel, kSequenceStartWidgetID), INT32_MIN, INT32_MAX, &number))
                prefs.sequenceNumbers.first.Set(number);
            if (ParseWholeNumber(GetFieldText(panel, kSequenceIncrementWidgetID), INT32_MIN, INT32_MAX, &number))
                prefs.sequenceNumbers.increment.Set(number);
            prefs.sequence.proofEachItem = CheckBoxFlag(panel, kSequenceProofWidgetID);
            prefs.sequence.restartEachPage = CheckBoxFlag(panel, kSequenceRestartWidgetID);
            globals.sequenceChanged = 1;
            // The copy has to precede the save, since SaveMergePrefs is given no record and the
            // edits exist only in the working copy until now.
            fWorking.CopyTo(&GetMergePrefs());
            SaveMergePrefs();
        }
        OrIntoOpenerFlag(globals.sequenceOpenerFlag, globals.sequenceChanged);
        globals.sequenceCancelled = false;
        globals.sequenceWorkingPrefs = nullptr;
    }

    // Nothing is copied back, so edits to the working record, a new grid size among them, never
    // reach the preferences. The opener's flag is not touched.
    void UserCancelled() override
    {
        DialogGlobals& globals = GetDialogGlobals();
        globals.sequenceCancelled = true;
        globals.sequenceWorkingPrefs = nullptr;
    }

private:
    // Owned by this controller; the grid size dialog only borrows its address through the globals.
    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSSequencePageItemsDialogController, kSequencePageItemsDialogControllerImpl.Get())

class ORVSSequencePageItemsDialogObserver : public AttachedDialogObserver {
public:
    // Only widgets that need a response while the dialog is open are watched; the others are
    // simply read on OK.
    explicit ORVSSequencePageItemsDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, {{kSequenceOrderWidgetID, IID_ISTRINGLISTCONTROLDATA},
                                        {kSequenceModeWidgetID, IID_ISTRINGLISTCONTROLDATA},
                                        {kSequenceGridSizeButtonWidgetID, IID_IBOOLEANCONTROLDATA}})
    {
    }

protected:
    void Changed(ClassID change, WidgetID widget, InterfaceID) override
    {
        if (widget == kSequenceGridSizeButtonWidgetID) {
            // Only the message for the button turning on opens the dialog, so one click does not
            // open it twice.
            if (change != kTrueStateMessage) return;
            DialogGlobals& globals = GetDialogGlobals();
            // The flag's address is lent just for the duration of the call, so that an accepted
            // grid size marks the main dialog as changed.
            globals.gridSizeOpenerFlag = &globals.sequenceChanged;
            RunLumenfieldDialog(kSequenceGridSizeDialogRsrc);
            globals.gridSizeOpenerFlag = nullptr;
        }
        UpdateSequenceFields(GetPanel());
    }
};
CREATE_PMINTERFACE(ORVSSequencePageItemsDialogObserver, kSequencePageItemsDialogObserverImpl.Get())

class ORVSSequencePageItemsGridSizeDialogController : public CDialogController {
public:
    explicit ORVSSequencePageItemsGridSizeDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        GetDialogGlobals().gridSizeChanged = 0;
        // Shows the working record's value, not the saved one, so reopening the dialog shows a
        // grid size accepted earlier in the same session.
        if (MergePrefsRecord* prefs = GetDialogGlobals().sequenceWorkingPrefs)
            SetFieldText(GetPanel(), kSequenceGridSizeWidgetID, NumberText(prefs->sequenceNumbers.gridSize.Get()));
    }

    // Text that is not a number is taken as the host's conversion gives it (0).
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        // The value goes into the working record only; it reaches the preferences when the main
        // dialog is accepted.
        DialogGlobals& globals = GetDialogGlobals();
        if (MergePrefsRecord* prefs = globals.sequenceWorkingPrefs)
            prefs->sequenceNumbers.gridSize.Set(GetFieldText(GetPanel(), kSequenceGridSizeWidgetID).GetAsNumber());
        globals.gridSizeChanged = 1;
        OrIntoOpenerFlag(globals.gridSizeOpenerFlag, globals.gridSizeChanged);
        globals.gridSizeCancelled = false;
    }

    void UserCancelled() override { GetDialogGlobals().gridSizeCancelled = true; }
};
CREATE_PMINTERFACE(ORVSSequencePageItemsGridSizeDialogController, kSequenceGridSizeDialogControllerImpl.Get())

class ORVSSequencePageItemsGridSizeDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSSequencePageItemsGridSizeDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, {{kSequenceGridSizeDefaultWidgetID, IID_IBOOLEANCONTROLDATA}})
    {
    }

protected:
    void Changed(ClassID change, WidgetID widget, InterfaceID) override
    {
        if (change != kTrueStateMessage || widget != kSequenceGridSizeDefaultWidgetID) return;
        IPanelControlData* panel = GetPanel();
        SetFieldText(panel, kSequenceGridSizeWidgetID, NumberText(kSequenceDefaultGridSize));
        // The range runs well past the end of the number, so the whole text is selected and typing
        // replaces the default.
        SelectWidgetText(panel, kSequenceGridSizeWidgetID, 0, 32767);
    }
};
CREATE_PMINTERFACE(ORVSSequencePageItemsGridSizeDialogObserver, kSequenceGridSizeDialogObserverImpl.Get())

}  // namespace
