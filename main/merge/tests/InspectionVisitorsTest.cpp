// The link counts of a document against numbers worked out by hand: the frame pass counts the linked items other
// than text frames on the document pages, the text pass the link runs of every story (masters included), each of
// one variable link compared byte for byte or of every link; the visitors' scopes; the runs that are not links
// (the final character of a story alone, a run holding an anchored item); an item whose link does not decode.
#include "main/merge/InspectionVisitors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/datasource/KeywordLinks.h"
#include "main/document/DocumentWalk.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/PageItemCollections.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/LinkCountPasses.h"
#include "main/merge/MergeParamsVisitors.h"
#include "main/merge/VariableItemChecks.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace InspectionVisitorsTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// The switches the product's callers hand the count passes: those of the plug-in's preferences.
MergePassSwitches Switches() { return GetMergePassSwitches(GetMergePrefs()); }

// A link record of the name alone, as a definition would hand it to the passes.
ExtractionRecord LinkNamed(const std::string& name)
{
    ExtractionRecord link{};
    link.name[0] = static_cast<uint8_t>(name.size());
    std::memcpy(link.name + 1, name.data(), name.size());
    return link;
}

class InspectionVisitorsTest : public StoryDocumentTest {
protected:
    UIDRef textFrame, story, groupStory, masterStory;

    void SetUp() override
    {
        StoryDocumentTest::SetUp();
        if (HasFatalFailure()) return;
        GetEngineGlobals().engineStatus = 0;
        GetEngineGlobals().currentDefinition = nullptr;
    }
    void TearDown() override
    {
        GetEngineGlobals().currentDefinition = nullptr;
        FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
        StoryDocumentTest::TearDown();
    }

    static void LinkFrame(const UIDRef& frame, const std::string& name, const std::string& key)
    {
        const VariableLinkInfo info = MakeTextLink(name, key);
        ASSERT_EQ(SetFrameLinkInfo(frame, &info), 0);
    }

    // Page 1: a text frame (its own link Letter) whose story "AAA BBB CCC X DDD" holds Price, Price, Name, a
    // one-character Name and nothing on DDD; pictures linked Photo, Photo and photo, and one without a link; a
    // group of a picture linked Logo and a text frame whose story holds Name. The master: a picture linked Photo
    // and a text frame whose story holds Price.
    void Build(DocumentBuilder& b)
    {
        textFrame = b.Frame(b.Page(0), {36, 36, 300, 100}, FrameType::kTextFrame);
        story = StoryIn(b, u"AAA BBB CCC X DDD", {textFrame});
        TagLinkRun(story, 0, 3, MakeTextLink("Price", "1"));
        TagLinkRun(story, 4, 3, MakeTextLink("Price", "2"));
        TagLinkRun(story, 8, 3, MakeTextLink("Name", "3"));
        TagLinkRun(story, 12, 1, MakeTextLink("Name", "4"));
        LinkFrame(textFrame, "Letter", "1");
        LinkFrame(b.Frame(b.Page(0), {36, 120, 100, 200}), "Photo", "1");
        LinkFrame(b.Frame(b.Page(0), {120, 120, 200, 200}), "Photo", "2");
        LinkFrame(b.Frame(b.Page(0), {220, 120, 300, 200}), "photo", "3");
        (void)b.Frame(b.Page(0), {320, 120, 400, 200});
        const UIDRef grouped = b.Frame(b.Page(0), {36, 220, 100, 300});
        LinkFrame(grouped, "Logo", "5");
        const UIDRef groupedText = b.Frame(b.Page(0), {120, 220, 300, 300}, FrameType::kTextFrame);
        groupStory = StoryIn(b, u"NN", {groupedText});
        TagLinkRun(groupStory, 0, 2, MakeTextLink("Name", "6"));
        (void)b.Group({grouped, groupedText});
        LinkFrame(b.Frame(b.MasterPage(0, 0), {36, 300, 100, 360}), "Photo", "7");
        const UIDRef masterText = b.Frame(b.MasterPage(0, 0), {120, 300, 300, 360}, FrameType::kTextFrame);
        masterStory = StoryIn(b, u"PP", {masterText});
        TagLinkRun(masterStory, 0, 2, MakeTextLink("Price", "8"));
    }

