// The host's Preferences dialog with the panels of two small plug-ins linked into the test, Amber and Birch. Each
// registers one panel creator under the preferences key (Birch also one under another key, which the dialog must
// not show) and a panel with a name field (it must not be empty) and a check box, whose controller keeps its
// values in a store of its plug-in and logs what the dialog does with it. The dialog is opened as the plug-ins
// open it and is run by scripts of the test UI driver.
#include "host/ui/PreferencesDialog.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/om/IObjectModel.h"
#include "host/om/IPlugIn.h"
#include "host/om/ImplementationRegistration.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/HostFixture.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISelectableDialog.h"
#include "host/ui/IWindow.h"

namespace PreferencesDialogTestFile {

namespace {

// What each panel keeps, and the log of every panel.
struct PanelStore {
    std::string name;
    bool flag = false;
};
PanelStore gAmber;
PanelStore gBirch;
std::vector<std::string> gLog;

// One test plug-in: its name, the store of its panel, the label of its panel and its numbers, all from its
// prefix. Amber's prefix is the higher one, so that panels in load order are not mistaken for panels sorted by
// number.
struct TestPlugInIDs {
    uint32_t prefix;
    const char* name;
    PanelStore* store;
    const char* label;
    constexpr PluginID PlugIn() const { return PluginID(prefix); }
    constexpr ClassID PanelBoss() const { return ClassID(prefix + 1); }
    constexpr ClassID PanelCreatorBoss() const { return ClassID(prefix + 2); }
    constexpr ClassID OtherKeyCreatorBoss() const { return ClassID(prefix + 3); }
    constexpr ImplementationID ControllerImpl() const { return ImplementationID(prefix + 0x11); }
    constexpr ImplementationID PanelCreatorImpl() const { return ImplementationID(prefix + 0x12); }
    constexpr ImplementationID OtherKeyCreatorImpl() const { return ImplementationID(prefix + 0x13); }
    constexpr WidgetID Panel() const { return WidgetID(prefix + 0x21); }
    constexpr WidgetID NameEdit() const { return WidgetID(prefix + 0x22); }
    constexpr WidgetID FlagCheck() const { return WidgetID(prefix + 0x23); }
    constexpr WidgetID OtherKeyPanel() const { return WidgetID(prefix + 0x24); }
    constexpr WidgetID Label() const { return WidgetID(prefix + 0x25); }
};
constexpr TestPlugInIDs kAmber{0x7B2200, "Amber", &gAmber, "Amber settings"};
constexpr TestPlugInIDs kBirch{0x7B2100, "Birch", &gBirch, "Birch settings"};
constexpr int32_t kPanelRsrc = 1;
constexpr int32_t kOtherKeyPanelRsrc = 2;
constexpr uint32_t kOtherDialogKey = 0x7B21FF;

template <const TestPlugInIDs& ids>
class PanelController : public CDialogController {
public:
    explicit PanelController(IPMUnknown* boss) : CDialogController(boss) {}
    void InitializeDialogFields(IPMUnknown*) override
    {
        SetTextControlData(ids.NameEdit(), PMString(ids.store->name));
        SetTriStateControlData(ids.FlagCheck(),
                               ids.store->flag ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
        gLog.push_back(std::string("init ") + ids.name);
    }
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        gLog.push_back(std::string("validate ") + ids.name);
        return GetTextControlData(ids.NameEdit()).IsEmpty() ? ids.NameEdit() : WidgetID();
    }
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        ids.store->name = GetTextControlData(ids.NameEdit()).GetUTF8String();
        ids.store->flag = GetTriStateControlData(ids.FlagCheck()) == ITriStateControlData::kSelected;
        gLog.push_back(std::string("apply ") + ids.name);
    }
    void UserCancelled() override { gLog.push_back(std::string("cancel ") + ids.name); }
};

template <const TestPlugInIDs& ids>
class PanelCreator : public CPanelCreator {
public:
    explicit PanelCreator(IPMUnknown* boss) : CPanelCreator(boss, kHostPreferencesDialogKey, ids.PlugIn(), kPanelRsrc)
    {
    }
};

template <const TestPlugInIDs& ids>
class OtherKeyPanelCreator : public CPanelCreator {
public:
    explicit OtherKeyPanelCreator(IPMUnknown* boss)
        : CPanelCreator(boss, kOtherDialogKey, ids.PlugIn(), kOtherKeyPanelRsrc)
    {
    }
};

// The resources of one test plug-in: its panel class, its panel creator (and with otherKey one more, under
// another dialog's key) and the views of its panels.
template <const TestPlugInIDs& ids>
struct TestResources {
    static constexpr InterfaceEntry kPanelInterfaces[] = {{IID_IDIALOGCONTROLLER, ids.ControllerImpl()}};
    static constexpr InterfaceEntry kCreatorInterfaces[] = {{IID_IK2SERVICEPROVIDER, kPanelCreatorServiceProviderImpl},
                                                            {IID_IPANELCREATOR, ids.PanelCreatorImpl()}};
    static constexpr InterfaceEntry kOtherKeyCreatorInterfaces[] = {
        {IID_IK2SERVICEPROVIDER, kPanelCreatorServiceProviderImpl}, {IID_IPANELCREATOR, ids.OtherKeyCreatorImpl()}};
    static constexpr ClassDeclaration kClasses[] = {
        {ids.PanelBoss(), kGenericPanelWidgetBoss, kPanelInterfaces},
        {ids.OtherKeyCreatorBoss(), ClassID(), kOtherKeyCreatorInterfaces},
        {ids.PanelCreatorBoss(), ClassID(), kCreatorInterfaces},
    };
    static constexpr ViewWidget kPanelWidgets[] = {
        {.widgetClass = kStaticTextWidgetBoss, .widgetID = ids.Label(), .frame = {10, 10, 200, 30}, .text = ids.label,
         .translatable = false},
        {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = ids.NameEdit(), .frame = {10, 40, 200, 60}},
        {.widgetClass = kCheckBoxWidgetBoss, .widgetID = ids.FlagCheck(), .frame = {10, 70, 200, 90}, .text = "Flag",
         .translatable = false},
    };
    static constexpr ViewResource kViews[] = {
        {.number = kPanelRsrc, .kind = ViewKind::kPanel,
         .root = {.widgetClass = ids.PanelBoss(), .widgetID = ids.Panel(), .frame = {0, 0, 500, 300},
                  .children = kPanelWidgets}},
        {.number = kOtherKeyPanelRsrc, .kind = ViewKind::kPanel,
         .root = {.widgetClass = kGenericPanelWidgetBoss, .widgetID = ids.OtherKeyPanel(), .frame = {0, 0, 500, 300}}},
    };
};

// A plug-in object that registers the implementations it is given (the plug-ins of one test program cannot each
// register the whole program's list).
class TestPlugIn : public IPlugIn {
public:
    TestPlugIn(PluginID pluginID, const char* name, std::span<const ClassDeclaration> classes,
               std::span<const ViewResource> views, std::vector<ImplementationRegistration> implementations)
        : fResources{.pluginID = pluginID, .name = name, .version = "1.0", .classes = classes, .views = views},
          fImplementations(std::move(implementations))
    {
    }
    bool Register(PluginID pluginID) override
    {
        InterfacePtr<IObjectModel> model(GetExecutionContextSession(), IID_IOBJECTMODEL);
        bool all = model != nullptr;
        for (const ImplementationRegistration& node : fImplementations)
            all = model && model->RegisterImplementation(pluginID, node.implementationID, node.create, node.destroy,
                                                         node.sizeOf, node.readWrite, nullptr, nullptr) && all;
        return all;
    }
    const PlugInResources& GetResources() const override { return fResources; }
    const char* GetModulePath() const override { return ""; }

private:
    PlugInResources fResources;
    std::vector<ImplementationRegistration> fImplementations;
};

template <const TestPlugInIDs& ids>
TestPlugIn& PlugInOf()
{
    static TestPlugIn plugIn(ids.PlugIn(), ids.name, TestResources<ids>::kClasses, TestResources<ids>::kViews,
                             {MakeImplementationRegistration<PanelController<ids>>(ids.ControllerImpl()),
                              MakeImplementationRegistration<PanelCreator<ids>>(ids.PanelCreatorImpl()),
                              MakeImplementationRegistration<OtherKeyPanelCreator<ids>>(ids.OtherKeyCreatorImpl())});
    return plugIn;
}

class PreferencesDialogTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        gAmber = {"amber", false};
        gBirch = {"birch", true};
        gLog.clear();
        options.linkedPlugIns = {&PlugInOf<kAmber>(), &PlugInOf<kBirch>()};
    }

    // The dialog as its dialog creator makes it, before anybody selects a panel.
    InterfacePtr<IDialog> MakeDialog()
    {
        InterfacePtr<IDialogCreator> creator(QueryDialogCreator(kHostPreferencesDialogBoss));
        return InterfacePtr<IDialog>(creator ? creator->CreateDialog() : nullptr);
    }
    static InterfacePtr<ISelectableDialogSwitcher> SwitcherOf(IDialog& dialog)
    {
        return InterfacePtr<ISelectableDialogSwitcher>(
            dialog.GetDialogPanel()->FindWidget(kHostPreferencesSwitcherWidgetID), IID_ISELECTABLEDIALOGSWITCHER);
    }
    // The panels of the switcher, in order.
    static std::vector<WidgetID> PanelsOf(IDialog& dialog)
    {
        InterfacePtr<IPanelControlData> switcher(dialog.GetDialogPanel()->FindWidget(kHostPreferencesSwitcherWidgetID),
                                                 IID_IPANELCONTROLDATA);
        std::vector<WidgetID> panels;
        for (int32_t i = 0; switcher && i < switcher->Length(); ++i)
            panels.push_back(switcher->GetWidget(i)->GetWidgetID());
        return panels;
    }
    static bool Shown(IDialog& dialog, WidgetID panel)
    {
        IControlView* view = dialog.GetDialogPanel()->FindWidget(panel);
        return view && view->IsVisible();
    }

    // Opens the dialog at the panel as a plug-in does (the dialog creator of the dialog service, the switcher set
    // up with the preferences key, the panel selected, the dialog opened) and runs it with the script.
    IDialog::Outcome RunAtPanel(WidgetID panel, DialogScript script)
    {
        InterfacePtr<IDialog> dialog = MakeDialog();
        InterfacePtr<ISelectableDialogSwitcher> switcher;
        if (dialog) switcher = SwitcherOf(*dialog);
        if (!switcher) {
            ADD_FAILURE() << "the Preferences dialog or its switcher is missing";
            return IDialog::kNone;
        }
        switcher->SetUp(kHostPreferencesDialogKey, kSelectablePanelService, IID_IPANELCONTROLDATA, IID_IPANELCREATOR);
        if (!switcher->SelectPanel(panel)) {
            ADD_FAILURE() << "no panel " << panel.Get();
            return IDialog::kNone;
        }
        UI().ExpectDialog(kHostPreferencesDialogRsrc, std::move(script));
        dialog->Open(nullptr, true);
        dialog->WaitForDialog();
        EXPECT_FALSE(dialog->IsOpen());
        return dialog->GetOutcome();
    }
};

