/*
 * Sends copy-fit requests selector by selector and checks both what Send returns and what it
 * leaves in the request. A request is filled in first (preset number, target frame, overrides or
 * page range), then sent, and its block and record are read afterwards. Requests are separate
 * objects but share state: loading a tag or choosing a preset changes the working set that a later
 * fit uses, and the suspend flag turns later requests away. The order of the sends within a test
 * therefore matters.
 */
#include <gtest/gtest.h>

#include "host/doc/IPageList.h"
#include "textfit/DravelFacade.h"
#include "textfit/DravelPanel.h"
#include "textfit/tests/DravelFixture.h"

namespace DravelModuleServiceTestFile {

namespace {

class DravelModuleServiceTest : public DravelFixture {};

TEST_F(DravelModuleServiceTest, PresetDetailsAndUnknownSelectors)
{
    struct Case {
        const char* why;
        CopyFitSelector selector;
        int16_t preset;
        int32_t result;
        int32_t status;
        const char* name;
    };
    constexpr auto kSelectorOutsideTheTable = static_cast<CopyFitSelector>(916);  // one past the last copy-fit one
    // Result and status are separate answers: a preset number outside 1 to 10 gives result -1 with
    // status 0, while an unlisted selector gives -1 in both.
    const Case kCases[] = {
        {"preset 1", CopyFitSelector::kPresetDetails, 1, 0, 0, "Copy Fit Set 1"},
        {"preset 10", CopyFitSelector::kPresetDetails, 10, 0, 0, "Copy Fit Set 10"},
        {"preset 0: empty name", CopyFitSelector::kPresetDetails, 0, -1, 0, ""},
        {"preset 11: empty name", CopyFitSelector::kPresetDetails, 11, -1, 0, ""},
        {"presence", CopyFitSelector::kPresence, 0, 0, 0, ""},
        {"presence, second selector", CopyFitSelector::kSecondPresence, 0, 0, 0, ""},
        {"a selector not listed", kSelectorOutsideTheTable, 0, -1, -1, ""},
        {"the current preset", CopyFitSelector::kCurrentPreset, 0, 0, 0, "Copy Fit Set 1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        FitRequest request(c.selector);
        request.record.presetNumber = c.preset;
        // A length byte of 3 and three letters, copied without the terminating zero. With an old
        // name in place, the empty name expected for presets 0 and 11 has to be written by the
        // call; a record left untouched would still read "old".
        std::memcpy(request.record.presetName, "\x03old", 4);
        EXPECT_EQ(request.Send(), c.result);
        EXPECT_EQ(request.block.status, c.status);
        // The other selectors are not asked for a name, so the empty name in their rows is a
        // filler and is not compared.
        if (c.selector == CopyFitSelector::kPresetDetails || c.selector == CopyFitSelector::kCurrentPreset) {
            EXPECT_EQ(request.Name(), c.name);
        }
        if (c.selector == CopyFitSelector::kPresetDetails && c.result == 0) {
            EXPECT_EQ(request.record.fitMode, kFitShrink);
            EXPECT_EQ(request.record.steppingPolicy, kStepCumulative);
        }
    }
}

// The merge's road: 909 asks for the frame's tag, 913 loads it into the working set, 900 fits with it.
TEST_F(DravelModuleServiceTest, AFrameIsFittedWithItsOwnTagAsTheMergeAsksForIt)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, 125, 16);
    const UIDRef story = Story(b, kTwentyOne, {frame});

    FitRequest untagged(CopyFitSelector::kFrameTag);
    untagged.Target(frame);
    EXPECT_EQ(untagged.Send(), kFitNoValidTag);
    FitRequest loadUntagged(CopyFitSelector::kLoadFrameTag);
    loadUntagged.Target(frame);
    EXPECT_EQ(loadUntagged.Send(), kFitNoValidTag);
    FitRequest withNothing(CopyFitSelector::kFitFrame);
    withNothing.Target(frame);
    EXPECT_EQ(withNothing.Send(), static_cast<int32_t>(kNoAttributeEnabled)) << "the working set starts all zero";

