// First-on tracking: the eight orders with their ties, the choice among links, and the tracker over a document's
// pages and spreads (entries built once, spread entries filled in spread coordinates).
#include "main/merge/FirstOnLinks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextOnPathUtils.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace FirstOnLinksTestFile {

namespace {

VariableLinkInfo Link(const std::string& name, const std::string& key)
{
    VariableLinkInfo link;
    link.status = 0;
    link.linkName[0] = static_cast<uint8_t>(name.size());
    std::memcpy(link.linkName + 1, name.data(), name.size());
    link.key[0] = static_cast<uint8_t>(key.size());
    std::memcpy(link.key + 1, key.data(), key.size());
    return link;
}

std::string KeyOf(const VariableLinkInfo& link) { return std::string(reinterpret_cast<const char*>(link.key + 1), link.key[0]); }

// The key of the occurrence chosen, "-" when none.
std::string Chosen(const FirstOnPageEntry& entry, int32_t t, int32_t f, const std::string& name = "")
{
    VariableLinkInfo out;
    return SelectFirstOccurrence(entry, t, f, name, &out) ? KeyOf(out) : "-";
}

void Record(FirstOnPageEntry& entry, const std::string& name, const std::string& key, double left, double top)
{
    RecordFirstOnOccurrence(entry, name, {left, top, left + 10, top + 10}, Link(name, key));
}

TEST(FirstOnOrderTest, EveryCornerAndAxisWithTies)
{
    FirstOnPageEntry entry;
    Record(entry, "Item", "first", 10, 100);
    Record(entry, "Item", "second", 50, 20);
    struct Case {
        int32_t t, f;
        const char* key;
    } cases[] = {
        {0, 0, "second"},  // topmost
        {0, 1, "first"},   // leftmost
        {1, 0, "second"},  // topmost, then rightmost
        {1, 1, "first"},   // leftmost, then bottommost
        {2, 0, "first"},   // bottommost
        {2, 1, "second"},  // rightmost
        {3, 0, "first"},
        {3, 1, "second"},
    };
    for (const Case& c : cases) EXPECT_EQ(Chosen(entry, c.t, c.f, "Item"), c.key) << c.t << "," << c.f;

    // Tops closer than 1e-8 are equal: the left edge decides.
    FirstOnPageEntry tied;
    Record(tied, "Item", "right", 30, 20);
    Record(tied, "Item", "left", 10, 20 + 1e-9);
    EXPECT_EQ(Chosen(tied, 0, 0, "Item"), "left");
    EXPECT_EQ(Chosen(tied, 1, 0, "Item"), "right");
    // An equal position does not replace the candidate.
    Record(tied, "Item", "same", 10, 20);
    EXPECT_EQ(Chosen(tied, 0, 0, "Item"), "left");
}

TEST(FirstOnOrderTest, TheChoiceAmongLinks)
{
    FirstOnPageEntry entry;
    EXPECT_EQ(Chosen(entry, 0, 0), "-") << "no occurrences";
    Record(entry, "A", "a", 0, 40);
    Record(entry, "B", "b", 0, 20);
    EXPECT_EQ(Chosen(entry, 0, 0), "b");
    EXPECT_EQ(Chosen(entry, 0, 0, "A"), "a");
    EXPECT_EQ(Chosen(entry, 0, 0, "C"), "-");
    FirstOnPageEntry tie;
    Record(tie, "A", "a", 0, 20);
    Record(tie, "B", "b", 0, 20);
    EXPECT_EQ(Chosen(tie, 0, 0), "a") << "the earlier link wins a tie";
    VariableLinkInfo untouched = Link("x", "kept");
    EXPECT_TRUE(SelectFirstOccurrence(tie, 7, 0, "", &untouched)) << "a corner outside 0-3 answers true";
    EXPECT_EQ(KeyOf(untouched), "kept");
}

// Each occurrence keeps the link records its candidates name, each once: a link met once is one record for
// all eight orders, and records that no order chooses any more go, so that a page of many occurrences of a link
// keeps at most one record an order however many occurrences it had.
TEST(FirstOnOrderTest, AnOccurrenceKeepsEachChosenRecordOnce)
{
    FirstOnPageEntry entry;
    Record(entry, "Item", "only", 10, 10);
    ASSERT_EQ(entry.occurrences.size(), 1u);
    EXPECT_EQ(entry.occurrences[0].links.size(), 1u) << "one record for the eight orders";
    for (int32_t t = 0; t < 4; ++t)
        for (int32_t f = 0; f < 2; ++f) EXPECT_EQ(Chosen(entry, t, f, "Item"), "only");

    // Occurrences on a diagonal: each new one is the best in four orders and the worst in the others.
    FirstOnPageEntry many;
    for (int i = 0; i < 50; ++i) Record(many, "Item", "k" + std::to_string(i), 10.0 * i, 10.0 * i);
    ASSERT_EQ(many.occurrences.size(), 1u);
    EXPECT_EQ(many.occurrences[0].links.size(), 2u) << "the first and the last: nothing else is chosen";
    EXPECT_EQ(Chosen(many, 0, 0, "Item"), "k0") << "topmost";
    EXPECT_EQ(Chosen(many, 2, 0, "Item"), "k49") << "bottommost";
    EXPECT_EQ(Chosen(many, 3, 1, "Item"), "k49") << "rightmost, then bottommost";
    EXPECT_EQ(Chosen(many, 0, 1, "Item"), "k0") << "leftmost";
}

class FirstOnTrackerTest : public MainDocumentTest {
protected:
    UIDRef LinkedFrame(DocumentBuilder& b, const UIDRef& page, double left, double top, const std::string& name,
                       const std::string& key)
    {
        const UIDRef frame = b.Frame(page, {left, top, left + 10, top + 10});
        const VariableLinkInfo link = Link(name, key);
        Ptr blob = nullptr;
        EXPECT_EQ(EncodeLinkInfo(&link, &blob, 0), 0);
        EXPECT_EQ(SetFrameTagDataEntry(frame, kMainPageItemKind, FrameTagKey("AQMp"), blob, MemGetPtrSize(blob),
                                       GetMergePrefsState().productMode),
                  1);
        return frame;
    }
    // A tagged run of a story: the characters [start, start + length) carry a link of the current mode.
    struct TextLink {
        int32_t start;
        int32_t length;
        std::string name;
        std::string key;
    };
    // A story threaded through the text frames, set in a monospaced face of 10 points, with its link runs.
    UIDRef LinkedStory(DocumentBuilder& b, const std::string& text, const std::vector<UIDRef>& frames,
                       const std::vector<TextLink>& links)
    {
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text.c_str()), &story), kSuccess);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        EXPECT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, model->TotalLength(),
                                                         {TextAttribute{kTextAttrFontFamily, PMString("DejaVu Sans Mono")},
                                                          TextAttribute{kTextAttrPointSize, PMString("10")}}),
                  kSuccess);
        std::vector<UID> uids;
        for (const UIDRef& frame : frames) uids.push_back(frame.GetUID());
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, uids), kSuccess);
        for (const TextLink& link : links) TagLinkRun(story, link.start, link.length, Link(link.name, link.key));
        return story;
    }
    static UIDRef TextFrame(DocumentBuilder& b, const UIDRef& page, const PMRect& box)
    {
        return b.Frame(page, box, IGraphicFrameData::FrameType::kTextFrame);
    }
};

