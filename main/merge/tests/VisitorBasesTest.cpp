// The story and frame visitor bases: link runs joined by tag ID and cut at the thread's end, the hook order,
// visitors that change the text under the walk, abort and engine status, and the frame step's data reading.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/frametag/FrameTagDataBlock.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/MainFrameTagData.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/merge/FrameCallback.h"
#include "main/merge/StoryCallback.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace VisitorBasesTestFile {

namespace {

// Writes the walk down as text, so that one string comparison checks hooks, order and positions
// together. B is the range at the start, L a tag offered with the walk's position, P the pending
// run as ID:start+length, with "!" at the thread's end, and E the end hook. The two function
// members let a test step in at a hook.
class TraceStoryVisitor : public ORVSStoryCallback {
public:
    std::string trace;
    std::function<int32_t(TraceStoryVisitor&, const UIDRef&)> onProcess;
    std::function<int16_t(const DataTagAttribute&)> onLinkRun;
    // Goes through the pointer, so it reaches the visitor's own word or a shared one, whichever is
    // in use at the time.
    int16_t& Word() { return *fStatus; }

    int16_t BeginStory(const UIDRef&, int32_t& start, int32_t& length) override
    {
        trace += "B" + std::to_string(start) + "+" + std::to_string(length) + " ";
        return 1;
    }
    int16_t IsLinkRun(const UIDRef&, const DataTagAttribute& tag) override
    {
        trace += "L" + std::to_string(tag.uniqueID) + "@" + std::to_string(fPosition) + " ";
        return onLinkRun ? onLinkRun(tag) : 1;
    }
    int32_t ProcessLinkRun(const UIDRef& story) override
    {
        // An ID of -1 in the trace would mean that processing was called without a pending tag.
        trace += "P" + std::to_string(fPendingTag ? fPendingTag->uniqueID : -1) + ":" + std::to_string(fPendingStart) +
                 "+" + std::to_string(fPendingLength) + (fThreadEnd ? "!" : "") + " ";
        return onProcess ? onProcess(*this, story) : 0;
    }
    int32_t EndStory(const UIDRef&) override
    {
        trace += "E";
        return 0;
    }
    // For the visitors of the tests that edit the text.
    int32_t& Position() { return fPosition; }
    // These return references because a handler that changes the text has to correct the walk
    // itself; the base does not learn of the edit by other means in these tests.
    int32_t& RangeEnd() { return fRangeEnd; }
    int32_t& RunLength() { return fRunLength; }
    int32_t PendingStart() const { return fPendingStart; }
    int32_t PendingLength() const { return fPendingLength; }
};

class VisitorBasesTest : public MainDocumentTest {
protected:
    // The mode picks both the attribute's boss and its label key, so a pricing tag can lie over a
    // merge tag without replacing it.
    static TextAttribute Tag(int32_t id, ProductMode mode = ProductMode::kMerge)
    {
        DataTagAttribute tag{mode == ProductMode::kMerge ? kMergeTagAttributeBoss : kPricingTagAttributeBoss, {}, id, {0x01}};
        FillTagLabelKey(tag.label, mode);
        return tag.ToTextAttribute();
    }
    UIDRef NewStory(DocumentBuilder& b, const char* text)
    {
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &story), kSuccess);
        return story;
    }
    static void Apply(const UIDRef& story, int32_t start, int32_t length, const TextAttribute& attribute)
    {
        // A failed ASSERT returns from this helper alone; the calling test runs on and may then
        // report wrong traces as well.
        ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, start, length, {attribute}), kSuccess);
    }
};