    // The preset index counts from 0 here but the request reports it from 1, so index 2 comes back
    // as preset 3, "Copy Fit Set 3".
    const dravelslug slug = MakeDravelSlug(DefaultFitParameters(), 2);
    ASSERT_EQ(DravelFit::WriteTags(UIDList(frame), &slug), 0);
    FitRequest tag(CopyFitSelector::kFrameTag);
    tag.Target(frame);
    EXPECT_EQ(tag.Send(), 0);
    EXPECT_EQ(tag.record.presetNumber, 3);
    EXPECT_EQ(tag.Name(), "Copy Fit Set 3");
    FitRequest load(CopyFitSelector::kLoadFrameTag);
    load.Target(frame);
    EXPECT_EQ(load.Send(), 0) << "the panel shows the tag's settings";
    prm shown;
    ASSERT_EQ(ReadPanelPrm(shown), 1);
    EXPECT_EQ(shown.fitMode, kFitShrink);
    EXPECT_NEAR(shown.blocks[2].minimum, 1.0, 1e-9);
    // The request names just the frame. The same request failed above with no attribute enabled,
    // so its success here depends on the load before it having filled the working set.
    FitRequest fit(CopyFitSelector::kFitFrame);
    fit.Target(frame);
    EXPECT_EQ(fit.Send(), 0);
    EXPECT_FALSE(IsThreadOverset(story, false));
    EXPECT_NEAR(ValueOf(story, kFitTracking), -0.01, 1e-9);
}

TEST_F(DravelModuleServiceTest, MissingTargetsAndBadOverridesAreRefused)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, 125, 16);
    Story(b, kTwentyOne, {frame});
    for (CopyFitSelector selector :
         {CopyFitSelector::kFitFrame, CopyFitSelector::kIsFrameOverset, CopyFitSelector::kClearFrameTag}) {
        SCOPED_TRACE(SelectorNumber(selector));
        FitRequest request(selector);
        EXPECT_EQ(request.Send(), -1);
        FitRequest gone(selector);
        // The database is real but the UID belongs to no item in it, which is a different case
        // from the request above that has no target at all.
        gone.Target(UIDRef(b.DB(), 999999));
        EXPECT_EQ(gone.Send(), -1);
    }
    // Gives the working set usable settings first. Left all zero, it would make a fit fail for
    // want of an enabled attribute, whatever the override says.
    FitRequest choose(CopyFitSelector::kChoosePreset);
    choose.record.presetNumber = 1;
    choose.Send();
    FitRequest badMode(CopyFitSelector::kFitFrame);
    badMode.Target(frame);
    badMode.record.fitMode = 4;
    EXPECT_EQ(badMode.Send(), -1);
    FitRequest badPolicy(CopyFitSelector::kFitFrame);
    badPolicy.Target(frame);
    badPolicy.record.steppingPolicy = 9;
    EXPECT_EQ(badPolicy.Send(), -1);
    // Set last because it refuses even a preset query that otherwise succeeds. Set earlier, it
    // could account for the -1 of the bad overrides too.
    GetDravelState().prefs.suspend = 1;
    FitRequest suspended(CopyFitSelector::kPresetDetails);
    suspended.record.presetNumber = 1;
    EXPECT_EQ(suspended.Send(), -1);
}

TEST_F(DravelModuleServiceTest, TheOversetQuestionUsesTheRequestsWhiteSpaceFlag)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, 125, 16);
    // One line of letters, then a paragraph of two spaces that falls outside the frame. With flag
    // 0 those spaces count as overset text (1), with flag 1 they are ignored (0).
    Story(b, "ABC\r  \r", {frame});
    for (uint8_t flag : {0, 1}) {
        FitRequest request(CopyFitSelector::kIsFrameOverset);
        request.Target(frame);
        request.record.whiteSpace = flag;
        // The result tells that the question could be answered; the answer itself is in the
        // record's overset field.
        EXPECT_EQ(request.Send(), 0);
        EXPECT_EQ(request.record.overset, flag ? 0 : 1);
    }
}

// Pages: every page is fitted, the first real error is told and the counters add up over the pages.
class FitPagesTest : public DravelModuleServiceTest {
protected:
    // The frames of each page, (width, height) each, with the 21 characters.
    UIDRef FivePages(DocumentBuilder& b, const std::vector<std::vector<std::pair<double, double>>>& frames)
    {
        // Each frame gets a story of its own, made page by page, and the overset list checked
        // later relies on that order. An empty page entry adds nothing, and a second frame on a
        // page is placed at 50 instead of 10.
        for (size_t page = 0; page < frames.size(); ++page)
            for (size_t i = 0; i < frames[page].size(); ++i)
                Story(b, kTwentyOne,
                      {TextFrame(b, frames[page][i].first, frames[page][i].second, static_cast<int32_t>(page), 10 + 40 * i)});
        return b.Document();
    }
    FitRequest Pages(DocumentBuilder& b, CopyFitSelector selector, int16_t first, int16_t last)
    {
        FitRequest request(selector);
        request.record.database = b.DB();
        request.record.presetNumber = 1;
        request.record.firstPage = first;
        request.record.lastPage = last;
        return request;
    }
};

TEST_F(FitPagesTest, EveryPageIsFittedAndTheCountersAddUp)
{
    DocumentSetup setup;
    setup.pageCount = 5;
    DocumentBuilder b(setup);
    // Page 2 holds no text frame; page 3 a text that cannot fit (a frame half a point high holds no line at any
    // size); the others fit.
    FivePages(b, {{{125, 16}}, {}, {{125, 0.5}, {125, 16}}, {{112, 16}}, {{125, 16}}});
    FitRequest request = Pages(b, CopyFitSelector::kFitPages, 3, 2);  // last before first: all pages
    // A text that stays overset is not an error of the run: the result is still 0 and the frame
    // shows up in oversetCount.
    EXPECT_EQ(request.Send(), 0);
    EXPECT_EQ(request.record.oversetCount, 1);
    EXPECT_EQ(request.record.limitCount, 0);
    EXPECT_EQ(request.record.thirdCount, 0);
    // The frame after the one that cannot fit on page 3, and pages 4 and 5, were fitted all the same.
    std::vector<bool> overset;
    for (UID story : TextUtils::GetStories(b.DB())) overset.push_back(IsThreadOverset(UIDRef(b.DB(), story), false));
    // Five stories on four pages: page 1, two on page 3, then pages 4 and 5. The second is the one
    // in the frame half a point high.
    EXPECT_EQ(overset, (std::vector<bool>{false, true, false, false, false}));

    FitRequest tagged = Pages(b, CopyFitSelector::kFitTaggedPages, 0, 0);
    EXPECT_EQ(tagged.Send(), static_cast<int32_t>(kNothingFitted)) << "no frame carries a tag";
}

}  // namespace

}  // namespace DravelModuleServiceTestFile
