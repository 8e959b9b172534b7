// The program's preferences command: the host's Preferences dialog opened at the panel a person names, its panels
// printed first, and answered by the program's driver; a panel that is not there, or no panel at all, is said.
#include "host/app/HostCommands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/app/tests/ConsoleDriverFixture.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/ISelectableDialog.h"
#include "host/ui/PreferencesDialog.h"

namespace PreferencesCommandTestFile {

namespace {

// Every ID of the test plug-in is an offset from this value, and the expected texts spell the sums
// out: 0x7B3000 + 0x21 is the panel 0x7B3021.
constexpr uint32_t kPrefix = 0x7B3000;
constexpr PluginID kPluginID{kPrefix};
constexpr ClassID kFirstCreatorBoss{kPrefix + 1};
constexpr ClassID kSecondCreatorBoss{kPrefix + 2};
constexpr ImplementationID kFirstCreatorImpl{kPrefix + 0x11};
constexpr ImplementationID kSecondCreatorImpl{kPrefix + 0x12};
constexpr int32_t kFirstPanelRsrc = 1;
constexpr int32_t kSecondPanelRsrc = 2;

// The creator of the preferences panel of that resource.
template <int32_t rsrc>
class PanelCreator : public CPanelCreator {
public:
    // The dialog key attaches the panel to the host's Preferences dialog; the resource number must
    // match the number of an entry in kViews.
    explicit PanelCreator(IPMUnknown* boss) : CPanelCreator(boss, kHostPreferencesDialogKey, kPluginID, rsrc) {}
};
using FirstPanelCreator = PanelCreator<kFirstPanelRsrc>;
using SecondPanelCreator = PanelCreator<kSecondPanelRsrc>;
// Each panel needs its own implementation ID, hence one instantiation per resource, registered
// under an alias.
CREATE_PMINTERFACE(FirstPanelCreator, kFirstCreatorImpl.Get())
CREATE_PMINTERFACE(SecondPanelCreator, kSecondCreatorImpl.Get())

constexpr InterfaceEntry kFirstCreatorInterfaces[] = {{IID_IK2SERVICEPROVIDER, kPanelCreatorServiceProviderImpl},
                                                      {IID_IPANELCREATOR, kFirstCreatorImpl}};
// Both bosses share the service provider implementation and differ only in the creator, which
// decides the resource.
constexpr InterfaceEntry kSecondCreatorInterfaces[] = {{IID_IK2SERVICEPROVIDER, kPanelCreatorServiceProviderImpl},
                                                       {IID_IPANELCREATOR, kSecondCreatorImpl}};
constexpr ClassDeclaration kClasses[] = {
    {kFirstCreatorBoss, ClassID(), kFirstCreatorInterfaces},
    {kSecondCreatorBoss, ClassID(), kSecondCreatorInterfaces},
};
// The label is the text the driver prints in brackets, "[Paths]" here and "[Units]" for the other
// panel, so the expected output tells which panel was really shown.
constexpr ViewWidget kFirstWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(kPrefix + 0x31), .text = "Paths",
     .translatable = false},
};
constexpr ViewWidget kSecondWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(kPrefix + 0x32), .text = "Units",
     .translatable = false},
};
// The root widget's ID is the one the command lists and accepts as a panel name; the resource
// number serves only to connect a view with its creator.
constexpr ViewResource kViews[] = {
    {.number = kFirstPanelRsrc, .kind = ViewKind::kPanel,
     .root = {.widgetClass = kGenericPanelWidgetBoss, .widgetID = WidgetID(kPrefix + 0x21), .children = kFirstWidgets}},
    {.number = kSecondPanelRsrc, .kind = ViewKind::kPanel,
     .root = {.widgetClass = kGenericPanelWidgetBoss, .widgetID = WidgetID(kPrefix + 0x22),
              .children = kSecondWidgets}},
};
const PlugInResources kResources{
    .pluginID = kPluginID, .name = "PrefsCommandTest", .classes = kClasses, .views = kViews};
// Defined after kResources, since objects at namespace scope in one file are initialized in the
// order of their definitions.
PlugInShell gPlugIn(kResources);

