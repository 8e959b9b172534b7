// The link operations on one page item: the key change over groups, text frames and their stories, threaded
// frames and the items anchored in a story (each link once, counted once, by mode), the variable-content check
// with its visitors and marks, the item-mark tests, and the requests that put links on frames and take them off.
#include "main/merge/PageItemLinkOps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "common/bus/ModuleRequest.h"
#include "common/foundation/PStringUtils.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/PlaceTestFiles.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextOnPathUtils.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/PlaceFileIntoFrame.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/CompanionRequests.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/FrameCallback.h"
#include "main/merge/KeyChangeVisitors.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/StoryCallback.h"
#include "main/merge/TagText.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/ScriptingRequests.h"

namespace PageItemLinkOpsTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Reads the length from the first byte and takes that many bytes after it, so no terminator is
// needed and a zero byte inside the text would be kept.
std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// The length is held in one byte, so the text may be at most 255 bytes long, and the slot needs
// room for one byte more than the text. No terminator is written.
void PutP(uint8_t* slot, const std::string& text)
{
    slot[0] = static_cast<uint8_t>(text.size());
    std::memcpy(slot + 1, text.data(), text.size());
}

// A length-prefixed key.
struct Key {
    // One length byte and up to 255 characters. The zero fill makes an unused key read as an empty
    // one.
    uint8_t bytes[256] = {};
    explicit Key(const std::string& text) { PutP(bytes, text); }
};

VariableLinkInfo Link(const std::string& name, const std::string& key) { return MakeTextLink(name, key); }

class PageItemLinkOpsTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so anything added below
        // must not run after such a failure.
        if (HasFatalFailure()) return;
    }

    // Makes a story and threads it through the frames in the order given. An empty list leaves the
    // story without a frame.
    static UIDRef StoryOf(DocumentBuilder& b, const char* text, std::vector<UID> frames)
    {
        UIDRef story;
        // EXPECT and not ASSERT, because ASSERT contains a plain return, which does not compile in
        // a function that returns a value.
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &story), kSuccess);
        if (!frames.empty()) {
            EXPECT_EQ(TextCmdUtils::ThreadFrames(story, frames), kSuccess);
        }
        return story;
    }
    // The ASSERT ends this helper only. The calling test goes on and then fails on the link text
    // it reads later.
    static void LinkFrame(const UIDRef& frame, const std::string& name, const std::string& key)
    {
        const VariableLinkInfo info = MakeTextLink(name, key);
        ASSERT_EQ(SetFrameLinkInfo(frame, &info), 0);
    }
    // Gives the link as "name=key", or "-" for a frame without one. The expected strings in the
    // tests are written in this form.
    static std::string FrameLink(const UIDRef& frame) { return FrameLinkText(frame); }
    static std::string TextLink(const UIDRef& story, int32_t position) { return TextLinkText(story, position); }
};