    // Parses a small DDF into the engine's sets and makes its definition current.
    void UseDefinition(const std::string& links)
    {
        const std::string text = "\"Counts\" recordDefinition; TALVERNJNT signature;\n1:\"Name\" fieldName;\n" + links;
        Handle handle = MemNewHandle(static_cast<uint32_t>(text.size()));
        std::memcpy(*handle, text.data(), text.size());
        RecordDefinitionSet* set = nullptr;
        const uint8_t name[] = "\x06" "counts";
        ASSERT_EQ(ParseRecordDefinitionSetFromSource({.setName = name, .handle = handle,
                                                      .list = &GetRecordDefinitionState().sets}, &set, 0),
                  0);
        MemDisposeHandle(handle);
        ASSERT_TRUE(set && set->definitions);
        GetEngineGlobals().currentDefinition = set->definitions->definition;
    }

    // The count of a story visitor over the whole of a story, its final character included.
    static int32_t CountWholeStory(const UIDRef& text, const uint8_t* filter = nullptr)
    {
        int32_t count = 0;
        ORVSGetOrTextLinkCountCallback visitor(0, &count, "", filter);
        InterfacePtr<ITextModel> model(text, IID_ITEXTMODEL);
        int32_t start = 0, length = model ? model->TotalLength() : 0;
        EXPECT_EQ(visitor.VisitStory(text, start, length, UIDRef(), nullptr), 0);
        return count;
    }
};

TEST_F(InspectionVisitorsTest, PassesCountTheDocumentsLinksByName)
{
    DocumentBuilder b;
    Build(b);
    struct Case {
        const char* filter;  // null: every link
        int32_t frames;
        int32_t text;
    };
    const Case kCases[] = {
        // Frames: three pictures and the grouped one on page 1; the text frame's link and the master's are not
        // the frame pass's. Text: two Price and two Name runs on page 1, Name in the group, Price on the master.
        {nullptr, 4, 6},
        {"Photo", 2, 0},   // the master's Photo is not on a document page
        {"photo", 1, 0},   // names are compared byte for byte
        {"Logo", 1, 0},    // reached through its group
        {"Letter", 0, 0},  // a text frame's own link is not counted
        {"Price", 0, 3},
        {"Name", 0, 3},    // the one-character run inside the story is a link
        {"Nam", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.filter ? c.filter : "(every link)");
        const ExtractionRecord link = LinkNamed(c.filter ? c.filter : "");
        const ExtractionRecord* given = c.filter ? &link : nullptr;
        int32_t frames = 0, text = 0;
        EXPECT_EQ(RunFrameLinkCountPass(Switches(), b.Document(), given, &frames), 0);
        EXPECT_EQ(RunTextLinkCountPass(Switches(), b.Document(), given, &text), 0);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(text, c.text);
    }
    // The passes add to what the count holds, and run without a count.
    int32_t total = 10;
    EXPECT_EQ(RunFrameLinkCountPass(Switches(), b.Document(), nullptr, &total), 0);
    EXPECT_EQ(RunTextLinkCountPass(Switches(), b.Document(), nullptr, &total), 0);
    EXPECT_EQ(total, 20);
    EXPECT_EQ(RunFrameLinkCountPass(Switches(), b.Document(), nullptr, nullptr), 0);
    EXPECT_EQ(RunTextLinkCountPass(Switches(), b.Document(), nullptr, nullptr), 0);
}

