// The visitor commands: one item and what it holds offered to a pair of visitors in the commands' order, and the
// two document commands (link information removed, placeholders rewritten) as one undoable step each over every
// story and page item, master pages included, with the page rule tags cleared by the removal.
#include "main/merge/ItemVisitorCommands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/bus/ModuleRequest.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextOnPathUtils.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/merge/FrameCallback.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/StoryCallback.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "common/bus/ModuleRoutes.h"

namespace ItemVisitorCommandsTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Visitors that only write down what they were offered: "F<uid>" for an item, "S<uid>" for a story.
struct Trace {
    // Both visitors append to this one string, so it records how frames and stories interleave and
    // not just the order within each kind.
    std::string text;
};
// BeginItem gets no argument, so the item is read from the base class's fCurrentItem, which has to
// be set before the call.
class TraceFrames : public ORVSFrameCallback {
public:
    // Only a reference is kept, so the Trace must outlive the visitor.
    explicit TraceFrames(Trace& trace) : fTrace(trace) {}
    int16_t BeginItem() override
    {
        fTrace.text += "F" + std::to_string(fCurrentItem.GetUID()) + " ";
        return 0;
    }

private:
    Trace& fTrace;
};
class TraceStories : public ORVSStoryCallback {
public:
    explicit TraceStories(Trace& trace) : fTrace(trace) {}
    // The story arrives as an argument here, unlike the frame visitor's item. The two integer
    // references are left as they came, and the 0 returned lets the walk go on to the next object.
    int16_t BeginStory(const UIDRef& story, int32_t&, int32_t&) override
    {
        fTrace.text += "S" + std::to_string(story.GetUID()) + " ";
        return 0;
    }

private:
    Trace& fTrace;
};

// The link helpers used here take no product mode. They work in the mode held in the merge
// preferences state, so a test that switches it must switch it back before it tags or reads merge
// links again.
class ItemVisitorCommandsTest : public MainDocumentTest {
protected:
    // Makes the frame first, then the story, then threads the story into the frame; the story
    // comes back through the last parameter. The checks are EXPECT because ASSERT can only be used
    // in a function returning void.
    static UIDRef TextFrameWithStory(DocumentBuilder& b, UIDRef page, PMRect bounds, const char* text, UIDRef& story)
    {
        const UIDRef frame = b.Frame(page, bounds, FrameType::kTextFrame);
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        return frame;
    }
    // A failed ASSERT here ends only this helper; the calling test goes on.
    static void LinkFrame(const UIDRef& frame, const std::string& name, const std::string& key)
    {
        const VariableLinkInfo info = MakeTextLink(name, key);
        ASSERT_EQ(SetFrameLinkInfo(frame, &info), 0);
    }
    // The newest step is the last name in the list. With nothing to undo the result is an empty
    // string, so a comparison fails instead of reading an empty vector.
    std::string LastUndoName() const
    {
        const std::vector<PMString> names = Processor()->GetUndoNames();
        return names.empty() ? "" : names.back().GetUTF8String();
    }
    static std::string U(const UIDRef& ref) { return std::to_string(ref.GetUID()); }
};

TEST_F(ItemVisitorCommandsTest, AnItemAndWhatItHoldsAreOfferedChildrenLastToFirst)
{
    DocumentBuilder b;
    UIDRef first, second;
    const UIDRef one = TextFrameWithStory(b, b.Page(0), {0, 0, 100, 100}, "one", first);
    const UIDRef two = TextFrameWithStory(b, b.Page(0), {0, 200, 100, 300}, "two", second);
    const UIDRef path = b.Frame(b.Page(0), {200, 0, 300, 100});
    UIDRef pathStory;
    ASSERT_EQ(TextOnPathUtils::NewTextOnPath(path, &pathStory), kSuccess);
    // The order of this list is the child order. The walk takes it backwards: path, then two, then
    // one.
    const UIDRef group = b.Group({one, two, path});

    Trace trace;
    TraceFrames frames(trace);
    TraceStories stories(trace);
    EXPECT_EQ(VisitPageItemWithVisitors(group, &frames, &stories), 0);
    // The group itself gets no visitor; the path's text goes before the spline itself; a text frame's spline goes
    // to the frame visitor and its column holder's story to the story visitor.
    EXPECT_EQ(trace.text, "S" + U(pathStory) + " F" + U(path) + " F" + U(two) + " S" + U(second) + " F" + U(one) +
                              " S" + U(first) + " ");

    // A story threaded through two frames of the item is offered once.
    DocumentBuilder c;
    const UIDRef left = c.Frame(c.Page(0), {0, 0, 100, 100}, FrameType::kTextFrame);
    const UIDRef right = c.Frame(c.Page(0), {0, 200, 100, 300}, FrameType::kTextFrame);
    UIDRef threaded;
    ASSERT_EQ(TextCmdUtils::NewStory(c.Document(), PMString("long text"), &threaded), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(threaded, {left.GetUID(), right.GetUID()}), kSuccess);
    // The same two visitors are used again and still write into this trace, so the first
    // document's entries have to go.
    trace.text.clear();
    EXPECT_EQ(VisitPageItemWithVisitors(c.Group({left, right}), &frames, &stories), 0);
    // The story comes right after the right frame, because that frame is met first when going
    // backwards. The left frame then adds only its own entry.
    EXPECT_EQ(trace.text, "F" + U(right) + " S" + U(threaded) + " F" + U(left) + " ");
}

