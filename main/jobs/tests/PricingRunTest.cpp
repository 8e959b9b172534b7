// The pricing run over one document: the passes the preferences choose and their order, the report line of each
// outcome (no document, no record definition, no data, priced), the messages of the data-source states, the
// missing fonts it collects, and the chart-tag sort order read from the document name.
#include "main/jobs/PricingRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/doc/IGraphicFrameData.h"
#include "host/doc/LayoutViewUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/JobStatus.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/RunResults.h"
#include "main/jobs/TarrowSort.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/FirstOnLinks.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace PricingRunTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// A length-prefixed text of at most 255 bytes.
std::vector<uint8_t> Pn(const std::string& text)
{
    // The cut to 255 has to come before the cast to a byte: a length of 256 would become 0 and the
    // text would look empty. No terminator is added, so readers must go by the first byte.
    const size_t length = std::min<size_t>(text.size(), 255);
    std::vector<uint8_t> p(length + 1);
    p[0] = static_cast<uint8_t>(length);
    std::copy_n(text.begin(), length, p.begin() + 1);
    return p;
}

// The counterpart of Pn. A null pointer gives a visible text, so a report line without a name
// fails a comparison instead of crashing the test.
std::string PText(const uint8_t* p) { return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : "(null)"; }

// One line the run wrote to the process report.
struct ReportLine {
    int16_t count = 0;
    int16_t message = 0;
    std::string detail, definition, document;
};

// Fixture that prices small documents and catches what the run would report. SetUp replaces the
// two report services with ones that note their calls in lines and unassignedSections, and
// TearDown puts the old ones back. A test usually sets up the data, builds a sheet, calls Price,
// and then compares the document's text with the lines caught.
class PricingRunTest : public MergeRunFixture {
protected:
    void SetUp() override
    {
        MergeRunFixture::SetUp();
        // A failed assertion in the base SetUp returns only from that function. Without this test
        // the set-up would go on over a half-built fixture.
        if (HasFatalFailure()) return;
        GetMergePrefsState().productMode = ProductMode::kPricing;
        ProcessRunServices& services = GetMergeJobQueueState().process;
        // The services are copied before two of them are replaced, since TearDown restores the
        // whole set from this copy.
        fInstalled = services;
        // The line's texts are length-prefixed pointers that belong to the run, so they are copied
        // into strings while the call lasts. The 0 tells the run that the line was written.
        services.writeReportEntry = [this](const ProcessReportLine& line) {
            lines.push_back({line.count, line.message, PText(line.detail), PText(line.definitionName),
                             PText(line.documentName)});
            return int16_t{0};
        };
        // The status is handed back unchanged, so counting the sections does not affect the result
        // of the run.
        services.writeUnassignedKeys = [this](int16_t status) {
            ++unassignedSections;
            return status;
        };
        ProcessRunFlags& flags = GetMergeJobQueueState().flags;
        flags.applyPageRules = 1;
        flags.writeProcessReport = 1;
    }
    void TearDown() override
    {
        // The replaced services hold a pointer to this fixture, so they must be gone before it is
        // destroyed. The flags, the visitor factory that one test installs, and the product mode
        // are put back for the tests of other fixtures.
        GetMergeJobQueueState().process = fInstalled;
        GetMergeJobQueueState().flags = ProcessRunFlags{};
        GetDocumentPassState().frameVisitorFactory = nullptr;
        GetMergePrefsState().productMode = ProductMode::kMerge;
        MergeRunFixture::TearDown();
    }
    void UsePrices()
    {
        // The values the tests look for: key T1 has the price 2.50, key C2 has the name Coffee.
        ASSERT_NE(UseRecords("Prices", {"Item", "Name", "Price"}, {"Name", "Price"}, "T1,Tea,2.50\r\nC2,Coffee,3.75\r\n"),
                  nullptr);
    }
    static std::string Text(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        // The last character is left out because a story ends with a paragraph mark of its own,
        // which the expected texts do not have.
        return model->GetText(0, model->TotalLength() - 1).GetUTF8String();
    }
    // Pricing a graphic frame with a text link turns it into a text frame, so the frame's type
    // tells whether the frame pass reached it. An item without frame data counts as no text frame.
    static bool IsTextFrame(const UIDRef& item)
    {
        InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
        return frame && frame->IsTextFrame();
    }
    // A price in a text frame (link Price, key T1) and a graphic frame with a text link (Name, key C2).
    struct Sheet {
        UIDRef story;
        UIDRef label;
    };
    static Sheet MakeSheet(DocumentBuilder& b)
    {
        Sheet sheet;
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 400, 200}, FrameType::kTextFrame);
        sheet.story = NewStoryIn(b.Document(), u"Tea: 0.00", {frame});
        // The link covers the 4 characters from index 5, the 0.00 after "Tea: ". The label before
        // it stays as it is when the price is replaced.
        TagLinkRun(sheet.story, 5, 4, MakeTextLink("Price", "T1"));
        sheet.label = b.Frame(b.Page(0), {36, 300, 200, 360}, FrameType::kGraphicFrame);
        VariableLinkInfo name = MakeTextLink("Name", "C2");
        EXPECT_EQ(SetFrameLinkInfo(sheet.label, &name), 0);
        return sheet;
    }
    int16_t Price(const UIDRef& document, int16_t* merged = nullptr, const std::string& name = "List.indd")
    {
        // The arguments hold a bare pointer to the name, so the vector has to live until
        // PriceDocument returns.
        const std::vector<uint8_t> documentName = Pn(name);
        PriceDocumentArgs args;
        args.documentName = documentName.data();
        // The last argument is the status so far. A value other than 0 would be handed straight
        // back without pricing.
        return PriceDocument(document, args, merged, 0);
    }

    std::vector<ReportLine> lines;
    int unassignedSections = 0;
    ProcessRunServices fInstalled;
};