TEST_F(PageItemLinkOpsTest, TheModeChoosesWhatAGroupOfATextAndAPictureFrameHasChanged)
{
    struct Case {
        const char* why;
        int16_t mode;
        int32_t changed;
        const char* textFrame;
        const char* textLinks;  // the two text links
        const char* picture;
    };
    // The group holds four merge links: the text frame's own T, the text links a and b, and the
    // picture's P. Leaving out the picture gives 3, and graphic frames alone give 1, since the
    // text frame's own link T is then passed over as well.
    const Case kCases[] = {
        {"every link", kChangeKeysAllLinks, 4, "T=K", "a=K b=K", "P=K"},
        {"every item, as every link", kChangeKeysAllItems, 4, "T=K", "a=K b=K", "P=K"},
        {"text frames: the picture frame is not offered", kChangeKeysTextFrameLinks, 3, "T=K", "a=K b=K", "P=1"},
        {"graphic frames only: no story is visited", kChangeKeysGraphicFrames, 1, "T=1", "a=1 b=2", "P=K"},
        {"another mode does nothing", 7, 0, "T=1", "a=1 b=2", "P=1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The key change alters the document, so each row builds its own and starts again from the
        // keys 1 and 2.
        DocumentBuilder b;
        const UIDRef text = b.Frame(b.Page(0), {0, 0, 200, 100}, FrameType::kTextFrame);
        const UIDRef picture = b.Frame(b.Page(0), {0, 200, 100, 300});
        //                                    0123456789012345678
        const UIDRef story = StoryOf(b, "one two three four", {text.GetUID()});
        // Position and length: 0 and 3 cover "one", 8 and 5 cover "three", and further down 14 and
        // 4 cover "four".
        TagLinkRun(story, 0, 3, Link("a", "1"));
        TagLinkRun(story, 8, 5, Link("b", "2"));
        // A tag of the other product mode is nobody's business here.
        VariableLinkInfo other = Link("o", "9");
        // TagLinkRun takes no product mode as an argument, so the mode in the prefs is switched
        // around the call. It has to go back to kMerge before the frame links are set and the text
        // links are read.
        GetMergePrefsState().productMode = ProductMode::kPricing;
        TagLinkRun(story, 14, 4, other);
        GetMergePrefsState().productMode = ProductMode::kMerge;
        LinkFrame(text, "T", "1");
        LinkFrame(picture, "P", "1");
        // Only the group is handed to the key change, so both frames have to be reached through
        // it.
        const UIDRef group = b.Group({text, picture});

        const Key key("K");
        int32_t changed = 0;
        EXPECT_EQ(ChangeKeysInPageItem(ProductMode::kMerge, group, key.bytes, c.mode, &changed), 0);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(FrameLink(text), c.textFrame);
        // Position 0 lies in "one" and position 9 in "three", so each lookup falls inside a tagged
        // run.
        EXPECT_EQ(TextLink(story, 0) + " " + TextLink(story, 9), c.textLinks);
        EXPECT_EQ(FrameLink(picture), c.picture);
        // The text link is looked up under the current mode, so the pricing link at 14 to 17 can
        // be read only after this switch. It must still have its old key in each row, even where
        // every merge link changed.
        GetMergePrefsState().productMode = ProductMode::kPricing;
        EXPECT_EQ(TextLink(story, 15), "o=9");
        GetMergePrefsState().productMode = ProductMode::kMerge;
    }
}

TEST_F(PageItemLinkOpsTest, TextOnAPathHasItsLinksChangedInTheTextModes)
{
    struct Case {
        const char* why;
        int16_t mode;
        int32_t changed;
        const char* pathLink;
    };
    // The line has no link of its own, so the count is 1 where its story is visited and 0 where it
    // is not.
    const Case kCases[] = {
        {"every link", kChangeKeysAllLinks, 1, "p=K"},
        {"every item", kChangeKeysAllItems, 1, "p=K"},
        {"text links", kChangeKeysTextFrameLinks, 1, "p=K"},
        {"graphic frames only", kChangeKeysGraphicFrames, 0, "p=3"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef line = b.Frame(b.Page(0), {0, 0, 300, 0}, FrameType::kPath);
        UIDRef story;
        ASSERT_EQ(TextOnPathUtils::NewTextOnPath(line, &story), kSuccess);
        ASSERT_EQ(TextCmdUtils::InsertText(story, 0, PMString("on the path")), kSuccess);
        // In "on the path" the word "path" starts at 7 and is 4 long, and position 8, read below,
        // lies inside it.
        TagLinkRun(story, 7, 4, Link("p", "3"));
        const Key key("K");
        int32_t changed = 0;
        EXPECT_EQ(ChangeKeysInPageItem(ProductMode::kMerge, line, key.bytes, c.mode, &changed), 0);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(TextLink(story, 8), c.pathLink);
    }
}

TEST_F(PageItemLinkOpsTest, ThreadedFramesAndAnchoredItemsHaveEachLinkChangedAndCountedOnce)
{
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), {0, 0, 100, 40}, FrameType::kTextFrame);
    const UIDRef second = b.Frame(b.Page(0), {0, 100, 100, 140}, FrameType::kTextFrame);
    //                                  01234567890
    const UIDRef story = StoryOf(b, "alpha beta", {first.GetUID(), second.GetUID()});
    // One link whose text changes format halfway: two attribute runs, one tag, one link.
    TagLinkRun(story, 0, 5, Link("a", "1"));
    // The mode is switched so that the next tag lies beside link a as a tag of the other mode and
    // does not take its place.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    // The tag on position 2 cuts the five characters of "alpha" into the runs 0 to 1, 2, and 3 to
    // 4. A change that counted run by run would count link a three times.
    TagLinkRun(story, 2, 1, Link("x", "5"));  // splits the link's attribute runs
    GetMergePrefsState().productMode = ProductMode::kMerge;
    TagLinkRun(story, 6, 4, Link("b", "1"));
    // Anchored in the story: a picture frame with a link, and a text frame whose own story has one.
    const UIDRef anchoredPicture = b.Frame(b.Page(0), {300, 0, 400, 100});
    LinkFrame(anchoredPicture, "P", "1");
    const UIDRef anchoredText = b.Frame(b.Page(0), {300, 200, 400, 300}, FrameType::kTextFrame);
    const UIDRef inner = StoryOf(b, "inner", {anchoredText.GetUID()});
    TagLinkRun(inner, 0, 5, Link("i", "1"));
    // The text fills positions 0 to 9, so the first anchor goes in at its end and the second
    // directly behind it, at 11. Anchoring at the end leaves the positions of links a and b as
    // they were.
    ASSERT_EQ(TextCmdUtils::AnchorItem(story, 10, anchoredPicture.GetUID()), kSuccess);
    ASSERT_EQ(TextCmdUtils::AnchorItem(story, 11, anchoredText.GetUID()), kSuccess);
    // Both frames of one thread are in the group, so the walk meets the same story twice. The
    // count of 4 below holds only if the second meeting adds nothing.
    const UIDRef group = b.Group({first, second});

    const Key key("77");
    int32_t changed = 0;
    EXPECT_EQ(ChangeKeysInPageItem(ProductMode::kMerge, group, key.bytes, kChangeKeysAllLinks, &changed), 0);
    EXPECT_EQ(TextLink(story, 0), "a=77");
    EXPECT_EQ(TextLink(story, 7), "b=77");
    EXPECT_EQ(FrameLink(anchoredPicture), "P=77");
    EXPECT_EQ(TextLink(inner, 0), "i=77");
    EXPECT_EQ(changed, 4) << "two text links, the anchored picture's link and the anchored story's link, once each";

    // The second frame of the thread alone reaches the whole story, and a text frame of its own through the
    // text-frame entry; a picture frame is no text frame there.
    ChangeKeysParams params;
    PutP(params.key, "8");
    // The counter is reached through this pointer, so the test sets the variable to 0 before each
    // call. The number read afterwards then belongs to that call, whether the callee adds to it or
    // sets it.
    params.changed = &changed;
    changed = 0;
    EXPECT_EQ(ChangeKeysInTextFrame(ProductMode::kMerge, second, params), 0);
    EXPECT_EQ(TextLink(story, 0), "a=8");
    EXPECT_EQ(TextLink(story, 7), "b=8");
    // The same four links as before: a and b in the story, and the two that hang on its anchored
    // items. Starting from the second frame loses none of them.
    EXPECT_EQ(changed, 4);
    // Without this reset the 4 of the call before would remain, and the check for an untouched
    // picture frame would fail.
    changed = 0;
    EXPECT_EQ(ChangeKeysInTextFrame(ProductMode::kMerge, anchoredPicture, params), 0);
    EXPECT_EQ(changed, 0);

    // Without a counter the keys change all the same.
    const Key again("9");
    EXPECT_EQ(ChangeKeysInPageItem(ProductMode::kMerge, first, again.bytes, kChangeKeysAllLinks, nullptr), 0);
    EXPECT_EQ(TextLink(story, 0), "a=9");
    EXPECT_EQ(FrameLink(anchoredPicture), "P=9");
}

