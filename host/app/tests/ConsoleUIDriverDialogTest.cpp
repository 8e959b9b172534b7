// The program's driver in dialogs and choosers: with nothing queued a dialog is cancelled and a chooser too,
// so a headless run never waits; what was shown is printed.
#include "host/app/ConsoleUIDriver.h"

#include <gtest/gtest.h>

#include "host/app/tests/ConsoleDriverFixture.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/IFileDialogs.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IProgressBarControlData.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/ITriStateControlData.h"

namespace ConsoleUIDriverDialogTestFile {

namespace {

// Describes a small dialog as static view data and runs it through the console driver, checking
// the printed text, the outcome and what the widgets hold afterwards. The view data sits in a
// plug-in object that ConfigureHost links into the host, and Make creates a dialog from it for
// each use. A modal test queues at most one answer on fDriver, opens the dialog, waits for it,
// then compares fOut. The splitting of an answer into steps is also tested alone, without a host.
constexpr uint32_t kPrefix = 0x7B1000;
constexpr PluginID kPluginID{kPrefix};
// The answers below spell these IDs as text: kPrefix + 4 is 0x7B1004 in a step, and kPrefix + 5 is
// 8065029 in decimal. A new prefix or offset must be carried into the answer strings and the
// expected output as well.
constexpr WidgetID kBar{kPrefix + 1};
constexpr WidgetID kName{kPrefix + 4};
constexpr WidgetID kFlag{kPrefix + 5};
constexpr WidgetID kChoice{kPrefix + 6};

// With no selection made, the first item is the current one: the widget list prints it as [*Red,
// Green].
constexpr const char* kChoices[] = {"Red", "Green"};

// One dialog with the host's own controller and observer: a message, a progress bar, a name, a check box, a
// drop-down list, OK and cancel.
constexpr ViewWidget kWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(kPrefix + 2), .text = "Merging", .translatable = false},
    {.widgetClass = kProgressBarWidgetBoss, .widgetID = kBar},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kName, .translatable = false},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kFlag, .text = "Keep", .translatable = false},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kChoice, .translatable = false, .items = kChoices,
     .enabled = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .text = "OK"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .text = "Cancel"},
};
// The number 9 is what Make asks for and what the opening line prints, as in "Job (9)"; the three
// must change together.
constexpr ViewResource kViews[] = {
    {.number = 9, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kDialogBoss, .widgetID = WidgetID(kPrefix + 3), .text = "Job", .translatable = false,
              .children = kWidgets}},
};
const PlugInResources kResources{.pluginID = kPluginID, .name = "ConsoleDialogTest", .views = kViews};
// Must stay below kResources: objects in one file are initialised in the order they are declared,
// and this constructor is given that one.
PlugInShell gPlugIn(kResources);

class ConsoleUIDriverDialogTest : public ConsoleDriverFixture {
protected:
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns = {&gPlugIn}; }
    // Each call creates a separate dialog, so text typed or a box checked in one case is not there
    // in the next.
    InterfacePtr<IDialog> Make(IDialog::DialogType type)
    {
        InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
        return InterfacePtr<IDialog>(manager->CreateNewDialog(RsrcSpec{"enUS", kPluginID, kViewRsrcType, 9}, type));
    }
};

