// The progress display's updates: opening at 0, moving on, closing, the Cancel flag and display mode 0.
#include "common/batch/BatchProgress.h"

#include <gtest/gtest.h>

namespace BatchProgressTestFile {

namespace {

// Feeds updates to a progress state held in memory and checks what it keeps, without a real
// dialog. The percentage steers the display: 0 opens it, a negative value closes it, and other
// values change it only while it is open. The state also remembers a press of Cancel and hands it
// back through the caller's flag. The last test covers the vertical shift chosen for each position
// mode.
TEST(BatchProgressTest, OpensAtZeroMovesOnAndClosesBelowZero)
{
    BatchProgressState state;
    int16_t cancel = 7;
    UpdateBatchProgress(state, PMString("early"), 50, 1, &cancel);
    EXPECT_FALSE(state.open) << "a first update above 0 shows nothing";
    EXPECT_EQ(cancel, 0);
    UpdateBatchProgress(state, PMString("start"), 0, 1, &cancel);
    EXPECT_TRUE(state.open);
    EXPECT_EQ(state.percent, 0);
    UpdateBatchProgress(state, PMString("half"), 50, 1, &cancel);
    EXPECT_EQ(state.message.GetUTF8String(), "half");
    EXPECT_EQ(state.percent, 50);
    UpdateBatchProgress(state, PMString(), -1, 1, &cancel);
    EXPECT_FALSE(state.open);
    EXPECT_EQ(state.openCount, 1);
}

TEST(BatchProgressTest, CancelStaysUntilTheDisplayOpensAgain)
{
    BatchProgressState state;
    int16_t cancel = 0;
    UpdateBatchProgress(state, PMString("a"), 0, 1, &cancel);
    PressBatchProgressCancel(state);
    // The press is reported at 10 and 20, at the closing -1 and at 30 on the closed display; only
    // an update at 0 forgets it.
    for (int32_t percent : {10, 20, -1, 30}) {
        SCOPED_TRACE(percent);
        // Reset in each pass, so that a 1 comes from this update and not from the one before.
        cancel = 0;
        UpdateBatchProgress(state, PMString("b"), percent, 1, &cancel);
        EXPECT_EQ(cancel, 1);
    }
    UpdateBatchProgress(state, PMString("c"), 0, 1, &cancel);
    EXPECT_EQ(cancel, 0) << "opened again";
    // Display mode 0 never opens and leaves the caller's flag alone.
    BatchProgressState quiet;
    cancel = 5;
    UpdateBatchProgress(quiet, PMString("d"), 0, 0, &cancel);
    EXPECT_FALSE(quiet.open);
    EXPECT_EQ(cancel, 5);
}

TEST(BatchProgressTest, PositionModes)
{
    // A number that names no position (9) is taken as none.
    const BatchProgressPosition lower = BatchProgressPosition::kLower, stay = BatchProgressPosition::kWherePlaced,
                                higher = BatchProgressPosition::kHigher, other = static_cast<BatchProgressPosition>(9);
    struct Case {
        const BatchProgressPosition* mode;
        double shift;
    };
    // A null mode and the unknown 9 both give -200, the same shift as kHigher.
    const Case cases[] = {{nullptr, -200}, {&lower, 200}, {&stay, 0}, {&higher, -200}, {&other, -200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode ? static_cast<int>(*c.mode) : -1);
        EXPECT_EQ(BatchProgressVerticalShift(c.mode), c.shift);
    }
}

}  // namespace

}  // namespace BatchProgressTestFile
