/*
 * Runs two dialogs that edit one rule, a criterion and an action, with one shared controller and
 * observer; an EditAttrKind supplies what differs. The opener passes the rule through an exchange
 * record in the dialog globals. The controller copies it into working lists, fills the widgets,
 * reads them back when the fields are validated and writes the exchange only when they are
 * applied. The observer handles the store-defaults button and keeps the compare string's enabling
 * in step with the chosen criterion. Changed defaults stay in a scratch copy of the preferences
 * until the dialog is applied.
 */
#include "main/dialogs/EditAttrDialogs.h"

#include <cstring>

#include "common/foundation/WidgetAccessors.h"
#include "host/base/StringTables.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IWindow.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"

namespace {

// What sets the two dialogs apart.
struct EditAttrKind {
    // Pointers to members let the shared code reach this dialog's own exchange and defaults inside
    // the global records.
    EditAttrExchange DialogGlobals::*exchange;
    AttrRuleDefaults MergePrefsRecord::*defaults;  // the rule's defaults in the preferences
    WidgetID criterionList;
    WidgetID compareString;
    WidgetID actionList;
    WidgetID storeDefaults;
    int32_t criterionKinds;  // kinds 1 to this are offered
    int32_t actionKinds;
    // Takes the 1-based kind, not the list index; kind 0, nothing chosen, must give false for both
    // dialogs.
    bool (*needsCompareString)(int32_t kind);
    const char* createTitleKey;
    const char* editTitleKey;
    const char* missingCompareStringKey;
};

// Three criterion kinds and four action kinds are offered; criterion kind 2, the second list
// entry, needs a compare string.
const EditAttrKind kActionFrameKind{
    &DialogGlobals::actionFrameAttr,   &MergePrefsRecord::actionFrameRuleDefaults,
    kActionFrameCriterionListWidgetID, kActionFrameCompareStringWidgetID,
    kActionFrameActionListWidgetID,    kActionFrameStoreDefaultsWidgetID,
    3,                                 4,
    [](int32_t kind) { return kind == 2; },
    kActionFrameCreateTitleKey,        kActionFrameEditTitleKey,
    kActionFrameMissingCompareStringKey};

// Six criterion kinds are offered, of which 3 and 4, the third and fourth list entries, need a
// compare string.
const EditAttrKind kVarTableKind{
    &DialogGlobals::varTableAttr,   &MergePrefsRecord::variableTableRuleDefaults,
    kVarTableCriterionListWidgetID, kVarTableCompareStringWidgetID,
    kVarTableActionListWidgetID,    kVarTableStoreDefaultsWidgetID,
    6,                              4,
    [](int32_t kind) { return kind == 3 || kind == 4; },
    kVarTableCreateTitleKey,        kVarTableEditTitleKey,
    kVarTableMissingCompareStringKey};

AttrListItem ReadDefaultsEntry(const AttrRuleDefaultsEntry& stored)
{
    AttrListItem entry;
    entry.item = stored.kind.Get();
    // The text ends at its first zero; a field without one is read whole.
    entry.arg = UTF8SlotText(reinterpret_cast<const char*>(stored.text), sizeof stored.text);
    entry.context = stored.context.Get();
    return entry;
}

// The counterpart of ReadDefaultsEntry: both must handle the same three fields, or a stored
// default comes back changed.
void WriteDefaultsEntry(AttrRuleDefaultsEntry& stored, const AttrListItem& entry)
{
    stored.kind.Set(entry.item);
    // Cut at a whole character to at most 1,023 bytes, the rest of the field zero.
    SetUTF8Slot(reinterpret_cast<char*>(stored.text), sizeof stored.text, entry.arg);
    stored.context.Set(entry.context);
}

InterfacePtr<IDropDownListController> ListOf(IPanelControlData* panel, WidgetID widget)
{
    return InterfacePtr<IDropDownListController>(FindPanelWidgetByID(panel, widget), IID_IDROPDOWNLISTCONTROLLER);
}

// Kind k is entry k - 1; kind 0 and kinds that are not offered show no entry.
void ShowKind(IPanelControlData* panel, WidgetID widget, int32_t kind, int32_t offered)
{
    InterfacePtr<IDropDownListController> list = ListOf(panel, widget);
    if (!list) return;
    if (kind >= 1 && kind <= offered)
        list->Select(kind - 1, true, false);
    else
        list->Deselect(true, false);
}

// The reverse of ShowKind: the first entry, index 0, gives kind 1, and a negative index, no
// selection, gives kind 0.
int32_t ShownKind(IPanelControlData* panel, WidgetID widget)
{
    const int32_t index = GetSelectedListIndex(panel, widget);
    return index < 0 ? 0 : index + 1;
}

// The compare string is editable exactly while the chosen criterion needs one.
void EnableCompareString(IPanelControlData* panel, const EditAttrKind& kind)
{
    EnableWidget(panel, kind.compareString, kind.needsCompareString(ShownKind(panel, kind.criterionList)) ? 1 : 0);
}

// Holds the rule in fCriteria and fActions, each with at most one entry once the fields are
// initialised. Validation moves the widgets' contents into these lists and applying hands the
// lists on, so applying relies on a validation that has passed.
class EditAttrDialogController : public CDialogController {
public:
    // The kind is kept by reference and must outlive the controller; the two kinds used here are
    // namespace-level constants.
    EditAttrDialogController(IPMUnknown* boss, const EditAttrKind& kind) : CDialogController(boss), fKind(kind) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        EditAttrExchange& exchange = GetDialogGlobals().*fKind.exchange;
        // A fresh copy of the live preferences drops defaults that were stored in the scratch copy
        // but never applied.
        if (fScratch) fScratch.CopyFrom(&GetMergePrefs());
        // Cleared at the start, so that afterwards a 1 can only come from UserCancelled.
        exchange.cancelled = 0;
        InterfacePtr<IWindow> window(this, IID_IWINDOW);
        if (window) window->SetTitle(TranslateKey(exchange.createFlag == 1 ? fKind.createTitleKey : fKind.editTitleKey));

