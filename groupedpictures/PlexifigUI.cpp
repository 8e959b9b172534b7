/*
 * Connects the plug-in's menu actions and its four dialogs to the suite, the preferences record
 * and the shared UI state. The action component passes import and save actions to the selection's
 * suite and opens the preferences dialog itself. The dialog controllers do not act on documents:
 * the preferences controller edits a copy of the record and stores it on OK, while the other three
 * leave their answers in PlexifigUIState for the code that opened them. Each of those three resets
 * its flag on opening, so an earlier answer cannot count again.
 */
#include "groupedpictures/PlexifigUI.h"

#include <vector>

#include "groupedpictures/IPlexifigSuite.h"
#include "groupedpictures/PlexifigPlugIn.h"
#include "groupedpictures/PlexifigPrefs.h"
#include "groupedpictures/PlexifigState.h"
#include "host/doc/IPageList.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/RsrcSpec.h"

namespace {

// ---- The action component.

class PlexifigActionComponent : public CActionComponent {
public:
    explicit PlexifigActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}

    // The preferences come first because they need no selection; the other actions depend on a
    // suite and do nothing without one.
    void DoAction(ActionID actionID, IPMUnknown*) override
    {
        if (actionID == kPlexifigPrefsActionID) {
            ShowPlexifigPrefsDialog();
            return;
        }
        InterfacePtr<IPlexifigSuite> suite(QueryPlexifigSuite());
        if (!suite) return;
        if (actionID == kPlexifigImportFromFileActionID) suite->ImportFromFile();
        else if (actionID == kPlexifigImportByNameActionID) suite->ImportByName();
        else if (actionID == kPlexifigSaveToFileActionID) suite->SaveToFile();
        else if (actionID == kPlexifigSaveAsMasterActionID) suite->SaveAsMaster();
    }

    void UpdateActionStates(std::vector<ActionState>& states, IPMUnknown*) override
    {
        // One suite is fetched for the whole list, so all states answer for the same selection.
        // Without a suite the four import and save actions are disabled, and any other action
        // stays enabled.
        InterfacePtr<IPlexifigSuite> suite(QueryPlexifigSuite());
        for (auto state = states.rbegin(); state != states.rend(); ++state) {
            const ActionID id = state->actionID;
            if (id == kPlexifigImportFromFileActionID) state->enabled = suite && suite->CanImportFromFile();
            else if (id == kPlexifigImportByNameActionID) state->enabled = suite && suite->CanImportByName();
            else if (id == kPlexifigSaveToFileActionID) state->enabled = suite && suite->CanSaveToFile();
            else if (id == kPlexifigSaveAsMasterActionID) state->enabled = suite && suite->CanSaveAsMaster();
            else state->enabled = true;
        }
    }
};

// ---- Dialog 250: the preferences.

constexpr struct {
    // Each row ties a check box to the record's flag through a member pointer. Opening and
    // applying the dialog both walk this table, so a new check box preference needs only a new row
    // here.
    WidgetID box;
    uint8_t PlexifigPrefsRecord::*flag;
} kPrefsBoxes[] = {
    {kPXImportProviderBoxWidgetID, &PlexifigPrefsRecord::importProviderOn},
    {kPXReplacePlacedBoxWidgetID, &PlexifigPrefsRecord::replacePlaced},
    {kPXGroupWithFrameBoxWidgetID, &PlexifigPrefsRecord::groupWithFrame},
    {kPXCopySettingsBoxWidgetID, &PlexifigPrefsRecord::copyDocumentSettings},
    {kPXFollowRotationBoxWidgetID, &PlexifigPrefsRecord::followRotation},
    {kPXIncludeLockedBoxWidgetID, &PlexifigPrefsRecord::includeLocked},
    {kPXIncludeHiddenBoxWidgetID, &PlexifigPrefsRecord::includeHidden},
    {kPXReleaseMasterItemsBoxWidgetID, &PlexifigPrefsRecord::releaseMasterItems},
};
// The position in this array is the value stored as frameAction: 0 for keep, 1 for delete, 2 for
// fit. Reordering it would change the meaning of saved preferences.
constexpr WidgetID kFrameActionRadios[] = {kPXFrameKeepRadioWidgetID, kPXFrameDeleteRadioWidgetID, kPXFrameFitRadioWidgetID};

IControlView* FindIn(IPanelControlData* panel, WidgetID widget) { return panel ? panel->FindWidget(widget) : nullptr; }

// A missing panel, widget or interface counts as not selected.
bool IsRadioSelected(IPanelControlData* panel, WidgetID radio)
{
    InterfacePtr<IBooleanControlData> data(FindIn(panel, radio), IID_IBOOLEANCONTROLDATA);
    return data && data->IsSelected();
}