TEST_F(InspectionVisitorsTest, FrameVisitorKeepsToItsScope)
{
    DocumentBuilder b;
    Build(b);
    struct Case {
        int32_t scope;
        int32_t count;
    };
    // Every page and master: text frames hold Letter; the other items Photo, Photo, photo, Logo and the master's
    // Photo.
    const Case kCases[] = {{kScopeTextFrames, 1}, {kScopeAllButTextFrames, 5}, {kScopeAllItems, 6}, {7, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.scope);
        int32_t count = 0;
        ORVSGetOrFrameLinkCountCallback visitor(0, &count, "", c.scope, nullptr);
        WalkOptions options;
        options.pageScope = kWalkAllPages;
        EXPECT_EQ(WalkDocumentItems(b.Document(), &visitor, nullptr, options, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(count, c.count);
    }
}

TEST_F(InspectionVisitorsTest, FrameVisitorWantsADefinitionButCountsWithoutOne)
{
    DocumentBuilder b;
    Build(b);
    int32_t count = 0;
    {
        ORVSGetOrFrameLinkCountCallback visitor(0, &count, "", kScopeAllItems, nullptr);
        EXPECT_EQ(visitor.GetResult(), 1) << "no current record definition";
    }
    UseDefinition("\"Photo\" extractionRecord; \"Name\" field; 1 type;\n");
    {
        ORVSGetOrFrameLinkCountCallback visitor(0, &count, "", kScopeAllItems, nullptr);
        EXPECT_EQ(visitor.GetResult(), 0);
    }
    GetEngineGlobals().currentDefinition = nullptr;
    FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
    EXPECT_EQ(RunFrameLinkCountPass(Switches(), b.Document(), nullptr, &count), 0);
    EXPECT_EQ(count, 4) << "the pass counts without a definition";
}

TEST_F(InspectionVisitorsTest, RunsThatAreNotLinksAreNotCounted)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 100}, FrameType::kTextFrame);
    const UIDRef picture = b.Frame(b.Page(0), {36, 120, 100, 200});
    const UIDRef text = StoryIn(b, u"AB CD EF", {frame});
    InterfacePtr<ITextModel> model(text, IID_ITEXTMODEL);
    ASSERT_TRUE(model);
    const int32_t last = model->TotalLength() - 1;
    TagLinkRun(text, 0, 2, MakeTextLink("Name", "1"));     // AB
    TagLinkRun(text, 3, 2, MakeTextLink("Name", "2"));     // CD, then an anchored picture inside it
    TagLinkRun(text, last, 1, MakeTextLink("Name", "3"));  // the story's final character alone
    EXPECT_EQ(CountWholeStory(text), 2) << "AB and CD: the final character's run is no link";
    ASSERT_EQ(TextCmdUtils::AnchorItem(text, 4, picture.GetUID()), kSuccess);
    TagLinkRun(text, 3, 3, MakeTextLink("Name", "2"));
    EXPECT_EQ(CountWholeStory(text), 1) << "a run holding an anchored item is no link";

    // The same two tests for the text of a merge's parameters: a one-character run that does not end its thread
    // is counted there too.
    UseDefinition("\"Name\" extractionRecord; \"Name\" field;\n");
    const UIDRef second = StoryIn(b, u"X Y Z", {});
    TagLinkRun(second, 0, 1, MakeTextLink("Name", "7"));
    TagLinkRun(second, 2, 1, MakeTextLink("Name", "8"));
    int32_t links = 0, highest = 0;
    ORVSGetVsTextParamsCallback params(&links, &highest, TextParamsOutputs{}, nullptr, nullptr);
    ASSERT_EQ(params.GetResult(), 0);
    int32_t start = 0, length = 5;
    EXPECT_EQ(params.VisitStory(second, start, length, UIDRef(), nullptr), 0);
    EXPECT_EQ(links, 2);
    EXPECT_EQ(highest, 8);
    EXPECT_EQ(CountWholeStory(second), 2);
}