TEST_F(ConsoleUIDriverDialogTest, ModalDialogsAreAnsweredFromTheQueueOrCancelled)
{
    struct Case {
        const char* why;
        const char* queued;  // null: nothing queued
        IDialog::Outcome outcome;
        const char* output;
    };
    // An answer is read by what is asking: "7" could be a button number for an alert, but a dialog
    // takes it as a step and reports it. The dialog is then still open, so it is cancelled and
    // ends like the case with nothing queued, with two more lines printed.
    const Case kCases[] = {
        {"nothing queued: cancelled", nullptr, IDialog::kCancelled, "dialog: Job (9) [Merging]\ndialog: Job -> cancel\n"},
        {"ok", "ok", IDialog::kConfirmed, "dialog: Job (9) [Merging]\ndialog: Job -> ok\n"},
        {"cancel", "cancel", IDialog::kCancelled, "dialog: Job (9) [Merging]\ndialog: Job -> cancel\n"},
        {"an answer that is no dialog answer",
         "7", IDialog::kCancelled,
         "dialog: Job (9) [Merging]\ndialog: step \"7\": not a dialog step\n"
         "dialog: Job is still open after its answer; cancelling\ndialog: Job -> cancel\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The stream belongs to the fixture and lasts through the loop; without this each
        // comparison would also see the output of the earlier cases.
        fOut.str("");
        if (c.queued) fDriver.QueueAnswer(c.queued);
        InterfacePtr<IDialog> dialog = Make(IDialog::kModal);
        ASSERT_TRUE(dialog);
        dialog->Open();
        dialog->WaitForDialog();
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_EQ(dialog->GetOutcome(), c.outcome);
        EXPECT_EQ(fOut.str(), c.output);
        // A rejected answer is used up too. If it stayed queued, the next case would get it in
        // place of its own.
        EXPECT_EQ(fDriver.QueuedAnswerCount(), 0u);
    }
}

TEST_F(ConsoleUIDriverDialogTest, AnAnswerActsInTheDialogStepByStep)
{
    struct Case {
        const char* why;
        const char* answer;
        IDialog::Outcome outcome;
        std::string name;
        // The state as GetState returns it, which is no bool: in these cases a set box gives 2 and
        // a cleared one 0.
        int flag;
        const char* output;  // what follows the opening line
    };
    // The C++ literal a\\;b puts a\;b into the answer, which reaches the edit box as a;b. The
    // click in decimal goes to kFlag and turns it from 0 to 2. Cancelling does not take back what
    // earlier steps did: the box still holds "x" after the widget list case. A step that fails
    // ends the answer, so the "ok" behind it is not reached and the outcome is cancelled.
    const Case kCases[] = {
        {"typed text with an escaped semicolon, a check box, then OK", "text:0x7B1004=a\\;b;check:0x7B1005=on;ok",
         IDialog::kConfirmed, "a;b", 2, "dialog: Job -> ok\n"},
        {"a widget in decimal and a click", "click:8065029;cancel", IDialog::kCancelled, "", 2,
         "dialog: Job -> cancel\n"},
        {"the widget list", "text:0x7B1004=x;show;cancel", IDialog::kCancelled, "x", 0,
         "dialog: Job widgets:\n"
         "  0x7B1002 text \"Merging\"\n"
         "  0x7B1001 widget\n"
         "  0x7B1004 edit \"x\"\n"
         "  0x7B1005 check off \"Keep\"\n"
         "  0x7B1006 drop-down [*Red, Green] (disabled)\n"
         "  0x602 button \"OK\"\n"
         "  0x603 button \"Cancel\"\n"
         "dialog: Job -> cancel\n"},
        {"a step on a disabled widget ends the answer", "item:0x7B1006=Green;ok", IDialog::kCancelled, "", 0,
         "dialog: step \"item:0x7B1006=Green\": widget 0x7B1006 is hidden or disabled\n"
         "dialog: Job is still open after its answer; cancelling\ndialog: Job -> cancel\n"},
        {"a bad widget ID", "text:B=1", IDialog::kCancelled, "", 0,
         "dialog: step \"text:B=1\": \"B\" is not a widget ID\n"
         "dialog: Job is still open after its answer; cancelling\ndialog: Job -> cancel\n"},
        {"a check box takes on or off", "check:0x7B1005=yes", IDialog::kCancelled, "", 0,
         "dialog: step \"check:0x7B1005=yes\": a check box is set \"on\" or \"off\"\n"
         "dialog: Job is still open after its answer; cancelling\ndialog: Job -> cancel\n"},
        {"steps after the dialog closed are not done", "ok;text:0x7B1004=late", IDialog::kConfirmed, "", 0,
         "dialog: Job closed before the step \"text:0x7B1004=late\"\ndialog: Job -> ok\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fOut.str("");
        // However many steps it has, an answer is one entry in the queue.
        fDriver.QueueAnswer(c.answer);
        InterfacePtr<IDialog> dialog = Make(IDialog::kModal);
        ASSERT_TRUE(dialog);
        dialog->Open();
        dialog->WaitForDialog();
        EXPECT_EQ(dialog->GetOutcome(), c.outcome);
        EXPECT_EQ(fOut.str(), "dialog: Job (9) [Merging]\n" + std::string(c.output));
        // The widgets are read after the dialog has closed, which works while the dialog pointer
        // still holds it.
        IPanelControlData* panel = dialog->GetDialogPanel();
        InterfacePtr<ITextControlData> name(panel->FindWidget(kName), IID_ITEXTCONTROLDATA);
        InterfacePtr<ITriStateControlData> flag(panel->FindWidget(kFlag), IID_ITRISTATECONTROLDATA);
        EXPECT_EQ(name->GetString().GetUTF8String(), c.name);
        EXPECT_EQ(flag->GetState(), c.flag);
    }
}

TEST(ConsoleUIDriverAnswerTest, AnswersSplitAtUnescapedSemicolons)
{
    struct Case {
        const char* answer;
        std::vector<std::string> steps;
    };
    // A backslash escapes only a semicolon or another backslash: c:\\dir\x in the answer becomes
    // c:\dir\x, with the one before x kept. An empty answer gives one empty step, not an empty
    // list.
    const Case kCases[] = {
        {"ok", {"ok"}},
        {"text:1=a;ok", {"text:1=a", "ok"}},
        {"text:1=a\\;b;ok", {"text:1=a;b", "ok"}},
        {"text:1=c:\\\\dir\\x", {"text:1=c:\\dir\\x"}},
        {"", {""}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(SplitDialogAnswer(c.answer), c.steps);
    }
}

TEST_F(ConsoleUIDriverDialogTest, ProgressAndChoosersArePrinted)
{
    // A modeless dialog is not waited for and takes no answer; the expected output has its opening
    // line but none for its closing.
    InterfacePtr<IDialog> dialog = Make(IDialog::kModeless);
    dialog->Open();
    InterfacePtr<IProgressBarControlData> bar(dialog->GetDialogPanel()->FindWidget(kBar), IID_IPROGRESSBARCONTROLDATA);
    // The view data sets no range, so the 100 in "40/100" is the bar's own default maximum.
    bar->SetValue(40);
    dialog->Close();
    InterfacePtr<ISaveFileDialog> save(CreateObject2<ISaveFileDialog>(kSaveFileDialogBoss));
    IDFile chosen;
    int32_t index = 0;
    // The queue is empty, so the chooser is cancelled. The proposed file is printed by its name
    // alone, while a chosen one is printed with its whole path.
    EXPECT_FALSE(save->DoDialog(IDFile("/out/Report.txt"), chosen, index, PMString("Save Report")));
    fDriver.QueueAnswer("/out/Final.txt");
    EXPECT_TRUE(save->DoDialog(IDFile("/out/Report.txt"), chosen, index, PMString("Save Report")));
    EXPECT_EQ(chosen.GetPath(), "/out/Final.txt");
    EXPECT_EQ(fOut.str(),
              "dialog: Job (9) [Merging]\n"
              "progress: Job: Merging 40/100\n"
              "save file: Save Report (Report.txt) -> cancel\n"
              "save file: Save Report (Report.txt) -> /out/Final.txt\n");
}

}  // namespace

}  // namespace ConsoleUIDriverDialogTestFile