TEST_F(ItemVisitorCommandsTest, RemovingTheLinkInformationLeavesNoLinkInTheDocumentInOneUndoableStep)
{
    DocumentBuilder b;
    UIDRef story, masterStory;
    const UIDRef frame = TextFrameWithStory(b, b.Page(0), {0, 0, 100, 300}, "Dear name, hello", story);
    const UIDRef picture = b.Frame(b.Page(0), {200, 0, 300, 100});
    const UIDRef masterFrame = TextFrameWithStory(b, b.MasterPage(0, 0), {0, 0, 50, 300}, "page key", masterStory);
    UIDRef orphan;  // a story that no frame shows is still the document's
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("lost link"), &orphan), kSuccess);
    // Positions count from 0: in "Dear name, hello" the run at 5 with length 4 is "name", and the
    // run at 11 with length 5 is "hello".
    TagLinkRun(story, 5, 4, MakeTextLink("name", "1"));
    TagLinkRun(story, 11, 5, MakeTextLink("greeting", "1"));
    TagLinkRun(masterStory, 5, 3, MakeTextLink("key", "2"));
    TagLinkRun(orphan, 0, 4, MakeTextLink("lost", "1"));
    LinkFrame(frame, "box", "1");
    LinkFrame(picture, "photo", "1");
    LinkFrame(masterFrame, "stamp", "3");
    // The next two links are stored for the pricing mode. The picture then carries a link of each
    // mode, and the orphan story has a merge run at 0 to 3 and a pricing run at 5 to 8.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    TagLinkRun(orphan, 5, 4, MakeTextLink("price", "1"));
    LinkFrame(picture, "priced", "1");
    GetMergePrefsState().productMode = ProductMode::kMerge;

    // The rules companion clears each page's rule tag.
    int32_t pageClears = 0;
    // Takes the place of the rules module on the bus, so the page clearing request can be counted
    // without that module. The handler sets status to 0 to report success to the command.
    BusDouble rules(kRulesModuleInterface);
    rules.OnSelector(SelectorNumber(RulesSelector::kClearPageRuleTag), [&](ModuleRequestBlock& block) {
        ++pageClears;
        block.status = 0;
    });

    const LinkInfoRemoval removal = RemoveDocumentLinkInfo(ProductMode::kMerge, b.Document());
    EXPECT_TRUE(removal.completed);
    EXPECT_EQ(removal.status, 0);
    // Two runs in the story, one on the master page and one in the orphan story. The orphan's
    // pricing run is not counted.
    EXPECT_EQ(removal.textLinks, 4);
    // The frame, the picture and the master frame. The picture counts once, for its merge link,
    // although it also has a pricing link.
    EXPECT_EQ(removal.items, 3);
    EXPECT_EQ(removal.itemFailures, 0);
    EXPECT_EQ(pageClears, 1) << "one page in the document";
    EXPECT_EQ(LastUndoName(), "Remove Link Information");

    for (const UIDRef& item : {frame, picture, masterFrame}) EXPECT_EQ(FrameLinkText(item), "-");
    // Each position lies inside a run tagged above, for example 12 in the run from 11 to 15. "-"
    // is how the readers show that there is no link.
    for (const auto& [s, position] : {std::pair{story, 5}, {story, 12}, {masterStory, 6}, {orphan, 1}})
        EXPECT_EQ(TextLinkText(s, position), "-");
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // Only the links go, not the words they marked. The closing return is the story's own end
    // character and was not in the text passed in.
    EXPECT_EQ(model->GetAllText().GetUTF8String(), "Dear name, hello\r");
    const std::string dump = Dump(b.Document());
    // The pricing links are still in the document at this point, so the string has to be absent
    // from the dump even with them there.
    EXPECT_EQ(dump.find("AQMp"), std::string::npos) << dump;
    GetMergePrefsState().productMode = ProductMode::kPricing;
    EXPECT_EQ(TextLinkText(orphan, 6), "price=1") << "the other mode's links stay";
    EXPECT_EQ(FrameLinkText(picture), "priced=1");
    // Back to merge mode before the undo, since the checks after it read the merge links.
    GetMergePrefsState().productMode = ProductMode::kMerge;

    // One step: undone, every link is back.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    // One Undo has to bring back text links and frame links alike, on the page, on the master page
    // and in the orphan story. Had the removal run as separate steps, only the last of them would
    // return.
    EXPECT_EQ(TextLinkText(story, 5), "name=1");
    EXPECT_EQ(TextLinkText(orphan, 1), "lost=1");
    EXPECT_EQ(FrameLinkText(picture), "photo=1");
    EXPECT_EQ(FrameLinkText(masterFrame), "stamp=3");
}

