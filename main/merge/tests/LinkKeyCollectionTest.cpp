// The link-key collection over a small document: keys of frames and of tagged text, each once unless
// duplicates are kept (whole keys compared: 12 after 123 is kept), the frame visitor's item scope, the stories
// reached through groups, and a walk without a result.
#include "main/merge/LinkKeyCollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/pageitems/DocumentItemWalk.h"
#include "host/doc/IGraphicFrameData.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace LinkKeyCollectionTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Splits the collected text at each separator and sorts the pieces, so the tests do not depend on
// the order in which a walk meets the items. Sorting keeps duplicates, so "12, 123, 12" becomes
// 12, 12, 123. The separator must not be empty: find would then return start each time and the
// loop would never end.
std::vector<std::string> Entries(const PMString& collected, const std::string& separator)
{
    std::vector<std::string> entries;
    const std::string text = collected.GetUTF8String();
    // Without this the loop would add one empty string, and a case that expects no keys would
    // fail.
    if (text.empty()) return entries;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        entries.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        // After a trailing separator start equals the text length, so one more, empty entry is
        // added and the comparison fails on it.
        start = end + separator.size();
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

class LinkKeyCollectionTest : public StoryDocumentTest {
protected:
    // Filled by Build, not by SetUp, so a test has to call Build before it reads any of them.
    UIDRef textFrame, picture, grouped, groupedText, group, masterFrame;

    void SetUp() override
    {
        StoryDocumentTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so its failure has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        // Gives every test a known status; the check for 0 after the collections in the first test
        // relies on it.
        GetEngineGlobals().engineStatus = 0;
    }

    // The link is named "n" plus the key, while the key alone is what the tests expect back. A
    // failed assertion leaves only this helper, and Build goes on.
    static void LinkFrame(const UIDRef& frame, const std::string& key)
    {
        const VariableLinkInfo info = MakeTextLink("n" + key, key);
        ASSERT_EQ(SetFrameLinkInfo(frame, &info), 0);
    }

    // Page 1: a text frame (frame key 7) whose story has links 123, 12 and 123; a picture frame (key 12); a
    // group of a picture frame (key 9) and a text frame whose story has link G. A master frame (key M).
    void Build(DocumentBuilder& b)
    {
        textFrame = b.Frame(b.Page(0), {36, 36, 300, 100}, FrameType::kTextFrame);
        const UIDRef story = StoryIn(b, u"AAA BBB CCC DDD", {textFrame});
        // The words start at 0, 4 and 8 and are three characters long; DDD stays without a link.
        TagLinkRun(story, 0, 3, MakeTextLink("a", "123"));
        TagLinkRun(story, 4, 3, MakeTextLink("b", "12"));
        // Repeats the key of the first run, which gives a duplicate inside one story; the
        // picture's key 12 gives one between a frame and a text run.
        TagLinkRun(story, 8, 3, MakeTextLink("c", "123"));
        LinkFrame(textFrame, "7");
        picture = b.Frame(b.Page(0), {36, 120, 100, 200});
        LinkFrame(picture, "12");
        grouped = b.Frame(b.Page(0), {120, 120, 200, 200});
        LinkFrame(grouped, "9");
        groupedText = b.Frame(b.Page(0), {220, 120, 300, 200}, FrameType::kTextFrame);
        const UIDRef groupStory = StoryIn(b, u"GG", {groupedText});
        TagLinkRun(groupStory, 0, 2, MakeTextLink("g", "G"));
        group = b.Group({grouped, groupedText});
        masterFrame = b.Frame(b.MasterPage(0, 0), {36, 300, 100, 360});
        LinkFrame(masterFrame, "M");
    }
};

// On the page the frames carry 7, 12 and 9 and the stories 123, 12, 123 and G. Keeping duplicates
// gives all seven, otherwise five remain. M is in neither list: the document collection is
// expected to leave out the master frame.
TEST_F(LinkKeyCollectionTest, DocumentKeysOnceOrAll)
{
    DocumentBuilder b;
    Build(b);
    struct Case {
        int32_t keep;
        std::vector<std::string> keys;  // sorted
    };
    // The keys stand in byte order, as Entries returns them: "12" before its extension "123",
    // digits before letters.
    const Case kCases[] = {
        {0, {"12", "123", "7", "9", "G"}},
        {1, {"12", "12", "123", "123", "7", "9", "G"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.keep);
        PMString result;
        EXPECT_EQ(CollectDocumentLinkKeys(GetMergePassSwitches(GetMergePrefs()), b.Document(), &result, PMString(", "), c.keep), 0);
        EXPECT_EQ(Entries(result, ", "), c.keys) << result.GetUTF8String();
    }
    // Without a result the walk runs and collects nothing.
    EXPECT_EQ(CollectDocumentLinkKeys(GetMergePassSwitches(GetMergePrefs()), b.Document(), nullptr, PMString(", "), 0), 0);
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
}

// Runs the frame visitor through the general document walk with duplicates kept. Only keys of the
// frames themselves may appear, so 123 and G, which exist only in stories, are in no list, and 12
// comes once, from the picture.
TEST_F(LinkKeyCollectionTest, FrameVisitorKeepsToItsScope)
{
    DocumentBuilder b;
    Build(b);
    struct Case {
        int32_t scope;
        std::vector<std::string> keys;
    };
    // The first two scopes split the four linked frames between them and the third is their union;
    // a scope of 7 is expected to select nothing.
    const Case kCases[] = {
        {kScopeTextFrames, {"7"}},
        {kScopeAllButTextFrames, {"12", "9", "M"}},
        {kScopeAllItems, {"12", "7", "9", "M"}},
        {7, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.scope);
        PMString result;
        ORVSCollectFrameLinkKeysCallback visitor(false, "", c.scope, &result, PMString(";"), 1);
        DocumentItemWalkArguments arguments;
        arguments.visitor = &visitor;
        arguments.lastPage = 10;
        // The expected M sits on a master page, so this walk has to cover master pages too.
        arguments.masterMode = WalkMasterMode::kAllPages;
        EXPECT_EQ(VisitDocumentItems(b.Document(), arguments), 0);
        EXPECT_EQ(Entries(result, ";"), c.keys) << result.GetUTF8String();
    }
}

// Calls the visitor directly on one item instead of walking the document. The group must lead to
// the story of the text frame inside it, the text frame gives its 123 once and not its own frame
// key 7, and the picture has no story and gives nothing.
TEST_F(LinkKeyCollectionTest, TextVisitorReachesStoriesThroughItems)
{
    DocumentBuilder b;
    Build(b);
    struct Case {
        const char* what;
        UIDRef item;
        std::vector<std::string> keys;
    };
    const Case kCases[] = {
        {"group", group, {"G"}},
        {"text frame", textFrame, {"12", "123"}},
        {"picture", picture, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        PMString result;
        // A new visitor and result for each case, so keys from one item cannot hide duplicates in
        // the next.
        ORVSCollectTextLinkKeysCallback visitor(false, "", &result, PMString(", "), 0);
        EXPECT_EQ(visitor.VisitPageItem(c.item.GetDataBase(), c.item.GetUID(), &visitor), 0);
        EXPECT_EQ(Entries(result, ", "), c.keys) << result.GetUTF8String();
    }
}

}  // namespace

}  // namespace LinkKeyCollectionTestFile