// The text has 16 characters and the story's final return makes 17. The walk joins neighbouring
// pieces with the same tag ID, so the pricing tag inside link 1 leaves one run of 3, while links 2
// and 3 stay apart although they touch.
TEST_F(VisitorBasesTest, LinkRunsAreJoinedByTagIDAndCutAtTheThreadEnd)
{
    DocumentBuilder b;
    //                                   0123456789012345
    const UIDRef story = NewStory(b, "aaa bbbccc dd ee");
    Apply(story, 0, 3, Tag(1));
    Apply(story, 1, 1, Tag(50, ProductMode::kPricing));  // another attribute inside the run: still one link run
    Apply(story, 4, 3, Tag(2));
    Apply(story, 7, 3, Tag(3));  // adjacent, another ID: a second run
    Apply(story, 14, 3, Tag(4));  // to the end of the story, its final return included
    TraceStoryVisitor v;
    int32_t start = 0, length = 17;
    EXPECT_EQ(v.VisitStory(story, start, length, UIDRef(), nullptr), 0);
    EXPECT_EQ(v.trace, "B0+17 L1@0 P1:0+3 L2@4 P2:4+3 L3@7 P3:7+3 L4@14 P4:14+3! E");
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 17);

    // A range inside the story: a run is taken from the range's start, runs beyond it are not met.
    v.trace.clear();
    // The range covers 5 to 8. Link 2 loses its first character, but link 3 is still given as 7+3,
    // past the range's end at 9: a run is clipped at the front and not at the back.
    start = 5;
    length = 4;
    EXPECT_EQ(v.VisitStory(story, start, length, UIDRef(), nullptr), 0);
    EXPECT_EQ(v.trace, "B5+4 L2@5 P2:5+2 L3@7 P3:7+3 E");

    // A visitor that takes no run as its link run processes nothing; a range without tags meets only the ends.
    v.trace.clear();
    v.onLinkRun = [](const DataTagAttribute&) -> int16_t { return 0; };
    start = 0;
    length = 17;
    v.VisitStory(story, start, length, UIDRef(), nullptr);
    // Joining happens for a run that was taken. Once declined, link 1 is met again at 1 and 2,
    // where the pricing tag split it into pieces.
    EXPECT_EQ(v.trace, "B0+17 L1@0 L1@1 L1@2 L2@4 L3@7 L4@14 E") << "each piece of a run not taken is asked about";
    v.trace.clear();
    // The range covers 10 to 13, so it stops just before link 4, which starts at 14.
    start = 10;
    length = 4;
    v.VisitStory(story, start, length, UIDRef(), nullptr);
    EXPECT_EQ(v.trace, "B10+4 E");
}

TEST_F(VisitorBasesTest, AVisitorThatDeletesItsRunIsFollowed)
{
    DocumentBuilder b;
    const UIDRef story = NewStory(b, "aaa bbbccc ddd");
    Apply(story, 4, 3, Tag(2));
    Apply(story, 7, 3, Tag(3));
    Apply(story, 11, 3, Tag(4));
    TraceStoryVisitor v;
    // The visitor deletes the text of link 2: the runs behind it move 3 back.
    v.onProcess = [](TraceStoryVisitor& self, const UIDRef& s) -> int32_t {
        // Link 3 also becomes pending at 4 after the deletion, and the trace still contains P2 by
        // then. The range end, 12 instead of 15, is what keeps the handler from deleting a second
        // time.
        if (self.trace.find("P2") != std::string::npos && self.PendingStart() == 4 && self.RangeEnd() == 15) {
            EXPECT_EQ(TextCmdUtils::DeleteText(s, 4, 3), kSuccess);
            // All three characters lay before the rest of the walk, so the end and the position
            // both move back by 3. Link 3 is then met at 4 instead of 7, and link 4 at 8 instead
            // of 11.
            self.RangeEnd() -= 3;
            self.Position() -= 3;
            self.RunLength() = 0;
        }
        return 0;
    };
    int32_t start = 0, length = 15;
    EXPECT_EQ(v.VisitStory(story, start, length, UIDRef(), nullptr), 0);
    EXPECT_EQ(v.trace, "B0+15 L2@4 P2:4+3 L3@4 P3:4+3 L4@8 P4:8+3 E");
    EXPECT_EQ(length, 12) << "the moved range end is written back";
}

