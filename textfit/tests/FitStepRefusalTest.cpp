#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "host/doc/IGeometry.h"
#include "host/script/ScriptProvider.h"
#include "common/frametag/FrameSlugHexText.h"
#include "textfit/DravelFacade.h"
#include "textfit/DravelFrameTag.h"
#include "textfit/DravelPrefs.h"
#include "textfit/tests/DravelFixture.h"

namespace FitStepRefusalTestFile {

namespace {

class FitStepRefusalTest : public DravelFixture {};

// The default set with the point-size step (block 3, size 1 to 150 points) replaced.
prm WithSizeStep(double step)
{
    prm p = DefaultFitParameters();
    p.blocks[2].step = step;
    return p;
}

// A step that cannot move a value between the limits is refused wherever a set comes in: the frame's tag (as
// the merge asks for it, 909, and loads it, 913), the preferences file, a preset chosen over the bus (907), the
// script property and the engine itself. Applied, such a step gives the value back unchanged and the fit never
// ends. The usable step of the defaults passes every entry, so each entry is seen to take a set.
TEST_F(FitStepRefusalTest, EveryEntryRefusesAStepThatCannotMoveTheValue)
{
    struct Step {
        const char* why;
        double step;
        bool usable;
    };
    const Step kSteps[] = {
        {"the default step of 0.5 points", 0.5, true},
        {"1e-300", 1e-300, false},
        // Doubles near 150 lie 2.8e-14 apart: 150 - 1e-14 is 150.
        {"below the spacing of doubles at the maximum of 150", 1e-14, false},
    };
    struct Entry {
        const char* why;
        // Whether the entry took the set.
        std::function<bool(const prm&)> takes;
    };
    const auto taggedFrame = [this](const prm& p, DocumentBuilder& b) {
        const UIDRef frame = TextFrame(b, 100, 16);
        Story(b, kTwentyOne, {frame});
        const auto stored = EncodeStoredSlug(MakeDravelSlug(p, 3));
        EXPECT_EQ(WriteStoredTagCommand(UIDList(frame), stored.data()), kSuccess);
        return frame;
    };
    const Entry kEntries[] = {
        {"the merge asks for the frame's tag (909)",
         [&](const prm& p) {
             DocumentBuilder b;
             FitRequest request(CopyFitSelector::kFrameTag);
             request.Target(taggedFrame(p, b));
             return request.Send() == 0;
         }},
        {"the merge loads the frame's tag (913)",
         [&](const prm& p) {
             DocumentBuilder b;
             FitRequest request(CopyFitSelector::kLoadFrameTag);
             request.Target(taggedFrame(p, b));
             return request.Send() == 0;
         }},
        {"the panel's suite reads the selected frame's tag",
         [&](const prm& p) {
             DocumentBuilder b;
             return DravelFit::ReadItemTag(taggedFrame(p, b), nullptr);
         }},
        {"a preset of the preferences file",
         [this](const prm& p) {
             DravelPrefsRecord record = DefaultDravelPrefs();
             record.presets[3] = p;
             const auto bytes = EncodeDravelPrefs(record);
             std::ofstream(GetDravelPrefsFile().GetPath(), std::ios::binary | std::ios::trunc)
                 .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
             const bool usable = AreFitParametersUsable(p);
             if (!usable) UI().ExpectAlert("another version", 1);
             ReadDravelPrefs();
             return GetDravelState().prefs.presets[3].blocks[2].step == p.blocks[2].step;
         }},
        {"a preset chosen over the bus (907)",
         [](const prm& p) {
             DravelState& state = GetDravelState();
             state.prefs.presets[3] = p;
             state.workingSet = DefaultFitParameters();
             state.workingSet.blocks[2].step = 2;
             FitRequest request(CopyFitSelector::kChoosePreset);
             request.record.presetNumber = 4;
             const bool answered = request.Send() == 0;
             EXPECT_EQ(state.workingSet.blocks[2].step == p.blocks[2].step, answered) << "the working set follows the answer";
             state.prefs = DefaultDravelPrefs();
             return answered;
         }},
        {"the script property",
         [this](const prm& p) {
             DocumentBuilder b;
             const UIDRef frame = TextFrame(b, 100, 16);
             Story(b, kTwentyOne, {frame});
             const auto stored = EncodeStoredSlug(MakeDravelSlug(p, 3));
             InterfacePtr<IGeometry> item(frame, IID_IGEOMETRY);
             const std::string hex = FrameBlockToHexText(stored.data(), stored.size());
             const ErrorCode set = ScriptUtils::SetProperty(item.get(), MakeScriptID("DRsd"), PMString(hex.c_str()));
             EXPECT_EQ(DravelFit::ReadItemTag(frame, nullptr), set == kSuccess) << "a refused value leaves no tag";
             return set == kSuccess;
         }},
        // Last: before the limits were checked this row applied the same size for ever.
        {"the engine fits an overset text",
         [this](const prm& p) {
             DocumentBuilder b;
             const UIDRef story = Story(b, kTwentyOne, {TextFrame(b, 100, 16)});
             FitStatus status = -7;
             RunFitSequence(story, p, false, status);
             return status != kInvalidFitSettings;
         }},
    };
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.why);
        const prm p = WithSizeStep(s.step);
        EXPECT_EQ(AreFitParametersUsable(p), s.usable);
        for (const Entry& e : kEntries) {
            SCOPED_TRACE(e.why);
            EXPECT_EQ(e.takes(p), s.usable);
        }
    }
}

// A usable step that needs more than kMaxFitSteps steps to cross its limits (tracking by 1e-7 em from 0 to
// -0.05 em, 500,000 steps) ends the fit once they are used up, with what it reached and the text still overset.
TEST_F(FitStepRefusalTest, AFitEndsWhenItsStepsAreUsedUp)
{
    DocumentBuilder b;
    const UIDRef story = Story(b, kTwentyOne, {TextFrame(b, 50, 16)});
    prm p = DefaultFitParameters();
    p.blocks[0].step = 1e-7;
    ASSERT_TRUE(AreFitParametersUsable(p));
    FitStatus status = -7;
    EXPECT_FALSE(RunFitSequence(story, p, false, status));
    EXPECT_EQ(status, kStillOverset);
    EXPECT_NEAR(ValueOf(story, kFitTracking), -1e-7 * kMaxFitSteps, 1e-6) << "no further than the steps allow";
    EXPECT_NEAR(ValueOf(story, kFitPointSize), 10, 1e-9) << "the later blocks were not reached";
}

}  // namespace

}  // namespace FitStepRefusalTestFile