TEST_F(PricingRunTest, ThePassChoiceDecidesWhichLinksArePriced)
{
    UsePrices();
    struct Case {
        const char* why;
        PassOrder choice;
        const char* text;
        bool labelPriced;
    };
    // Each row pairs the two signs of a pass: the text shows 2.50 when the text pass ran, and the
    // label is a text frame when the frame pass ran.
    const Case kCases[] = {
        {"text and frames", PassOrder::kTextAndFrames, "Tea: 2.50", true},
        {"text only", PassOrder::kTextOnly, "Tea: 2.50", false},
        {"frames only", PassOrder::kFramesOnly, "Tea: 0.00", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SetPassOrder(GetMergePrefs(), c.choice);
        lines.clear();
        // Each case needs a new document, since one that is already priced would show 2.50
        // whatever the passes did.
        DocumentBuilder b;
        const Sheet sheet = MakeSheet(b);
        // Starting at -1 shows that the run itself set the value: it writes 1 for a priced
        // document and 0 for one left alone.
        int16_t merged = -1;
        ASSERT_EQ(Price(b.Document(), &merged), 0);
        EXPECT_EQ(merged, 1);
        EXPECT_EQ(Text(sheet.story), c.text);
        EXPECT_EQ(IsTextFrame(sheet.label), c.labelPriced);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].count, 1);
        EXPECT_EQ(lines[0].message, 0);
        EXPECT_EQ(lines[0].definition, "Prices");
        EXPECT_EQ(lines[0].document, "List.indd");
    }
    EXPECT_EQ(unassignedSections, 3) << "each single document is followed by its unassigned keys";
    EXPECT_EQ(GetPricingRunState().pricingRunActive, 0);
}

// A batch with its report option writes the line of a document only when it is the last one or has a message,
// and the unassigned keys once, after the last document; without the option every document has both.
TEST_F(PricingRunTest, ABatchsReportOptionKeepsTheLinesOfQuietDocumentsOut)
{
    UsePrices();
    GetMergeJobQueueState().flags.batchRun = 1;
    struct Case {
        int16_t option;
        std::vector<int16_t> counts;  // the report lines after each of three documents, the last one last
        int unassigned;
    };
    // The counts add up over the three documents, as the lines are cleared per option and not per
    // document. Option 1 stays at 0, 0 and ends with 1; option 0 grows by one line a document.
    const Case kCases[] = {{1, {0, 0, 1}, 1}, {0, {1, 2, 3}, 3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.option);
        GetMergePrefs().mergePasses.batchReportOption.Set(c.option);
        lines.clear();
        unassignedSections = 0;
        for (int16_t i = 0; i < 3; ++i) {
            DocumentBuilder b;
            MakeSheet(b);
            const std::vector<uint8_t> name = Pn("doc" + std::to_string(i));
            PriceDocumentArgs args;
            args.documentName = name.data();
            // The run cannot know by itself which document ends the batch. This flag brings out
            // the held-back line and the unassigned keys.
            args.lastDocument = i == 2 ? 1 : 0;
            int16_t merged = 0;
            EXPECT_EQ(PriceDocument(b.Document(), args, &merged, 0), 0);
            EXPECT_EQ(merged, 1);
            EXPECT_EQ(static_cast<int16_t>(lines.size()), c.counts[static_cast<size_t>(i)]);
        }
        // Holds for both options: with option 1 it is the single line written, with option 0 the
        // third.
        EXPECT_EQ(lines.back().document, "doc2");
        EXPECT_EQ(unassignedSections, c.unassigned);
    }
}