TEST_F(PageItemLinkOpsTest, AKeyLongerThanALinkKeyIsCutToIt)
{
    DocumentBuilder b;
    const UIDRef picture = b.Frame(b.Page(0), {0, 0, 100, 100});
    LinkFrame(picture, "P", "1");
    // Key can hold all 80 characters, so the cut has to happen when the link is stored. The test
    // shows something only while kLinkKeyCapacity is below 80. The cut is no error: the status
    // stays 0.
    const std::string longKey(80, 'k');
    const Key key(longKey);
    EXPECT_EQ(ChangeKeysInPageItem(ProductMode::kMerge, picture, key.bytes, kChangeKeysAllLinks, nullptr), 0);
    EXPECT_EQ(FrameLink(picture), "P=" + std::string(kLinkKeyCapacity, 'k'));
}

// The scripting plug-in and the rules companion on the bus, each with the one tag a frame carries: a script tag
// of the name given (none when empty) and a rule tag of the activity word given (none when -1), and what the
// key change stores back.
class TagCompanions {
public:
    // The handlers capture this object and read its public fields at the time of each request. A
    // test can therefore change a field between two calls, but the object must stay where it was
    // built.
    TagCompanions() : fScripting(kScriptingModuleInterface), fRules(kRulesModuleInterface)
    {
        fScripting.OnSelector(SelectorNumber(ScriptingSelector::kGetItemScriptName), [this](ModuleRequestBlock& block) {
            // Returning with the status untouched is how this double says that the item has no
            // script tag.
            if (scriptName.empty()) return;
            CStringToPString(DecodeGetItemScriptNameRequest(block.argumentArea).name, scriptName.c_str());
            block.status = 0;
        });
        fScripting.OnSelector(SelectorNumber(ScriptingSelector::kSetItemScriptName), [this](ModuleRequestBlock& block) {
            storedScriptName = Text(DecodeSetItemScriptNameRequest(block.argumentArea).name);
            block.status = 0;
        });
        fRules.OnSelector(SelectorNumber(RulesSelector::kGetFrameRuleTag), [this](ModuleRequestBlock& block) {
            // The same way of saying "no tag" as for the script name, with -1 as the sign because
            // 0 is an activity a real tag can have.
            if (ruleActivity == -1) return;
            auto* tag = FrameRuleTagRequest::Decode(block.replyArea, block.argumentArea).tag;
            CStringToPString(tag->setText, "old");
            // Two statuses meet here: tag->status is the activity word of the rule tag, while
            // block.status tells the caller that the request was answered.
            tag->status = ruleActivity;
            block.status = 0;
        });
        fRules.OnSelector(SelectorNumber(RulesSelector::kSetFrameRuleTag), [this](ModuleRequestBlock& block) {
            const auto* tag = FrameRuleTagRequest::Decode(block.replyArea, block.argumentArea).tag;
            // The name is noted before the outcome is chosen, so a store that fails still shows
            // what was sent. The last row of the table below relies on this.
            storedSetText = Text(tag->setText);
            block.status = ruleStoreFails ? -1 : 0;
        });
    }
    std::string scriptName;
    int32_t ruleActivity = -1;
    bool ruleStoreFails = false;
    // The dash stands for "nothing was stored", which an empty string could not tell apart from
    // storing an empty name.
    std::string storedScriptName = "-";
    std::string storedSetText = "-";

private:
    // The doubles are declared after the fields their handlers use, so they are destroyed before
    // them and no handler can outlive its strings.
    BusDouble fScripting;
    BusDouble fRules;
};