// The parameter visitors' outputs that name links: articles (type 2) and text links read with an import filter,
// counted with the name of the first one, and on the frame side the items that carry a rule tag.
TEST_F(InspectionVisitorsTest, ParameterVisitorsCountArticlesMarkupLinksAndRuleTaggedItems)
{
    UseDefinition("\"Letter\" extractionRecord; \"Name\" field; 2 type;\n"
                  "\"Other\" extractionRecord; \"Name\" field; 2 type;\n"
                  "\"Story\" extractionRecord; \"Name\" field; 1 importFilter;\n"
                  "\"Plain\" extractionRecord; \"Name\" field;\n");
    DocumentBuilder b;
    const UIDRef article = b.Frame(b.Page(0), {36, 120, 100, 200});
    LinkFrame(article, "Letter", "1");
    LinkFrame(b.Frame(b.Page(0), {120, 120, 200, 200}), "Story", "2");
    const UIDRef tagged = b.Frame(b.Page(0), {220, 120, 300, 200});
    LinkFrame(tagged, "Plain", "3");
    const UIDRef text = StoryIn(b, u"AAA BBB CCC DDD", {});
    TagLinkRun(text, 0, 3, MakeTextLink("Plain", "1"));
    TagLinkRun(text, 4, 3, MakeTextLink("Letter", "2"));
    TagLinkRun(text, 8, 3, MakeTextLink("Other", "3"));
    TagLinkRun(text, 12, 3, MakeTextLink("Story", "4"));

    // Text: two articles (Letter first) and one markup link.
    int32_t links = 0, highest = 0, articles = 0, markup = 0;
    uint8_t firstArticle[256] = {}, firstMarkup[256] = {};
    TextParamsOutputs textOut;
    textOut.articleCount = &articles;
    textOut.taggedTextCount = &markup;
    textOut.firstArticleName = firstArticle;
    textOut.firstTaggedTextName = firstMarkup;
    ORVSGetVsTextParamsCallback story(&links, &highest, textOut, nullptr, nullptr);
    ASSERT_EQ(story.GetResult(), 0);
    int32_t start = 0, length = 15;
    EXPECT_EQ(story.VisitStory(text, start, length, UIDRef(), nullptr), 0);
    EXPECT_EQ(links, 4);
    EXPECT_EQ(articles, 2);
    EXPECT_EQ(markup, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(firstArticle + 1), firstArticle[0]), "Letter");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(firstMarkup + 1), firstMarkup[0]), "Story");

    // Frames: one article, one markup link, one item with a rule tag. The first article's name is kept only while
    // the count given is 0.
    static UID sTagged;
    sTagged = tagged.GetUID();
    const FrameRuleQuery previous = GetPageItemCollectionsState().frameRuleQuery;
    GetPageItemCollectionsState().frameRuleQuery = [](const UIDRef& frame, std::vector<int32_t>& codes) {
        codes.clear();
        return frame.GetUID() == sTagged;
    };
    struct Case {
        int32_t articlesBefore;
        const char* firstArticleName;
    };
    for (const Case& c : {Case{0, "Letter"}, Case{5, ""}}) {
        SCOPED_TRACE(c.articlesBefore);
        int32_t frameLinks = 0, frameHighest = 0, frameArticles = c.articlesBefore, frameMarkup = 0, ruleTagged = 0;
        uint8_t frameFirstArticle[256] = {}, frameFirstMarkup[256] = {};
        FrameParamsOutputs frameOut;
        frameOut.articleCount = &frameArticles;
        frameOut.markupTextCount = &frameMarkup;
        frameOut.firstArticleName = frameFirstArticle;
        frameOut.firstMarkupName = frameFirstMarkup;
        frameOut.ruleTaggedItems = &ruleTagged;
        ORVSGetVsFrameParamsCallback frames(GetDocumentWalkState(), &frameLinks, &frameHighest, kScopeAllButTextFrames,
                                            frameOut, nullptr);
        ASSERT_EQ(frames.GetResult(), 0);
        EXPECT_EQ(WalkDocumentItems(b.Document(), &frames, nullptr, WalkOptions{}, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(frameLinks, 3);
        EXPECT_EQ(frameHighest, 3);
        EXPECT_EQ(frameArticles, c.articlesBefore + 1);
        EXPECT_EQ(frameMarkup, 1);
        EXPECT_EQ(ruleTagged, 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(frameFirstArticle + 1), frameFirstArticle[0]),
                  c.firstArticleName);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(frameFirstMarkup + 1), frameFirstMarkup[0]), "Story");
    }
    GetPageItemCollectionsState().frameRuleQuery = previous;
}