// A first-on link is left in the first cycle and takes, in a second one, the key of the first occurrence of its
// named link on its page as priced.
TEST_F(PricingRunTest, AFirstOnLinkTakesTheKeyOfTheFirstOccurrenceOnItsPage)
{
    UsePrices();
    RecordDefinition* definition = GetEngineGlobals().currentDefinition;
    ASSERT_NE(definition, nullptr);
    bool outOfMemory = false;
    ExtractionRecord* first = InsertNewExtractionRecord(fSet, definition, Pv("First").data(), &outOfMemory);
    ASSERT_NE(first, nullptr);
    // The link has a field of its own, Name, so it could be priced with its own key T1 and would
    // then read Tea. The rule set below is what makes it take another key.
    Put(first->field, "Name");
    first->magicKey[0] = 1;  // first on the page
    first->magicKey[1] = 0;  // topmost, then leftmost
    first->magicKey[2] = 0;
    // Names the link whose first occurrence on the page supplies the key.
    Put(first->magicKeyText, "Name");
    DocumentBuilder b;
    const UIDRef top = NewStoryIn(b.Document(), u"Item: name",
                                  {b.Frame(b.Page(0), {36, 36, 400, 100}, FrameType::kTextFrame)});
    // The linked word is the 4 characters from index 6. This frame lies above the header's, so its
    // key C2 is the one to be taken over.
    TagLinkRun(top, 6, 4, MakeTextLink("Name", "C2"));
    const UIDRef header = NewStoryIn(b.Document(), u"Header: first",
                                     {b.Frame(b.Page(0), {36, 300, 400, 360}, FrameType::kTextFrame)});
    // Key T1 would give Tea and the key taken over gives Coffee, so the text tells which of the
    // two was used.
    TagLinkRun(header, 8, 5, MakeTextLink("First", "T1"));
    int16_t merged = 0;
    ASSERT_EQ(Price(b.Document(), &merged), 0);
    EXPECT_EQ(merged, 1);
    EXPECT_EQ(Text(top), "Item: Coffee");
    EXPECT_EQ(Text(header), "Header: Coffee") << "the key of the topmost Name, not its own";
    EXPECT_EQ(GetFirstOnState().tracker, nullptr) << "the tracking ends with the document";
}

// With frames first, a frame pass that fails keeps the text pass from running; with text first the text is
// priced before the frame pass fails.
TEST_F(PricingRunTest, AFailingFirstPassKeepsTheSecondFromRunning)
{
    UsePrices();
    SetPassOrder(GetMergePrefs(), PassOrder::kTextAndFrames);
    // The picture pass's visitor cannot start; the text pass's frame visitor is the real one.
    GetDocumentPassState().frameVisitorFactory = [](const MergeVisitorArgs& args) {
        if (args.scope == kScopeAllButTextFrames) return BuiltMergeVisitor<IFrameCallback>{};
        return BuildFrameMergeVisitor(args);
    };
    // With 1 the failing pass comes first and the text keeps 0.00. With 0 the text already reads
    // 2.50 when the failure comes. The document counts as not merged in both cases, so a merged of
    // 0 does not mean that the document is unchanged.
    for (const uint8_t framesFirst : {uint8_t{1}, uint8_t{0}}) {
        SCOPED_TRACE(framesFirst);
        GetMergePrefs().framesFirst = framesFirst;
        DocumentBuilder b;
        const Sheet sheet = MakeSheet(b);
        int16_t merged = -1;
        (void)Price(b.Document(), &merged);
        EXPECT_EQ(merged, 0);
        EXPECT_EQ(Text(sheet.story), framesFirst ? "Tea: 0.00" : "Tea: 2.50");
    }
}