// There are three ways to stop. An abort is not an error: the result is 0 and the end hook runs. A
// non-zero result from processing, or a failure in the status word, is returned to the caller and
// skips the end hook.
TEST_F(VisitorBasesTest, AbortEngineStatusAndAProcessResultEndTheWalk)
{
    DocumentBuilder b;
    const UIDRef story = NewStory(b, "aaa bbb ccc");
    Apply(story, 0, 3, Tag(1));
    Apply(story, 4, 3, Tag(2));
    Apply(story, 8, 3, Tag(3));
    TraceStoryVisitor v;
    int32_t start = 0, length = 12;

    int16_t abort = 1;
    EXPECT_EQ(v.VisitStory(story, start, length, UIDRef(), &abort), 0);
    EXPECT_EQ(v.trace, "B0+12 E") << "nothing examined, the end hook still runs";
    EXPECT_EQ(length, 12);

    // A visitor that aborts while processing: the pending run is processed, then the end hook.
    abort = 0;
    v.trace.clear();
    v.onProcess = [&](TraceStoryVisitor&, const UIDRef&) {
        abort = 1;
        return 0;
    };
    EXPECT_EQ(v.VisitStory(story, start, length, UIDRef(), &abort), 0);
    EXPECT_EQ(v.trace, "B0+12 L1@0 P1:0+3 E");

    // A non-zero processing result ends the walk without the end hook.
    v.trace.clear();
    v.onProcess = [](TraceStoryVisitor&, const UIDRef&) { return 6; };
    EXPECT_EQ(v.VisitStory(story, start, length, UIDRef(), nullptr), 6);
    EXPECT_EQ(v.trace, "B0+12 L1@0 P1:0+3 ");

    // A failure put in the walk's status word, noticed after a new link run; a shared word ends the walk as well.
    v.trace.clear();
    v.onProcess = nullptr;
    v.onLinkRun = [&v](const DataTagAttribute& tag) -> int16_t {
        // The word is set while link 2 is being offered. The walk checks it before processing, so
        // the trace ends with L2 and has no P2.
        if (tag.uniqueID == 2) v.Word() = -43;
        return 1;
    };
    EXPECT_EQ(v.VisitStory(story, start, length, UIDRef(), nullptr), -43);
    EXPECT_EQ(v.trace, "B0+12 L1@0 P1:0+3 L2@4 ");
    EXPECT_EQ(v.WalkStatus(), -43);
    int16_t shared = 0;
    // The shared word starts at 0, so the walk runs although the visitor's own word still holds
    // -43. The handler then writes the failure into the shared word.
    v.ShareStatusWord(&shared);
    v.trace.clear();
    EXPECT_EQ(v.VisitStory(story, start, length, UIDRef(), nullptr), -43);
    EXPECT_EQ(shared, -43) << "the visitor wrote the shared word";
    v.ShareStatusWord(nullptr);
    EXPECT_EQ(v.WalkStatus(), -43) << "its own word kept the earlier failure";
    // Cleared so that the 1 expected next comes from the invalid story and not from the earlier
    // failure.
    v.Word() = 0;

    EXPECT_EQ(v.VisitStory(UIDRef(), start, length, UIDRef(), nullptr), 1);
}

// Traces the steps for one item: begin, offer the data, process the link, end. The begin and
// accept members set what the hooks answer, so a table of cases can drive each branch without a
// further subclass.
class TraceFrameVisitor : public ORVSFrameCallback {
public:
    std::string trace;
    int16_t begin = 1;
    int16_t accept = 1;
    UIDRef replacement;

    int16_t BeginItem() override
    {
        trace += "B ";
        return begin;
    }
    int16_t AcceptData(const char* data) override
    {
        // Takes exactly three characters, the size the test stores, and so does not depend on a
        // terminator behind the data.
        trace += data ? "A(" + std::string(data, 3) + ") " : "A(null) ";
        return data ? accept : 0;
    }
    int32_t ProcessItemLink() override
    {
        trace += fAccepted && fAcceptedData ? "P(" + std::string(fAcceptedData, 3) + ") " : "P(none) ";
        return 0;
    }
    int32_t EndItem() override
    {
        trace += "E";
        // The item is replaced through fCurrentItem, which VisitItem copies back into its caller's
        // reference. The 4 returned here becomes the result of VisitItem, which tells a finished
        // item from a declined one with 0.
        if (replacement.IsValid()) fCurrentItem = replacement;
        return 4;
    }
    int32_t Count() const { return fProgressCount; }
    PassProgress& Progress() { return fProgress; }
};