// The group-with-frame box may not be chosen while the frame is deleted.
void FollowFrameAction(IPanelControlData* panel, ITriStateControlData* groupBox)
{
    IControlView* box = FindIn(panel, kPXGroupWithFrameBoxWidgetID);
    if (!box) return;
    if (IsRadioSelected(panel, kPXFrameDeleteRadioWidgetID)) {
        // Cleared before it is disabled, because ApplyDialogFields reads the box's state whether
        // or not it is enabled; a tick left here would be stored.
        if (groupBox) groupBox->SetState(ITriStateControlData::kUnselected);
        box->Disable();
    } else {
        // Only makes the box available again. A tick removed by choosing delete does not come back
        // when another radio is chosen.
        box->Enable();
    }
}

class PlexifigPrefsDialogController : public CDialogController {
public:
    explicit PlexifigPrefsDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        // Work starts from a full copy, so fields of the record without a widget in this dialog
        // come through OK unchanged, and cancelling leaves the live record alone.
        fWorking = GetPlexifigState().prefs;
        for (const auto& entry : kPrefsBoxes)
            SetTriStateControlData(entry.box, fWorking.*entry.flag ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
        const int32_t action = fWorking.frameAction.Get();
        // The range check guards the array index. A value such as 3 selects no radio here.
        if (action >= 0 && action <= 2) {
            InterfacePtr<IBooleanControlData> radio(FindWidget(kFrameActionRadios[action]), IID_IBOOLEANCONTROLDATA);
            if (radio) radio->Select(true, false);
        }
        InterfacePtr<IDropDownListController> placeMode(FindWidget(kPXPlaceModeListWidgetID), IID_IDROPDOWNLISTCONTROLLER);
        // The list has two choices, so any stored value other than 0 shows the second row.
        if (placeMode) placeMode->Select(fWorking.placeMode.Get() != 0 ? 1 : 0, true, false);
        // Set here directly, because FollowFrameAction runs only when the observer hears of a
        // radio change.
        if (IControlView* box = FindWidget(kPXGroupWithFrameBoxWidgetID)) box->Enable(action != kPXFrameDelete);
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        for (const auto& entry : kPrefsBoxes)
            fWorking.*entry.flag = GetTriStateControlData(entry.box) == ITriStateControlData::kSelected ? 1 : 0;
        // If no radio is selected, frameAction keeps the value it had when the dialog opened.
        for (int32_t action = 0; action < 3; ++action)
            if (IsRadioSelected(GetPanel(), kFrameActionRadios[action])) fWorking.frameAction.Set(action);
        InterfacePtr<IDropDownListController> placeMode(FindWidget(kPXPlaceModeListWidgetID), IID_IDROPDOWNLISTCONTROLLER);
        if (placeMode) fWorking.placeMode.Set(placeMode->GetSelected() == 0 ? 0 : 1);
        // The live record is replaced before saving, since SavePlexifigPrefs is given no record of
        // its own.
        GetPlexifigState().prefs = fWorking;
        SavePlexifigPrefs();
    }

private:
    // The settings being edited; filled on opening and copied to the live record only by
    // ApplyDialogFields.
    PlexifigPrefsRecord fWorking{};
};

class PlexifigPrefsDialogObserver : public CDialogObserver {
public:
    explicit PlexifigPrefsDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
    // The radios are attached in addition to what the base class observes. AutoDetach must release
    // the same set, and does so in reverse order.
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        for (const WidgetID radio : kFrameActionRadios) AttachToWidget(radio, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override
    {
        for (const WidgetID radio : kFrameActionRadios) DetachFromWidget(radio, IID_IBOOLEANCONTROLDATA);
        CDialogObserver::AutoDetach();
    }
    // A change from any of the three radios updates the group box and ends there.
    // FollowFrameAction looks at the current state of the delete radio, so it does not matter
    // which radio sent the change. Everything else goes on to the base class, which handles the
    // dialog's standard buttons.
    void Update(ClassID change, ISubject* subject, InterfaceID protocol, void* changedBy) override
    {
        const WidgetID widget = WidgetOf(subject);
        for (const WidgetID radio : kFrameActionRadios) {
            if (widget != radio) continue;
            InterfacePtr<ITriStateControlData> groupBox(FindIn(GetPanel(), kPXGroupWithFrameBoxWidgetID), IID_ITRISTATECONTROLDATA);
            FollowFrameAction(GetPanel(), groupBox.get());
            return;
        }
        CDialogObserver::Update(change, subject, protocol, changedBy);
    }
};

// ---- Dialog 251: the page of a grouped-picture file.

class PlexifigChoosePageDialogController : public CDialogController {
public:
    explicit PlexifigChoosePageDialogController(IPMUnknown* boss) : CDialogController(boss) {}
    void InitializeDialogFields(IPMUnknown*) override
    {
        // The opener must have set the document and page count in this shared choice before the
        // dialog appears, as the list is filled from them.
        PXPageChoice& choice = GetPlexifigState().ui.pageChoice;
        choice.cancelled = false;
        InterfacePtr<IStringListControlData> list(FindWidget(kPXPageListWidgetID), IID_ISTRINGLISTCONTROLDATA);
        InterfacePtr<IDropDownListController> selection(FindWidget(kPXPageListWidgetID), IID_IDROPDOWNLISTCONTROLLER);
        if (!list) return;
        list->Clear(false, false);
        InterfacePtr<IPageList> pages(choice.document, IID_IPAGELIST);
        // Row i is page index i, which lets the chosen row serve directly as the page number. The
        // shorter count wins: a pageCount of 3 with five pages gives three rows. Without a page
        // list the loop adds nothing.
        for (int32_t i = 0; pages && i < choice.pageCount && i < pages->GetPageCount(); ++i) {
            PMString name = pages->GetPageString(pages->GetNthPageUID(i));
            // Page names are plain text and must not be looked up as string keys.
            name.SetTranslatable(false);
            list->AddString(name, IStringListControlData::kEnd, false, false);
        }
        if (selection && list->Length() > 0) selection->Select(0, true, false);
    }
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        InterfacePtr<IDropDownListController> selection(FindWidget(kPXPageListWidgetID), IID_IDROPDOWNLISTCONTROLLER);
        // With nothing selected the list answers a negative index, which becomes 0, the first
        // page.
        GetPlexifigState().ui.pageChoice.chosen = selection ? std::max(selection->GetSelected(), 0) : 0;
    }
    // Only the flag is set; chosen keeps its former value, so the flag has to be checked before
    // the page is used.
    void UserCancelled() override { GetPlexifigState().ui.pageChoice.cancelled = true; }
};

