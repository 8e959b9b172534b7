/*
 * Runs the fit engine on small stories whose line widths can be worked out by hand, then reads
 * back the attributes, the text or a dump of the whole document. Parameters and
 * DefaultFitParameters supply the settings, in which block 0 is tracking, 1 horizontal scale, 2
 * point size and 3 leading. RunFitSequence returns whether the fit succeeded and gives the reason
 * in its status, so most tests check both. The last tests look at undo and at a fit nested in
 * another command sequence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/doc/CmdUtils.h"
#include "host/text/TextComposer.h"
#include "textfit/DravelFacade.h"
#include "textfit/tests/DravelFixture.h"

namespace FitEngineTestFile {

namespace {

class FitEngineTest : public DravelFixture {};

// The default set with some changes.
prm Parameters(int16_t mode, int16_t policy, double trackingMinimum = -0.05)
{
    // Tracking's lower limit is the one limit that varies by argument. The rows also rely on the
    // default steps, 0.01 for tracking and scale and 0.5 points for size, and on the default scale
    // limit of 0.95.
    prm p = DefaultFitParameters();
    p.fitMode = mode;
    p.steppingPolicy = policy;
    p.blocks[0].minimum = trackingMinimum;
    return p;
}

// The stepping policies on one paragraph of 21 characters in a frame one line high: the widths below follow
// from 21 x (6.0205 h + 10 t) at 10 points (DravelFixture.h), each expected row at least 0.3 points inside or
// outside the frame's width.
TEST_F(FitEngineTest, SteppingPoliciesEndWhereTheTextFirstFits)
{
    struct Case {
        const char* why;
        double width;
        prm parameters;
        // The values expected when the fit stops, not the limits it was given.
        double tracking, scale, size;
    };
    // Size multiplies the whole width, tracking included: with tracking -0.05 and scale 0.95 the
    // line is 109.61 wide, and at 9 points 109.61 x 0.9 = 98.65. In the restart row, scale 0.98
    // gives 123.90 with tracking at 0, 121.80 at -0.01 and 119.70 at -0.02, the first width within
    // 120.5. One attribute at a time drops the tracking again, so scale must do the work alone:
    // 126.43 x 0.95 = 120.11.
    const Case kCases[] = {
        {"one tracking step: 124.33 <= 125", 125, Parameters(kFitShrink, kStepCumulative), -0.01, 1.0, 10},
        {"tracking at its limit (115.93 > 111.5), then scale: 0.96 gives 110.87, 0.97 gives 112.14", 111.5,
         Parameters(kFitShrink, kStepCumulative), -0.05, 0.96, 10},
        {"tracking and scale at their limits (109.61 > 100), then size: 9 gives 98.65, 9.5 gives 104.1", 100,
         Parameters(kFitShrink, kStepCumulative), -0.05, 0.95, 9},
        {"cumulative, tracking limit -0.02 (122.23 > 120.5): scale 0.98 gives 119.7, 0.99 gives 120.97", 120.5,
         Parameters(kFitShrink, kStepCumulative, -0.02), -0.02, 0.98, 10},
        {"one at a time: tracking is put back, scale alone: 0.95 gives 120.11, 0.96 gives 121.37", 120.5,
         Parameters(kFitShrink, kStepOneAttributeAtATime, -0.02), 0, 0.95, 10},
        {"one step each: -0.01, 0.99 (123.07), then 9.5 points gives 116.91", 120.5,
         Parameters(kFitShrink, kStepOneStepAtATime, -0.02), -0.01, 0.99, 9.5},
        {"restart: tracking is tried again after every scale step; at 0.98 tracking -0.02 gives 119.7", 120.5,
         Parameters(kFitShrink, kStepRestart, -0.02), -0.02, 0.98, 10},
        {"grow: tracking +0.01 gives 128.53, +0.02 (130.63) oversets and is taken back", 130,
         Parameters(kFitGrow, kStepCumulative), 0.01, 1.0, 10},
        {"shrink or grow on a text that fits grows", 130, Parameters(kFitShrinkOrGrow, kStepCumulative), 0.01, 1.0, 10},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef story = Story(b, kTwentyOne, {TextFrame(b, c.width, 16)});
        FitStatus status = -7;
        int16_t stepped = 0;
        EXPECT_TRUE(RunFitSequence(story, c.parameters, false, status, &stepped));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(stepped, 1);
        EXPECT_FALSE(IsThreadOverset(story, false));
        // Steps of 0.01 have no exact binary form, so the sums are compared with a tolerance.
        EXPECT_NEAR(ValueOf(story, kFitTracking), c.tracking, 1e-9);
        EXPECT_NEAR(ValueOf(story, kFitHorizontalScale), c.scale, 1e-9);
        EXPECT_NEAR(ValueOf(story, kFitPointSize), c.size, 1e-9);
        // Fitting by attributes must leave the characters alone. The added "\r" is the final
        // paragraph end, which a story has beyond the text it was built from.
        EXPECT_EQ(TextOf(story), std::string(kTwentyOne) + "\r");
    }
}

// Modes that have nothing to do, sets that vary nothing and sets the engine refuses leave the story untouched.
TEST_F(FitEngineTest, NothingChangesWhenThereIsNothingToDoOrTheSetIsRefused)
{
    prm disabled = DefaultFitParameters();
    // With every block off the set is valid but useless, and it has a status of its own, apart
    // from kInvalidFitSettings.
    for (FitParameterBlock& block : disabled.blocks) block.enabled = 0;
    prm zeroStep = DefaultFitParameters();
    zeroStep.blocks[0].step = 0;
    prm negativeStep = DefaultFitParameters();
    negativeStep.blocks[2].step = -0.5;
    prm nanLimit = DefaultFitParameters();
    // A comparison with NaN is false, so a plain test for minimum above maximum would let this
    // limit through.
    nanLimit.blocks[1].maximum = std::numeric_limits<double>::quiet_NaN();
    prm infiniteStep = DefaultFitParameters();
    // Infinity is greater than 0, so a test for a positive step is not enough to refuse it.
    infiniteStep.blocks[0].step = std::numeric_limits<double>::infinity();
    prm order7 = DefaultFitParameters();
    order7.blocks[5].order = 7;
    prm minAboveMax = DefaultFitParameters();
    minAboveMax.blocks[0].minimum = 0.1;
    struct Case {
        const char* why;
        double width;
        prm parameters;
        bool fits;
        FitStatus status;
        int16_t stepped;
    };
    // The first two rows return true with nothing stepped. In the grow row the text is still
    // overset afterwards, so true means that the mode had no work left, not that the text fits.
    const Case kCases[] = {
        {"shrink on a text that fits", 130, Parameters(kFitShrink, kStepCumulative), true, 0, 0},
        {"grow on an overset text", 100, Parameters(kFitGrow, kStepCumulative), true, 0, 0},
        {"no block enabled", 100, disabled, false, kNoAttributeEnabled, 0},
        {"a step of 0 would repeat forever", 100, zeroStep, false, kInvalidFitSettings, 0},
        {"a negative step", 100, negativeStep, false, kInvalidFitSettings, 0},
        {"a limit that is not a number", 100, nanLimit, false, kInvalidFitSettings, 0},
        {"an infinite step", 100, infiniteStep, false, kInvalidFitSettings, 0},
        {"an order of 7 (even of a disabled block)", 100, order7, false, kInvalidFitSettings, 0},
        {"a minimum above the maximum", 100, minAboveMax, false, kInvalidFitSettings, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef story = Story(b, kTwentyOne, {TextFrame(b, c.width, 16)});
        // Dumps the whole document, so a change to any dumped attribute shows, not just one to the
        // three stepped values.
        const std::string before = TextUtils::DumpText(b.Document());
        FitStatus status = -7;
        // Starts at -1 because 0 is the expected result and has to be written by the engine.
        int16_t stepped = -1;
        EXPECT_EQ(RunFitSequence(story, c.parameters, false, status, &stepped), c.fits);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(stepped, c.stepped);
        EXPECT_EQ(TextUtils::DumpText(b.Document()), before);
    }
}

TEST_F(FitEngineTest, AThreadOfOneCharacterFitsWithoutASequence)
{
    DocumentBuilder b;
    // An empty story still holds its final paragraph end, the one character meant here. A frame of
    // 1 by 1 has no room for a line, so the success comes from the length and not from the
    // composed text.
    const UIDRef story = Story(b, "", {TextFrame(b, 1, 1)});
    // An unchanged count of undo names shows that no step was recorded.
    const size_t steps = Processor()->GetUndoNames().size();
    FitStatus status = -7;
    EXPECT_TRUE(RunFitSequence(story, Parameters(kFitShrink, kStepCumulative), false, status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Processor()->GetUndoNames().size(), steps);
}

// A text that cannot fit ends with every attribute at its limit and StillOverset; the changes stay.
TEST_F(FitEngineTest, ATextThatCannotFitEndsAtItsLimitsStillOverset)
{
    DocumentBuilder b;
    prm p = Parameters(kFitShrink, kStepCumulative);
    // The factor 0.52195 is the width per point of size with the other two at their limits:
    // 0.60205 x 0.95 - 0.05.
    p.blocks[2].minimum = 8;  // 21 x 8 x 0.52195 = 87.7 > 50
    const UIDRef story = Story(b, kTwentyOne, {TextFrame(b, 50, 16)});
    // Starts at the success value because a failure is expected.
    FitStatus status = 0;
    EXPECT_FALSE(RunFitSequence(story, p, false, status));
    EXPECT_EQ(status, kFitLimitReached);
    EXPECT_NEAR(ValueOf(story, kFitTracking), -0.05, 1e-9);
    EXPECT_NEAR(ValueOf(story, kFitHorizontalScale), 0.95, 1e-9);
    EXPECT_NEAR(ValueOf(story, kFitPointSize), 8, 1e-9);
    EXPECT_TRUE(IsThreadOverset(story, false));
}

// Leading left automatic cannot be stepped: the fit is taken back whole.
TEST_F(FitEngineTest, AutomaticLeadingAbortsTheFitAndUndoesItsSteps)
{
    DocumentBuilder b;
    prm p = DefaultFitParameters();
    p.blocks[3].enabled = 1;
    // The order field decides which block is stepped first, not its place in the array.
    p.blocks[3].order = 1;  // leading first
    p.blocks[0].order = 2;
    // Two paragraphs need two lines and the frame has one, so narrower characters cannot end the
    // fit before leading is reached.
    const UIDRef story = Story(b, "AB\rCD", {TextFrame(b, 125, 16)});
    const std::string before = TextUtils::DumpText(b.Document());
    FitStatus status = 0;
    EXPECT_FALSE(RunFitSequence(story, p, false, status));
    EXPECT_EQ(status, kLeadingIsAuto);
    // Unlike a fit that runs into its limits, an aborted one leaves nothing behind.
    EXPECT_EQ(TextUtils::DumpText(b.Document()), before);
}

// Two runs of different sizes each step from their own value; the one at its limit keeps it.
TEST_F(FitEngineTest, RunsOfDifferentSizesStepFromTheirOwnValues)
{
    DocumentBuilder b;
    // 10 characters at 6 points and 11 at 10 points: after k steps 6.0205 x (10 max(6 - k/2, 5) + 11 (10 - k/2))
    // points wide; the first run stops at 5 after two steps, the second fits at 7.5 (79.8 <= 81; 8 gives 83.1).
    const UIDRef story = Story(b, kTwentyOne, {TextFrame(b, 81, 16)});
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, 10, {{kTextAttrPointSize, PMString("6")}}), kSuccess);
    prm p = DefaultFitParameters();
    // Leaves point size as the only attribute to step, so the widths depend on size alone.
    p.blocks[0].enabled = p.blocks[1].enabled = 0;
    // The small run goes 6, 5.5, 5 and then waits while the other goes on from 9 to 7.5. The last
    // step gives (10 x 5 + 11 x 7.5) x 0.60205 = 79.8, within 81.
    p.blocks[2].minimum = 5;
    FitStatus status = 0;
    RunFitSequence(story, p, false, status);
    const std::vector<FitAttributeRun> runs = ReadFitAttributeRuns(story, kFitPointSize);
    // Both runs must exist before they are indexed; stepping has not merged them.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].length, 10);
    EXPECT_NEAR(runs[0].value, 5, 1e-9) << "the small run stops at the minimum";
    EXPECT_NEAR(runs[1].value, 7.5, 1e-9);
    EXPECT_EQ(status, 0);
}

TEST_F(FitEngineTest, TruncateCutsBeforeTheParagraphEndUntilTheParagraphStaysOnOneLine)
{
    DocumentBuilder b;
    // 20 characters (120.41) fit in 125, 21 (126.43) do not.
    const UIDRef story = Story(b, kTwentyOne, {TextFrame(b, 125, 16)});
    FitStatus status = -7;
    int16_t stepped = 0, truncated = 0;
    EXPECT_TRUE(RunFitSequence(story, Parameters(kFitTruncate, kStepCumulative), false, status, &stepped, &truncated));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(truncated, 1);
    // The U is gone but the paragraph end stays, so the cut never joins a paragraph to the next.
    EXPECT_EQ(TextOf(story), "ABCDEFGHIJKLMNOPQRST\r");
    EXPECT_NEAR(ValueOf(story, kFitTracking), 0, 1e-9) << "nothing was stepped after the cut";

    DocumentBuilder fits;
    const UIDRef short1 = Story(fits, "AB\rCD", {TextFrame(fits, 125, 40)});
    // Reuses the variables of the first fit: truncated still holds 1, and the engine has to set it
    // back to 0.
    EXPECT_TRUE(RunFitSequence(short1, Parameters(kFitTruncate, kStepCumulative), false, status, &stepped, &truncated));
    EXPECT_EQ(truncated, 0);
    EXPECT_EQ(TextOf(short1), "AB\rCD\r");
}

TEST_F(FitEngineTest, OneLinePerParagraphShrinksAWrappedParagraphOfATextThatIsNotOverset)
{
    DocumentBuilder b;
    // The first paragraph needs 126.43 points and wraps at 125, but 100 points of height hold all
    // the lines. Only this mode finds work in such a text.
    const UIDRef story = Story(b, std::string(kTwentyOne) + "\rAB", {TextFrame(b, 125, 100)});
    // Both conditions are checked first, since without a wrapped paragraph the fit would succeed
    // with nothing to do.
    ASSERT_FALSE(IsThreadOverset(story, false));
    ASSERT_TRUE(HasWrappedParagraph(story));
    FitStatus status = -7;
    EXPECT_TRUE(RunFitSequence(story, Parameters(kFitOneLinePerParagraph, kStepCumulative), false, status));
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(HasWrappedParagraph(story));
    // One step is enough: 21 characters at -0.01 take 124.33.
    EXPECT_NEAR(ValueOf(story, kFitTracking), -0.01, 1e-9);
}

TEST_F(FitEngineTest, WhiteSpaceOverflowCountsAsFittingOnlyWithTheFlagAndUpTo1000Characters)
{
    struct Case {
        const char* why;
        std::string overflow;
        bool oversetWithFlag;
    };
    // The story's final paragraph end counts towards the limit, so 999 spaces make exactly 1,000
    // characters and one more space passes it.
    const Case kCases[] = {
        {"spaces and paragraph ends", "  \r \r", false},
        {"a letter among them", "  \rx\r", true},
        {"999 spaces and the final paragraph end: 1,000 characters", std::string(999, ' '), false},
        {"1,000 spaces and the final paragraph end: 1,001 characters", std::string(1000, ' '), true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        // "ABC" and its paragraph end use up the only line, so the overflow starts with the first
        // character of the case.
        const UIDRef story = Story(b, "ABC\r" + c.overflow, {TextFrame(b, 125, 16)});
        EXPECT_TRUE(IsThreadOverset(story, false));
        EXPECT_EQ(IsThreadOverset(story, true), c.oversetWithFlag);
    }
}

// Undo of a fit gives the story back byte for byte; the undo step is recognised as a fit.
TEST_F(FitEngineTest, UndoOfAFitRestoresTheStoryExactly)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, 100, 16);
    const UIDRef story = Story(b, kTwentyOne, {frame});
    const std::string before = TextUtils::DumpText(b.Document());
    const prm parameters = DefaultFitParameters();
    EXPECT_EQ(DravelFit::FitBoxes(UIDList(frame), &parameters, false), 0);
    EXPECT_FALSE(IsThreadOverset(story, false));
    // Makes sure the fit changed something; otherwise the comparison after the undo would prove
    // nothing.
    EXPECT_NE(TextUtils::DumpText(b.Document()), before);
    EXPECT_TRUE(DravelFit::IsLastUndoAFit());
    EXPECT_EQ(DravelFit::UndoLastFit(), 0);
    EXPECT_EQ(TextUtils::DumpText(b.Document()), before);
    // The newest step is now one from building the document, so UndoLastFit must refuse with 1
    // rather than undo it.
    EXPECT_FALSE(DravelFit::IsLastUndoAFit());
    EXPECT_EQ(DravelFit::UndoLastFit(), 1) << "the step before is no fit: nothing is undone";
}

// A fit that fails inside an outer sequence takes back only its own work: the outer sequence's edit stays.
TEST_F(FitEngineTest, AnAbortedFitInsideAnOuterSequenceKeepsTheOuterWork)
{
    DocumentBuilder b;
    const UIDRef story = Story(b, "AB\rCD", {TextFrame(b, 125, 16)});
    prm p = DefaultFitParameters();
    p.blocks[3].enabled = 1;
    p.blocks[3].order = 1;
    // Opened before the insertion, so that the edit and the fit both lie inside it.
    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(TextCmdUtils::InsertText(story, 0, PMString("X")), kSuccess);
    FitStatus status = 0;
    EXPECT_FALSE(RunFitSequence(story, p, false, status));
    EXPECT_EQ(status, kLeadingIsAuto);
    // The outer sequence still ends with success: the failed fit leaves no error behind that would
    // take the X away.
    EXPECT_EQ(CmdUtils::EndCommandSequence(outer), kSuccess);
    EXPECT_EQ(TextOf(story), "XAB\rCD\r");
}

}  // namespace

}  // namespace FitEngineTestFile