// With no link found there is nothing to remove, yet the request to the rules module must still go
// out once for the document's single page.
TEST_F(ItemVisitorCommandsTest, ADocumentWithoutLinksStillHasItsPageRuleTagsCleared)
{
    DocumentBuilder b;
    b.Frame(b.Page(0), {0, 0, 100, 100});
    int32_t pageClears = 0;
    BusDouble rules(kRulesModuleInterface);
    rules.OnSelector(SelectorNumber(RulesSelector::kClearPageRuleTag), [&](ModuleRequestBlock& block) {
        ++pageClears;
        block.status = 0;
    });
    const LinkInfoRemoval removal = RemoveDocumentLinkInfo(ProductMode::kMerge, b.Document());
    EXPECT_TRUE(removal.completed);
    EXPECT_EQ(removal.textLinks + removal.items, 0);
    EXPECT_EQ(pageClears, 1);
}

TEST_F(ItemVisitorCommandsTest, SearchAndReplaceRewritesTheWholeDocumentInOneUndoableStep)
{
    DocumentBuilder b;
    UIDRef story, masterStory;
    const UIDRef frame = TextFrameWithStory(b, b.Page(0), {0, 0, 100, 300}, "Dear name, hello", story);
    TextFrameWithStory(b, b.MasterPage(0, 0), {0, 0, 50, 300}, "page name", masterStory);
    TagLinkRun(story, 5, 4, MakeTextLink("name", "1"));
    TagLinkRun(story, 11, 5, MakeTextLink("greeting", "1"));
    // Spelled with a capital, while the search text is "name". Its rewrite below shows that the
    // match ignores case.
    TagLinkRun(masterStory, 5, 4, MakeTextLink("Name", "2"));
    LinkFrame(frame, "name", "1");

    // This is a reference into the live preferences, which is where the command gets its settings;
    // they are not passed to it. Only the link name criterion is switched on.
    PlaceholderSearchReplaceSettings& s = GetMergePrefs().placeholderSearchReplace;
    s.variableLinkName.enabled = 1;
    // The texts are length-prefixed: byte 0 holds the count and the characters follow without a
    // terminator. The count must agree with the memcpy below it, here 4 for "name" and 8 for
    // "fullname".
    s.variableLinkName.matchText[0] = 4;
    std::memcpy(s.variableLinkName.matchText + 1, "name", 4);
    s.variableLinkNameReplacement[0] = 8;
    std::memcpy(s.variableLinkNameReplacement + 1, "fullname", 8);

    const PlaceholderRewrite rewrite = SearchReplacePlaceholders(ProductMode::kMerge, b.Document());
    EXPECT_TRUE(rewrite.completed);
    // "name" in the story and "Name" on the master page; "greeting" does not match and keeps its
    // name.
    EXPECT_EQ(rewrite.text.rewritten, 2);
    EXPECT_EQ(rewrite.items.rewritten, 1);
    EXPECT_EQ(LastUndoName(), "Search and Replace Placeholders");
    EXPECT_EQ(TextLinkText(story, 5), "fullname=1");
    EXPECT_EQ(TextLinkText(story, 12), "greeting=1");
    // Only the name is replaced. The key stays 2, so this link remains distinct from the page's
    // link with key 1.
    EXPECT_EQ(TextLinkText(masterStory, 6), "fullname=2");
    EXPECT_EQ(FrameLinkText(frame), "fullname=1");

    // Text and frame rewrites belong to the same step, so one Undo restores both.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(TextLinkText(story, 5), "name=1");
    EXPECT_EQ(FrameLinkText(frame), "name=1");
}

}  // namespace

}  // namespace ItemVisitorCommandsTestFile
