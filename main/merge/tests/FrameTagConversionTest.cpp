// Tag frames: which frames are tag frames; how the two walks move a tag frame's link and rule collections onto
// the frame it covers (within 2 points on every edge, first in walk order, same spread) or onto its page, delete
// it, count and report the ones that cover nothing; and that a tag without its closing tag never reads outside
// the tag frame's text.
#include "main/merge/FrameTagConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/DocumentWalk.h"
#include "main/document/ItemPlacementGeometry.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "common/bus/ModuleRoutes.h"

namespace FrameTagConversionTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Reads a length-prefixed string: the first byte holds the count and the characters start at the
// second, so no terminating zero is needed and a count of 0 gives an empty string.
std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// The rules companion as far as tag frames use it: the rule tags stored, by frame or by page number.
class RulesCompanion {
public:
    // The handlers capture this, so the object has to stay where it was built for as long as the
    // bus double can call them.
    RulesCompanion() : fBus(kRulesModuleInterface)
    {
        fBus.OnSelector(SelectorNumber(RulesSelector::kSetFrameRuleTag), [this](ModuleRequestBlock& block) {
            // The request is decoded from the block's own areas. What the tests check later is
            // copied into frameTags here, with the name as a std::string, so that no pointer into
            // the request outlives the call.
            const auto request = FrameRuleTagRequest::Decode(block.replyArea, block.argumentArea);
            const auto* tag = request.tag;
            const RuleObjectRef frame = request.frame;
            frameTags.push_back({frame, Text(tag->collectionName), tag->version, tag->status});
            block.status = 0;
        });
        fBus.OnSelector(SelectorNumber(RulesSelector::kSetPageRuleTag), [this](ModuleRequestBlock& block) {
            const auto request = PageRuleTagRequest::Decode(block.replyArea, block.argumentArea);
            // Only the page number and the collection name are kept for pages. The version and
            // status of a tag are checked for frame tags alone.
            pageTags.push_back({request.pageNumber, Text(request.tag->collectionName)});
            block.status = 0;
        });
    }
    struct FrameTag {
        RuleObjectRef frame;
        std::string collection;
        uint32_t version;
        int32_t status;
    };
    // Both vectors keep the order of arrival and are never cleared. A test with several cases
    // therefore needs a new RulesCompanion for each, or tags from an earlier case would be counted
    // again.
    std::vector<FrameTag> frameTags;
    std::vector<std::pair<int32_t, std::string>> pageTags;

private:
    // Declared last, so it is built after the vectors its handlers fill and destroyed before them.
    BusDouble fBus;
};

// How a test's tag frame is made.
struct TagFrameLook {
    // The defaults together make a valid tag frame. Cases override them by position, as in
    // {kTextFrame, "Magenta"}, so the order of these fields must not change without changing the
    // case tables.
    FrameType type = FrameType::kTextFrame;
    const char* swatch = kTagFrameSwatchName;
    double weight = 10;
    ClassID stroke = kSolidPathStrokerBoss;
};

class FrameTagConversionTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        // Set after the base class has done its own set-up, so nothing done there can replace
        // these two values.
        GetDocumentDefinitionState().batchRunActive = 1;
        GetMergePrefsState().productMode = ProductMode::kMerge;
    }

    // A frame on the first page at the spread bounds, holding the text, stroked as the look says.
    static UIDRef TagFrame(DocumentBuilder& b, const PMRect& spreadBounds, const std::u16string& text,
                           const TagFrameLook& look = {}, int32_t page = 0)
    {
        // The small rectangle is only a placeholder; the next call gives the frame its real place
        // in spread coordinates, the ones in which the tests compare frames.
        const UIDRef frame = b.Frame(b.Page(page), {0, 0, 10, 10}, look.type);
        SetItemSpreadBounds(frame, spreadBounds);
        // Other frame types get no story, and the text argument is ignored for them.
        if (look.type == FrameType::kTextFrame) {
            UIDRef story;
            EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &story), kSuccess);
            // A new story is not shown in any frame until it is threaded, and IsTagFrame could not
            // find the marker word through the frame without this step.
            EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        }
        // Looked up by name before it is added, so several tag frames in one document share a
        // single swatch.
        UIDRef swatch = b.Swatch(look.swatch);
        if (!swatch.IsValid()) swatch = b.AddSwatch(look.swatch, 0, 100, 0, 0);
        InterfacePtr<IGraphicAttributes> graphics(frame, IID_IGRAPHICATTRIBUTES);
        graphics->SetStrokeSwatch(swatch.GetUID());
        graphics->SetStrokeWeight(look.weight);
        graphics->SetStrokeType(look.stroke);
        return frame;
    }
    static UIDRef StandardFrame(DocumentBuilder& b, const PMRect& spreadBounds, int32_t page = 0)
    {
        const UIDRef frame = b.Frame(b.Page(page), {0, 0, 10, 10});
        SetItemSpreadBounds(frame, spreadBounds);
        return frame;
    }
    static UIDRef StoryOf(const UIDRef& frame)
    {
        // The frame's database is paired with the story's UID, because a UID means something only
        // within its own database.
        return UIDRef(frame.GetDataBase(), TextUtils::StoryOfFrame(frame.GetDataBase(), frame.GetUID()));
    }
    // Tags the first occurrence of the text in the tag frame's story with a link.
    static void TagText(const UIDRef& tagFrame, const std::u16string& text, const std::string& name, const std::string& key)
    {
        const std::u16string all = TagFrameText(tagFrame);
        // In "_QVRTAGGEDTEXT_<BT>pic</BT>" the marker takes 15 characters and <BT> four, so "pic"
        // is found at 19 and the link run covers 19 to 21. The position is used directly as a
        // story index, so TagFrameText must count characters as the story does.
        const size_t at = all.find(text);
        // A failed ASSERT returns from this helper only. The calling test carries on, with no link
        // set.
        ASSERT_NE(at, std::u16string::npos);
        TagLinkRun(StoryOf(tagFrame), static_cast<int32_t>(at), static_cast<int32_t>(text.size()), MakeTextLink(name, key));
    }
    // The two walks of the conversion; the standard frames in walk order.
    static UIDList Convert(const UIDRef& document, int32_t* unmatched = nullptr)
    {
        WalkOptions options;
        options.pageScope = kWalkAllPages;
        UIDList frames(document.GetDataBase());
        {
            // The first walk only collects the standard frames. It has to be complete before the
            // second one starts, since a tag frame may be visited before the frame it covers.
            ORVSCreateFrameListCallback list(0, &frames, nullptr);
            int16_t cancel = 0;
            EXPECT_EQ(WalkDocumentItems(document, &list, nullptr, options, nullptr, nullptr, &cancel), 0);
        }
        // Copied before the second walk, which receives a pointer to the list, so the caller gets
        // the walk order as collected whatever happens to the list afterwards.
        UIDList kept = frames;
        ORVSConvertFrameTagsToLinksCallback convert(0, &frames, nullptr);
        int16_t cancel = 0;
        EXPECT_EQ(WalkDocumentItems(document, &convert, nullptr, options, nullptr, nullptr, &cancel), 0);
        // Read after the walk has returned, when every tag frame has been visited and the count is
        // final.
        if (unmatched) *unmatched = convert.Unmatched();
        return kept;
    }
};

// Left, top, right, bottom: 100 points wide and 80 high.
const PMRect kBox{100, 100, 200, 180};

// Positive amounts move an edge outwards and negative ones inwards. Grown(kBox, 0, 0, 2, 0) moves
// only the right edge, from 200 to 202.
PMRect Grown(const PMRect& r, double left, double top, double right, double bottom)
{
    return {r.left - left, r.top - top, r.right + right, r.bottom + bottom};
}