TEST_F(PageItemLinkOpsTest, AFramesScriptAndRuleTagsTakeTheKey)
{
    struct Case {
        const char* why;
        std::string scriptName;
        int32_t ruleActivity;
        bool ruleStoreFails;
        const char* storedScript;
        const char* storedSetText;
        int16_t status;  // what the change answers
    };
    // With the key 42, "seq-17" keeps its first four characters and becomes "seq-42". "SEQX9"
    // fails on its fourth character and "SEQ" has none. For rule tags the activity 0 counts and 1
    // does not, and a failed store comes back as the result of the whole key change.
    const Case kCases[] = {
        {"a SEQ- script tag takes the key behind its prefix, which keeps its case", "seq-17", -1, false, "seq-42", "-", 0},
        {"another script tag is left alone", "SEQX9", -1, false, "-", "-", 0},
        {"so is one of three characters", "SEQ", -1, false, "-", "-", 0},
        {"a rule tag that counts gets the key as its set name", "", 0, false, "-", "42", 0},
        {"one that does not count keeps it", "", 1, false, "-", "-", 0},
        {"a rule tag that cannot be stored again", "", 0, true, "-", "42", kRuleTagStoreFailed},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // New doubles for each row, so that both stored names are back at "-" and nothing is
        // carried over from the row before.
        TagCompanions companions;
        companions.scriptName = c.scriptName;
        companions.ruleActivity = c.ruleActivity;
        companions.ruleStoreFails = c.ruleStoreFails;
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {0, 0, 50, 50});  // no link of its own
        const Key key("42");
        int32_t changed = 0;
        EXPECT_EQ(ChangeKeysInPageItem(ProductMode::kMerge, frame, key.bytes, kChangeKeysAllLinks, &changed), c.status);
        EXPECT_EQ(companions.storedScriptName, c.storedScript);
        EXPECT_EQ(companions.storedSetText, c.storedSetText);
        EXPECT_EQ(changed, 0) << "only links are counted";
        EXPECT_EQ(FrameLink(frame), "-") << "a frame without a link gets none";
    }

    // With the rules companion there, the tests of a frame's rule tag and of a group's script tags answer.
    TagCompanions companions;
    // From here one document serves all the checks, and only the companions' answers change
    // between them. The first check runs with the activity at -1, so no rule tag exists at all.
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 50, 50});
    const UIDRef text = b.Frame(b.Page(0), {100, 0, 150, 50}, FrameType::kTextFrame);
    const UIDRef group = b.Group({frame, text});
    EXPECT_FALSE(HasActiveFrameRuleTag(frame));
    companions.ruleActivity = 0;
    EXPECT_TRUE(HasActiveFrameRuleTag(frame));
    // Another value than 0, this time 2: the tag is there but is not active, as with 1 in the
    // table above.
    companions.ruleActivity = 2;
    EXPECT_FALSE(HasActiveFrameRuleTag(frame));
    EXPECT_FALSE(GroupHasScriptTaggedItem(group));
    // The name has no SEQ- prefix, and the group still counts as script-tagged. The prefix matters
    // for the key change, not for this test.
    companions.scriptName = "run";
    EXPECT_TRUE(GroupHasScriptTaggedItem(group)) << "the text frame's column is asked for";
    EXPECT_FALSE(GroupHasScriptTaggedItem(frame)) << "not a group";
}