TEST_F(VisitorBasesTest, TheFrameStepReadsTheDataUnderItsKey)
{
    DocumentBuilder b;
    const UIDRef linked = b.Frame(b.Page(0), {0, 0, 10, 10});
    const UIDRef plain = b.Frame(b.Page(0), {20, 0, 30, 10});
    auto store = [&](const char* key, const char* text) {
        ASSERT_EQ(SetFrameTagDataEntry(linked, kMainPageItemKind, FrameTagKey(key), Block(text), 3,
                                       GetMergePrefsState().productMode),
                  1);
    };
    // Two entries on the same frame with different text show which key was read: a visitor with no
    // key set must find "lnk", one set to AQMq must find "crt".
    store("AQMp", "lnk");
    store("AQMq", "crt");

    struct Case {
        const char* name;
        const char* key;  // null: the default key
        UIDRef item;
        int16_t begin;
        int16_t accept;
        const char* trace;
        int32_t result;
    } cases[] = {
        {"a linked item", nullptr, linked, 1, 1, "B A(lnk) P(lnk) E", 4},
        {"an item without data: offered once, null", nullptr, plain, 1, 1, "B A(null) E", 4},
        {"data not accepted", nullptr, linked, 1, 0, "B A(lnk) E", 4},
        {"a declined item", nullptr, linked, 0, 1, "B ", 0},
        {"another key", "AQMq", linked, 1, 1, "B A(crt) P(crt) E", 4},
    };
    // A declined item ends after B, with no end hook and the result 0. Data that is missing or not
    // accepted skips the processing step alone, and the end hook still gives 4. The visitor is new
    // for each case, so its count starts again from zero.
    for (const Case& c : cases) {
        TraceFrameVisitor v;
        v.begin = c.begin;
        v.accept = c.accept;
        if (c.key) v.SetDataKey(FrameTagKey(c.key));
        UIDRef item = c.item;
        EXPECT_EQ(v.VisitItem(item, nullptr), c.result) << c.name;
        EXPECT_EQ(v.trace, c.trace) << c.name;
        EXPECT_EQ(v.Count(), 1) << c.name << ": every item counts, declined ones too";
    }

    // A visitor that replaces the item hands the new one back.
    TraceFrameVisitor v;
    v.replacement = plain;
    UIDRef item = linked;
    v.VisitItem(item, nullptr);
    EXPECT_EQ(item, plain);
}

// With a total of 40 an item is worth 2.5 percent, so the shown value changes at every fourth
// visit: after 3 items 7 percent still shows 0, after 4 it shows 10.
TEST_F(VisitorBasesTest, ProgressReachesTheEndAndIsShownInStepsOfTen)
{
    DocumentBuilder b;
    const UIDRef item = b.Frame(b.Page(0), {0, 0, 10, 10});
    TraceFrameVisitor v;
    v.begin = 0;  // declines every item: the count still advances
    v.Progress().show = 1;
    v.SetProgressTotal(40);
    std::vector<int32_t> shown;
    for (int32_t i = 0; i < 40; ++i) {
        UIDRef visited = item;
        v.VisitItem(visited, nullptr);
        // Keeps changes alone, so the list would also reveal a skipped step or a value that went
        // backwards.
        if (shown.empty() || shown.back() != v.Progress().lastShown) shown.push_back(v.Progress().lastShown);
    }
    EXPECT_EQ(v.Progress().percent, 100);
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));

    PassProgress none;
    none.show = 1;
    none.Update(0);
    EXPECT_EQ(none.percent, 100) << "a total of 0 shows 100";
    PassProgress hidden;
    hidden.total = 10;
    // 5 of 10 would show 50, but show was not switched on, so lastShown stays at 0.
    hidden.Update(5);
    EXPECT_EQ(hidden.lastShown, 0) << "a pass without progress shows nothing";
}

}  // namespace

}  // namespace VisitorBasesTestFile