        // Working on copies leaves the opener's lists as they were if the user cancels.
        fCreate = exchange.createFlag;
        fCriteria = exchange.criteria;
        fActions = exchange.actions;
        if (fCreate == 1) {
            // A new rule starts from the stored defaults (none without the scratch preferences).
            fCriteria.clear();
            fActions.clear();
            if (fScratch) {
                const AttrRuleDefaults& defaults = (*fScratch).*fKind.defaults;
                fCriteria.push_back(ReadDefaultsEntry(defaults.criterion));
                fActions.push_back(ReadDefaultsEntry(defaults.action));
            }
            // The new rule now has its starting values, so it is treated as an existing one from
            // here on. The exchange keeps its own flag until the fields are applied.
            fCreate = 0;
        }
        // The dialog shows one criterion and one action; further entries are dropped here and so
        // are missing from the lists handed back.
        if (fCriteria.size() > 1) fCriteria.resize(1);
        if (fActions.size() > 1) fActions.resize(1);

        IPanelControlData* panel = GetPanel();
        // An empty list is shown as kind 0, which leaves the drop-down without a selection.
        ShowKind(panel, fKind.criterionList, fCriteria.empty() ? 0 : fCriteria.front().item, fKind.criterionKinds);
        SetFieldText(panel, fKind.compareString, fCriteria.empty() ? PMString() : NotTranslated(fCriteria.front().arg));
        ShowKind(panel, fKind.actionList, fActions.empty() ? 0 : fActions.front().item, fKind.actionKinds);
        // Must come after the criterion is shown, because it reads the list's selection. The
        // selection was set without notifying, so the observer does not do this.
        EnableCompareString(panel, fKind);
    }

    WidgetID ValidateDialogFields(IPMUnknown*) override { return CollectAndCheck(); }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        EditAttrExchange& exchange = GetDialogGlobals().*fKind.exchange;
        // The widgets are not read again; these are the values the last CollectAndCheck gathered.
        exchange.criteria = fCriteria;
        exchange.actions = fActions;
        exchange.createFlag = fCreate;
        // Without scratch preferences the rule still reaches the opener, and just the saving of
        // defaults is skipped.
        if (!fScratch) return;
        // The whole scratch record replaces the live preferences, not just this dialog's defaults,
        // and must do so before the save.
        fScratch.CopyTo(&GetMergePrefs());
        SaveMergePrefs();
    }

    void UserCancelled() override { (GetDialogGlobals().*fKind.exchange).cancelled = 1; }
    void ClosingDialog() override {}

    // The widgets into the working lists; the compare-string widget when a needed compare string is missing
    // (with the alert), else 0.
    WidgetID CollectAndCheck()
    {
        IPanelControlData* panel = GetPanel();
        // An empty list stays empty, whatever the widgets show: no entry is created for it.
        if (!fCriteria.empty()) {
            AttrListItem& criterion = fCriteria.front();
            criterion.item = ShownKind(panel, fKind.criterionList);
            criterion.arg = NotTranslated(GetFieldText(panel, fKind.compareString));
            // The check uses the kind just read from the list. A missing selection gives kind 0,
            // which needs no compare string and passes; text typed for a kind that needs none is
            // kept.
            if (fKind.needsCompareString(criterion.item) && criterion.arg.IsEmpty()) {
                ShowErrorAlertByKey(fKind.missingCompareStringKey);
                SelectDialogWidget(fKind.compareString);
                // Returning the widget's ID reports the failure. The criterion has been updated by
                // now, but the action and fCreate have not.
                return fKind.compareString;
            }
            // No widget shows the context, so a value that came with the rule or the defaults is
            // reset to 0, here and for the action.
            criterion.context = 0;
        }
        if (!fActions.empty()) {
            AttrListItem& action = fActions.front();
            action.item = ShownKind(panel, fKind.actionList);
            action.arg = PMString();
            action.context = 0;
        }
        fCreate = 0;
        return WidgetID();
    }

    // The store-defaults button: the shown rule, once it passes the check, becomes the scratch preferences'
    // defaults, which only OK saves.
    void StoreDefaults()
    {
        // The check runs first, so a missing compare string raises its alert even when there is no
        // scratch copy to write to.
        if (CollectAndCheck() != WidgetID() || !fScratch) return;
        AttrRuleDefaults& defaults = (*fScratch).*fKind.defaults;
        // An empty list leaves the matching stored default as it was.
        if (!fCriteria.empty()) WriteDefaultsEntry(defaults.criterion, fCriteria.front());
        if (!fActions.empty()) WriteDefaultsEntry(defaults.action, fActions.front());
    }