TEST_F(FirstOnTrackerTest, TextLinksCountWhereTheirTextIsComposed)
{
    DocumentSetup setup;
    setup.pageCount = 2;
    setup.pagesPerSpread = 2;
    DocumentBuilder b(setup);
    // The right page of a spread, in its own coordinates: a frame link at (300, 30), and a text frame at (100, 50)
    // whose first line holds "Item" (key "line1") and "Other" twice (left and right), its second line "Item"
    // again (key "line2"). Text and frames are compared in the page's coordinates, neither the spread's (where
    // the text would lie right of the frame) nor the text frame's own (where the text would lie above it).
    LinkedFrame(b, b.Page(1), 300, 30, "Item", "frame");
    const UIDRef text = TextFrame(b, b.Page(1), {100, 50, 280, 250});
    LinkedStory(b, "ab cd ef\rgh", {text},
                {{0, 2, "Item", "line1"}, {3, 2, "Other", "left"}, {6, 2, "Other", "right"}, {9, 2, "Item", "line2"}});
    FirstOnLinkTracker tracker(b.Document());
    struct Case {
        int32_t t, f;
        const char* name;
        const char* key;  // by the layout: the frame's top 30 and left 300 against the text's top 50 and left 100
    };
    const Case kCases[] = {
        {0, 0, "Item", "frame"},   // topmost: the frame above the text frame
        {3, 0, "Item", "line2"},   // bottommost: the second line of text
        {0, 1, "Item", "line1"},   // leftmost, then topmost: both lines start at 100; the first is higher
        {1, 1, "Item", "line2"},   // leftmost, then bottommost
        {2, 1, "Item", "frame"},   // rightmost
        {0, 0, "Other", "left"},   // one line: the left one
        {1, 0, "Other", "right"},  // topmost, then rightmost
        {0, 0, "", "frame"},
        {3, 0, "", "line2"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.t) + "," + std::to_string(c.f) + " " + c.name);
        VariableLinkInfo out;
        ASSERT_TRUE(tracker.FindFirstOnPage(1, c.t, c.f, c.name, out));
        EXPECT_EQ(KeyOf(out), c.key);
    }
}