// A run that carries the mode's data-tag class but whose owner label names another product (a tag another
// product wrote) is no link for any of the inspecting story visitors; the same run with this product's owner is.
TEST_F(InspectionVisitorsTest, RunsTaggedForAnotherProductAreNoLinks)
{
    UseDefinition("\"Name\" extractionRecord; \"Name\" field;\n");
    DocumentBuilder b;
    const UIDRef text = StoryIn(b, u"AAA BBB", {});
    TagLinkRun(text, 0, 3, MakeTextLink("Name", "5"));
    {
        // BBB: the class and data of a link, the owner label of another product.
        const VariableLinkInfo info = MakeTextLink("Name", "9");
        Ptr blob = nullptr;
        ASSERT_EQ(EncodeLinkInfo(&info, &blob, 0), 0);
        TagLabelKey label;
        FillTagLabelKey(label, ProductMode::kMerge);
        const auto tag = CreateDataTagAttribute(PMString("Elsewhere"), label.key, label.field, label.value,
                                                reinterpret_cast<const uint8_t*>(blob), MemGetPtrSize(blob),
                                                text.GetDataBase(), ProductMode::kMerge);
        MemDisposePtr(blob);
        ASSERT_TRUE(tag.has_value());
        ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(text, 4, 3, {tag->ToTextAttribute()}), kSuccess);
    }
    const auto visit = [&text](IStoryCallback& visitor) {
        int32_t start = 0, length = 7;
        return visitor.VisitStory(text, start, length, UIDRef(), nullptr);
    };

    EXPECT_EQ(CountWholeStory(text), 1) << "link count";

    int32_t links = 0, highest = 0;
    DocumentMergeParams numbers;
    ORVSGetVsTextParamsCallback params(&links, &highest, TextParamsOutputs{}, &numbers, nullptr);
    ASSERT_EQ(params.GetResult(), 0);
    EXPECT_EQ(visit(params), 0);
    EXPECT_EQ(links, 1) << "merge parameters";
    EXPECT_EQ(highest, 5);
    EXPECT_EQ(numbers.usedSequenceNumbers, std::vector<int32_t>{5});

    // Only the foreign run: the check for text links finds none.
    ASSERT_EQ(TextCmdUtils::DeleteText(text, 0, 4), kSuccess);
    int16_t found = 0;
    ORVSCheckForTextLinksCallback check(&found, GetEngineGlobals().currentDefinition, nullptr);
    int32_t start = 0, length = 3;
    EXPECT_EQ(check.VisitStory(text, start, length, UIDRef(), nullptr), 0);
    EXPECT_EQ(found, 0) << "check for text links";
}

