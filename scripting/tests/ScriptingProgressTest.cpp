// Ombrel's progress dialogs: the scripting progress dialog (its percent capped at 100, updates without an open
// dialog ignored, a negative percent closing it) and the batch progress dialog of PrBr (its range checks, and
// opening, moving and closing it), as the test kit's user interface sees them.
#include "scripting/ScriptingProgress.h"

#include <gtest/gtest.h>

#include "scripting/OmbrelState.h"
#include "scripting/tests/OmbrelFixture.h"

namespace ScriptingProgressTestFile {

namespace {

class ScriptingProgressTest : public OmbrelFixture {
protected:
    int OpenedDialogs(int32_t rsrc)
    {
        int count = 0;
        for (const auto& dialog : UI().Dialogs()) count += dialog.rsrcNumber == rsrc ? 1 : 0;
        return count;
    }
};

TEST_F(ScriptingProgressTest, TheScriptingDialogOpensAtZeroMovesOnlyWhenOpenAndClosesBelowZero)
{
    const BatchProgressState& state = GetOmbrelState().scriptingProgress;
    const PMString message("Imposing");
    struct Step {
        const char* why;
        int16_t percent;
        uint8_t show;
        bool open;
        int32_t shown;  // the percent the dialog holds while open
    };
    const Step steps[] = {
        {"a move without an open dialog does nothing", 10, 1, false, 0},
        {"show 0 does nothing", 0, 0, false, 0},
        {"0 opens it", 0, 1, true, 0},
        {"a move", 40, 1, true, 40},
        {"150 shows 100", 150, 1, true, 100},
        {"-1 closes it", -1, 1, false, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.why);
        EXPECT_EQ(UpdateScriptingProgressDialog(message, step.percent, step.show, 0, 7), 7) << "the status comes back";
        EXPECT_EQ(state.open, step.open);
        if (step.open) {
            EXPECT_EQ(state.percent, step.shown);
        }
    }
    EXPECT_EQ(OpenedDialogs(kScriptingProgressDialogRsrc), 1);
}

TEST_F(ScriptingProgressTest, PrBrChecksItsRangesThenOpensMovesAndClosesTheBatchDialog)
{
    const BatchProgressState& state = GetOmbrelState().batchProgress;
    const PMString message("Packing"), title("Job"), cancel("Stop");
    struct Step {
        const char* why;
        int32_t percent;
        int32_t position;
        int16_t want;
        bool open;
    };
    const Step steps[] = {
        {"a percent below -1", -2, 1, kProgressPercentOutOfRange, false},
        {"a position mode of 4", 50, 4, kProgressPositionOutOfRange, false},
        {"0 opens", 0, 2, 0, true},
        {"50 moves", 50, 2, 0, true},
        {"a refused call leaves the open dialog as it was", 101, 2, kProgressPercentOutOfRange, true},
        {"-1 closes", -1, 2, 0, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.why);
        int16_t cancelled = -1;
        EXPECT_EQ(UpdateScriptProgressBar(message, step.percent, &cancelled, title, step.position, true, cancel), step.want);
        EXPECT_EQ(cancelled, 0);
        EXPECT_EQ(state.open, step.open);
    }
    EXPECT_EQ(OpenedDialogs(kScriptBatchProgressDialogRsrc), 1);
}

}  // namespace

}  // namespace ScriptingProgressTestFile