// A document whose record definition is not there is left alone; a batch reports it (with an alert when the
// batch's merge option asks for one), a single run writes no line.
TEST_F(PricingRunTest, ADocumentWithoutItsDefinitionIsLeftAloneAndABatchReportsIt)
{
    UsePrices();
    struct Case {
        const char* why;
        uint8_t batch;
        int16_t alertOption;
        size_t lineCount;
    };
    // The alert option is also set for the single run, to show that it has no effect outside a
    // batch.
    const Case kCases[] = {
        {"single run", 0, 1, 0},
        {"batch", 1, 0, 1},
        {"batch with the alert", 1, 1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        lines.clear();
        GetMergeJobQueueState().flags.batchRun = c.batch;
        GetMergePrefs().mergePasses.batchAlertMissingDefinition.Set(c.alertOption);
        // The alert has to be announced before the run that raises it. It is recognised by the
        // definition's name in its text.
        if (c.batch && c.alertOption) UI().ExpectAlert("Gone", 1);
        DocumentBuilder b;
        const Sheet sheet = MakeSheet(b);
        // The name is changed after the sheet is built and names no definition there is. The
        // lookup by name then fails although Prices is still loaded.
        Put(GetEngineGlobals().currentDefinitionName, std::string("Gone"));
        int16_t merged = -1;
        EXPECT_EQ(Price(b.Document(), &merged), 0);
        EXPECT_EQ(merged, 0);
        EXPECT_EQ(Text(sheet.story), "Tea: 0.00");
        ASSERT_EQ(lines.size(), c.lineCount);
        if (c.lineCount) {
            // A count of -1 sets a document that was not priced apart from the 1 of a priced one.
            // The detail is the name in quotes with a full stop, ready to end the message.
            EXPECT_EQ(lines[0].count, -1);
            EXPECT_EQ(lines[0].message, kPriceMessageNoDefinition);
            EXPECT_EQ(lines[0].detail, "\"Gone\".");
            EXPECT_EQ(lines[0].definition, "Gone");
        }
    }
}

// A definition whose data file is gone (in a batch, which asks for no other) leaves the document as it was, writes no report line and answers the
// failure.
TEST_F(PricingRunTest, ADataSourceThatDoesNotOpenLeavesTheDocumentAlone)
{
    UsePrices();
    RecordDefinition* definition = GetEngineGlobals().currentDefinition;
    ASSERT_NE(definition, nullptr);
    // Both paths are cleared so that the old file cannot be found through either. The zeros also
    // end the new path, since the copy below brings no terminator along.
    std::memset(definition->databasePath, 0, sizeof definition->databasePath);
    std::memset(definition->databaseFullPath, 0, sizeof definition->databaseFullPath);
    const std::string gone = (TempFolder() / "gone.csv").string();
    std::memcpy(definition->databaseFullPath, gone.data(), gone.size());
    // In a batch nobody is asked for the file.
    GetMergeJobQueueState().flags.batchRun = 1;
    DocumentBuilder b;
    const Sheet sheet = MakeSheet(b);
    int16_t merged = -1;
    // Unlike a missing definition, which answers 0 and writes a line in a batch, a source that
    // does not open answers its error and leaves the report to the caller.
    EXPECT_NE(Price(b.Document(), &merged), 0);
    EXPECT_EQ(merged, 0);
    EXPECT_EQ(Text(sheet.story), "Tea: 0.00");
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(unassignedSections, 0);
}

TEST_F(PricingRunTest, WithoutADocumentOnlyABatchReportsIt)
{
    struct Case {
        const char* why;
        uint8_t batch;
        int16_t noDocument;
        size_t lineCount;
        int16_t message;
    };
    // The document reference is empty in all rows. The noDocument flag tells the two batch
    // messages apart: set, there was no document to begin with; clear, there should have been one
    // and it did not open.
    const Case kCases[] = {
        {"single run, no document", 0, 1, 0, 0},
        {"batch, no document", 1, 1, 1, kPriceMessageNoDocument},
        {"batch, a document that did not open", 1, 0, 1, kPriceMessageDocumentNotOpened},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        lines.clear();
        GetMergeJobQueueState().flags.batchRun = c.batch;
        PriceDocumentArgs args;
        const std::vector<uint8_t> name = Pn("b.indd");
        args.documentName = name.data();
        args.noDocument = c.noDocument;
        int16_t merged = -1;
        EXPECT_EQ(PriceDocument(UIDRef(), args, &merged, 0), 0);
        EXPECT_EQ(merged, 0);
        ASSERT_EQ(lines.size(), c.lineCount);
        if (c.lineCount) {
            EXPECT_EQ(lines[0].message, c.message);
        }
    }
    GetMergeJobQueueState().flags.batchRun = 0;
    // The status 5 comes back before anything else is looked at. This call also shows that the
    // merged result may be left out and that the arguments may stay at their defaults.
    EXPECT_EQ(PriceDocument(UIDRef(), PriceDocumentArgs{}, nullptr, 5), 5) << "a pending status";
}

// The pages walked: the master pages when the front window shows one (not in a batch), every page with the
// walk-scope preference, else the document pages.
TEST_F(PricingRunTest, TheFrontWindowsMasterPageAndTheWalkScopeChooseThePages)
{
    UsePrices();
    struct Case {
        const char* why;
        bool showMaster;
        int16_t walkScope;
        uint8_t batch;
        const char* page;
        const char* master;
    };
    // Both stories start with 0.00 and have the same link and key, so a 2.50 marks the pages that
    // were walked. The third row differs from the second by the batch flag alone, which makes the
    // run ignore the window.
    const Case kCases[] = {
        {"a document page shown", false, 0, 0, "Tea: 2.50", "Tea: 0.00"},
        {"a master page shown", true, 0, 0, "Tea: 0.00", "Tea: 2.50"},
        {"a master page shown, in a batch", true, 0, 1, "Tea: 2.50", "Tea: 0.00"},
        {"every page", false, 1, 0, "Tea: 2.50", "Tea: 2.50"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetMergePrefs().runWalkScope.Set(c.walkScope);
        GetMergeJobQueueState().flags.batchRun = c.batch;
        DocumentBuilder b;
        const UIDRef pageStory = MakeSheet(b).story;
        const UIDRef masterFrame = b.Frame(b.MasterPage(0, 0), {36, 400, 300, 460}, FrameType::kTextFrame);
        const UIDRef masterStory = NewStoryIn(b.Document(), u"Tea: 0.00", {masterFrame});
        TagLinkRun(masterStory, 5, 4, MakeTextLink("Price", "T1"));
        // The page has to be shown after the document is built and before it is priced, because
        // the run looks at the front window when it chooses its pages.
        ASSERT_TRUE(LayoutViewUtils::ShowPage(c.showMaster ? b.MasterPage(0, 0) : b.Page(0)));
        (void)Price(b.Document());
        EXPECT_EQ(Text(pageStory), c.page);
        EXPECT_EQ(Text(masterStory), c.master);
    }
}

TEST_F(PricingRunTest, EachDataSourceStateHasItsReportMessage)
{
    struct Case {
        int16_t state;
        int16_t oneDefinition;
        uint8_t documentDefinitions;
        int16_t message;
    };
    // State -2 gives 122 when one definition is chosen for the batch and 124 otherwise. State -1
    // gives 123 only if the documents' own definitions are used and no single one is chosen.
    // States outside the known ones, such as 7 and -9, share 121.
    const Case kCases[] = {
        {0, 0, 0, 0},      {1, 0, 0, 125},  {-4, 0, 0, 125}, {-3, 0, 0, 120}, {-2, 1, 0, 122},
        {-2, 0, 0, 124},   {-1, 0, 1, 123}, {-1, 1, 1, 122}, {-1, 0, 0, 122}, {7, 0, 0, 121},
        {-9, 0, 0, 121},
    };
    // The preferences it is handed decide, not the plug-in's, which keep one choice throughout.
    GetMergePrefs().mergePasses.batchDefinitionChoice.Set(0);
    GetMergePrefs().batchUsesDocumentDefinition = 1;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.state);
        // The options are changed on a copy, while the plug-in's own record keeps 0 and 1. Reading
        // that record by mistake would show: state -2 with one definition would give 124 instead
        // of 122.
        MergePrefsRecord prefs = GetMergePrefs();
        prefs.mergePasses.batchDefinitionChoice.Set(c.oneDefinition);
        prefs.batchUsesDocumentDefinition = c.documentDefinitions;
        EXPECT_EQ(PricingReportMessage(prefs, c.state), c.message);
    }
}