// The same two plug-ins loaded the other way round.
class PreferencesDialogBirchFirstTest : public PreferencesDialogTest {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        PreferencesDialogTest::ConfigureHost(options);
        options.linkedPlugIns = {&PlugInOf<kBirch>(), &PlugInOf<kAmber>()};
    }
};

TEST_F(PreferencesDialogTest, ShowsThePanelsOfThePlugInsInTheOrderTheyWereLoaded)
{
    InterfacePtr<IDialog> dialog = MakeDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->GetRsrcSpec().pluginID, kHostPluginID);
    InterfacePtr<IWindow> window(dialog, IID_IWINDOW);
    EXPECT_EQ(window->GetTitle().GetUTF8String(), "Preferences");
    // Birch's panel under another dialog's key is not one of them.
    EXPECT_EQ(PanelsOf(*dialog), (std::vector<WidgetID>{kAmber.Panel(), kBirch.Panel()}));
    EXPECT_EQ(SwitcherOf(*dialog)->GetSelectedPanel(), kAmber.Panel());
    EXPECT_TRUE(Shown(*dialog, kAmber.Panel()));
    EXPECT_FALSE(Shown(*dialog, kBirch.Panel()));
}

TEST_F(PreferencesDialogBirchFirstTest, ShowsThePanelsOfThePlugInsInTheOrderTheyWereLoaded)
{
    InterfacePtr<IDialog> dialog = MakeDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PanelsOf(*dialog), (std::vector<WidgetID>{kBirch.Panel(), kAmber.Panel()}));
    EXPECT_EQ(SwitcherOf(*dialog)->GetSelectedPanel(), kBirch.Panel());
}