class PlexifigChoosePageDialogObserver : public CDialogObserver {
public:
    explicit PlexifigChoosePageDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
};

// ---- Dialog 252: a master's name.

class PlexifigAskMasterDialogController : public CDialogController {
public:
    explicit PlexifigAskMasterDialogController(IPMUnknown* boss) : CDialogController(boss) {}
    // Shows the proposal that AskMasterName put into the state, and puts the focus on the field so
    // that typing can start at once.
    void InitializeDialogFields(IPMUnknown*) override
    {
        PlexifigUIState& ui = GetPlexifigState().ui;
        PMString name = ui.masterName;
        name.SetTranslatable(false);
        SetTextControlData(kPXMasterNameWidgetID, name);
        ui.masterConfirmed = false;
        SelectDialogWidget(kPXMasterNameWidgetID);
    }
    // Returning the field's ID reports it as invalid and keeps the dialog open; the default
    // WidgetID lets OK proceed. A confirmed name is therefore not empty.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        return GetTextControlData(kPXMasterNameWidgetID).IsEmpty() ? kPXMasterNameWidgetID : WidgetID();
    }
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        PlexifigUIState& ui = GetPlexifigState().ui;
        // Replaces the proposal with the typed text, in the same field from which AskMasterName
        // reads it after the dialog closes.
        ui.masterName = GetTextControlData(kPXMasterNameWidgetID);
        ui.masterName.SetTranslatable(false);
        ui.masterConfirmed = true;
    }
    void UserCancelled() override { GetPlexifigState().ui.masterConfirmed = false; }
};

// ---- Dialog 253: replace a master.

class PlexifigReplaceMasterDialogController : public CDialogController {
public:
    explicit PlexifigReplaceMasterDialogController(IPMUnknown* boss) : CDialogController(boss) {}
    // The answer is no from the start and becomes yes only on OK, so closing the dialog in another
    // way does not replace a master.
    void InitializeDialogFields(IPMUnknown*) override { GetPlexifigState().ui.replaceConfirmed = false; }
    void ApplyDialogFields(IPMUnknown*, WidgetID) override { GetPlexifigState().ui.replaceConfirmed = true; }
    void UserCancelled() override { GetPlexifigState().ui.replaceConfirmed = false; }
};

}  // namespace

CREATE_PMINTERFACE(PlexifigActionComponent, kPlexifigActionComponentImpl.Get())
CREATE_PMINTERFACE(PlexifigPrefsDialogController, kPlexifigPrefsDialogControllerImpl.Get())
CREATE_PMINTERFACE(PlexifigPrefsDialogObserver, kPlexifigPrefsDialogObserverImpl.Get())
CREATE_PMINTERFACE(PlexifigChoosePageDialogController, kPlexifigChoosePageDialogControllerImpl.Get())
CREATE_PMINTERFACE(PlexifigChoosePageDialogObserver, kPlexifigChoosePageDialogObserverImpl.Get())
CREATE_PMINTERFACE(PlexifigAskMasterDialogController, kPlexifigAskMasterDialogControllerImpl.Get())
CREATE_PMINTERFACE(PlexifigReplaceMasterDialogController, kPlexifigReplaceMasterDialogControllerImpl.Get())

bool ShowPlexifigPrefsDialog()
{
    // Returns true once the dialog has been shown and closed, whether by OK or Cancel; the
    // controller has by then saved any accepted changes.
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    InterfacePtr<IDialog> dialog(manager ? manager->CreateNewDialog(RsrcSpec{"enUS", kPlexifigPluginID, kViewRsrcType,
                                                                              kPlexifigPrefsDialogRsrcID},
                                                                    IDialog::kModal)
                                         : nullptr);
    if (!dialog) return false;
    dialog->Open();
    dialog->WaitForDialog();
    return true;
}