TEST_F(FrameTagConversionTest, OnlyATextFrameWithTheTagStrokeAndTheMarkerWordIsATagFrame)
{
    struct Case {
        const char* why;
        TagFrameLook look;
        std::u16string text;
        int16_t tagFrame;
    };
    // Each refused case departs from the accepted first one in a named respect. The two weights
    // bracket the limit: 0.00001 below 10 is refused, while a billionth above it still counts.
    const Case kCases[] = {
        {"everything holds", {}, u"_QVRTAGGEDTEXT_ <BT>x</BT>", 1},
        {"the marker anywhere in the text", {}, u"<BT>x</BT> _QVRTAGGEDTEXT_", 1},
        {"no marker word", {}, u"<BT>x</BT>", 0},
        {"a marker word cut short", {}, u"_QVRTAGGEDTEX", 0},
        {"a graphic frame", {FrameType::kGraphicFrame}, u"", 0},
        {"another swatch", {FrameType::kTextFrame, "Magenta"}, u"_QVRTAGGEDTEXT_", 0},
        {"stroked 9.99999 points", {FrameType::kTextFrame, kTagFrameSwatchName, 9.99999}, u"_QVRTAGGEDTEXT_", 0},
        {"stroked 10.000000001 points", {FrameType::kTextFrame, kTagFrameSwatchName, 10.000000001}, u"_QVRTAGGEDTEXT_", 1},
        {"a dashed stroke", {FrameType::kTextFrame, kTagFrameSwatchName, 10, kDashedPathStrokerBoss}, u"_QVRTAGGEDTEXT_", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A new document for each case, so no frame or swatch is carried over from the one before.
        DocumentBuilder b;
        const UIDRef frame = TagFrame(b, kBox, c.text, c.look);
        EXPECT_EQ(IsTagFrame(frame), c.tagFrame);
    }
    DocumentBuilder b;
    // A reference without an object and an object that is no frame both have to answer 0 rather
    // than fail.
    EXPECT_EQ(IsTagFrame(UIDRef(b.DB(), kInvalidUID)), 0);
    EXPECT_EQ(IsTagFrame(b.Page(0)), 0);
}

TEST_F(FrameTagConversionTest, ATagFrameMovesItsLinkAndRulesOntoTheFrameItCovers)
{
    struct Case {
        const char* why;
        // Two points is an exclusive limit: edges 1.99 away still match, but a single edge exactly
        // 2 away is enough to leave the tag frame unmatched.
        PMRect tagBounds;
        std::u16string text;
        const char* tagged;        // the text of the tag frame that carries the link "Photo=A1"
        // The frame starts with "Old=9", so three outcomes can be told apart: "Photo=A1" is moved,
        // "Old=9" is kept and "-" is removed.
        const char* link;          // the standard frame's link afterwards
        const char* rules;         // the collection of the rule tag it was given ("-": none)
        bool tagFrameDeleted;
    };
    // The range between the tags decides, not the mere presence of a link in the text. In
    // "<PT>pic</PT><BT>other</BT>" the link sits on "pic", but <BT> is the range used and "other"
    // carries none, so the old link is removed and "Photo=A1" is not moved.
    const Case kCases[] = {
        {"1.5 points larger on every side", Grown(kBox, 1.5, 1.5, 1.5, 1.5), u"_QVRTAGGEDTEXT_<BT>pic</BT>", "pic", "Photo=A1", "-", true},
        {"1.99 points smaller on every side", Grown(kBox, -1.99, -1.99, -1.99, -1.99), u"_QVRTAGGEDTEXT_<BT>pic</BT>", "pic", "Photo=A1", "-", true},
        {"2 points larger on one side", Grown(kBox, 0, 0, 2, 0), u"_QVRTAGGEDTEXT_<BT>pic</BT>", "pic", "Old=9", "-", false},
        {"<PT> when there is no <BT>", kBox, u"_QVRTAGGEDTEXT_<PT>pic</PT>", "pic", "Photo=A1", "-", true},
        {"<BT> wins over <PT>", kBox, u"_QVRTAGGEDTEXT_<PT>pic</PT><BT>other</BT>", "pic", "-", "-", true},
        {"a <BT> range without a data tag takes the link away", kBox, u"_QVRTAGGEDTEXT_<BT>plain</BT>", "_QVRTAGGED", "-", "-", true},
        {"no link tag keeps the link", kBox, u"_QVRTAGGEDTEXT_", "_QVRTAGGED", "Old=9", "-", true},
        {"a rule collection", kBox, u"_QVRTAGGEDTEXT_<BR>Prices</BR>", "_QVRTAGGED", "Old=9", "Prices", true},
        {"a blank after <BR> is no part of the name", kBox, u"_QVRTAGGEDTEXT_<BR> Prices 2</BR>", "_QVRTAGGED", "Old=9", "Prices 2", true},
        {"link and rules", kBox, u"_QVRTAGGEDTEXT_ <BT>pic</BT> <BR>Set A</BR>", "pic", "Photo=A1", "Set A", true},
        // Tags without their closing tag after them are passed over: the frame keeps what it had.
        {"<BT> never closed", kBox, u"_QVRTAGGEDTEXT_<BT>pic", "pic", "Old=9", "-", true},
        {"</BT> only before <BT>", kBox, u"</BT>_QVRTAGGEDTEXT_<BT>pic", "pic", "Old=9", "-", true},
        {"<BR> never closed, at the very end", kBox, u"_QVRTAGGEDTEXT_<BR>", "_QVRTAGGED", "Old=9", "-", true},
        {"</BR> before <BR>", kBox, u"</BR>_QVRTAGGEDTEXT_<BR>Prices", "_QVRTAGGED", "Old=9", "-", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // It must exist before Convert runs, so that the rule requests reach its handlers.
        RulesCompanion rules;
        DocumentBuilder b;
        const UIDRef standard = StandardFrame(b, kBox);
        {
            const VariableLinkInfo old = MakeTextLink("Old", "9");
            SetFrameLinkInfo(standard, &old);
        }
        const UIDRef tagFrame = TagFrame(b, c.tagBounds, c.text);
        TagText(tagFrame, PMString(c.tagged).GetUTF16(), "Photo", "A1");
        // The expectation has to be in place before the conversion raises the alert.
        if (!c.tagFrameDeleted) UI().ExpectAlert("This document contains 1 QVR Tag frame(s) with no corresponding standard frame.", 1);
        // Starts at -1, a value no count can have, so a result that was never written cannot pass
        // for 0.
        int32_t unmatched = -1;
        Convert(b.Document(), &unmatched);
        EXPECT_EQ(unmatched, c.tagFrameDeleted ? 0 : 1);
        EXPECT_EQ(FrameLinkText(standard), c.link);
        // Deletion depends on the match alone: a tag frame that covers a frame goes even when it
        // had nothing to move or its tags were never closed.
        EXPECT_EQ(tagFrame.ExistsInDB(), !c.tagFrameDeleted);
        if (std::string(c.rules) == "-") {
            EXPECT_TRUE(rules.frameTags.empty());
        } else {
            // ASSERT rather than EXPECT, because the lines below index element 0.
            ASSERT_EQ(rules.frameTags.size(), 1u);
            EXPECT_EQ(rules.frameTags[0].frame, ToRuleObjectRef(standard));
            EXPECT_EQ(rules.frameTags[0].collection, c.rules);
            EXPECT_EQ(rules.frameTags[0].version, 2u);
            EXPECT_EQ(rules.frameTags[0].status, 0);
        }
        EXPECT_TRUE(rules.pageTags.empty());
    }
}

TEST_F(FrameTagConversionTest, OfTwoCoveredFramesTheFirstInWalkOrderTakesTheTag)
{
    DocumentBuilder b;
    const UIDRef back = StandardFrame(b, kBox);
    // Both frames lie within the tolerance, and front is half a point off on each side. Walk order
    // is what picks between them.
    const UIDRef front = StandardFrame(b, Grown(kBox, 0.5, 0.5, 0.5, 0.5));
    const UIDRef tagFrame = TagFrame(b, kBox, u"_QVRTAGGEDTEXT_<BT>pic</BT>");
    TagText(tagFrame, u"pic", "Photo", "A1");
    const UIDList frames = Convert(b.Document());
    // The order is read from the collected list, so the test does not depend on whether the walk
    // goes from back to front. Location gives -1 for a frame that is not listed.
    const int32_t backAt = frames.Location(back.GetUID()), frontAt = frames.Location(front.GetUID());
    ASSERT_GE(backAt, 0);
    ASSERT_GE(frontAt, 0);
    EXPECT_EQ(frames.Location(tagFrame.GetUID()), -1) << "a tag frame is no standard frame";
    const UIDRef first = backAt < frontAt ? back : front, second = backAt < frontAt ? front : back;
    EXPECT_EQ(FrameLinkText(first), "Photo=A1");
    // The tag is used up by its first match, and the second frame keeps its state of no link.
    EXPECT_EQ(FrameLinkText(second), "-");
}

TEST_F(FrameTagConversionTest, APageTagFrameGivesItsPageTheRuleTagAndIsDeleted)
{
    struct Case {
        const char* why;
        std::u16string text;
        std::vector<std::pair<int32_t, std::string>> pageTags;
    };
    // Page numbers in the requests start at 1, while the builder's page index starts at 0. The
    // first case also shows that <BR> has no effect in a page tag frame.
    const Case kCases[] = {
        {"a page rule collection", u"_QVRTAGGEDTEXT_<PR>Page rules</PR><BR>ignored</BR>", {{1, "Page rules"}}},
        {"no <PR>: deleted all the same", u"_QVRTAGGEDTEXT_", {}},
        {"<PR> never closed", u"_QVRTAGGEDTEXT_<PR>Page rules", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        RulesCompanion rules;
        DocumentBuilder b;
        // Has exactly the bounds of the page tag frame, so it would be matched if page tags went
        // through the comparison with standard frames.
        const UIDRef standard = StandardFrame(b, {0, 0, 72, 72});
        const UIDRef pageTag = TagFrame(b, {0, 0, 72, 72}, c.text);
        Convert(b.Document());
        EXPECT_FALSE(pageTag.ExistsInDB());
        EXPECT_TRUE(standard.ExistsInDB());
        // Compares the whole list, so a missing tag, an extra one or a wrong page number each
        // fails.
        EXPECT_EQ(rules.pageTags, c.pageTags);
        EXPECT_TRUE(rules.frameTags.empty()) << "a page tag frame is matched to no frame";
    }
}

TEST_F(FrameTagConversionTest, ATagFrameCoversOnlyFramesOfItsOwnSpread)
{
    DocumentSetup setup;
    // The test relies on the two pages lying on different spreads.
    setup.pageCount = 2;
    DocumentBuilder b(setup);
    const UIDRef first = StandardFrame(b, kBox, 0);
    const UIDRef second = StandardFrame(b, kBox, 1);
    // Sits on the second page with the same spread bounds as both standard frames. If bounds alone
    // were compared, the frame on the first page would be a candidate too.
    const UIDRef tagFrame = TagFrame(b, kBox, u"_QVRTAGGEDTEXT_<BT>pic</BT>", {}, 1);
    TagText(tagFrame, u"pic", "Photo", "A1");
    Convert(b.Document());
    EXPECT_EQ(FrameLinkText(first), "-") << "the same bounds on another spread are another place";
    EXPECT_EQ(FrameLinkText(second), "Photo=A1");
    EXPECT_FALSE(tagFrame.ExistsInDB());
}

TEST_F(FrameTagConversionTest, UnmatchedTagFramesAreReportedOnceAndKept)
{
    DocumentBuilder b;
    StandardFrame(b, kBox);
    std::vector<UIDRef> tagFrames;
    // The left edges are 300, 310 and 320, all far outside kBox, so none of the three can match
    // the only standard frame.
    for (int i = 0; i < 3; ++i)
        tagFrames.push_back(TagFrame(b, {300.0 + 10 * i, 300, 400, 400}, u"_QVRTAGGEDTEXT_<BT>x</BT>"));
    // One alert carries the total of 3; an alert for each frame would break the expected count of
    // 1.
    UI().ExpectAlert("This document contains 3 QVR Tag frame(s) with no corresponding standard frame.", 1);
    int32_t unmatched = 0;
    Convert(b.Document(), &unmatched);
    EXPECT_EQ(unmatched, 3);
    for (const UIDRef& frame : tagFrames) EXPECT_TRUE(frame.ExistsInDB());
}

}  // namespace

}  // namespace FrameTagConversionTestFile