TEST_F(PreferencesDialogTest, OpensAtTheGivenPanel)
{
    const IDialog::Outcome outcome =
        RunAtPanel(kBirch.Panel(), DialogScript()
                                       .Inspect([](IDialog& d) {
                                           EXPECT_TRUE(Shown(d, kBirch.Panel()));
                                           EXPECT_FALSE(Shown(d, kAmber.Panel()));
                                           EXPECT_EQ(SwitcherOf(d)->GetSelectedPanel(), kBirch.Panel());
                                       })
                                       .PressCancel());
    EXPECT_EQ(outcome, IDialog::kCancelled);
    // What a person saw when it opened: the dialog's title and the texts of the panel shown, not of the other.
    ASSERT_EQ(UI().Dialogs().size(), 1u);
    EXPECT_EQ(UI().Dialogs()[0].title, "Preferences");
    EXPECT_EQ(UI().Dialogs()[0].texts, (std::vector<std::string>{"Birch settings"}));
}

TEST_F(PreferencesDialogTest, OKValidatesAndAppliesEveryPanel)
{
    const IDialog::Outcome outcome =
        RunAtPanel(kAmber.Panel(),
                   DialogScript()
                       .Inspect([](IDialog&) {
                           EXPECT_EQ(gLog, (std::vector<std::string>{"init Amber", "init Birch"}));
                           gLog.clear();
                       })
                       .SetText(kAmber.NameEdit(), "Ambrose")
                       .SetCheckBox(kAmber.FlagCheck(), 2)
                       .SelectPanel(kHostPreferencesSwitcherWidgetID, kBirch.Panel())
                       .SetText(kBirch.NameEdit(), "")
                       .PressOK()
                       // Birch's empty name keeps the dialog open with the focus on it, and nothing is applied.
                       .Inspect([](IDialog& d) {
                           EXPECT_TRUE(d.IsOpen());
                           EXPECT_EQ(d.GetFocus(), kBirch.NameEdit());
                           EXPECT_EQ(gLog, (std::vector<std::string>{"validate Amber", "validate Birch"}));
                           gLog.clear();
                       })
                       .SetText(kBirch.NameEdit(), "Birchall")
                       .SetCheckBox(kBirch.FlagCheck(), 0)
                       .PressOK());
    EXPECT_EQ(outcome, IDialog::kConfirmed);
    EXPECT_EQ(gLog, (std::vector<std::string>{"validate Amber", "validate Birch", "apply Amber", "apply Birch"}));
    EXPECT_EQ(gAmber.name, "Ambrose");
    EXPECT_TRUE(gAmber.flag);
    EXPECT_EQ(gBirch.name, "Birchall");
    EXPECT_FALSE(gBirch.flag);
}

TEST_F(PreferencesDialogTest, CancelAppliesNoPanel)
{
    const IDialog::Outcome outcome =
        RunAtPanel(kAmber.Panel(), DialogScript()
                                       .SetText(kAmber.NameEdit(), "Ambrose")
                                       .SelectPanel(kHostPreferencesSwitcherWidgetID, kBirch.Panel())
                                       .SetCheckBox(kBirch.FlagCheck(), 0)
                                       .PressCancel());
    EXPECT_EQ(outcome, IDialog::kCancelled);
    EXPECT_EQ(gLog, (std::vector<std::string>{"init Amber", "init Birch", "cancel Amber", "cancel Birch"}));
    EXPECT_EQ(gAmber.name, "amber");
    EXPECT_EQ(gBirch.name, "birch");
    EXPECT_TRUE(gBirch.flag);
}

}  // namespace

}  // namespace PreferencesDialogTestFile
