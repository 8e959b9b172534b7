// A modeless dialog that nobody but the dialog manager holds: its OK path closes it from inside its own
// observer, and the observer must still be there when the change it is hearing returns to it.
#include "host/ui/IDialog.h"

#include <gtest/gtest.h>

#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/UserActions.h"
#include "host/ui/tests/UITestFixture.h"

namespace DialogLifetimeTestFile {

using namespace uitest;

namespace {

constexpr int32_t kCloseOnOKDialogRsrc = 20;
constexpr ClassID kCloseOnOKDialogBoss{kPrefix + 0x50};
constexpr ImplementationID kCloseOnOKObserverImpl{kPrefix + 0xA0};

// What the observer saw, kept outside it so that reading it never touches a destroyed observer.
struct Lifetime {
    bool destroyed = false;
    bool destroyedDuringUpdate = false;
    int updates = 0;
    IDialog::Outcome outcome = IDialog::kNone;  // as the observer read it from its dialog after the base
};
Lifetime gLifetime;

class CloseOnOKObserver : public CDialogObserver {
public:
    explicit CloseOnOKObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
    ~CloseOnOKObserver() override { gLifetime.destroyed = true; }
    void Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void* changedBy) override
    {
        CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        // A plug-in's observer goes on after the base: its dialog (this very object) must still exist.
        ++gLifetime.updates;
        if (gLifetime.destroyed) {
            gLifetime.destroyedDuringUpdate = true;
            return;
        }
        IDialog* dialog = GetDialog();
        gLifetime.outcome = dialog ? dialog->GetOutcome() : IDialog::kNone;
    }
};
CREATE_PMINTERFACE(CloseOnOKObserver, kCloseOnOKObserverImpl.Get())

constexpr InterfaceEntry kCloseOnOKInterfaces[] = {{IID_IOBSERVER, kCloseOnOKObserverImpl}};
constexpr ClassDeclaration kLifetimeClasses[] = {{kCloseOnOKDialogBoss, kDialogBoss, kCloseOnOKInterfaces}};
constexpr ViewWidget kCloseOnOKWidgets[] = {
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {10, 10, 90, 30}, .text = "kOK"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {100, 10, 180, 30},
     .text = "kCancel"},
};
constexpr ViewResource kLifetimeViews[] = {
    {.number = kCloseOnOKDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kCloseOnOKDialogBoss, .widgetID = WidgetID(kPrefix + 0x51), .frame = {0, 0, 200, 40},
              .text = "Close on OK", .translatable = false, .children = kCloseOnOKWidgets}},
};
const PlugInResources kLifetimeResources{.pluginID = kPluginID, .classes = kLifetimeClasses, .views = kLifetimeViews};
REGISTER_RESOURCE_FRAGMENT(DialogLifetimeTest, kLifetimeResources)

class DialogLifetimeTest : public UIFixture {};

TEST_F(DialogLifetimeTest, AModelessDialogHeldOnlyByTheManagerOutlivesTheChangeThatClosesIt)
{
    struct Case {
        const char* why;
        WidgetID button;
        IDialog::Outcome outcome;
    };
    const Case kCases[] = {
        {"OK", kOKButtonWidgetID, IDialog::kConfirmed},
        {"cancel", kCancelButton_WidgetID, IDialog::kCancelled},
    };
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    ASSERT_TRUE(manager);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        gLifetime = {};
        IPanelControlData* panel = nullptr;
        {
            InterfacePtr<IDialog> dialog = MakeDialog(kCloseOnOKDialogRsrc, IDialog::kModeless);
            ASSERT_TRUE(dialog);
            dialog->Open();
            panel = dialog->GetDialogPanel();
        }  // the opener lets go: the manager keeps the open dialog
        ASSERT_EQ(manager->GetOpenDialogCount(), 1);
        ASSERT_FALSE(gLifetime.destroyed);

        EXPECT_EQ(UserActions::Click(panel, c.button), "");
        EXPECT_EQ(gLifetime.updates, 1);
        EXPECT_FALSE(gLifetime.destroyedDuringUpdate);
        EXPECT_EQ(gLifetime.outcome, c.outcome);
        // Once the change is over the closed dialog goes.
        EXPECT_TRUE(gLifetime.destroyed);
        EXPECT_EQ(manager->GetOpenDialogCount(), 0);
    }
}

}  // namespace

}  // namespace DialogLifetimeTestFile