// The frame-parameter visitor's item tests: a text link that reads a matrix symbol's data on a frame that holds
// no symbol is named (a plain text frame and a graphic frame alike, no matrix-symbol companion answering for
// either); an item anchored in text whose anchor no frame shows sets the host-test flag, one anchored in a
// story that a frame shows does not.
TEST_F(InspectionVisitorsTest, FrameParametersNameMatrixDataOffSymbolsAndItemsAnchoredOutOfSight)
{
    UseDefinition("\"Symbol\" extractionRecord; \"Name\" field; \"" +
                  TranslateKey(kKeywordLinkNameKeys[kKeywordRead2DBarcodeData]).GetUTF8String() +
                  "\" dataFunction;\n\"Name\" extractionRecord; \"Name\" field;\n");
    struct Case {
        const char* what;
        FrameType type;
        const char* link;
        const char* named;
    };
    const Case kCases[] = {
        {"a plain text frame", FrameType::kTextFrame, "Symbol", "Symbol"},
        {"a graphic frame", FrameType::kGraphicFrame, "Symbol", "Symbol"},
        {"another link", FrameType::kTextFrame, "Name", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        DocumentBuilder b;
        LinkFrame(b.Frame(b.Page(0), {36, 36, 200, 100}, c.type), c.link, "1");
        uint8_t misuse[256] = {};
        FrameParamsOutputs out;
        out.read2DBarcodeMisuse = misuse;
        int32_t links = 0, highest = 0;
        ORVSGetVsFrameParamsCallback frames(GetDocumentWalkState(), &links, &highest, kScopeAllItems, out, nullptr);
        ASSERT_EQ(frames.GetResult(), 0);
        EXPECT_EQ(WalkDocumentItems(b.Document(), &frames, nullptr, WalkOptions{}, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(links, 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(misuse + 1), misuse[0]), c.named);
    }

    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 200}, FrameType::kTextFrame);
    const UIDRef shown = StoryIn(b, u"AB", {frame});
    const UIDRef unshown = StoryIn(b, u"CD", {});
    const UIDRef inShown = b.Frame(b.Page(0), {0, 0, 20, 20});
    const UIDRef inUnshown = b.Frame(b.Page(0), {0, 40, 20, 60});
    const UIDRef loose = b.Frame(b.Page(0), {0, 80, 20, 100});
    ASSERT_EQ(TextCmdUtils::AnchorItem(shown, 1, inShown.GetUID()), kSuccess);
    ASSERT_EQ(TextCmdUtils::AnchorItem(unshown, 1, inUnshown.GetUID()), kSuccess);
    ASSERT_NE(TextUtils::GetAnchorOwner(b.Document().GetDataBase(), inShown.GetUID()), kInvalidUID);
    struct Item {
        const char* what;
        UIDRef item;
        int16_t want;
    };
    const Item kItems[] = {{"anchored in a shown story", inShown, 0},
                           {"anchored in a story no frame shows", inUnshown, 1},
                           {"not anchored", loose, 0}};
    for (const Item& i : kItems) {
        SCOPED_TRACE(i.what);
        int16_t hostTest = 0;
        FrameParamsOutputs out;
        out.hostTest = &hostTest;
        ORVSGetVsFrameParamsCallback frames(GetDocumentWalkState(), nullptr, nullptr, kScopeAllItems, out, nullptr);
        ASSERT_EQ(frames.GetResult(), 0);
        UIDRef visited = i.item;
        EXPECT_EQ(frames.VisitItem(visited, nullptr), 0);
        EXPECT_EQ(hostTest, i.want);
    }
}

TEST_F(InspectionVisitorsTest, AnItemWhoseLinkDoesNotDecodeEndsTheFramePassWithItsStatus)
{
    DocumentBuilder b;
    const UIDRef good = b.Frame(b.Page(0), {36, 36, 100, 100});
    LinkFrame(good, "Photo", "1");
    const UIDRef bad = b.Frame(b.Page(0), {120, 36, 200, 100});
    Ptr junk = MemNewPtr(6);
    ASSERT_TRUE(junk);
    std::memcpy(junk, "\x00\x00\x00\x03xy", 6);
    ASSERT_EQ(SetFrameTagDataEntry(bad, kMainPageItemKind, FrameTagKey("AQMp"), junk, 6, ProductMode::kMerge), 1);
    int32_t count = 0;
    EXPECT_NE(RunFrameLinkCountPass(Switches(), b.Document(), nullptr, &count), 0);
    EXPECT_EQ(count, 1) << "the good item is counted, the damaged one is not";
}

}  // namespace

}  // namespace InspectionVisitorsTestFile