private:
    static PMString NotTranslated(PMString text)
    {
        text.SetTranslatable(false);
        return text;
    }

    const EditAttrKind& fKind;
    // Can be empty, so it is tested before each use; the dialog then works without defaults.
    PrefsWorkingCopy fScratch;
    std::vector<AttrListItem> fCriteria;
    std::vector<AttrListItem> fActions;
    int16_t fCreate = 0;
};

// Watches the two lists and the store-defaults button. The kind must be the one its dialog's
// controller has, since both find their widgets through it.
class EditAttrDialogObserver : public AttachedDialogObserver {
public:
    EditAttrDialogObserver(IPMUnknown* boss, const EditAttrKind& kind)
        : AttachedDialogObserver(boss, {{kind.criterionList, IID_ISTRINGLISTCONTROLDATA},
                                        {kind.actionList, IID_ISTRINGLISTCONTROLDATA},
                                        {kind.storeDefaults, IID_IBOOLEANCONTROLDATA}}),
          fKind(kind)
    {
    }

protected:
    void Changed(ClassID change, WidgetID widget, InterfaceID) override
    {
        // Both the message and the widget are tested, so a change in one of the lists cannot store
        // defaults.
        if (change == kTrueStateMessage && widget == fKind.storeDefaults)
            if (auto* controller = ControllerAs<EditAttrDialogController>()) controller->StoreDefaults();
        // Runs after every reported change, whichever widget sent it; it derives the state afresh
        // from the list, so repeating it does no harm.
        EnableCompareString(GetPanel(), fKind);
    }

private:
    const EditAttrKind& fKind;
};

// This class and the three below bind a kind to the shared code, giving a constructor that takes
// the boss alone, the form in which CREATE_PMINTERFACE creates an implementation.
class ORVSActionFrameEditAttrDialogController : public EditAttrDialogController {
public:
    explicit ORVSActionFrameEditAttrDialogController(IPMUnknown* boss) : EditAttrDialogController(boss, kActionFrameKind) {}
};
CREATE_PMINTERFACE(ORVSActionFrameEditAttrDialogController, kActionFrameEditAttrDialogControllerImpl.Get())

class ORVSActionFrameEditAttrDialogObserver : public EditAttrDialogObserver {
public:
    explicit ORVSActionFrameEditAttrDialogObserver(IPMUnknown* boss) : EditAttrDialogObserver(boss, kActionFrameKind) {}
};
CREATE_PMINTERFACE(ORVSActionFrameEditAttrDialogObserver, kActionFrameEditAttrDialogObserverImpl.Get())

class ORVSVarTableEditAttrDialogController : public EditAttrDialogController {
public:
    explicit ORVSVarTableEditAttrDialogController(IPMUnknown* boss) : EditAttrDialogController(boss, kVarTableKind) {}
};
// The implementation ID ties this class to its boss in the plug-in's resources, so controller and
// observer each need their own.
CREATE_PMINTERFACE(ORVSVarTableEditAttrDialogController, kVarTableEditAttrDialogControllerImpl.Get())

class ORVSVarTableEditAttrDialogObserver : public EditAttrDialogObserver {
public:
    explicit ORVSVarTableEditAttrDialogObserver(IPMUnknown* boss) : EditAttrDialogObserver(boss, kVarTableKind) {}
};
CREATE_PMINTERFACE(ORVSVarTableEditAttrDialogObserver, kVarTableEditAttrDialogObserverImpl.Get())

}  // namespace