// What a command wrote to a C stream.
class CapturedStream {
public:
    // The file has no name to clean up: the system deletes it when the destructor closes it.
    CapturedStream() : fFile(std::tmpfile()) {}
    ~CapturedStream() { std::fclose(fFile); }
    // A copy would close the same stream a second time.
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;
    std::FILE* File() const { return fFile; }
    std::string Text() const
    {
        // Pushes out buffered writes before reading starts from the beginning. The reading leaves
        // the position at the end of the file.
        std::fflush(fFile);
        std::rewind(fFile);
        std::string text;
        // The character stays an int until it has been compared with EOF; as a char, a byte 0xFF
        // could be mistaken for the end.
        for (int c = std::fgetc(fFile); c != EOF; c = std::fgetc(fFile)) text.push_back(static_cast<char>(c));
        return text;
    }

private:
    std::FILE* fFile;
};

class PreferencesCommandTest : public ConsoleDriverFixture {
protected:
    // Links the plug-in into the host, which is how the two panels get into the dialog.
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns = {&gPlugIn}; }
};

class PreferencesCommandWithoutPanelsTest : public PreferencesCommandTest {
protected:
    // Overrides the base with nothing, so this host starts without the test plug-in and the dialog
    // has no panels.
    void ConfigureHost(HostOptions&) override {}
};

TEST_F(PreferencesCommandTest, OpensTheDialogAtTheNamedPanel)
{
    const std::string dialogNumber = std::to_string(kHostPreferencesDialogRsrc);
    struct Case {
        const char* why;
        const char* panel;
        const char* answer;  // null: nothing queued
        int status;
        const char* out;
        // Unlike the other expected texts this one is a std::string, because the dialog's resource
        // number is put in at run time.
        std::string shown;  // what the driver printed: empty when no dialog was opened
        const char* err;
    };
    // The status is 0 for a confirmed dialog, 1 for a cancelled one and 2 when no dialog opens.
    // Panels are named by number in either notation: 8073250 is 0x7B3022. With no answer queued
    // the driver cancels, which gives 1.
    const Case kCases[] = {
        {"no panel named: the first, confirmed", "", "ok", 0,
         "Preferences:\n  0x7B3021  PrefsCommandTest  (shown)\n  0x7B3022  PrefsCommandTest\n",
         "dialog: Preferences (" + dialogNumber + ") [Paths]\ndialog: Preferences -> ok\n", ""},
        {"the second by its hexadecimal ID, cancelled", "0x7B3022", "cancel", 1,
         "Preferences:\n  0x7B3021  PrefsCommandTest\n  0x7B3022  PrefsCommandTest  (shown)\n",
         "dialog: Preferences (" + dialogNumber + ") [Units]\ndialog: Preferences -> cancel\n", ""},
        {"the second in decimal, nobody answers", "8073250", nullptr, 1,
         "Preferences:\n  0x7B3021  PrefsCommandTest\n  0x7B3022  PrefsCommandTest  (shown)\n",
         "dialog: Preferences (" + dialogNumber + ") [Units]\ndialog: Preferences -> cancel\n", ""},
        {"a panel that is not there", "0x7B30FF", nullptr, 2, "", "",
         "veldspinner: the Preferences dialog has no panel \"0x7B30FF\"; its panels:\n"
         "  0x7B3021  PrefsCommandTest\n  0x7B3022  PrefsCommandTest\n"},
        {"no number", "Units", nullptr, 2, "", "",
         "veldspinner: the Preferences dialog has no panel \"Units\"; its panels:\n"
         "  0x7B3021  PrefsCommandTest\n  0x7B3022  PrefsCommandTest\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The driver's output belongs to the fixture and lasts through the loop, so each case
        // starts by emptying it; the two captured streams are new each time.
        fOut.str("");
        CapturedStream out, err;
        if (c.answer) fDriver.QueueAnswer(c.answer);
        EXPECT_EQ(OpenPreferences(GetHost(), c.panel, out.File(), err.File()), c.status);
        EXPECT_EQ(out.Text(), c.out);
        EXPECT_EQ(fOut.str(), c.shown);
        EXPECT_EQ(err.Text(), c.err);
        // An answer left in the queue would be given to the dialog of the next case.
        EXPECT_EQ(fDriver.QueuedAnswerCount(), 0u);
    }
}

TEST_F(PreferencesCommandWithoutPanelsTest, SaysThatNoPlugInHasAPanel)
{
    CapturedStream out, err;
    // Status 2 with an empty panel name shows that the lack of panels is reported even when no
    // particular one was asked for.
    EXPECT_EQ(OpenPreferences(GetHost(), "", out.File(), err.File()), 2);
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(err.Text(), "veldspinner: no plug-in has a panel in the Preferences dialog\n");
    EXPECT_EQ(fOut.str(), "");
}

}  // namespace

}  // namespace PreferencesCommandTestFile
