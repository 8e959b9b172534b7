// The host's Preferences dialog: its view, its dialog creator and its class.

#include "host/ui/PreferencesDialog.h"

#include "host/om/HostImplementation.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISelectableDialog.h"
#include "host/ui/UIRegistration.h"

namespace {

constexpr WidgetID kPreferencesDialogWidgetID{0x5122};

// The switcher fills the dialog above the two buttons; each panel keeps the frame its plug-in gives it.
constexpr ViewWidget kPreferencesWidgets[] = {
    {.widgetClass = kSelectableDialogSwitcherWidgetBoss, .widgetID = kHostPreferencesSwitcherWidgetID,
     .frame = {10, 10, 530, 350}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {350, 360, 440, 384},
     .text = "Cancel", .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {450, 360, 540, 384}, .text = "OK",
     .translatable = false},
};

constexpr ViewResource kHostViews[] = {
    {.number = kHostPreferencesDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kDialogBoss, .widgetID = kPreferencesDialogWidgetID, .frame = {0, 0, 550, 394},
              .text = "Preferences", .translatable = false, .children = kPreferencesWidgets}},
};

// Makes the dialog from the host's view and sets its switcher up with the preferences panels of the plug-ins.
class PreferencesDialogCreator : public CDialogCreator {
public:
    explicit PreferencesDialogCreator(IPMUnknown* boss)
        : CDialogCreator(boss, kHostPluginID, kHostPreferencesDialogRsrc, IDialog::kModal)
    {
    }
    IDialog* CreateDialog() override
    {
        IDialog* dialog = CDialogCreator::CreateDialog();
        IPanelControlData* panel = dialog ? dialog->GetDialogPanel() : nullptr;
        InterfacePtr<ISelectableDialogSwitcher> switcher(
            panel ? panel->FindWidget(kHostPreferencesSwitcherWidgetID) : nullptr, IID_ISELECTABLEDIALOGSWITCHER);
        if (switcher)
            switcher->SetUp(kHostPreferencesDialogKey, kSelectablePanelService, IID_IPANELCONTROLDATA,
                            IID_IPANELCREATOR);
        return dialog;
    }
};

constexpr InterfaceEntry kCreatorInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kDialogServiceProviderImpl},
    {IID_IDIALOGCREATOR, kPreferencesDialogCreatorImpl},
};

}  // namespace

std::span<const ViewResource> HostViewResources()
{
    return kHostViews;
}

void RegisterPreferencesDialog(ObjectModel& model)
{
    RegisterHostImplementation<PreferencesDialogCreator>(model, kPreferencesDialogCreatorImpl);
    model.AddClass(kHostPluginID, kHostPreferencesDialogBoss, ClassID(), kCreatorInterfaces);
}