TEST_F(FirstOnTrackerTest, TextOnAPathCountsWhereItRunsAlongThePath)
{
    DocumentBuilder b;
    // A frame link at top 30; text on a line at 10 (its letters stand above the line) and a frame's text at 100.
    LinkedFrame(b, b.Page(0), 300, 30, "Item", "frame");
    const UIDRef text = TextFrame(b, b.Page(0), {100, 100, 280, 250});
    LinkedStory(b, "ab", {text}, {{0, 2, "Item", "inframe"}});
    const UIDRef line = b.Frame(b.Page(0), {50, 10, 250, 10}, IGraphicFrameData::FrameType::kPath);
    UIDRef story;
    ASSERT_EQ(TextOnPathUtils::NewTextOnPath(line, &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::InsertText(story, 0, PMString("xy")), kSuccess);
    TagLinkRun(story, 0, 2, Link("Item", "path"));
    FirstOnLinkTracker tracker(b.Document());
    VariableLinkInfo out;
    ASSERT_TRUE(tracker.FindFirstOnPage(0, 0, 0, "Item", out));  // topmost
    EXPECT_EQ(KeyOf(out), "path");
    ASSERT_TRUE(tracker.FindFirstOnPage(0, 0, 1, "Item", out));  // leftmost: the line starts at 50
    EXPECT_EQ(KeyOf(out), "path");
    ASSERT_TRUE(tracker.FindFirstOnPage(0, 3, 0, "Item", out));  // bottommost: the frame's text
    EXPECT_EQ(KeyOf(out), "inframe");
}

TEST_F(FirstOnTrackerTest, ARunCountsInTheFrameWhereItBeginsAndOversetTextNotAtAll)
{
    DocumentSetup setup;
    setup.pageCount = 3;
    DocumentBuilder b(setup);
    // One line fits in each of the two threaded frames (page 0, then page 1): "ab" with the run that goes on to
    // "cd" on page 1, then "ef" of its own on page 1.
    const UIDRef first = TextFrame(b, b.Page(0), {0, 0, 200, 15});
    const UIDRef second = TextFrame(b, b.Page(1), {0, 0, 200, 15});
    LinkedStory(b, "ab\rcd ef", {first, second}, {{0, 5, "Item", "p0"}, {6, 2, "Item", "p1"}});
    // Page 2: a frame too small for its second line, whose run is overset.
    const UIDRef small = TextFrame(b, b.Page(2), {0, 0, 200, 15});
    LinkedStory(b, "gh\rij", {small}, {{0, 2, "Item", "p2"}, {3, 2, "Gone", "overset"}});
    FirstOnLinkTracker tracker(b.Document());
    VariableLinkInfo out;
    ASSERT_TRUE(tracker.FindFirstOnPage(0, 3, 0, "Item", out));
    EXPECT_EQ(KeyOf(out), "p0");
    ASSERT_TRUE(tracker.FindFirstOnPage(1, 0, 0, "Item", out));
    EXPECT_EQ(KeyOf(out), "p1") << "the run that began on page 0 does not count on page 1";
    ASSERT_TRUE(tracker.FindFirstOnPage(2, 0, 0, "", out));
    EXPECT_EQ(KeyOf(out), "p2");
    EXPECT_FALSE(tracker.FindFirstOnPage(2, 0, 0, "Gone", out)) << "overset text has no position";
}

TEST_F(FirstOnTrackerTest, PagesAreExaminedOnceAndSpreadsAreFilled)
{
    DocumentSetup setup;
    setup.pageCount = 3;
    setup.pagesPerSpread = 2;
    DocumentBuilder b(setup);
    LinkedFrame(b, b.Page(0), 10, 100, "Item", "p0-low");
    const UIDRef high = LinkedFrame(b, b.Page(0), 50, 20, "Item", "p0-high");
    const UIDRef other = LinkedFrame(b, b.Page(0), 300, 300, "Other", "p0-other");
    b.Group({high, other});
    LinkedFrame(b, b.Page(1), 5, 5, "Item", "p1");
    b.Frame(b.Page(1), {0, 0, 5, 5});  // no link

    FirstOnLinkTracker tracker(b.Document());
    VariableLinkInfo out;
    EXPECT_TRUE(tracker.FindFirstOnPage(0, 0, 0, "Item", out));
    EXPECT_EQ(KeyOf(out), "p0-high") << "a group's members are visited";
    EXPECT_TRUE(tracker.FindFirstOnPage(0, 0, 1, "Item", out));
    EXPECT_EQ(KeyOf(out), "p0-low");
    EXPECT_TRUE(tracker.FindFirstOnPage(0, 3, 0, "", out));
    EXPECT_EQ(KeyOf(out), "p0-other");
    EXPECT_EQ(tracker.PageEntries().size(), 1u) << "a page asked about again is not collected again";
    // Page coordinates: the frame of page 1 at (5, 5) is the topmost of its page.
    EXPECT_TRUE(tracker.FindFirstOnPage(1, 0, 0, "Item", out));
    EXPECT_EQ(KeyOf(out), "p1");
    EXPECT_FALSE(tracker.FindFirstOnPage(2, 0, 0, "Item", out)) << "a page without links answers nothing";
    EXPECT_EQ(out.key[0], 0) << "the out record is cleared";
    EXPECT_FALSE(tracker.FindFirstOnPage(-1, 0, 0, "Item", out));
    EXPECT_FALSE(tracker.FindFirstOnPage(99, 0, 0, "Item", out));
    EXPECT_EQ(tracker.PageEntries().size(), 3u) << "pages that could not be examined keep no entry";

    // The spread of pages 0 and 1 in spread coordinates; the spread entry is filled.
    int32_t spreadIndex = -1, inSpread = -1;
    ASSERT_EQ(GetPageSpreadPosition(b.Document(), 1, &spreadIndex, &inSpread), 1);
    EXPECT_TRUE(tracker.FindFirstOnSpread(spreadIndex, 0, 0, "Item", out));
    EXPECT_EQ(KeyOf(out), "p1");
    ASSERT_EQ(tracker.SpreadEntries().size(), 1u);
    EXPECT_EQ(tracker.SpreadEntries()[0].kind, FirstOnEntryKind::kSpread);
    ASSERT_EQ(GetPageSpreadPosition(b.Document(), 0, &spreadIndex, &inSpread), 1);
    EXPECT_EQ(tracker.SpreadEntries().size(), 1u) << "pages 0 and 1 share a spread";
    EXPECT_TRUE(tracker.FindFirstOnSpread(spreadIndex, 2, 1, "", out));
    EXPECT_EQ(KeyOf(out), "p1") << "rightmost: the frame of the right page";
    EXPECT_TRUE(tracker.FindFirstOnSpread(spreadIndex, 0, 1, "Other", out));
    EXPECT_EQ(KeyOf(out), "p0-other");
    EXPECT_FALSE(tracker.FindFirstOnSpread(42, 0, 0, "", out));
}

TEST_F(FirstOnTrackerTest, OnASpreadTheLeftPageComesFirstInColumnOrder)
{
    DocumentSetup setup;
    setup.pageCount = 2;
    setup.pagesPerSpread = 2;
    DocumentBuilder b(setup);
    LinkedFrame(b, b.Page(1), 0, 0, "Item", "right-page");
    LinkedFrame(b, b.Page(0), 500, 600, "Item", "left-page");
    FirstOnLinkTracker tracker(b.Document());
    VariableLinkInfo out;
    int32_t spreadIndex = -1, inSpread = -1;
    ASSERT_EQ(GetPageSpreadPosition(b.Document(), 1, &spreadIndex, &inSpread), 1);
    ASSERT_EQ(inSpread, 1);
    EXPECT_TRUE(tracker.FindFirstOnSpread(spreadIndex, 0, 1, "Item", out));
    EXPECT_EQ(KeyOf(out), "left-page") << "leftmost in spread coordinates";
    EXPECT_TRUE(tracker.FindFirstOnSpread(spreadIndex, 0, 0, "Item", out));
    EXPECT_EQ(KeyOf(out), "right-page") << "topmost";
    // On its own page the right page's frame is the leftmost.
    EXPECT_TRUE(tracker.FindFirstOnPage(1, 0, 1, "Item", out));
    EXPECT_EQ(KeyOf(out), "right-page");
}

TEST_F(FirstOnTrackerTest, FirstOnLinksAreNotOccurrences)
{
    // The current definition makes "Header" a first-on link (first on the page) and "Item" a plain one.
    RecordDefinitionSet* set = nullptr;
    ASSERT_EQ(CreateRecordDefinitionSet(reinterpret_cast<const uint8_t*>("\x03Set"), &GetRecordDefinitionState().sets, &set, 0), 0);
    RecordDefinitionNode* node = nullptr;
    ASSERT_EQ(NewRecordDefinitionInSet(set, reinterpret_cast<const uint8_t*>("\x07Letters"), RecordDefinitionDefaults::kProgram,
                                       &node, 0),
              0);
    bool outOfMemory = false;
    ExtractionRecord* header =
        InsertNewExtractionRecord(set, node->definition, reinterpret_cast<const uint8_t*>("\x06Header"), &outOfMemory);
    ASSERT_NE(header, nullptr);
    header->magicKey[0] = 1;
    ASSERT_NE(InsertNewExtractionRecord(set, node->definition, reinterpret_cast<const uint8_t*>("\x04Item"), &outOfMemory),
              nullptr);
    GetEngineGlobals().currentDefinition = node->definition;

    DocumentSetup setup;
    setup.pageCount = 2;
    DocumentBuilder b(setup);
    LinkedFrame(b, b.Page(0), 0, 0, "Header", "header");
    LinkedFrame(b, b.Page(0), 0, 50, "Item", "item");
    LinkedFrame(b, b.Page(1), 0, 0, "Header", "header-only");
    FirstOnLinkTracker tracker(b.Document());
    VariableLinkInfo out;
    EXPECT_TRUE(tracker.FindFirstOnPage(0, 0, 0, "", out));
    EXPECT_EQ(KeyOf(out), "item") << "the first-on link above it does not count";
    EXPECT_FALSE(tracker.FindFirstOnPage(1, 0, 0, "", out)) << "a page of first-on links only answers nothing";

    GetEngineGlobals().currentDefinition = nullptr;
    FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
}

}  // namespace

}  // namespace FirstOnLinksTestFile
