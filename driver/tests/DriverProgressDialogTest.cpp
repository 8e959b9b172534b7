// The run's two-level progress dialog: opening, stepping and closing each level, and the Cancel button, which
// only raises the run's own cancel flag.
#include "driver/DriverProgressDialog.h"

#include <gtest/gtest.h>

#include "driver/DriverState.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/base/PMString.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IProgressBarControlData.h"
#include "host/ui/ITextControlData.h"

namespace DriverProgressDialogTestFile {

namespace {

class DriverProgressDialogTest : public QuorrelFixture {
protected:
    uint8_t* RunFlag() { return &GetDriverState().run.cancelFlag; }

    int16_t Update(int32_t level, const char* message, int32_t value, int32_t step, uint8_t* flag = nullptr,
                   uint8_t cancelEnabled = 1)
    {
        return UpdateProgressDialog(level, PMString(message), value, step, 1, cancelEnabled, flag ? flag : RunFlag(),
                                    7);
    }

    IControlView* Widget(int32_t level, WidgetID widget)
    {
        IDialog* dialog = GetOpenDriverProgressDialog(level);
        return dialog ? dialog->GetDialogPanel()->FindWidget(widget) : nullptr;
    }
    int32_t Bar(int32_t level)
    {
        InterfacePtr<IProgressBarControlData> bar(Widget(level, kDriverProgressBarWidgetID), IID_IPROGRESSBARCONTROLDATA);
        return bar ? bar->GetValue() : -1;
    }
    std::string Message(int32_t level)
    {
        InterfacePtr<ITextControlData> text(Widget(level, kDriverProgressMessageWidgetID), IID_ITEXTCONTROLDATA);
        return text ? text->GetString().GetUTF8String() : std::string();
    }
    void PressCancel(int32_t level)
    {
        InterfacePtr<IBooleanControlData> button(Widget(level, kDriverProgressCancelWidgetID), IID_IBOOLEANCONTROLDATA);
        ASSERT_TRUE(button);
        button->Select();
    }
};

TEST_F(DriverProgressDialogTest, StepsRoundDownAndSmallAdvancesChangeNothing)
{
    EXPECT_EQ(Update(1, "Pages", 0, 10), 7);
    ASSERT_NE(GetOpenDriverProgressDialog(1), nullptr);
    EXPECT_EQ(GetOpenDriverProgressDialog(0), nullptr);
    struct Row {
        int32_t value, bar, last;
    };
    const Row rows[] = {{5, 0, 0}, {9, 0, 0}, {10, 10, 10}, {27, 27, 20}, {28, 27, 20}, {30, 30, 30}, {100, 100, 100}};
    for (const Row& row : rows) {
        Update(1, "Pages", row.value, 10);
        EXPECT_EQ(Bar(1), row.bar) << row.value;
        EXPECT_EQ(GetDriverState().run.progress.lastValue[1], row.last) << row.value;
    }
    // A value 0 on an open level with step 0 and last value 0 shows the new message.
    Update(0, "Run", 0, 0);
    Update(0, "Run again", 0, 0);
    EXPECT_EQ(Message(0), "Run again");
    Update(1, "", -1, 0);
    EXPECT_EQ(GetOpenDriverProgressDialog(1), nullptr);
    EXPECT_NE(GetOpenDriverProgressDialog(0), nullptr);
    Update(0, "", -1, 0);
    EXPECT_EQ(GetOpenDriverProgressDialog(0), nullptr);
}

TEST_F(DriverProgressDialogTest, ShowZeroAndClosedLevelsDoNothing)
{
    EXPECT_EQ(UpdateProgressDialog(0, PMString("x"), 0, 0, 0, 1, RunFlag(), 9), 0);
    EXPECT_EQ(GetOpenDriverProgressDialog(0), nullptr);
    EXPECT_EQ(Update(0, "x", -1, 0), 7);  // closing a closed level
    EXPECT_EQ(Update(0, "x", 50, 0), 7);  // an update does not open a level
    EXPECT_EQ(GetOpenDriverProgressDialog(0), nullptr);
    EXPECT_EQ(Update(2, "x", 0, 0), 7);   // no such level
}

TEST_F(DriverProgressDialogTest, CancelRaisesBitZeroOfTheRunsFlagOnly)
{
    uint8_t& flag = GetDriverState().run.cancelFlag;
    flag = 0x40;
    Update(0, "Run", 0, 0);
    PressCancel(0);
    PressCancel(0);
    EXPECT_EQ(flag, 0x41);
    EXPECT_NE(GetOpenDriverProgressDialog(0), nullptr);  // Cancel does not close the dialog

    // A caller's own flag is not kept past the call: a later press writes nowhere.
    flag = 0;
    {
        uint8_t local = 0;
        Update(0, "Run", 50, 0, &local);
        PressCancel(0);
        EXPECT_EQ(local, 0);
    }
    EXPECT_EQ(flag, 0);
    Update(0, "", -1, 0);
}

}  // namespace

}  // namespace DriverProgressDialogTestFile