TEST_F(PricingRunTest, TheMissingFontsOfTheDocumentAreCollected)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 180}, FrameType::kTextFrame);
    const UIDRef story = NewStoryIn(b.Document(), u"one two", {frame});
    // The whole paragraph gets a font that has to be present where the test runs, then the word at
    // 4 to 6 gets one that is not. The order matters, as the character attributes have to lie over
    // the paragraph's.
    ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, 7, {{kTextAttrFontFamily, PMString("DejaVu Sans")}}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 4, 3, {{kTextAttrFontFamily, PMString("Nowhere Grotesk")}}),
              kSuccess);
    // Two empty entries make it visible that collecting the fonts also ends the sort. On an empty
    // list the last check would prove nothing.
    GetTarrowSortState().entries.resize(2);
    CollectDocumentMissingFonts({GetFirstOnState(), GetTarrowSortState(), GetRunResultListsState()}, b.Document());
    std::vector<std::string> names;
    for (const ResultNameEntry& entry : GetRunResultListsState().missingFonts) names.push_back(entry.name.GetUTF8String());
    EXPECT_EQ(names, std::vector<std::string>{"Nowhere Grotesk"});
    EXPECT_TRUE(GetTarrowSortState().entries.empty()) << "the chart-tag sort ends with the document";
}

