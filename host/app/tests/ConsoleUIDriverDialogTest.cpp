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

namespace {

constexpr uint32_t kPrefix = 0x7B1000;
constexpr PluginID kPluginID{kPrefix};
constexpr WidgetID kBar{kPrefix + 1};

// One dialog with the host's own controller and observer: a message, a progress bar, OK and cancel.
constexpr ViewWidget kWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(kPrefix + 2), .text = "Merging", .translatable = false},
    {.widgetClass = kProgressBarWidgetBoss, .widgetID = kBar},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .text = "OK"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .text = "Cancel"},
};
constexpr ViewResource kViews[] = {
    {.number = 9, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kDialogBoss, .widgetID = WidgetID(kPrefix + 3), .text = "Job", .translatable = false,
              .children = kWidgets}},
};
const PlugInResources kResources{.pluginID = kPluginID, .name = "ConsoleDialogTest", .views = kViews};
PlugInShell gPlugIn(kResources);

class ConsoleUIDriverDialogTest : public ConsoleDriverFixture {
protected:
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns = {&gPlugIn}; }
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
    const Case kCases[] = {
        {"nothing queued: cancelled", nullptr, IDialog::kCancelled, "dialog: Job (9) [Merging]\ndialog: Job -> cancel\n"},
        {"ok", "ok", IDialog::kConfirmed, "dialog: Job (9) [Merging]\ndialog: Job -> ok\n"},
        {"cancel", "cancel", IDialog::kCancelled, "dialog: Job (9) [Merging]\ndialog: Job -> cancel\n"},
        {"an answer that is no dialog answer",
         "7", IDialog::kCancelled,
         "dialog: Job (9) [Merging]\ndialog: the answer \"7\" is neither ok nor cancel; cancelling\ndialog: Job -> cancel\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fOut.str("");
        if (c.queued) fDriver.QueueAnswer(c.queued);
        InterfacePtr<IDialog> dialog = Make(IDialog::kModal);
        ASSERT_TRUE(dialog);
        dialog->Open();
        dialog->WaitForDialog();
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_EQ(dialog->GetOutcome(), c.outcome);
        EXPECT_EQ(fOut.str(), c.output);
        EXPECT_EQ(fDriver.QueuedAnswerCount(), 0u);
    }
}

TEST_F(ConsoleUIDriverDialogTest, ProgressAndChoosersArePrinted)
{
    InterfacePtr<IDialog> dialog = Make(IDialog::kModeless);
    dialog->Open();
    InterfacePtr<IProgressBarControlData> bar(dialog->GetDialogPanel()->FindWidget(kBar), IID_IPROGRESSBARCONTROLDATA);
    bar->SetValue(40);
    dialog->Close();
    InterfacePtr<ISaveFileDialog> save(CreateObject2<ISaveFileDialog>(kSaveFileDialogBoss));
    IDFile chosen;
    int32_t index = 0;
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
