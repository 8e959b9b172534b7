/*
 * Checks that a progress bar hands each position on to the host with its title and texts and keeps
 * a cancel, and that the current layout tool can be read and switched. The fixture's UI() plays
 * the user's Cancel and records the updates.
 */
#include "host/ui/TaskProgressBar.h"

#include <gtest/gtest.h>

#include "host/ui/ToolUtils.h"
#include "host/ui/tests/UITestFixture.h"

namespace TaskProgressBarTestFile {

namespace {

class TaskProgressBarTest : public UIFixture {};

// Every position is reported with the title and texts; Cancel, once pressed, stays pressed.
TEST_F(TaskProgressBarTest, PositionsAreReportedAndACancelIsKept)
{
    TaskProgressBar bar(PMString("Fitting"), 100);
    bar.SetTaskText(PMString("All frames"));
    bar.SetStatusText(PMString("Collecting"));
    // Cancel comes once progress reaches 50: position 10 stays below it, 150 is cut to 100 and
    // passes it.
    UI().CancelTaskAtProgress(50);
    bar.SetPosition(10);
    EXPECT_FALSE(bar.WasCancelled());
    bar.SetPosition(150);  // clamped into the range
    EXPECT_EQ(bar.GetPosition(), 100);
    EXPECT_TRUE(bar.WasCancelled());
    UI().CancelTaskAtProgress(-1);
    bar.SetPosition(0);
    EXPECT_TRUE(bar.WasCancelled()) << "a cancel is not taken back";
    // One update for each SetPosition call; setting the texts adds none, so index 1 is the call
    // with 150.
    ASSERT_EQ(UI().ProgressUpdates().size(), 3u);
    EXPECT_EQ(UI().ProgressUpdates()[1].title, "Fitting");
    EXPECT_EQ(UI().ProgressUpdates()[1].texts, (std::vector<std::string>{"All frames", "Collecting"}));
    EXPECT_EQ(UI().ProgressUpdates()[1].value, 100);
    EXPECT_EQ(UI().ProgressUpdates()[1].maximum, 100);
}

TEST_F(TaskProgressBarTest, TheLayoutViewStartsWithThePointerAndTakesTheTextTool)
{
    EXPECT_EQ(ToolUtils::GetCurrentLayoutTool(), kPointerToolBoss);
    EXPECT_EQ(ToolUtils::MakeTextToolCurrent(), 0);
    EXPECT_EQ(ToolUtils::GetCurrentLayoutTool(), kTextToolBoss);
    EXPECT_EQ(ToolUtils::MakeTextToolCurrent(), 1) << "it already was";
    EXPECT_TRUE(ToolUtils::SetCurrentLayoutTool(kPointerToolBoss));
    EXPECT_EQ(ToolUtils::GetCurrentLayoutTool(), kPointerToolBoss);
}

}  // namespace

}  // namespace TaskProgressBarTestFile