// ---- The chart-tag sort order

std::string Working(const uint8_t* text) { return PText(text); }

TEST_F(PricingRunTest, TheSortOrderIsReadUpToItsFirstDashOrDot)
{
    struct Case {
        const char* spec;
        const char* keys;
        const char* groups;
    };
    // The first p ends the keys and the g after it starts the groups, in upper or lower case, with
    // blanks dropped. The groups are split at the underscores and lose their leading zeros, so
    // 01_002 becomes 1,2 while 10_20 stays 10,20. A group of just 0 becomes empty: 3_0_5 gives
    // 3,,5. Without a p the whole text is keys.
    const Case kCases[] = {
        {"ab c p g01_002-spring", "abc", "1,2"},
        {"Key P x G 7_8.indd", "Key", "7,8"},
        {"Key P x G 7_008.indd", "Key", "7,8"},
        {"keys only", "keysonly", ""},
        {"xpg10_20", "x", "10,20"},
        {"k pg 3_0_5", "k", "3,,5"},
        {"-leading dash", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.spec);
        // The working texts stay in the state between calls, so each row starts from cleared ones.
        ClearTarrowSortSpec(GetTarrowSortState());
        EXPECT_EQ(ParseTarrowSortSpec(UIDRef(), Pn(c.spec).data()), 1);
        EXPECT_EQ(Working(GetTarrowSortState().workingKeys), c.keys);
        EXPECT_EQ(Working(GetTarrowSortState().workingGroups), c.groups);
    }
}

TEST_F(PricingRunTest, TheSortOrderStopsAt255BytesAndLeavesStoredTextsAlone)
{
    ClearTarrowSortSpec(GetTarrowSortState());
    // A whole name of keys fills the key text; nothing is read past the name's length.
    std::vector<uint8_t> spec = Pn(std::string(255, 'k'));
    // The z lies right behind the 255 bytes that the length byte announces. A reader that goes by
    // anything but the length would pick it up.
    spec.push_back('z');
    EXPECT_EQ(ParseTarrowSortSpec(UIDRef(), spec.data()), 1);
    EXPECT_EQ(Working(GetTarrowSortState().workingKeys), std::string(255, 'k'));
    std::string groups = "pg";
    // This makes 2 + 400 characters, which Pn cuts to 255. After the leading pg 253 remain, 127
    // nines with 126 underscores between them, and the underscores turn into as many commas.
    for (int i = 0; i < 200; ++i) groups += "9_";
    EXPECT_EQ(ParseTarrowSortSpec(UIDRef(), Pn(groups).data()), 1);
    EXPECT_EQ(GetTarrowSortState().workingGroups[0], 253);

    // With both stored texts set nothing is read; an empty sort order changes nothing.
    TarrowSortState& state = GetTarrowSortState();
    ClearTarrowSortSpec(GetTarrowSortState());
    // The texts are length-prefixed, so the first byte has to be set along with the character. A
    // length of 0 means that nothing is stored.
    state.storedKeys[0] = 1;
    state.storedKeys[1] = 'a';
    state.storedGroups[0] = 1;
    state.storedGroups[1] = '1';
    EXPECT_EQ(ParseTarrowSortSpec(UIDRef(), Pn("k pg 3").data()), 1);
    EXPECT_EQ(state.workingKeys[0], 0);
    // Emptying one of the two stored texts is enough for the name to be read again: both have to
    // be set to keep it out.
    state.storedGroups[0] = 0;
    EXPECT_EQ(ParseTarrowSortSpec(UIDRef(), Pn("k pg 3").data()), 1);
    EXPECT_EQ(Working(state.workingKeys), "k");
    EXPECT_EQ(ParseTarrowSortSpec(UIDRef(), Pn("").data()), 1);
    EXPECT_EQ(ParseTarrowSortSpec(UIDRef(), nullptr), 1);
    EXPECT_EQ(Working(state.workingKeys), "k");
    EXPECT_EQ(Working(state.storedKeys), "a") << "the stored texts never change";

    // Parsing leaves the stored texts alone, but clearing the sort order empties them together
    // with the working ones.
    ClearTarrowSortSpec(GetTarrowSortState());
    EXPECT_EQ(state.storedKeys[0], 0);
    EXPECT_EQ(state.workingKeys[0], 0);
}