// The link-checking visitors' part as the check sees it: the frame visitor finds frames with a link, the story
// visitor stories with a data tag of the mode.
class FindFrameLink : public ORVSFrameCallback {
public:
    explicit FindFrameLink(int16_t* found) : fFound(found) {}
    std::vector<UID> offered;
    int16_t BeginItem() override
    {
        offered.push_back(fCurrentItem.GetUID());
        return 1;
    }
    // A null pointer leaves the flag alone. The flag is set here but not cleared, so the owner has
    // to zero it before a check.
    int16_t AcceptData(const char* data) override
    {
        if (data) *fFound = 1;
        return 0;
    }

private:
    int16_t* fFound;
};
class FindTextLink : public ORVSStoryCallback {
public:
    explicit FindTextLink(int16_t* found) : fFound(found) {}
    // Both arguments are ignored, so whatever run arrives here counts as found. Sorting out other
    // tags and the other product mode has to happen before this call.
    int16_t IsLinkRun(const UIDRef&, const DataTagAttribute&) override
    {
        *fFound = 1;
        return 0;
    }

private:
    int16_t* fFound;
};

TEST_F(PageItemLinkOpsTest, VariableContentIsFoundInFramesStoriesThreadsAndMarks)
{
    // The rows below share this one document, so the check must leave it as it was or later rows
    // would start from something else.
    DocumentBuilder b;
    const UIDRef plain = b.Frame(b.Page(0), {0, 0, 50, 50});
    const UIDRef linked = b.Frame(b.Page(0), {0, 60, 50, 110});
    LinkFrame(linked, "P", "1");
    const UIDRef loose = b.Frame(b.Page(0), {0, 120, 50, 170});
    const UIDRef group = b.Group({plain, linked});
    // It gets a frame of its own because "plain" already belongs to the first group.
    const UIDRef plainGroup = b.Group({loose});
    const UIDRef first = b.Frame(b.Page(0), {100, 0, 200, 40}, FrameType::kTextFrame);
    const UIDRef second = b.Frame(b.Page(0), {100, 100, 200, 140}, FrameType::kTextFrame);
    const UIDRef story = StoryOf(b, "text here", {first.GetUID(), second.GetUID()});
    TagLinkRun(story, 5, 4, Link("t", "1"));
    const UIDRef marked = b.Frame(b.Page(0), {300, 0, 350, 50});
    // This call answers 1 for success, unlike the link calls, which answer 0. The entry holds four
    // zero bytes and the item still counts as marked, so it is the presence of the entry that
    // matters.
    ASSERT_EQ(SetFrameTagDataEntry(marked, kMainPageItemKind, FrameTagKey("rozH"), Block(std::string(4, '\0')), 4, ProductMode::kMerge), 1);
    const UIDRef thread2 = b.Frame(b.Page(0), {400, 0, 500, 40}, FrameType::kTextFrame);
    const UIDRef thread3 = b.Frame(b.Page(0), {400, 100, 500, 140}, FrameType::kTextFrame);
    StoryOf(b, "no links", {thread2.GetUID(), thread3.GetUID()});
    LinkFrame(thread2, "F", "1");  // the first frame of the thread carries a frame link
    const UIDRef linkedPath = b.Frame(b.Page(0), {0, 300, 300, 300}, FrameType::kPath);
    const UIDRef plainPath = b.Frame(b.Page(0), {0, 400, 300, 400}, FrameType::kPath);
    for (const UIDRef& line : {linkedPath, plainPath}) {
        UIDRef pathStory;
        ASSERT_EQ(TextOnPathUtils::NewTextOnPath(line, &pathStory), kSuccess);
        ASSERT_EQ(TextCmdUtils::InsertText(pathStory, 0, PMString("along")), kSuccess);
        if (line == linkedPath) TagLinkRun(pathStory, 0, 5, Link("l", "1"));
    }

    struct Case {
        const char* why;
        UIDRef item;
        int16_t ignoreMarks;
        int16_t want;
    };
    // The marked frame appears twice, with the marks read and with them ignored, which shows that
    // the mark alone makes it variable. The thread of thread3 has no text link, so its 1 has to
    // come from the frame link on thread2. An empty reference gives 0 and not an error.
    const Case kCases[] = {
        {"a frame without anything", plain, 0, 0},
        {"a linked frame", linked, 0, 1},
        {"a group with a linked frame", group, 0, 1},
        {"a group without one", plainGroup, 0, 0},
        {"the second frame of a thread whose story has a link", second, 0, 1},
        {"marked as variable", marked, 0, 1},
        {"marked, marks ignored", marked, 1, 0},
        {"the last frame of a thread whose first frame is linked", thread3, 0, 1},
        {"a link in the text on a path", linkedPath, 0, 1},
        {"text on a path without a link", plainPath, 0, 0},
        {"no item", UIDRef(), 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Both visitors and the check share this one flag. It is made anew for each row because a
        // visitor that finds nothing leaves the old value standing.
        int16_t found = 0;
        FindFrameLink frames(&found);
        FindTextLink stories(&found);
        EXPECT_EQ(CheckItemForVariableContent(c.item, &frames, &stories, &found, c.ignoreMarks), c.want);
    }
}

TEST_F(PageItemLinkOpsTest, AGraphicFramePlacedWithAVariablePicturesNameIsVariableContent)
{
    struct Case {
        const char* why;
        const char* file;
        int16_t ignoreMarks;
        int16_t want;
    };
    // The start of the file name is compared without regard to case: three letters for "ddg",
    // eight for "markbird". "dd.png" fails on its third character and "markbir.png" on its eighth,
    // which is a dot in both.
    const Case kCases[] = {
        {"begins with DDG, in either case", "dDg_chart.png", 0, 1},
        {"the letters D, D alone are not enough", "dd.png", 0, 0},
        {"begins with markbird", "MarkBird-7.png", 0, 1},
        {"seven letters of it are not", "markbir.png", 0, 0},
        {"the name counts, not the folder", "ddg/plain.png", 0, 0},
        {"a mark, so not when marks are ignored", "ddg_chart.png", 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {0, 0, 100, 100});
        const std::string path = PathOf(c.file);
        // One row has a folder in its name, so the folder has to exist before the picture is
        // written. A folder that is already there is no error.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        PlaceTestFiles::WritePNG(path, 10, 10);
        PlaceFileArguments args;
        // A UID has meaning only within its database, so the two are handed over together.
        args.database = b.DB();
        args.file = path;
        args.frame = frame.GetUID();
        ASSERT_EQ(PlaceFileIntoFrame(args), kPlaceResultDone);
        int16_t found = 0;
        FindFrameLink frames(&found);
        FindTextLink stories(&found);
        // The frame has no link, so the visitors leave the flag at 0 and an answer of 1 can come
        // only from the name of the placed file.
        EXPECT_EQ(CheckItemForVariableContent(frame, &frames, &stories, &found, c.ignoreMarks), c.want);
    }
}

TEST_F(PageItemLinkOpsTest, ItemMarksAreReadByTheirEntries)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 50, 50});
    EXPECT_EQ(IsPassThruImage(frame), 0);
    EXPECT_EQ(ItemHasVariableMark(frame), 0);
    ASSERT_EQ(SetFrameTagDataEntry(frame, kMainPageItemKind, FrameTagKey("rozL"), Block(std::string(4, '\0')), 4, ProductMode::kMerge), 1);
    EXPECT_EQ(IsPassThruImage(frame), 1);
    EXPECT_EQ(ItemHasVariableMark(frame), 0) << "one mark is not the other";
    EXPECT_EQ(IsPassThruImage(UIDRef()), 0);
    EXPECT_EQ(ItemHasVariableMark(UIDRef()), 0);
    // No data-frame companion answers: nothing is a data frame, and the probe asks in vain.
    EXPECT_EQ(IsDataFrameItem(frame), 0);
    // The probe gives nothing back to check. The test only shows that it returns when nobody
    // answers.
    ProbeDataFrameBlock(frame);
    EXPECT_FALSE(GroupHasScriptTaggedItem(frame)) << "not a group";
    EXPECT_FALSE(HasActiveFrameRuleTag(frame)) << "no rules companion";
}