TEST_F(PricingRunTest, TheSortPassReadsTheSortOrderOnlyForChartedReports)
{
    struct Case {
        const char* why;
        int16_t flag;
        int16_t format;
        size_t entries;
        bool read;
    };
    // The name is read when the report flag is 1 and the format is 3. The other two rows each
    // change one of these and leave the working keys empty.
    const Case kCases[] = {
        {"charted report", 1, 3, 0, true},
        {"no report", 0, 3, 0, false},
        {"placeholder report", 1, 1, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ClearTarrowSortSpec(GetTarrowSortState());
        GetTarrowSortState().entries.resize(c.entries);
        GetMergePrefs().reportFormat.Set(c.format);
        // The 7 shows that the pass writes the stop value even when it has nothing to do. The pass
        // answers 1 in all three rows, so the return value does not tell whether the order was
        // read.
        int16_t stop = 7;
        EXPECT_EQ(RunTarrowSortPass(CurrentRunContext(), UIDRef(), Pn("ab pg1").data(), c.flag, &stop), 1);
        EXPECT_EQ(stop, 0);
        EXPECT_EQ(Working(GetTarrowSortState().workingKeys), c.read ? "ab" : "");
    }
}

// The charted report's sort pass files the document's chart-tagged frames; cleared with the sort settings.
TEST_F(PricingRunTest, TheSortPassFilesTheChartTaggedFrames)
{
    DocumentBuilder b(DocumentSetup{.pageCount = 2});
    // Gives a frame a chart tag: the name is stored behind its length byte, the record is copied
    // into a block, and the block is set as the frame's tag entry. The assertions leave only this
    // lambda when they fail, not the test.
    const auto tag = [](const UIDRef& item, const char* name) {
        ChartTagRecord record;
        record.presence = 0;
        record.name[0] = static_cast<uint8_t>(std::strlen(name));
        std::memcpy(record.name + 1, name, record.name[0]);
        Ptr block = nullptr;
        ASSERT_EQ(CopyChartTagRecord(record, &block, 0), 0);
        // Tagged in the run's mode, as the chart tagger panel of that mode tags.
        ASSERT_EQ(SetFrameTagDataEntry(item, kMainPageItemKind, kChartTagEntry, block, kChartTagRecordSize,
                                       GetMergePrefsState().productMode), 1);
    };
    // The frame on the second page is tagged first and has the lower number. The expected order, 9
    // on page 0 before 2 on page 1, can therefore come neither from the order of tagging nor from
    // the numbers.
    tag(b.Frame(b.Page(1), {36, 36, 100, 100}), "2");
    tag(b.Frame(b.Page(0), {36, 36, 100, 100}), "9");
    // A tag without a number puts the frame into the positioned list. The frame made after it has
    // no tag at all and must appear in neither list.
    const UIDRef unnamed = b.Frame(b.Page(0), {36, 200, 100, 300});
    tag(unnamed, "");
    (void)b.Frame(b.Page(0), {200, 200, 300, 300});
    GetMergePrefs().reportFormat.Set(3);
    // The pass runs once without and once with the progress display, which must not change what is
    // collected.
    for (const uint8_t progress : {0, 1}) {
        SCOPED_TRACE(progress);
        GetMergePrefs().showMergeProgress = progress;
        ClearTarrowSortSpec(GetTarrowSortState());
        // The run's chart job is known: nothing is asked.
        GetTarrowSortState().chartJobEffortCode = "ab cd";
        GetTarrowSortState().chartJobPageList = "1,2";
        int16_t stop = 7;
        EXPECT_EQ(RunTarrowSortPass(CurrentRunContext(), b.Document(), Pn("ab pg1_2").data(), 1, &stop), 1);
        EXPECT_EQ(stop, 0);
        const TarrowChartTagLists& lists = GetTarrowChartTagLists();
        // Each entry is the page index followed by the tag's number, so page 0 has 9 and page 1
        // has 2.
        EXPECT_EQ(lists.numbered, (std::vector<NumberedChartTag>{{0, 9}, {1, 2}}));
        ASSERT_EQ(lists.positioned.size(), 1u);
        EXPECT_EQ(lists.positioned[0].GetUID(), unnamed.GetUID());
    }
    ClearTarrowSortSpec(GetTarrowSortState());
    EXPECT_TRUE(GetTarrowChartTagLists().numbered.empty());
    EXPECT_TRUE(GetTarrowChartTagLists().positioned.empty());

    EXPECT_TRUE(GetTarrowSortState().chartJobPageList.empty());

    // One entry counts as a sort already collected, so the pass returns 1 and leaves the cleared
    // lists empty. The stop result may be null.
    GetTarrowSortState().entries.resize(1);
    EXPECT_EQ(RunTarrowSortPass(CurrentRunContext(), b.Document(), Pn("ab pg1_2").data(), 1, nullptr), 1);
    EXPECT_TRUE(GetTarrowChartTagLists().numbered.empty()) << "a sort already collected is not run again";
}

// A chart job check that is cancelled stops the document's run before anything is sorted; one that confirms
// lets the sort go on.
TEST_F(PricingRunTest, TheChartJobCheckComesBeforeTheSort)
{
    DocumentBuilder b;
    ChartTagRecord record;
    record.presence = 0;
    record.name[0] = 1;
    record.name[1] = '4';
    Ptr block = nullptr;
    ASSERT_EQ(CopyChartTagRecord(record, &block, 0), 0);
    ASSERT_EQ(SetFrameTagDataEntry(b.Frame(b.Page(0), {36, 36, 100, 100}), kMainPageItemKind, kChartTagEntry, block,
                                   kChartTagRecordSize, GetMergePrefsState().productMode), 1);
    GetMergePrefs().reportFormat.Set(3);
    TarrowSortState& state = GetTarrowSortState();
    // The check belongs to the shared state, so the installed one is kept and put back at the end
    // of the test.
    const auto installed = state.chartJobCheck;
    // The replacement below captures nothing, so the name it was asked for and the answer it gives
    // are kept in statics.
    static std::string askedFor;
    static int16_t answer = 0;
    state.chartJobCheck = [](const UIDRef&, const std::string& name) -> int16_t {
        askedFor = name;
        // A confirming check has to fill in the job's effort code and page list itself. These make
        // the job known for later passes. A cancelled one leaves them empty.
        if (answer == 0) {
            GetTarrowSortState().chartJobEffortCode = "abcde";
            GetTarrowSortState().chartJobPageList = "1";
        }
        return answer;
    };
    // The cancelled round comes first. The answer 1 becomes the stop value and no tag is
    // collected; the answer 0 lets the pass go on to the one tagged frame.
    for (const int16_t cancel : {1, 0}) {
        SCOPED_TRACE(cancel);
        answer = cancel;
        askedFor.clear();
        ClearTarrowSortSpec(GetTarrowSortState());
        int16_t stop = 0;
        EXPECT_EQ(RunTarrowSortPass(CurrentRunContext(), b.Document(), Pn("abcde pg1").data(), 1, &stop), 1);
        EXPECT_EQ(askedFor, "abcde pg1");
        EXPECT_EQ(stop, cancel);
        EXPECT_EQ(GetTarrowChartTagLists().numbered.size(), cancel ? 0u : 1u);
    }
    askedFor.clear();
    // Only the tag lists are emptied here. ClearTarrowSortSpec would also forget the chart job
    // that the last round confirmed, and the check would then be asked again.
    GetTarrowChartTagLists().Clear();
    EXPECT_EQ(RunTarrowSortPass(CurrentRunContext(), b.Document(), Pn("abcde pg1").data(), 1, nullptr), 1);
    EXPECT_EQ(askedFor, "") << "a known chart job is not asked for again";
    state.chartJobCheck = installed;
}

}  // namespace

}  // namespace PricingRunTestFile