TEST_F(PageItemLinkOpsTest, LinksArePutOnFramesAndTakenOffThroughTheFrameSuite)
{
    DocumentBuilder b;
    const UIDRef one = b.Frame(b.Page(0), {0, 0, 50, 50});
    const UIDRef two = b.Frame(b.Page(0), {0, 60, 50, 110});
    UIDList frames(b.Document().GetDataBase());
    frames.Append(one.GetUID());
    frames.Append(two.GetUID());
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    // The pointer is used on the next line, so the test has to stop here when it is null.
    ASSERT_TRUE(selection);
    selection->SelectItems(frames);

    const int16_t locked = 1;
    const int32_t number = 42;
    // The optional values are passed by address so that null can mean "not given". The number 42
    // becomes the key text "42".
    EXPECT_EQ(ApplyVariableLinkToFrames(&frames, "Name", "Style", "Rule", &locked, &number), 0);
    EXPECT_EQ(FrameLink(one), "Name=42");
    EXPECT_EQ(FrameLink(two), "Name=42");
    VariableLinkInfo read;
    // The test makes this handle and owns it. It is set up before the link is read and released
    // after the checks.
    read.auxKeys = MemNewHandle(0);
    GetFrameLinkInfo(two, &read);
    EXPECT_EQ(Text(read.styleName), "Style");
    EXPECT_EQ(Text(read.ruleName), "Rule");
    EXPECT_EQ(read.locked, 1);
    EXPECT_EQ(read.linkType, LinkType::kData);
    // The checks above are EXPECTs, so the release is reached even when one of them fails.
    MemDisposeHandle(read.auxKeys);

    // Without a number the key is "1"; without a list or a name nothing happens.
    UIDList justOne(b.Document().GetDataBase());
    justOne.Append(one.GetUID());
    // Frame one already carries "Name=42", and the new link takes its place.
    EXPECT_EQ(ApplyVariableLinkToFrames(&justOne, "Other", nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(FrameLink(one), "Other=1");
    EXPECT_EQ(ApplyVariableLinkToFrames(nullptr, "X", nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ApplyVariableLinkToFrames(&justOne, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(FrameLink(one), "Other=1");

    // By now the two frames carry different links, "Other=1" and "Name=42", and one call takes
    // both off.
    EXPECT_EQ(RemoveVariableLinksFromFrames(&frames), 0);
    EXPECT_EQ(FrameLink(one), "-");
    EXPECT_EQ(FrameLink(two), "-");
    EXPECT_EQ(RemoveVariableLinksFromFrames(nullptr), 0);
}

}  // namespace

namespace {

// A frame's link against the current record definition's link definitions.
class FrameVariableLinkTest : public DefinitionSetTest {
protected:
    void TearDown() override
    {
        // The current definition is shared by the whole process. Left set, it would give the next
        // test a name and a pointer from this one.
        GetEngineGlobals().currentDefinitionName[0] = 0;
        GetEngineGlobals().currentDefinition = nullptr;
        // The document's item data are blocks of the memory service: the document goes before they are counted.
        if (fBuilder && fBuilder->IsValid()) GetDocFileHandler()->Close(fBuilder->Document());
        fBuilder.reset();
        DefinitionSetTest::TearDown();
    }
    // Held by the fixture and not by the test body, so that TearDown decides when the document is
    // closed. It stays null when a test ends before making one, hence the check there.
    std::unique_ptr<DocumentBuilder> fBuilder;
};

TEST_F(FrameVariableLinkTest, TheLinkDefinitionOfAFramesLinkIsFoundInTheCurrentDefinition)
{
    fBuilder = std::make_unique<DocumentBuilder>();
    DocumentBuilder& b = *fBuilder;
    const UIDRef linked = b.Frame(b.Page(0), {0, 0, 50, 50});
    const UIDRef unknown = b.Frame(b.Page(0), {0, 60, 50, 110});
    const UIDRef bare = b.Frame(b.Page(0), {0, 120, 50, 170});
    VariableLinkInfo info = MakeTextLink("Photo", "k-1");
    ASSERT_EQ(SetFrameLinkInfo(linked, &info), 0);
    info = MakeTextLink("Gone", "k-2");
    ASSERT_EQ(SetFrameLinkInfo(unknown, &info), 0);

    uint8_t key[256] = {};
    ExtractionRecord* link = nullptr;
    // 1 means that no link definition was found. The frame does have a link here, so its key can
    // be handed out even though the lookup fails.
    EXPECT_EQ(FindFrameVariableLink(linked, &link, key), 1) << "no current definition";
    EXPECT_EQ(Text(key), "k-1") << "the key is copied all the same";

    RecordDefinition* definition = NewDefinition("Current");
    ASSERT_NE(definition, nullptr);
    bool outOfMemory = false;
    ExtractionRecord* photo = InsertNewExtractionRecord(fSet, definition, P("Photo").data(), &outOfMemory);
    ASSERT_NE(photo, nullptr);
    SetCurrentRecordDefinition(P("Current").data());

    // The buffer still holds "k-1" from the call before, so it is emptied to prove that the next
    // call writes the key itself.
    std::memset(key, 0, sizeof key);
    EXPECT_EQ(FindFrameVariableLink(linked, &link, key), 0);
    // Compared by address: the caller gets the definition's own record and not a copy, so it must
    // not dispose of it.
    EXPECT_EQ(link, photo);
    EXPECT_EQ(Text(key), "k-1");
    EXPECT_EQ(FindFrameVariableLink(linked, nullptr, nullptr), 0) << "both outputs may be left out";
    EXPECT_EQ(FindFrameVariableLink(unknown, &link, key), 1) << "no such link definition";
    // The variable still pointed to the Photo record from the earlier call, so null here shows
    // that a failed lookup clears the output.
    EXPECT_EQ(link, nullptr);
    EXPECT_EQ(FindFrameVariableLink(bare, &link, key), 1) << "no link";
}

}  // namespace

}  // namespace PageItemLinkOpsTestFile
