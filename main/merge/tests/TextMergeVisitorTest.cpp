// The text merge visitor over real stories and a real data file: tagged runs take the record's values, the
// no-data modes with their spaces, deleted lines, prefixes and suffixes, placeholder texts, locked links,
// keyword links, price styles, tagged-text values, text files named by values (and kept inside their folders),
// the report entries and the run statistics.
#include "main/merge/TextMergeVisitor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/bus/CopyFitRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/foundation/ModuleRequestBus.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/doc/IDocument.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"
#include "host/ui/IDialog.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/document/LinkedTextFile.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/CopyFitRequests.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/MergeRunResult.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/FirstOnLinks.h"
#include "main/merge/ItemVisitorCommands.h"
#include "main/merge/KeywordLinkValues.h"
#include "main/merge/LinkReportLists.h"
#include "main/merge/VarTables.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "main/merge/tests/MergeRecordsFixture.h"

namespace TextMergeVisitorTestFile {

namespace {

namespace fs = std::filesystem;

constexpr InterfaceID kRulesCompanionInterface = kRulesModuleInterface;

// Reads the text through the dialog's panel, so it has to be called while the dialog is open, as
// from the inspection step of a dialog script.
std::string WidgetText(IDialog& dialog, WidgetID widget)
{
    PMString text;
    GetWidgetText(dialog.GetDialogPanel(), widget, text);
    return text.GetUTF8String();
}

// The state a run hands its passes, as the product makes it: the given run context (the plug-in's when none) with
// the plug-in's lists.
MergePassState PassState(MergeRunContext& context = GetMergeRunContext()) { return MakeMergePassState(context); }

// A story visitor's arguments as the tests build it: no progress, the current definition's data source, the given
// processed word and answer words (none: null), and the run's state (the arguments hold it by reference: a
// visitor is built from them in the same statement).
PullVisitorArguments StoryArguments(const MergePassState& state, int16_t* merged, int16_t* answers = nullptr)
{
    PullVisitorArguments args(state);
    args.progressTotal = 0;
    args.processedOut = merged;
    // Without answer words the pointers in the arguments keep their initial values.
    if (answers)
        for (int i = 0; i < 3; ++i) args.answers[i] = &answers[i];
    return args;
}

// One piece of a story: plain text, or the text of a link run (a link name and key).
struct Piece {
    // The constructor is not explicit, so a story can be written as nested braces: one string is
    // plain text, two are text and link name, with key K1 and no style unless given. An empty link
    // name marks the piece as plain text.
    Piece(std::string text_, std::string link_ = "", std::string key_ = "K1", std::string style_ = "")
        : text(std::move(text_)), link(std::move(link_)), key(std::move(key_)), style(std::move(style_))
    {
    }
    std::string text;
    std::string link;
    std::string key;
    std::string style;
    // The lock and the rule name are not constructor arguments; a test that needs them sets them
    // on a named piece before building the story.
    bool locked = false;
    std::string rule;
};

// Runs merges against a small data file. A test calls UseData first, because links are added to
// the definition it makes and a visitor fails to construct without a current one. Then come
// AddLink for the links, NewStory for the tagged text, and Merge or MergeInFrame, which build a
// visitor over the shared run context. Preferences, link records and the run context can be
// changed between merges, since each merge makes a new visitor.
class TextMergeTest : public MergeRecordsTest {
protected:
    void SetUp() override
    {
        MergeRecordsTest::SetUp();
        // A fatal failure in the base set-up returns from that function only; without this check
        // the rest would run on a half-made fixture.
        if (HasFatalFailure()) return;
        MergeRunContext& run = GetMergeRunContext();
        // With this at 0 a visitor constructs but opens no data source, so links would have no
        // records to read.
        run.mergeData = 1;
        run.runKind = RunKind::kSingle;
    }
    void AdjustMergePrefs(MergePrefsRecord& prefs) override
    {
        prefs.buildRecordNumberSection = 1;
        // Each kind of failed lookup gets a text of its own, so the merged story shows which one
        // happened.
        SetMarker(kMarkerNoData, true, "[none]");
        SetMarker(kMarkerNoMatch, true, "[nomatch]");
        SetMarker(kMarkerBadTag, true, "[badtag]");
    }

    // The current definition "Mailing" over comma-separated records (CR LF) whose fields are named in order; the
    // first field is the key.
    void UseData(const std::vector<std::string>& fields, const std::string& records)
    {
        // The assertions leave only this helper when they fail; the calling test continues, and
        // later steps then lack a definition.
        RecordDefinitionNode* node = nullptr;
        ASSERT_EQ(NewRecordDefinitionInSet(fSet, P("Mailing").data(), RecordDefinitionDefaults::kProgram, &node, 0), 0);
        fDefinition = node->definition;
        fDefinition->osType = RecordDelimiter::kCRLF;
        fDefinition->fileType = FileType::kComma;
        // Field positions count from 1, so the first name goes to position 1. The names must
        // follow the order of the columns in the records.
        for (size_t i = 0; i < fields.size(); ++i)
            ASSERT_TRUE(InsertFieldName(fDefinition, static_cast<int16_t>(i + 1), P(fields[i]).data()));
        Put(fDefinition->keyField, fields.front());
        const std::string path = WriteFileIn(TempFolder(), "records.csv", records);
        const std::string index = IndexFolder() + "/Mailing";
        ASSERT_EQ(CreateBlankIndexFile(index.c_str(), path.c_str(), 0), 0);
        // The definition's database path takes the index file, not the records file; the records
        // file is handed over only when the index is created. The extra byte copies the
        // terminating null.
        std::memcpy(fDefinition->databasePath, index.data(), index.size() + 1);
        // The rules companion is told of the new definition; without it the answer is its absence.
        const int16_t made = SetCurrentRecordDefinition(P("Mailing").data());
        ASSERT_TRUE(made == 0 || made == static_cast<int16_t>(kRulesCompanionAbsent)) << made;
    }
    ExtractionRecord* AddLink(const std::string& name, const std::string& field)
    {
        bool outOfMemory = false;
        // The record belongs to the definition set, and tests change its options through the
        // returned pointer, even after adding more links. Inserting a link must therefore leave
        // earlier records where they are.
        ExtractionRecord* link = InsertNewExtractionRecord(fSet, fDefinition, P(name).data(), &outOfMemory);
        EXPECT_NE(link, nullptr);
        if (link) Put(link->field, field);
        return link;
    }

    // A story of the pieces in a new document; each link piece carries a data tag of its own.
    UIDRef NewStory(const std::vector<Piece>& pieces)
    {
        if (!fBuilder) fBuilder = std::make_unique<DocumentBuilder>();
        std::string text;
        for (const Piece& piece : pieces) text += piece.text;
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(fBuilder->Document(), PMString(text), &story), kSuccess);
        int32_t at = 0;
        for (const Piece& piece : pieces) {
            // Offsets in a story count characters, so the length is taken from the PMString and
            // not from the byte count of the UTF-8 string.
            const int32_t length = PMString(piece.text).CharCount();
            if (!piece.link.empty()) TagRange(story, at, length, piece);
            at += length;
        }
        return story;
    }
    // Turns a piece into link information and tags the given range with it. Tests call it directly
    // for text that NewStory does not make, such as text on a path or in table cells.
    static void TagRange(const UIDRef& story, int32_t start, int32_t length, const Piece& piece)
    {
        VariableLinkInfo info;
        Put(info.linkName, piece.link);
        Put(info.key, piece.key);
        Put(info.ruleName, piece.rule);
        Put(info.styleName, piece.style);
        info.locked = piece.locked ? 1 : 0;
        TagLinkRun(story, start, length, info);
    }
    // The story merged with the text frame that shows it as the current item.
    static void MergeInFrame(const UIDRef& story, const UIDRef& frame)
    {
        int16_t merged = 0;
        int16_t answers[3] = {1, 1, 0};
        ORVSPullStoryCallback visitor(StoryArguments(PassState(), &merged, answers));
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        int32_t start = 0;
        int32_t length = model->TotalLength();
        int16_t abort = 0;
        visitor.VisitStory(story, start, length, frame, &abort);
    }
    // The story's text without its final paragraph end.
    static std::string TextOf(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        // The story's length includes its final paragraph end, which is left out here. A story
        // without a text model reads as a dash, so a lookup that went wrong does not pass for an
        // empty story.
        return model ? model->GetText(0, model->TotalLength() - 1).GetUTF8String() : "-";
    }
    // The story merged by a visitor made the way the document passes make it; answers its text.
    std::string Merge(const UIDRef& story, int16_t* abort = nullptr, int32_t* walkResult = nullptr)
    {
        int16_t merged = 0;
        int16_t answers[3] = {1, 1, 0};
        ORVSPullStoryCallback visitor(StoryArguments(PassState(), &merged, answers));
        EXPECT_EQ(visitor.GetResult(), 0);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        // Start and length are passed as variables because the visitor writes the new range back.
        // When "<<Name>>" becomes "Anna" the story is four characters shorter, and the length must
        // follow.
        int32_t start = 0;
        int32_t length = model->TotalLength();
        int16_t localAbort = 0;
        // A caller that cares whether the walk was stopped passes its own abort word; otherwise a
        // local one takes the answer unseen.
        const int32_t result = visitor.VisitStory(story, start, length, UIDRef(), abort ? abort : &localAbort);
        if (walkResult) *walkResult = result;
        EXPECT_EQ(merged, 1) << "a link run was processed";
        EXPECT_EQ(length, model->TotalLength()) << "the range written back follows the text";
        return TextOf(story);
    }

    RecordDefinition* fDefinition = nullptr;
    std::unique_ptr<DocumentBuilder> fBuilder;
};

// K1 has a city and K2 has two spaces for one, which is data when looked up but blank to a
// variable table. The Empty column is empty in both records, so every lookup of it takes the
// no-data path.
constexpr const char* kRecords = "K1,Anna,Bergen,,12.99\r\nK2,Bo,  ,,0.99\r\n";
const std::vector<std::string> kFields = {"Key", "Name", "City", "Empty", "Price"};

TEST_F(TextMergeTest, EveryLinkRunOfAStoryTakesItsRecordsValue)
{
    UseData(kFields, kRecords);
    AddLink("Name", "Name");
    AddLink("City", "City");
    // The first two links use the default key K1 and the third asks for K2, so one story draws on
    // two records.
    const UIDRef story = NewStory({{"Dear "}, {"<<Name>>", "Name"}, {" of "}, {"<<City>>", "City"}, {", and "},
                                   {"<<Name2>>", "Name", "K2"}, {"!"}});
    EXPECT_EQ(Merge(story), "Dear Anna of Bergen, and Bo!");
    // The merged runs keep their tags: merged again, the same values come back.
    EXPECT_EQ(Merge(story), "Dear Anna of Bergen, and Bo!");
    EXPECT_EQ(GetMergeRunContext().status, 0);
}

// The text merge pass walks the document: a link in text on a path merges like one in a text frame.
TEST_F(TextMergeTest, TheTextPassMergesLinksOnPathsAsInFrames)
{
    UseData(kFields, kRecords);
    AddLink("Name", "Name");
    AddLink("City", "City");
    fBuilder = std::make_unique<DocumentBuilder>();
    DocumentBuilder& b = *fBuilder;
    const UIDRef frameStory = NewStory({{"To "}, {"<<Name>>", "Name"}});
    const UIDRef textFrame = b.Frame(b.Page(0), {36, 36, 300, 200}, IGraphicFrameData::FrameType::kTextFrame);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(frameStory, {textFrame.GetUID()}), kSuccess);
    const UIDRef line = b.Frame(b.Page(0), {36, 300, 500, 300}, IGraphicFrameData::FrameType::kPath);
    UIDRef pathStory;
    // The path's story comes with the path and not from NewStory, so its text is inserted and its
    // link tagged by hand.
    ASSERT_EQ(TextOnPathUtils::NewTextOnPath(line, &pathStory), kSuccess);
    ASSERT_EQ(TextCmdUtils::InsertText(pathStory, 0, PMString("From <<City>> with love")), kSuccess);
    // "From " takes characters 0 to 4, so the link starts at 5 and its text is 8 characters long.
    TagRange(pathStory, 5, 8, Piece("<<City>>", "City"));

    const MergePassState passState = PassState();
    MergePassRun run(passState);
    int16_t status = 0, fieldCount = 0;
    uint8_t dataFile[256] = {};
    RunTextMergePass(b.Document(), run, &fieldCount, dataFile, 0, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(TextOf(frameStory), "To Anna");
    EXPECT_EQ(TextOf(pathStory), "From Bergen with love");
}

// Merging one item: the text frames of a group and the text on a path in it take their record's values; the
// text of frames outside the item is left alone.
TEST_F(TextMergeTest, MergingAnItemMergesTheTextItHolds)
{
    UseData(kFields, kRecords);
    AddLink("Name", "Name");
    AddLink("City", "City");
    fBuilder = std::make_unique<DocumentBuilder>();
    DocumentBuilder& b = *fBuilder;
    const UIDRef inside = NewStory({{"To "}, {"<<Name>>", "Name"}});
    // The outside story holds the same link as the inside one, so its unchanged text shows the
    // limit of the item merge and not a lookup that found nothing.
    const UIDRef outside = NewStory({{"To "}, {"<<Name>>", "Name"}});
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 200}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef other = b.Frame(b.Page(0), {400, 36, 600, 200}, IGraphicFrameData::FrameType::kTextFrame);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(inside, {frame.GetUID()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(outside, {other.GetUID()}), kSuccess);
    const UIDRef line = b.Frame(b.Page(0), {36, 300, 500, 300}, IGraphicFrameData::FrameType::kPath);
    UIDRef pathStory;
    ASSERT_EQ(TextOnPathUtils::NewTextOnPath(line, &pathStory), kSuccess);
    ASSERT_EQ(TextCmdUtils::InsertText(pathStory, 0, PMString("From <<City>>")), kSuccess);
    TagRange(pathStory, 5, 8, Piece("<<City>>", "City"));
    // Frame and path line go into one group, so the merge has to reach both a frame's story and a
    // path's story from the group's UID.
    const UIDRef group = b.Group({frame, line});

    EXPECT_EQ(MergePageItem(group), 0);
    EXPECT_EQ(TextOf(inside), "To Anna");
    EXPECT_EQ(TextOf(pathStory), "From Bergen");
    EXPECT_EQ(TextOf(outside), "To <<Name>>");
}

TEST_F(TextMergeTest, TheTextPassMergesLinksInTableCellsOfTheStory)
{
    UseData(kFields, kRecords);
    AddLink("Name", "Name");
    AddLink("City", "City");
    fBuilder = std::make_unique<DocumentBuilder>();
    DocumentBuilder& b = *fBuilder;
    const UIDRef story = NewStory({{"To "}, {"<<Name>>", "Name"}, {": "}});
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 400, 300}, IGraphicFrameData::FrameType::kTextFrame);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    UIDRef table;
    // The text "To <<Name>>: " is 13 characters, so the table goes right behind it, with one row
    // and two columns.
    ASSERT_EQ(TextCmdUtils::NewTable(story, 13, 1, 2, &table), kSuccess);
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    ASSERT_NE(model, nullptr);
    // A cell is reached as a story of its own: its UID comes from the table model and is paired
    // with the table's database.
    const UIDRef cityCell(table.GetDataBase(), model->GetCellAt(0, 1)->story);
    const UIDRef plainCell(table.GetDataBase(), model->GetCellAt(0, 0)->story);
    ASSERT_EQ(TextCmdUtils::InsertText(plainCell, 0, PMString("Town")), kSuccess);
    ASSERT_EQ(TextCmdUtils::InsertText(cityCell, 0, PMString("in <<City>>")), kSuccess);
    TagRange(cityCell, 3, 8, Piece("<<City>>", "City"));

    const MergePassState passState = PassState();
    MergePassRun run(passState);
    int16_t status = 0, fieldCount = 0;
    uint8_t dataFile[256] = {};
    RunTextMergePass(b.Document(), run, &fieldCount, dataFile, 0, &status);
    EXPECT_EQ(status, 0);
    // "To Anna: " is nine characters. Only these are compared, because the table follows them in
    // the story.
    EXPECT_EQ(TextOf(story).substr(0, 9), "To Anna: ");
    EXPECT_EQ(TextOf(cityCell), "in Bergen");
    EXPECT_EQ(TextOf(plainCell), "Town");
}

// A table cell is a story of its own here, offered after the story that holds the table: the table's variable
// table is judged once its cells hold the record's values (before the merge no cell is blank).
TEST_F(TextMergeTest, AVariableTableIsJudgedOnceItsCellsAreMerged)
{
    UseData(kFields, kRecords);
    AddLink("Name", "Name");
    AddLink("City", "City");
    // With the delete option the cell of this link ends up empty after the merge, which is what
    // the table's criterion looks for.
    AddLink("Empty", "Empty")->nodata = NoDataOption::kDelete;
    fBuilder = std::make_unique<DocumentBuilder>();
    DocumentBuilder& b = *fBuilder;
    const UIDRef story = NewStory({{"To "}, {"<<Name>>", "Name"}, {": "}});
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 400, 300}, IGraphicFrameData::FrameType::kTextFrame);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    UIDRef table;
    ASSERT_EQ(TextCmdUtils::NewTable(story, 13, 3, 2, &table), kSuccess);
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    const struct {
        const char* label;
        Piece link;
    } rows[] = {{"Name", Piece("<<Name>>", "Name")}, {"City", Piece("<<City>>", "City", "K2")}, {"Empty", Piece("<<Empty>>", "Empty")}};
    for (int32_t r = 0; r < 3; ++r) {
        ASSERT_EQ(TextCmdUtils::InsertText(UIDRef(b.DB(), model->GetCellAt(r, 0)->story), 0, PMString(rows[r].label)), kSuccess);
        const UIDRef cell(b.DB(), model->GetCellAt(r, 1)->story);
        ASSERT_EQ(TextCmdUtils::InsertText(cell, 0, PMString(rows[r].link.text)), kSuccess);
        TagRange(cell, 0, PMString(rows[r].link.text).CharCount(), rows[r].link);
    }
    VarTableAttrRec record;
    record.criteria = {{2, PMString(), 0}};  // some cell of the row blank
    record.actions = {{4, PMString(), 0}};
    ASSERT_EQ(WriteVarTableAttrRec(table, &record), 0);
    // The flag is shared, so it is cleared here; a 1 at the end then comes from this pass.
    TableChangedFlag() = 0;

    const MergePassState passState = PassState();
    MergePassRun run(passState);
    int16_t status = 0, fieldCount = 0;
    uint8_t dataFile[256] = {};
    RunTextMergePass(b.Document(), run, &fieldCount, dataFile, 0, &status);
    EXPECT_EQ(status, 0);
    // Row 0 becomes "Anna" and stays. Row 1 takes the two spaces of K2's city and row 2 loses its
    // text, so both hold a blank cell and go: three rows become one. Judged before the merge, the
    // placeholders would have kept all three.
    ASSERT_EQ(model->GetRowCount(), 1) << "the rows of the blank city (K2) and of the deleted value go";
    EXPECT_EQ(TextOf(UIDRef(b.DB(), model->GetCellAt(0, 1)->story)), "Anna");
    EXPECT_EQ(TableChangedFlag(), 1);
}

TEST_F(TextMergeTest, NoDataModesAndTheSpacesBesideTheRun)
{
    UseData(kFields, kRecords);
    ExtractionRecord* empty = AddLink("Empty", "Empty");
    AddLink("Name", "Name");
    ExtractionRecord* locked = AddLink("Locked", "Name");
    // The locked link keeps its text, so a piece such as " Y" still begins with its space after
    // the merge. That space belongs to another link's run, and the modes that take a neighbouring
    // space must leave it.
    locked->locked = 1;
    Put(empty->nodatastring, "n/a");
    struct Case {
        const char* why;
        int16_t mode;
        std::vector<Piece> story;
        const char* merged;
    };
    // Mode 4 on "One <<E>> two" removes the run and the space after it, giving "One two"; mode 6
    // takes both spaces and gives "Onetwo". In the last case the first link takes the space
    // between the two runs and the second takes the space before B, so "A " and "B" remain.
    const Case kCases[] = {
        {"0: the no-data text is written", 0, {{"One "}, {"<<E>>", "Empty"}, {" two"}}, "One [none] two"},
        {"1: the text is left", 1, {{"One "}, {"<<E>>", "Empty"}, {" two"}}, "One <<E>> two"},
        {"2: the run is deleted", 2, {{"One "}, {"<<E>>", "Empty"}, {" two"}}, "One  two"},
        {"3: the link's own text", 3, {{"One "}, {"<<E>>", "Empty"}, {" two"}}, "One n/a two"},
        {"4: with the space after", 4, {{"One "}, {"<<E>>", "Empty"}, {" two"}}, "One two"},
        {"5: with the space before", 5, {{"One "}, {"<<E>>", "Empty"}, {" two"}}, "One two"},
        {"6: with both spaces", 6, {{"One "}, {"<<E>>", "Empty"}, {" two"}}, "Onetwo"},
        {"4: a space of another link stays", 4, {{"Hi "}, {"<<E>>", "Empty"}, {" Y", "Locked"}, {"!"}}, "Hi  Y!"},
        {"5: a space of another link stays", 5, {{"Hi ", "Locked"}, {"<<E>>", "Empty"}}, "Hi "},
        {"4: nothing past the end of the story", 4, {{"Hi "}, {"<<E>>", "Empty"}}, "Hi "},
        {"6: the space before at the end", 6, {{"Hi "}, {"<<E>>", "Empty"}}, "Hi"},
        {"4: two empty links side by side", 4, {{"A "}, {"<<E>>", "Empty"}, {" "}, {"<<F>>", "Empty", "K2"}, {" B"}},
         "A B"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The mode is kept in the link record, not in the tagged run, so one setting governs both
        // runs in the story with two empty links.
        empty->nodata = NoDataOptionFromNumber(c.mode);
        EXPECT_EQ(Merge(NewStory(c.story)), c.merged);
    }
    // An empty field without any no-data text leaves the run as it is.
    SetMarker(kMarkerNoData, false, "");
    empty->nodata = NoDataOption::kLeaveEmpty;
    EXPECT_EQ(Merge(NewStory({{"One "}, {"<<E>>", "Empty"}, {" two"}})), "One <<E>> two");
    // The first case in the table and the merge just above are the mode 0 runs, which makes 2. The
    // other modes add nothing to this count.
    EXPECT_EQ(GetMergeRunContext().emptyLinkData, 2) << "mode 0 runs are counted as empty link data";
}

TEST_F(TextMergeTest, DeletedLinksRemoveTheirLines)
{
    UseData(kFields, kRecords);
    ExtractionRecord* empty = AddLink("Empty", "Empty");
    // A line can be removed only when its link's run is deleted, so the no-data option stays at
    // delete while the line option varies.
    empty->nodata = NoDataOption::kDelete;
    AddLink("Name", "Name");
    constexpr DeleteLineOption kOff = DeleteLineOption::kOff, kBlank = DeleteLineOption::kWhenBlank,
                               kAlways = DeleteLineOption::kAlways;
    struct Case {
        const char* why;
        DeleteLineOption deleteline;
        bool trim;
        std::vector<Piece> story;
        const char* merged;
    };
    // In the case with two runs, "Top", the blank line and "End" become "Top" and "End": both
    // deletions fall on the same line, and it must go once, without taking "End" along. The line
    // with "Tel " holds text besides its run, so it survives the blank option and falls to the
    // other one.
    const Case kCases[] = {
        {"a line left blank goes", kBlank, false, {{"Name "}, {"<<N>>", "Name"}, {"\r"}, {"<<E>>", "Empty"}, {"\rEnd"}},
         "Name Anna\rEnd"},
        {"a line left with text stays", kBlank, false, {{"Tel "}, {"<<E>>", "Empty"}, {"\rEnd"}}, "Tel \rEnd"},
        {"mode 2 removes it in any case", kAlways, false, {{"Tel "}, {"<<E>>", "Empty"}, {"\rEnd"}}, "End"},
        {"off: the line stays", kOff, false, {{"<<E>>", "Empty"}, {"\rEnd"}}, "\rEnd"},
        {"white space counts as blank", kBlank, false, {{" \t"}, {"<<E>>", "Empty"}, {" \rEnd"}}, "End"},
        {"two runs on one line, one line gone", kBlank, false,
         {{"Top\r"}, {"<<E>>", "Empty"}, {" "}, {"<<F>>", "Empty", "K2"}, {"\rEnd"}}, "Top\rEnd"},
        {"a link on another line is not touched", kBlank, false,
         {{"<<E>>", "Empty"}, {"\r"}, {"<<N>>", "Name"}, {"\r\rEnd"}}, "Anna\r\rEnd"},
        {"the last line: its break stays without the trim switch", kBlank, false, {{"Top\r"}, {"<<E>>", "Empty"}},
         "Top\r"},
        {"the last line: its break goes with the trim switch", kBlank, true, {{"Top\r"}, {"<<E>>", "Empty"}}, "Top"},
        {"the last line with spaces, trimmed", kBlank, true, {{"Top\r  "}, {"<<E>>", "Empty"}}, "Top"},
        {"an empty line before keeps its break", kBlank, true, {{"Top\r\r"}, {"<<E>>", "Empty"}}, "Top\r\r"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        empty->deleteline = c.deleteline;
        // Despite its name, the setting acts here as the switch for the break before a deleted
        // last line. When it is on, "Top" is left without its paragraph return; when the line
        // before is itself empty, both returns stay.
        GetMergePrefs().trimPlaceholderKeys = c.trim ? 1 : 0;
        EXPECT_EQ(Merge(NewStory(c.story)), c.merged);
    }
}

TEST_F(TextMergeTest, PrefixesAndSuffixesGoAroundGoodDataOnly)
{
    UseData(kFields, kRecords);
    ExtractionRecord* name = AddLink("Name", "Name");
    // A prefix or suffix has a text and a separate switch; the text alone is not enough to have it
    // written.
    name->prefixOn = 1;
    Put(name->prefix, "Ms ");
    name->suffixOn = 1;
    Put(name->suffix, ",");
    ExtractionRecord* empty = AddLink("Empty", "Empty");
    empty->prefixOn = 1;
    Put(empty->prefix, "Tel ");
    // This link reads the same field as Name but carries a prefix of its own, so an asterisk in
    // the result can only come from it.
    ExtractionRecord* priced = AddLink("Priced", "Name");
    priced->prefixOn = 1;
    Put(priced->prefix, "*");
    bool outOfMemory = false;
    // The two cases with a price style name this style record, so it has to exist in the
    // definition.
    ASSERT_NE(InsertNewStyleRecord(fSet, fDefinition, P("Euro").data(), &outOfMemory), nullptr);

    struct Case {
        const char* why;
        Piece link;
        bool withStyleRecord;
        const char* merged;
    };
    // For K1 the first case gives "Ms " + "Anna" + ",". The Empty link has the prefix "Tel "
    // switched on, but its no-data text is not found data, so it is written bare.
    const Case kCases[] = {
        {"both around the value", {"<<x>>", "Name"}, false, "[Ms Anna,]"},
        {"none around the no-data text", {"<<x>>", "Empty"}, false, "[[none]]"},
        {"none with a price style", {"<<x>>", "Priced", "K1", "Euro"}, false, "[Anna]"},
        {"with a price style when the preferences say so", {"<<x>>", "Priced", "K1", "Euro"}, true, "[*Anna]"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetMergePrefs().prefixSuffixWithStyleRecord = c.withStyleRecord ? 1 : 0;
        EXPECT_EQ(Merge(NewStory({{"["}, c.link, {"]"}})), c.merged);
    }
}


TEST_F(TextMergeTest, PlaceholderTextsOfFailedLookups)
{
    UseData(kFields, kRecords);
    AddLink("Name", "Name");
    // A record that no key finds: the no-match text is merged like data, unless its status is kept.
    EXPECT_EQ(Merge(NewStory({{"["}, {"<<x>>", "Name", "K9"}, {"]"}})), "[[nomatch]]");
    GetMergePrefs().keepNoMatchStatus = 1;
    EXPECT_EQ(Merge(NewStory({{"["}, {"<<x>>", "Name", "K9"}, {"]"}})), "[[nomatch]]");
    // The count is 1 after two merges with the same missing key, so the first one, made while the
    // status was not kept, added nothing.
    EXPECT_EQ(GetMergeRunContext().skippedLinks, 1) << "only the kept no-match status counts the link as skipped";

    // A link that the definition lacks: the bad-tag text, the alert, the run's result code and the end of the walk.
    UI().ExpectAlert("could not be looked up", 1);
    int16_t abort = 0;
    const UIDRef story = NewStory({{"<<a>>", "Gone"}, {" "}, {"<<b>>", "Name"}});
    EXPECT_EQ(Merge(story, &abort), "[badtag] <<b>>") << "the walk stops after the failed link";
    // The abort word, the result code and the failure count all tell of the same failed lookup; a
    // caller that walks several stories learns from the abort word to stop.
    EXPECT_EQ(abort, 1);
    EXPECT_EQ(GetMergeResultCode(), kLinkLookupFailureResult);
    EXPECT_EQ(GetMergeRunContext().linkLookupFailures, 1);

    // In pricing mode the failure is only noted.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    // The count and the result code are shared and still hold the failure from the first half, so
    // both go back to zero before the pricing merge.
    GetMergeRunContext().linkLookupFailures = 0;
    SetMergeResultCode(0);
    abort = 0;
    const UIDRef priced = NewStory({{"<<a>>", "Gone"}, {" "}, {"<<b>>", "Name"}});
    // The failed link still gets its bad-tag text, but the walk goes on and the second link is
    // merged.
    EXPECT_EQ(Merge(priced, &abort), "[badtag] Anna");
    EXPECT_EQ(abort, 0);
    EXPECT_EQ(GetMergeRunContext().silentLookupFailure, 1);
    EXPECT_EQ(GetMergeResultCode(), 0);
    // Pricing mode keeps quiet but still counts the failure; no alert, abort or result code comes
    // with it.
    EXPECT_EQ(GetMergeRunContext().linkLookupFailures, 1);
}

TEST_F(TextMergeTest, LockedLinksKeepTheirTextAndAreStillReported)
{
    UseData(kFields, kRecords);
    AddLink("Name", "Name");
    ExtractionRecord* lockedLink = AddLink("LockedName", "Name");
    lockedLink->locked = 1;
    GetLinkReportListState().options.collecting = true;
    // Entries are collected into the list of a named document, so one has to be selected before
    // the merge.
    ASSERT_EQ(SelectDocumentLinkList(GetLinkReportListState(), P("Letter").data(), 0), 0);

    Piece lockedByTag{"<<a>>", "Name"};
    // The first link is locked through its tag in the text and the second through its link record.
    // Either lock is enough to keep the text.
    lockedByTag.locked = true;
    const UIDRef story = NewStory({lockedByTag, {" "}, {"<<b>>", "LockedName"}, {" "}, {"<<c>>", "Name"}});
    EXPECT_EQ(Merge(story), "<<a>> <<b>> Anna");

    std::vector<std::pair<LinkChangeKind, std::string>> entries;
    for (const LinkReportEntry& entry : GetLinkReportListState().entries) entries.emplace_back(entry.changeKind, entry.textB);
    // Locked runs are reported as well, marked as unchanged, so three runs give three entries.
    ASSERT_EQ(entries.size(), 3u);
    // The report's list is kept newest first.
    EXPECT_EQ(entries[0], std::make_pair(LinkChangeKind::kChanged, std::string("Anna")));
    EXPECT_EQ(entries[1], std::make_pair(LinkChangeKind::kUnchanged, std::string("<<b>>")));
    EXPECT_EQ(entries[2], std::make_pair(LinkChangeKind::kUnchanged, std::string("<<a>>")));
    // The last entry belongs to the run merged first, the one locked by its tag.
    EXPECT_EQ(GetLinkReportListState().entries.back().locked, 1);
    EXPECT_EQ(GetLinkReportListState().entries.back().textA, "<<a>>");
    // The report state is shared and outlives the test, so its entries are removed here.
    ClearLinkReportLists(GetLinkReportListState());
}

TEST_F(TextMergeTest, KeywordLinksAndDataFunctions)
{
    UseData(kFields, kRecords);
    // The link's field is empty in every record, so a number in the merged text comes from the
    // keyword and not from the data.
    ExtractionRecord* record = AddLink("_RecordNumber", "Empty");
    ASSERT_NE(record, nullptr);
    ExtractionRecord* padded = AddLink("Padded", "Price");
    Put(padded->dataFunctionName, "_PadDataLeft");
    // Pads to eight characters with the argument "0" from the left: "12.99" has five, so three
    // zeros go before it and give "00012.99".
    padded->dataFunctionValues[1] = 8;
    Put(padded->dataFunctionArgument, "0");
    // "_RecordNumberX" is no keyword: a name that only begins with one is looked up as data.
    AddLink("_RecordNumberX", "Name");
    // Record numbers count from 0 here: key K2 is the second record and gives 1, while K1 below
    // gives 0.
    EXPECT_EQ(Merge(NewStory({{"#"}, {"<<r>>", "_RecordNumber", "K2"}, {" "}, {"<<p>>", "Padded"}, {" "},
                              {"<<x>>", "_RecordNumberX"}})),
              "#1 00012.99 Anna");
    // Without any no-data text the keyword of an empty field still has its value.
    SetMarker(kMarkerNoData, false, "");
    EXPECT_EQ(Merge(NewStory({{"#"}, {"<<r>>", "_RecordNumber", "K1"}})), "#0");
}

TEST_F(TextMergeTest, PriceStylesFormatMergedPrices)
{
    UseData(kFields, kRecords);
    AddLink("Price", "Price");
    bool outOfMemory = false;
    StyleRecord* style = InsertNewStyleRecord(fSet, fDefinition, P("Euro").data(), &outOfMemory);
    ASSERT_NE(style, nullptr);
    // These settings write the price with a comma for its separator, and the enabled currency
    // symbol goes in front: "12.99" becomes "EUR 12,99". The space is part of the symbol's text.
    style->priceStyles[0].price.format = 3;
    style->priceStyles[0].price.useRadix = 2;
    style->priceStyles[0].currency.enable = 1;
    Put(style->priceStyles[0].currency.symbol, "EUR ");
    const std::vector<Piece> story = {{"Now "}, {"<<p>>", "Price", "K1", "Euro"}, {" only"}};
    GetMergePrefs().priceStylesInMergeMode = 0;
    EXPECT_EQ(Merge(NewStory(story)), "Now 12.99 only") << "merge mode without price styles";
    GetMergePrefs().priceStylesInMergeMode = 1;
    const UIDRef formatted = NewStory(story);
    EXPECT_EQ(Merge(formatted), "Now EUR 12,99 only");
    // The symbol does not pile up on a second merge, because the value is taken from the record
    // again and formatted afresh.
    EXPECT_EQ(Merge(formatted), "Now EUR 12,99 only") << "the formatted run is still the link";
    // The switch for merge mode is turned off again on the next line, so the formatting seen here
    // is due to the product mode alone.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    GetMergePrefs().priceStylesInMergeMode = 0;
    EXPECT_EQ(Merge(NewStory(story)), "Now EUR 12,99 only") << "pricing mode always formats";
}

// Each character of the range with the attributes the price styling sets: "c(size,shift)" with "^" for
// superscript, "_" for underline and "k" with a kerning other than 0.
std::string PriceStyleDump(const UIDRef& story, int32_t start, int32_t length)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // An attribute that is not set reads as "0", so the dump does not tell an absent shift or
    // kerning from one of zero.
    const auto number = [](const AttributeList& list, ClassID id) {
        const auto value = TextAttributes::Value(list, id);
        return value ? value->GetUTF8String() : std::string("0");
    };
    std::string dump;
    for (int32_t at = start; at < start + length; ++at) {
        // Attributes are read for each character on its own, so the dump shows exactly where the
        // styling of one part ends and the next begins.
        const AttributeList list = TextUtils::EffectiveAttributes(story, at);
        dump += model->GetText(at, 1).GetUTF8String() + "(" + number(list, kTextAttrPointSize) + "," +
                number(list, kTextAttrBaselineShift);
        if (number(list, kTextAttrPosition) == "1") dump += "^";
        if (number(list, kTextAttrUnderline) == "1") dump += "_";
        if (number(list, kTextAttrKerning) != "0") dump += "k" + number(list, kTextAttrKerning);
        dump += ")";
    }
    return dump;
}

TEST_F(TextMergeTest, PriceStylesSetThePartsOfAPriceThroughTextAttributes)
{
    // K2's price has text behind it and K3's already begins with a currency symbol, for the two
    // cases that depend on this.
    UseData({"Key", "Price"}, "K1,12.99\r\nK2,12.99 each\r\nK3,$12.99\r\n");
    AddLink("Price", "Price");
    bool outOfMemory = false;
    StyleRecord* style = InsertNewStyleRecord(fSet, fDefinition, P("Euro").data(), &outOfMemory);
    ASSERT_NE(style, nullptr);
    GetMergePrefs().priceStylesInMergeMode = 1;
    GetMergePrefs().separateTrailingPriceText = 1;
    constexpr int32_t kHalf = 32768;  // 0.5 in 16.16
    // 16384 / 65536 is 0.25, so a shift of this fraction raises 20-point text by 5 points.
    constexpr int32_t kQuarter = 16384;
    // Writes the whole units without cents, so "12.99" becomes "12", and puts a superscript dollar
    // sign in front. It is used by two cases and again after the loop.
    constexpr auto kDollarsWithASuperiorSymbolFirst = [](PriceStyle& p) {
        p.price.format = 1;
        p.currency.enable = 1;
        Put(p.currency.symbol, "$");
        p.currency.superior = 1;
    };
    // "Now <<p>> only" set in 20 points, its link of the record.
    const auto priceStory = [this](const char* key) {
        const UIDRef story = NewStory({{"Now "}, {"<<p>>", "Price", key, "Euro"}, {" only"}});
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        // The size is set over all but the final paragraph end before merging, so every fraction
        // in the style works on 20 points.
        EXPECT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, model->TotalLength() - 1,
                                                         {TextAttribute{kTextAttrPointSize, PMString("20")}}),
                  kSuccess);
        return story;
    };
    struct Case {
        const char* why;
        const char* key;
        // A plain function pointer, so the lambdas in the table cannot capture anything. They can
        // still use kHalf and kQuarter because those are compile-time constants read by value.
        void (*setUp)(PriceStyle&);
        const char* dump;  // by hand from the 20-point text: sizes and shifts are fractions of 20 points
    };
    const Case kCases[] = {
        {"cents at half the size, raised by a quarter of it", "K1",
         [](PriceStyle& p) {
             // With this format and no separator setting the point is dropped: "12.99" is written
             // as four digits, of which the last two are the cents.
             p.price.format = 3;
             p.price.specialCentsOn = 1;
             // Half of 20 points gives a size of 10 and a quarter of 20 gives a shift of 5, as the
             // dump shows for both nines.
             p.price.specialCents[0] = kHalf;
             p.price.specialCents[1] = kQuarter;
         },
         "1(20,0)2(20,0)9(10,5)9(10,5)"},
        {"a comma for the separator, the two cents superscript", "K1",
         [](PriceStyle& p) {
             p.price.format = 3;
             // This value writes the comma in the plain formatting of the price. The cents have no
             // special size here, so they take superscript instead.
             p.price.useRadix = 2;
         },
         "1(20,0)2(20,0),(20,0)9(20,0^)9(20,0^)"},
        {"the separator styled with the cents", "K1",
         [](PriceStyle& p) {
             p.price.format = 3;
             // With 4 the comma is written too, but it shares the superscript of the cents that
             // follow it.
             p.price.useRadix = 4;
         },
         "1(20,0)2(20,0),(20,0^)9(20,0^)9(20,0^)"},
        {"cents below 2 points take 2", "K1",
         [](PriceStyle& p) {
             p.price.format = 3;
             p.price.specialCentsOn = 1;
             // 3277 / 65536 is about 0.05, and 0.05 of 20 points is 1 point, which is below the
             // lower limit and becomes 2.
             p.price.specialCents[0] = 3277;  // 0.05 of 20 points
         },
         "1(20,0)2(20,0)9(2,0)9(2,0)"},
        {"cents above 720 points take 720", "K1",
         [](PriceStyle& p) {
             p.price.format = 3;
             p.price.specialCentsOn = 1;
             // Forty times 20 points would be 800, which is held at the upper limit of 720.
             p.price.specialCents[0] = 40 * 65536;
         },
         "1(20,0)2(20,0)9(720,0)9(720,0)"},
        {"the cents underlined, the trailing text styled but not underlined", "K2",
         [](PriceStyle& p) {
             p.price.format = 3;
             // The underline reaches the cents but ends there: the space and "each" behind the
             // price share the superscript without being underlined.
             p.price.underline = 1;
         },
         "1(20,0)2(20,0)9(20,0^_)9(20,0^_) (20,0^)e(20,0^)a(20,0^)c(20,0^)h(20,0^)"},
        {"kerning before the cents, in thousandths of an em", "K1",
         [](PriceStyle& p) {
             p.price.format = 3;
             p.price.kernCentsOn = 1;
             // The value is 50 in 16.16. Kerning is set on the character before the gap, so it
             // appears on the 2 and not on the first cent.
             p.price.kernCents = 50 * 65536;
         },
         "1(20,0)2(20,0k50)9(20,0^)9(20,0^)"},
        {"a symbol first, superscript", "K1", kDollarsWithASuperiorSymbolFirst, "$(20,0^)1(20,0)2(20,0)"},
        {"a symbol after the price, sized and shifted, kerned before it", "K1",
         [](PriceStyle& p) {
             p.price.format = 1;
             p.currency.enable = 1;
             Put(p.currency.symbol, "EUR");
             // The symbol goes behind the price, so its kerning of 20 falls on the 2, the last
             // digit before it. The three letters are each 10 points in size and shifted by 5.
             p.currency.insAfter = 1;
             p.currency.sizeSymbolOn = 1;
             p.currency.sizeSymbol[0] = kHalf;
             p.currency.sizeSymbol[1] = kHalf;
             p.currency.kernSymbolOn = 1;
             p.currency.kernSymbol = 20 * 65536;
         },
         "1(20,0)2(20,0k20)E(10,5)U(10,5)R(10,5)"},
        {"a symbol already there is styled, not added again", "K3", kDollarsWithASuperiorSymbolFirst,
         "$(20,0^)1(20,0)2(20,0)"},
        {"no price format: the price is not styled", "K1", [](PriceStyle&) {},
         "1(20,0)2(20,0).(20,0)9(20,0)9(20,0)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // All cases share one style record, so its settings are wiped before each one; otherwise a
        // setting such as special cents would carry over into the next case.
        std::memset(style->priceStyles, 0, sizeof style->priceStyles);
        style->checkPrice = 0;
        c.setUp(style->priceStyles[0]);
        const UIDRef story = priceStory(c.key);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        Merge(story);
        // The length of the merged run is the story's total less the final paragraph end (1), "Now
        // " (4) and " only" (5).
        const int32_t runLength = model->TotalLength() - 1 - 4 - 5;
        EXPECT_EQ(PriceStyleDump(story, 4, runLength), c.dump);
    }

    // Merged again with a style that sets nothing, the run takes back the formatting of its first digit: the
    // superscript of the symbol that began it (and that the new text would take over) does not remain.
    std::memset(style->priceStyles, 0, sizeof style->priceStyles);
    kDollarsWithASuperiorSymbolFirst(style->priceStyles[0]);
    const UIDRef story = priceStory("K1");
    EXPECT_EQ(Merge(story), "Now $12 only");
    EXPECT_EQ(PriceStyleDump(story, 4, 3), "$(20,0^)1(20,0)2(20,0)");
    std::memset(style->priceStyles, 0, sizeof style->priceStyles);
    EXPECT_EQ(Merge(story), "Now 12.99 only");
    // All five characters are plain again, including the first, which took the place of the
    // superscript dollar sign.
    EXPECT_EQ(PriceStyleDump(story, 4, 5), "1(20,0)2(20,0).(20,0)9(20,0)9(20,0)");
    // Outside pricing mode without the switch nothing is formatted or styled.
    GetMergePrefs().priceStylesInMergeMode = 0;
    // Format 3 would drop the separator and style the cents, so the unchanged "12.99" shows that
    // the style was not applied at all.
    style->priceStyles[0].price.format = 3;
    style->priceStyles[0].price.specialCentsOn = 0;
    EXPECT_EQ(Merge(story), "Now 12.99 only");
    EXPECT_EQ(PriceStyleDump(story, 4, 5), "1(20,0)2(20,0).(20,0)9(20,0)9(20,0)");
}

TEST_F(TextMergeTest, TaggedTextValuesAreImported)
{
    UseData({"Key", "Body"}, "K1,<ASCII-WIN><cs:18>Big<cs:> deal\r\n");
    ExtractionRecord* body = AddLink("Body", "Body");
    // The value is read as tagged text because of this filter; the tags in it become formatting
    // and do not appear in the story.
    body->importFilter = MarkupKind::kTaggedText;
    const UIDRef story = NewStory({{"A "}, {"<<body>>", "Body"}, {" Z"}});
    EXPECT_EQ(Merge(story), "A Big deal Z") << "the import's paragraph return is gone";
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // In "A Big deal Z" character 2 is the B, inside the size tags, and character 6 is the d of
    // "deal", after they were closed.
    EXPECT_EQ(TextAttributes::Value(model->GetCharacterAttributes(2), kTextAttrPointSize).value_or(PMString("-")),
              PMString("18"));
    EXPECT_FALSE(TextAttributes::Value(model->GetCharacterAttributes(6), kTextAttrPointSize).has_value());
    // The imported text carries the link: it is merged again as one run.
    EXPECT_EQ(Merge(story), "A Big deal Z");
}

TEST_F(TextMergeTest, FileValuesReachOnlyTheDocumentFolderAndTheSearchPath)
{
    const fs::path root = TempFolder();
    fs::create_directories(root / "docs");
    fs::create_directories(root / "assets" / "deep");
    WriteFileIn(root / "docs", "inside.txt", "from the document folder");
    WriteFileIn(root / "assets" / "deep", "nested.txt", "from a subfolder");
    WriteFileIn(root / "assets", "top.txt", "from the search path");
    WriteFileIn(root, "secret.txt", "SECRET");
    WriteFileIn(root / "docs", "empty.txt", "");
    // The link lies inside the document's folder but leads out of it, so a check of the path's
    // spelling alone would let it through.
    fs::create_symlink(root / "secret.txt", root / "docs" / "escape.txt");
    const std::string outside = (root / "secret.txt").string();
    UseData({"Key", "File"}, "K1,inside.txt\r\nK2,../secret.txt\r\nK3," + outside + "\r\nK4,nested.txt\r\n"
                             "K5,escape.txt\r\nK6,deep/nested.txt\r\nK7,./inside.txt\r\nK8,top.txt\r\n"
                             "K9,missing.txt\r\nK10,empty.txt\r\n");
    ExtractionRecord* file = AddLink("File", "File");
    // The field's value is now the name of a text file, and the file's contents are what gets
    // merged.
    file->isafile = 1;
    fDefinition->pictureSearchOn = 1;
    fDefinition->subDirs = 1;
    const std::string assets = (root / "assets").string();
    std::memcpy(fDefinition->searchPath, assets.c_str(), assets.size() + 1);
    // Switched off so that a file that cannot be read leaves the placeholder and does not open a
    // dialog.
    GetMergePrefs().missingFileQuestionSwitch = 0;
    // The data file lies beside the file kept outside: its folder is searched only when asked for, below.
    GetMergePrefs().searchIn.dataFileFolder = 0;

    fBuilder = std::make_unique<DocumentBuilder>();
    InterfacePtr<IDocument> document(fBuilder->Document(), IID_IDOCUMENT);
    ASSERT_TRUE(document);
    // The document's folder is one of the places searched, and it is known only once the document
    // has a file.
    document->SetFile(IDFile((root / "docs" / "letter.vsd").string()));

    struct Case {
        const char* key;
        const char* merged;
    };
    // A placeholder left in the story means that nothing was read. K10 names a file that exists
    // but is empty, and it is treated like the missing file of K9.
    const Case kCases[] = {
        {"K1", "[from the document folder]"},
        {"K2", "[<<f>>]"},  // "..": outside both folders
        {"K3", "[<<f>>]"},  // an absolute path outside
        {"K4", "[from a subfolder]"},
        {"K5", "[<<f>>]"},  // a link inside that points outside
        {"K6", "[from a subfolder]"},
        {"K7", "[from the document folder]"},
        {"K8", "[from the search path]"},
        {"K9", "[<<f>>]"},
        {"K10", "[<<f>>]"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Merge(NewStory({{"["}, {"<<f>>", "File", c.key}, {"]"}})), c.merged);
    }
    // Without subfolders a bare name is found only at the top of the search path.
    fDefinition->subDirs = 0;
    // nested.txt lies in a subfolder of the search path and is no longer found by its bare name,
    // while top.txt lies directly in it and still is.
    EXPECT_EQ(Merge(NewStory({{"["}, {"<<f>>", "File", "K4"}, {"]"}})), "[<<f>>]");
    EXPECT_EQ(Merge(NewStory({{"["}, {"<<f>>", "File", "K8"}, {"]"}})), "[from the search path]");
    // Without the search the search path is no place to read from.
    fDefinition->pictureSearchOn = 0;
    // The path is still stored in the definition; the switch alone decides whether it counts.
    EXPECT_EQ(Merge(NewStory({{"["}, {"<<f>>", "File", "K8"}, {"]"}})), "[<<f>>]");
    // Text files are looked for where pictures are: with the data file's folder searched, the file beside the
    // data file is in reach, by name or by its path; ".." still leads nowhere.
    GetMergePrefs().searchIn.dataFileFolder = 1;
    // UseData wrote the records file into the same folder as secret.txt, so the absolute path of
    // K3 now points into a folder that is searched. K2 names the same file through ".." and is
    // still refused.
    EXPECT_EQ(Merge(NewStory({{"["}, {"<<f>>", "File", "K3"}, {"]"}})), "[SECRET]");
    EXPECT_EQ(Merge(NewStory({{"["}, {"<<f>>", "File", "K2"}, {"]"}})), "[<<f>>]");
}

TEST_F(TextMergeTest, AMissingFileAsksWhenTheRunMayAsk)
{
    const fs::path root = TempFolder();
    // WriteFileIn answers the full path, which is later compared with the path that the read
    // reports back.
    const std::string chosen = WriteFileIn(root, "chosen.txt", "chosen text");
    UseData({"Key", "File"}, "K1,missing.txt\r\n");
    ExtractionRecord* file = AddLink("File", "File");
    file->isafile = 1;
    GetMergePrefs().missingFileQuestionSwitch = 1;
    LinkedTextFileRequest request;
    request.definition = fDefinition;
    request.link = file;
    // The request points to these two words and the read writes to them: ask goes to 0 when the
    // user wants no more questions, cancel to 1 when the merge is to stop.
    int16_t ask = 1;
    int16_t cancel = 0;
    request.ask = &ask;
    request.cancel = &cancel;
    PMString text;
    const PMString name("missing.txt");
    std::string message;
    // Announces the dialog that the next read will open, keeps its message and clicks the given
    // button. It has to be called before each read that asks.
    const auto answer = [&](WidgetID button) {
        UI().ExpectDialog(kModalAlertDialogRsrc, DialogScript()
                                                     .Inspect([&](IDialog& dialog) {
                                                         message = WidgetText(dialog, kModalAlertMessageWidgetID);
                                                     })
                                                     .Click(button));
    };

    answer(kModalAlertButton1WidgetID);
    EXPECT_EQ(ReadLinkedTextFile(name, request, text, nullptr, nullptr), kLinkedFileNotRead);
    EXPECT_EQ(message, "The picture missing.txt could not be found for the link File.");
    // The first button skips this one file: nothing is read, and neither the merge nor later
    // questions are stopped.
    EXPECT_EQ(cancel, 0);
    answer(kModalAlertButton2WidgetID);
    EXPECT_EQ(ReadLinkedTextFile(name, request, text, nullptr, nullptr), kLinkedFileNotRead);
    EXPECT_EQ(cancel, 1) << "abort stops the merge";
    // A file the user chooses is read in its place.
    UI().ExpectDialog(kModalAlertDialogRsrc, DialogScript().Click(kModalAlertButton4WidgetID));
    // The fourth button leads on to a file chooser, so its answer is prepared as well.
    UI().ExpectFileChosen(chosen);
    std::string read;
    EXPECT_EQ(ReadLinkedTextFile(name, request, text, nullptr, &read), 0);
    EXPECT_EQ(text.GetUTF8String(), "chosen text");
    // The last argument receives the path of the file that was really read, here the chosen one
    // and not the missing name.
    EXPECT_EQ(read, chosen);
    answer(kModalAlertButton3WidgetID);
    EXPECT_EQ(ReadLinkedTextFile(name, request, text, nullptr, nullptr), kLinkedFileNotRead);
    EXPECT_EQ(ask, 0) << "no prompt from now on";
    EXPECT_EQ(ReadLinkedTextFile(name, request, text, nullptr, nullptr), kLinkedFileNotRead) << "asked no more";
    ask = 1;
    // The ask word was just set back to 1, so silence is the one thing that prevents the question
    // here.
    request.silent = true;
    EXPECT_EQ(ReadLinkedTextFile(name, request, text, nullptr, nullptr), kLinkedFileNotRead) << "a silent run asks nothing";
}

TEST_F(TextMergeTest, TheMissingDataQuestionDecidesADeletion)
{
    UseData(kFields, kRecords);
    ExtractionRecord* empty = AddLink("Empty", "Empty");
    empty->nodata = NoDataOption::kDelete;
    MergeRunContext& run = GetMergeRunContext();
    // The question below is a lambda without captures, so it can reach its answer, its counter and
    // the keep flag only as statics. Their values last beyond the test body, and so each is set
    // before it matters.
    static MissingDataAnswer answer = MissingDataAnswer::kNotAsked;
    static int32_t asked = 0;
    static bool forRestOfRun = true;
    run.askMissingData = [](const PMString&, const PMString&, bool* keep) -> MissingDataAnswer {
        ++asked;
        *keep = forRestOfRun;
        return answer;
    };
    struct Case {
        bool prompts;
        MissingDataAnswer answer;
        const char* merged;
    };
    const Case kCases[] = {
        {false, MissingDataAnswer::kNotAsked, "A  B"},
        {true, MissingDataAnswer::kLeave, "A <<e>> B"},
        {true, MissingDataAnswer::kDelete, "A  B"},
        {true, MissingDataAnswer::kWriteNote, "A [link removed: no data] B"},
        {true, static_cast<MissingDataAnswer>(7), "A [link removed: no data] B"},  // any other answer writes the note
        {true, MissingDataAnswer::kNotAsked, "A [link removed: no data] B"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int16_t>(c.answer));
        run.missingDataPrompts = c.prompts ? 1 : 0;
        // An answer kept from the previous case would be used again without asking, so the stored
        // choice is cleared.
        run.missingDataChoice = MissingDataAnswer::kNotAsked;
        answer = c.answer;
        asked = 0;
        EXPECT_EQ(Merge(NewStory({{"A "}, {"<<e>>", "Empty"}, {" B"}})), c.merged);
        // A second merge with another key gives the same result while the counter stays at 1: the
        // first answer was stored in the run context.
        EXPECT_EQ(Merge(NewStory({{"A "}, {"<<e>>", "Empty", "K2"}, {" B"}})), c.merged) << "the answer is kept";
        EXPECT_EQ(asked, c.prompts ? 1 : 0) << "asked once per run";
    }
    // An answer not given for the rest of the run is asked again at the next link.
    forRestOfRun = false;
    run.missingDataPrompts = 1;
    run.missingDataChoice = MissingDataAnswer::kNotAsked;
    answer = MissingDataAnswer::kLeave;
    asked = 0;
    EXPECT_EQ(Merge(NewStory({{"A "}, {"<<e>>", "Empty"}, {" B"}})), "A <<e>> B");
    answer = MissingDataAnswer::kDelete;
    // The answer changes between the two merges and the second result follows it, so the first one
    // was not stored.
    EXPECT_EQ(Merge(NewStory({{"A "}, {"<<e>>", "Empty"}, {" B"}})), "A  B");
    EXPECT_EQ(asked, 2);
    // Put back because the static keeps its value if the test is run again in the same process.
    forRestOfRun = true;
    // Without a question installed the run deletes.
    run.askMissingData = nullptr;
    // Prompting is on and no answer is stored, so the deletion comes from the missing question
    // function alone.
    run.missingDataPrompts = 1;
    run.missingDataChoice = MissingDataAnswer::kNotAsked;
    EXPECT_EQ(Merge(NewStory({{"A "}, {"<<e>>", "Empty"}, {" B"}})), "A  B");
}

TEST_F(TextMergeTest, MagicKeysTakeTheirKeyFromTheText)
{
    UseData(kFields, kRecords);
    AddLink("Name", "Name");
    AddLink("Key", "Key");
    // The links under test get keys such as "x" in their tags, which no record has. A value from a
    // record therefore shows that the key was taken from elsewhere.
    ExtractionRecord* previousText = AddLink("ByPreviousText", "City");
    previousText->magicKey[0] = 3;
    ExtractionRecord* currentText = AddLink("ByOwnText", "City");
    currentText->magicKey[0] = 5;
    ExtractionRecord* previousKey = AddLink("ByPreviousKey", "Name");
    previousKey->magicKey[0] = 6;
    ExtractionRecord* nextText = AddLink("ByNextText", "Name");
    nextText->magicKey[0] = 4;
    // For this kind the text names the link to look for among the runs that follow.
    Put(nextText->magicKeyText, "Key");
    ExtractionRecord* other = AddLink("Other", "Name");
    other->magicKey[0] = 9;
    struct Case {
        const char* why;
        std::vector<Piece> story;
        const char* merged;
    };
    // In the first case "<<k>>" has already become "K1" when the second link reads it, which finds
    // Bergen. In the case of the next named run, the Name run in between shows "K1" but is passed
    // over; the Key run's "K2" is used and gives "Bo", where "K1" would have given "Anna".
    const Case kCases[] = {
        {"3: the previous run's text, as merged", {{"<<k>>", "Key", "K1"}, {" "}, {"<<c>>", "ByPreviousText", "x"}},
         "K1 Bergen"},
        {"5: the run's own text", {{"("}, {"K1", "ByOwnText", "x"}, {")"}}, "(Bergen)"},
        {"6: the previous run's key", {{"<<n>>", "Name", "K2"}, {" "}, {"<<p>>", "ByPreviousKey", "x"}}, "Bo Bo"},
        {"4: the next run of the named link", {{"<<x>>", "ByNextText", "y"}, {" "}, {"K1", "Name", "K2"}, {" "},
                                              {"K2", "Key", "K2"}}, "Bo Bo K2"},
        {"without a run of the kind the key is none", {{"<<p>>", "ByPreviousKey", "x"}}, "[nomatch]"},
        {"8 to 12: no key", {{"<<o>>", "Other", "K1"}}, "[nomatch]"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Merge(NewStory(c.story)), c.merged);
    }
}

TEST_F(TextMergeTest, FirstOnLinksWaitForTheSecondPass)
{
    UseData(kFields, kRecords);
    AddLink("Name", "Name");
    ExtractionRecord* first = AddLink("FirstName", "Name");
    // A first value of 1 makes this a first-on link, and the text below names the link whose
    // occurrence on the page supplies the key.
    first->magicKey[0] = 1;
    Put(first->magicKeyText, "Name");
    const UIDRef story = NewStory({{"<<f>>", "FirstName", "x"}, {" "}, {"<<n>>", "Name", "K2"}});
    FirstOnState& firstOn = GetFirstOnState();
    firstOn.pass = 0;
    // Pass and count live in shared state, so the test sets both before the first merge.
    firstOn.linkCount = 0;
    EXPECT_EQ(Merge(story), "<<f>> Bo") << "the first pass leaves first-on links";
    EXPECT_EQ(firstOn.linkCount, 1);
    // The second pass merges first-on links only; without a tracker nothing is found on the page.
    firstOn.pass = 1;
    // "Bo" is left from the first pass, since the ordinary link is not merged again. The first-on
    // link has no key without a tracker and takes the no-match text.
    EXPECT_EQ(Merge(story), "[nomatch] Bo");
    // The count was not reset between the passes, so the same link met twice makes 2.
    EXPECT_EQ(firstOn.linkCount, 2);
}

TEST_F(TextMergeTest, AFirstOnTextLinkTakesTheKeyOfTheTextOccurrenceItsOrderFinds)
{
    UseData(kFields, kRecords);
    AddLink("Name", "Name");
    ExtractionRecord* first = AddLink("FirstName", "Name");
    first->magicKey[0] = 1;
    Put(first->magicKeyText, "Name");
    // Page 0: a header frame above a body frame whose first line holds the link of record K2 (left) and K1 (right),
    // its second line K1 again.
    fBuilder = std::make_unique<DocumentBuilder>();
    const UIDRef page = fBuilder->Page(0);
    // The rectangles are left, top, right and bottom, so the header ends at 40 and the body begins
    // at 100. The first-on link stands before the occurrences it refers to, which is why it needs
    // a second pass.
    const UIDRef headerFrame = fBuilder->Frame(page, {0, 0, 300, 40}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef bodyFrame = fBuilder->Frame(page, {0, 100, 300, 300}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef header = NewStory({{"<<f>>", "FirstName", "x"}});
    const UIDRef body = NewStory({{"<<a>>", "Name", "K2"}, {" "}, {"<<b>>", "Name", "K1"}, {"\r"}, {"<<c>>", "Name", "K1"}});
    ASSERT_EQ(TextCmdUtils::ThreadFrames(header, {headerFrame.GetUID()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(body, {bodyFrame.GetUID()}), kSuccess);
    struct Case {
        int16_t corner;
        int16_t axis;
        const char* merged;  // the name of the record whose key the order finds
    };
    const Case kCases[] = {
        {0, 0, "Bo"},    // topmost, then leftmost: K2
        {1, 0, "Anna"},  // topmost, then rightmost: K1 on the first line
        {2, 0, "Anna"},  // bottommost: the second line
        {0, 1, "Bo"},    // leftmost, then topmost: K2 begins the first line
    };
    FirstOnState& firstOn = GetFirstOnState();
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.corner) + "," + std::to_string(c.axis));
        first->magicKey[1] = c.corner;
        first->magicKey[2] = c.axis;
        // A new tracker for each order, so occurrences noted in the previous round do not count.
        // It lives for one round of the loop, and the shared state that points to it is reset
        // before the round ends.
        FirstOnLinkTracker tracker(fBuilder->Document());
        firstOn.Reset();
        firstOn.tracker = &tracker;
        // Both stories are merged in the first pass: the header's link is counted and left, and
        // the body's links are the occurrences the second pass will choose from.
        MergeInFrame(header, headerFrame);
        MergeInFrame(body, bodyFrame);
        EXPECT_EQ(TextOf(body), "Bo Anna\rAnna");
        ASSERT_EQ(firstOn.linkCount, 1) << "the first pass met the first-on link";
        // The second pass goes over the header alone. The count starts at 0 again, so the 1 below
        // is from this pass.
        firstOn.pass = 1;
        firstOn.linkCount = 0;
        MergeInFrame(header, headerFrame);
        // The header keeps its link tag with the merged name in it, so the next order can use the
        // same story.
        EXPECT_EQ(TextOf(header), c.merged);
        EXPECT_EQ(firstOn.linkCount, 1);
        firstOn.Reset();
    }
}

TEST_F(TextMergeTest, TheDocumentIsRecomposedAfterThePassOnlyWhenMergedTextChanged)
{
    UseData(kFields, kRecords);
    AddLink("Name", "Name");
    ExtractionRecord* locked = AddLink("Locked", "Name");
    locked->locked = 1;
    fBuilder = std::make_unique<DocumentBuilder>();
    struct Case {
        const char* why;
        const char* link;
        uint8_t recompose;
    };
    // Both stories have the same shape and are merged in the same way; the difference is whether
    // the run's text is replaced.
    const Case kCases[] = {
        {"a locked link leaves the composed text as it was", "Locked", 0},
        {"a merged value changes it", "Name", 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const UIDRef frame = fBuilder->Frame(fBuilder->Page(0), {0, 0, 300, 100}, IGraphicFrameData::FrameType::kTextFrame);
        const UIDRef story = NewStory({{"Dear "}, {"<<n>>", c.link}});
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        // The story has a composition before the merge, which is what a changed text makes out of
        // date.
        ASSERT_NE(TextComposer::GetComposition(story), nullptr);
        // The flag is in the shared run context and would otherwise keep the 1 of an earlier
        // merge.
        GetMergeRunContext().recomposeAfterPass = 0;
        MergeInFrame(story, frame);
        EXPECT_EQ(GetMergeRunContext().recomposeAfterPass, c.recompose);
    }
}

// After a story's links were merged the copy-fitting companion fits its frame: every frame with any settings set
// but 12, and with set 12 only a frame that carries settings of its own, prepared first.
TEST_F(TextMergeTest, TheCopyFittingCompanionFitsTheMergedFrame)
{
    UseData(kFields, kRecords);
    AddLink("Name", "Name");
    fBuilder = std::make_unique<DocumentBuilder>();
    struct Case {
        const char* why;
        uint8_t companionThere;
        uint8_t fitting;
        int16_t settingsSet;
        bool ownSettings;
        // The requests in the order the companion should receive them, so a wrong order fails as
        // well as a wrong set.
        std::vector<CopyFitSelector> asked;
    };
    using enum CopyFitSelector;
    // With set 12 the frame is first asked for settings of its own. If it has them they are loaded
    // and the frame is fitted; if not, that one question is the last request. Any other set goes
    // straight to the fit.
    const Case kCases[] = {
        {"fitting with the current settings", 1, 1, 3, false, {kFitFrame}},
        {"set 12 and a frame with settings of its own", 1, 1, 12, true, {kFrameTag, kLoadFrameTag, kFitFrame}},
        {"set 12 and a frame without", 1, 1, 12, false, {kFrameTag}},
        {"fitting switched off", 1, 0, 3, true, {}},
        {"no companion at the start", 0, 1, 3, true, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        MergePrefsRecord& prefs = GetMergePrefs();
        prefs.companions.fitPluginPresent = c.companionThere;
        prefs.copyFitDuringOutput = c.fitting;
        prefs.copyFitSettingsIndex.Set(c.settingsSet);
        std::vector<CopyFitSelector> asked;
        BusDouble fit(kCopyFitModuleInterface);
        ASSERT_TRUE(fit.IsInstalled());
        for (const CopyFitSelector selector : {kFitFrame, kFrameTag, kLoadFrameTag}) {
            // The selector is captured by value because the loop variable is gone by the time the
            // handler runs.
            fit.OnSelector(SelectorNumber(selector), [&, selector](ModuleRequestBlock& block) {
                asked.push_back(selector);
                FitRequestRecord record = FitRequestRecord::Decode(block.replyArea);
                // The -1 answers the question for a frame's own settings when the case has none;
                // the other requests, and a frame with settings, get 0.
                record.result = selector == kFrameTag && !c.ownSettings ? -1 : 0;
                // The decoded record is a copy, so it is written back for the caller to see the
                // result.
                record.Encode(block.replyArea);
                block.status = 0;
            });
        }
        const UIDRef frame = fBuilder->Frame(fBuilder->Page(0), {0, 0, 300, 100}, IGraphicFrameData::FrameType::kTextFrame);
        const UIDRef story = NewStory({{"Dear "}, {"<<n>>", "Name"}});
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        MergeInFrame(story, frame);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(TextMergeTest, RulesOfTheCompanionChangeValuesAndStyleTheRun)
{
    UseData(kFields, kRecords);
    ExtractionRecord* name = AddLink("Name", "Name");
    // Set so that a value emptied by a rule has a visible effect: its run is deleted.
    name->nodata = NoDataOption::kDelete;
    AddLink("Empty", "Empty");
    BusDouble rules(kRulesCompanionInterface);
    ASSERT_TRUE(rules.IsInstalled());
    // The handlers have no captures and share these statics with the test, which sets or clears
    // them before each merge.
    static std::string ruleValue;
    static int32_t ruleReply = 0;
    static std::vector<std::string> seenValues;
    rules.OnSelector(SelectorNumber(RulesSelector::kEvaluateLinkRules), [](ModuleRequestBlock& block) {
        // Decoding yields pointers to the caller's own data pointer and length, so what the
        // handler stores through them is what the visitor merges.
        Ptr* data = RuleEvaluationRequest::Decode(block.replyArea, block.argumentArea).data;
        int32_t* length = RuleEvaluationRequest::Decode(block.replyArea, block.argumentArea).length;
        seenValues.push_back(*data ? std::string(*data, static_cast<size_t>(*length)) : std::string("(none)"));
        // A rule that replaces the value has to release the old block first and hand over a new
        // one from MemNewPtr; the block then belongs to the caller.
        if (*data) MemDisposePtr(*data);
        *data = nullptr;
        *length = 0;
        // An empty rule value leaves a null pointer and a length of 0, the way a field without
        // data looks to the visitor.
        if (!ruleValue.empty()) {
            *data = MemNewPtr(static_cast<uint32_t>(ruleValue.size()));
            std::memcpy(*data, ruleValue.data(), ruleValue.size());
            *length = static_cast<int32_t>(ruleValue.size());
        }
        // The companion hands text-run actions (styles, case) back in its second list.
        auto* actions = RuleEvaluationRequest::Decode(block.replyArea, block.argumentArea).list2;
        actions->count = 1;
        actions->actions[0].code = 11;
        std::strcpy(actions->actions[0].text, "Bold");
        // The status goes back after the value was replaced, so even a failing rule has delivered
        // its text.
        block.status = ruleReply;
    });
    static std::vector<std::pair<int32_t, int32_t>> styled;
    // Notes the range each styling request covers, to be compared with the merged run.
    rules.OnSelector(SelectorNumber(RulesSelector::kApplyCharStyleThroughRules), [](ModuleRequestBlock& block) {
        const auto request = RuleTextRunRequest::Decode(block.replyArea, block.argumentArea);
        styled.emplace_back(request.start, request.length);
        block.status = 0;
    });

    Piece ruled{"<<n>>", "Name"};
    ruled.rule = "Greeting";
    Piece ruledEmpty{"<<e>>", "Empty"};
    ruledEmpty.rule = "Greeting";
    struct Case {
        const char* why;
        Piece link;
        std::string value;
        int32_t reply;
        const char* merged;
        const char* seen;
    };
    // The Empty field reaches the rule without a data block and is merged as found data once the
    // rule supplies one. In the failing case the "x" is still written before the walk stops.
    const Case kCases[] = {
        {"a rule replaces the value", ruled, "Dear Anna", 0, "> Dear Anna <", "Anna"},
        {"a rule that empties a value switches to no-data handling", ruled, "", 0, ">  <", "Anna"},
        {"a rule that fills an empty field gives found data", ruledEmpty, "filled", 0, "> filled <", "(none)"},
        {"a failed rule stops the walk", ruled, "x", 5, "> x <", "Anna"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ruleValue = c.value;
        ruleReply = c.reply;
        seenValues.clear();
        styled.clear();
        int16_t abort = 0;
        EXPECT_EQ(Merge(NewStory({{"> "}, c.link, {" <"}}), &abort), c.merged);
        ASSERT_EQ(seenValues.size(), 1u);
        EXPECT_EQ(seenValues[0], c.seen);
        EXPECT_EQ(abort, c.reply != 0 ? 1 : 0);
        // The failing rule and the emptied value are left out: the first ends the walk and the
        // second leaves no run to style.
        if (c.reply == 0 && std::string(c.merged) != ">  <") {
            ASSERT_EQ(styled.size(), 1u) << "the rule's character style goes over the merged run";
            // The run starts at 2, behind "> ", and is as long as the new value: 9 characters for
            // "Dear Anna".
            EXPECT_EQ(styled[0], std::make_pair(int32_t{2}, int32_t(c.value.size())));
        }
    }
    // Without a rule name the companion is not asked.
    seenValues.clear();
    EXPECT_EQ(Merge(NewStory({{"> "}, {"<<n>>", "Name"}, {" <"}})), "> Anna <");
    EXPECT_TRUE(seenValues.empty());
}

TEST_F(TextMergeTest, ActionFramePassModesChooseStories)
{
    UseData(kFields, kRecords);
    AddLink("Name", "Name");
    struct Case {
        // The mode is read from the run context, which each round sets before it builds its
        // visitor.
        ActionFramePassMode mode;
        bool merged;
    };
    // A story without text frames has no action frame: every story and the stories without action frames
    // merge it, the round of the stories with action frames passes it over.
    for (const Case& c : {Case{ActionFramePassMode::kEveryStory, true}, Case{ActionFramePassMode::kWithoutActionFrames, true},
                          Case{ActionFramePassMode::kWithActionFrames, false}}) {
        SCOPED_TRACE(static_cast<int16_t>(c.mode));
        const UIDRef story = NewStory({{"<<n>>", "Name"}});
        GetMergeRunContext().actionFramePassMode = c.mode;
        int16_t merged = 0;
        int16_t answers[3] = {1, 1, 0};
        ORVSPullStoryCallback visitor(StoryArguments(PassState(), &merged, answers));
        // "<<n>>" is five characters and the final paragraph end makes six.
        int32_t start = 0, length = 6;
        int16_t abort = 0;
        visitor.VisitStory(story, start, length, UIDRef(), &abort);
        // The processed word stays 0 for a story that is passed over. Merge expects a 1 there, so
        // the visitor is driven by hand.
        EXPECT_EQ(merged, c.merged ? 1 : 0);
        EXPECT_EQ(TextOf(story), c.merged ? "Anna" : "<<n>>");
    }
}

// A visitor built with a run context reads that context, not the plug-in's: its pass mode decides, and its
// statistics count the run's links.
TEST_F(TextMergeTest, TheVisitorReadsTheRunContextItIsGiven)
{
    UseData(kFields, kRecords);
    AddLink("Name", "Name");
    struct Case {
        ActionFramePassMode pluginMode;
        ActionFramePassMode runMode;
        bool merged;
    };
    for (const Case& c : {Case{ActionFramePassMode::kWithActionFrames, ActionFramePassMode::kEveryStory, true},
                          Case{ActionFramePassMode::kEveryStory, ActionFramePassMode::kWithActionFrames, false}}) {
        SCOPED_TRACE(static_cast<int16_t>(c.runMode));
        const UIDRef story = NewStory({{"<<n>>", "Name"}});
        GetMergeRunContext().actionFramePassMode = c.pluginMode;
        // A copy taken after the plug-in's mode was set, so the two contexts differ in the pass
        // mode alone and the result tells which of them was read.
        MergeRunContext run = GetMergeRunContext();
        run.actionFramePassMode = c.runMode;
        int16_t merged = 0;
        int16_t answers[3] = {1, 1, 0};
        ORVSPullStoryCallback visitor(StoryArguments(PassState(run), &merged, answers));
        ASSERT_EQ(visitor.GetResult(), 0);
        int32_t start = 0, length = 6;
        int16_t abort = 0;
        visitor.VisitStory(story, start, length, UIDRef(), &abort);
        EXPECT_EQ(merged, c.merged ? 1 : 0);
        EXPECT_EQ(TextOf(story), c.merged ? "Anna" : "<<n>>");
    }
}

// The statistics of a visitor's links go into the run context it is given; the plug-in's stays as it was.
TEST_F(TextMergeTest, TheStatisticsCountIntoTheRunContextGiven)
{
    UseData(kFields, kRecords);
    AddLink("Name", "Name");
    ExtractionRecord* empty = AddLink("Empty", "Empty");
    empty->nodata = NoDataOption::kLeaveEmpty;
    // A key that no record has counts as a skipped link only while its status is kept.
    GetMergePrefs().keepNoMatchStatus = 1;
    struct Case {
        const char* why;
        Piece link;
        int32_t empty;
        int32_t skipped;
    };
    const Case kCases[] = {
        {"an empty field left empty", {"<<E>>", "Empty"}, 1, 0},
        {"a key no record has, its status kept", {"<<x>>", "Name", "K9"}, 0, 1},
        {"a link with data counts nothing", {"<<n>>", "Name"}, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetMergeRunContext().emptyLinkData = 0;
        GetMergeRunContext().skippedLinks = 0;
        MergeRunContext run = GetMergeRunContext();
        // The two counters start from different values other than zero, so an increment in the
        // wrong one or a reset would show. The empty field takes 7 to 8, and the missing key takes
        // 11 to 12.
        run.emptyLinkData = 7;
        run.skippedLinks = 11;
        const UIDRef story = NewStory({{"["}, c.link, {"]"}});
        int16_t merged = 0;
        int16_t answers[3] = {1, 1, 0};
        ORVSPullStoryCallback visitor(StoryArguments(PassState(run), &merged, answers));
        ASSERT_EQ(visitor.GetResult(), 0);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        int32_t start = 0, length = model->TotalLength();
        int16_t abort = 0;
        visitor.VisitStory(story, start, length, UIDRef(), &abort);
        EXPECT_EQ(run.emptyLinkData, 7 + c.empty);
        EXPECT_EQ(run.skippedLinks, 11 + c.skipped);
        EXPECT_EQ(GetMergeRunContext().emptyLinkData, 0) << "the plug-in's context counts nothing";
        EXPECT_EQ(GetMergeRunContext().skippedLinks, 0);
    }
}

TEST_F(TextMergeTest, ConstructionNeedsADefinitionAndItsDataSource)
{
    int16_t merged = 0;
    {
        // No definition has been made yet: UseData is called only further down.
        ORVSPullStoryCallback visitor(StoryArguments(PassState(), &merged));
        EXPECT_EQ(visitor.GetResult(), 1) << "no current definition";
    }
    UseData(kFields, kRecords);
    {
        ORVSPullStoryCallback visitor(StoryArguments(PassState(), &merged));
        ASSERT_EQ(visitor.GetResult(), 0);
        int16_t fieldCount = 0;
        uint8_t name[256] = {};
        visitor.GetDataSourceInfo(&fieldCount, name);
        // One for each name in kFields. The data file's name comes back length-prefixed and
        // without its folder.
        EXPECT_EQ(fieldCount, 5);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "records.csv");
        EXPECT_NE(visitor.SessionData().session, nullptr);
    }
    // Without merging data no data source is opened, and the visitor is still usable.
    GetMergeRunContext().mergeData = 0;
    {
        ORVSPullStoryCallback visitor(StoryArguments(PassState(), &merged));
        EXPECT_EQ(visitor.GetResult(), 0);
        EXPECT_EQ(visitor.SessionData().session, nullptr);
    }
    // An import table that cannot be read ends the construction with its status.
    GetMergeRunContext().mergeData = 1;
    // The switch and the table name go together; the name is one for which no table exists.
    fDefinition->importTransTableOn = 1;
    Put(fDefinition->importTransTable, "NoSuchTable");
    {
        ORVSPullStoryCallback visitor(StoryArguments(PassState(), &merged));
        // The constructor's result says only that it failed. The particular status is read from
        // the visitor's walk status or from the run context, which hold the same value.
        EXPECT_EQ(visitor.GetResult(), 1);
        EXPECT_EQ(visitor.WalkStatus(), kTranslationTableImportFailed) << "the run's status word takes it";
        EXPECT_EQ(GetMergeRunContext().status, kTranslationTableImportFailed);
    }
    // The failed status would otherwise stay in the shared run context.
    GetMergeRunContext().status = 0;
}

TEST_F(TextMergeTest, BarCodeValuesAndTheMarkOfOnesThatCannotBeEncoded)
{
    UseData({"Key", "Zip"}, "K1,12345\r\nK2,1234567\r\n");
    ExtractionRecord* zip = AddLink("Zip", "Zip");
    Put(zip->dataFormat, "_BARCODE_POSTNET");
    const UIDRef good = NewStory({{"["}, {"<<z>>", "Zip"}, {"]"}});
    // The digits of 12345 add up to 15, so the check digit is 5, which brings the sum to 20, a
    // multiple of ten. The slashes frame the code.
    EXPECT_EQ(Merge(good), "[/123455/]");
    InterfacePtr<ITextModel> goodModel(good, IID_ITEXTMODEL);
    EXPECT_FALSE(TextAttributes::Value(goodModel->GetCharacterAttributes(2), kTextAttrColor).has_value());

    // Seven digits are not a length that POSTNET encodes, so an alert comes up and its text also
    // stands in place of the code.
    UI().ExpectAlert("Bad ZIP code", 1);
    const UIDRef bad = NewStory({{"["}, {"<<z>>", "Zip", "K2"}, {"]"}});
    EXPECT_EQ(Merge(bad), "[Bad ZIP code]");
    InterfacePtr<ITextModel> model(bad, IID_ITEXTMODEL);
    const auto colourAt = [&](int32_t at) {
        return TextAttributes::Value(model->GetCharacterAttributes(at), kTextAttrColor).value_or(PMString("-")).GetUTF8String();
    };
    EXPECT_EQ(colourAt(1), "-") << "the mark begins at the run's second character";
    EXPECT_EQ(colourAt(2), "Black 70%");
    // In "[Bad ZIP code]" the run takes characters 1 to 12, so 12 is its last letter and 13 is the
    // closing bracket, which stays unmarked.
    EXPECT_EQ(colourAt(12), "Black 70%");
    EXPECT_EQ(colourAt(13), "-");
    // The colour is a swatch of the document, and marking the run made it.
    EXPECT_TRUE(fBuilder->Swatch("Black 70%").IsValid());
}

TEST_F(TextMergeTest, MergeJobsTakeTheRecordOfThePageSlot)
{
    UseData(kFields, kRecords);
    AddLink("Name", "Name");
    // The text for a link whose record lies past the end of the run's records.
    SetMarker(kMarkerStackPad, true, "[pad]");
    MergeRunContext& run = GetMergeRunContext();
    run.runKind = RunKind::kJob;
    // One slot that starts at record 0, and two steps whose first records are 1 and 2. In a job
    // the link's key is not looked up in the data but names the step.
    run.slotRecords = {0};
    run.stepFirstRecords = {1, 2};
    struct Case {
        const char* step;
        const char* merged;
    };
    // The item lies on no page: slot 0. Its record is the slot's record plus the step's first record less one.
    const Case kCases[] = {
        {"1", "[Anna]"},  // record 0 + 1 - 1
        {"2", "[Bo]"},    // record 0 + 2 - 1
        {"3", "[[pad]]"}, // a step the run does not know: past the run's records
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(Merge(NewStory({{"["}, {"<<n>>", "Name", c.step}, {"]"}})), c.merged);
    }
    // Three merges used the same slot, so there is one entry and it is marked as used.
    ASSERT_EQ(run.slotsUsed.size(), 1u);
    EXPECT_EQ(run.slotsUsed[0], 1);
}

TEST_F(TextMergeTest, ASelectedGroupIsMergedFrameByFrame)
{
    UseData(kFields, kRecords);
    ExtractionRecord* name = AddLink("Name", "Name");
    AddLink("City", "City");
    fBuilder = std::make_unique<DocumentBuilder>();
    DocumentBuilder& b = *fBuilder;
    // Makes a text frame with its own story and tags the link at the given offset, which must be
    // where the link's text begins: 6 after "Hello " and 5 after "From ".
    const auto textFrame = [&](double top, const std::string& text, const Piece& link, int32_t at) {
        const UIDRef frame = b.Frame(b.Page(0), {10, top, 200, top + 40}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        TagRange(story, at, PMString(link.text).CharCount(), link);
        return std::make_pair(frame, story);
    };
    const auto [first, firstStory] = textFrame(10, "Hello <<n>>!", {"<<n>>", "Name"}, 6);
    const auto [second, secondStory] = textFrame(60, "From <<c>>.", {"<<c>>", "City"}, 5);
    const UIDRef group = b.Group({first, second});
    GetLinkReportListState().options.collecting = true;
    ASSERT_EQ(SelectDocumentLinkList(GetLinkReportListState(), P("Letter").data(), 0), 0);

    int16_t merged = 0;
    ORVSPullStoryCallback visitor(StoryArguments(PassState(), &merged));
    ASSERT_EQ(visitor.GetResult(), 0);
    // The group's UID is enough: the visitor finds the frames inside it and merges the story of
    // each. It is also passed as the callback of its own walk.
    EXPECT_EQ(visitor.VisitPageItem(group.GetDataBase(), group.GetUID(), nullptr, &visitor), 0);
    EXPECT_EQ(TextOf(firstStory), "Hello Anna!");
    EXPECT_EQ(TextOf(secondStory), "From Bergen.");
    EXPECT_EQ(merged, 1);
    ASSERT_EQ(GetLinkReportListState().entries.size(), 2u);
    EXPECT_EQ(GetLinkReportListState().entries.front().pageName, "1") << "a text link names the page of its frame";
    ClearLinkReportLists(GetLinkReportListState());

    // Once the walk's abort word is set nothing more is visited.
    const auto [third, thirdStory] = textFrame(110, "<<n>>", {"<<n>>", "Name", "K9"}, 0);
    const auto [fourth, fourthStory] = textFrame(160, "<<n>>", {"<<n>>", "Name"}, 0);
    const UIDRef stopping = b.Group({third, fourth});
    // The visitor is built before the link is renamed, and the failure appears when the frames'
    // links are looked up.
    ORVSPullStoryCallback failing(StoryArguments(PassState(), &merged));
    GetMergeRunContext().missingDataPrompts = 0;
    // The record is renamed in place through the pointer from AddLink, while the tags in the
    // frames still say "Name".
    Put(name->name, "Gone");  // the link the frames name is gone: their lookups fail
    UI().ExpectAlert("could not be looked up", 1);
    failing.VisitPageItem(stopping.GetDataBase(), stopping.GetUID(), nullptr, &failing);
    EXPECT_EQ(failing.AbortWord(), 1);
    EXPECT_EQ(TextOf(thirdStory), "[badtag]");
    // The fourth frame's link would fail as well and show the bad-tag text; the placeholder shows
    // that the frame was not visited.
    EXPECT_EQ(TextOf(fourthStory), "<<n>>");
    // The failure's status is cleared from the shared run context.
    GetMergeRunContext().status = 0;
}

TEST_F(TextMergeTest, ARulesEncodingAnswerHoldsForItsRunOnly)
{
    // The accented letter is the single byte E9, as in Windows-1252 text, and not the two bytes it
    // has in UTF-8.
    UseData({"Key", "Word"}, "K1,caf\xE9\r\n");
    AddLink("Word", "Word");
    BusDouble rules(kRulesCompanionInterface);
    ASSERT_TRUE(rules.IsInstalled());
    // The rule answers UTF-8 text and says so.
    rules.OnSelector(SelectorNumber(RulesSelector::kEvaluateLinkRules), [](ModuleRequestBlock& block) {
        Ptr* data = RuleEvaluationRequest::Decode(block.replyArea, block.argumentArea).data;
        int32_t* length = RuleEvaluationRequest::Decode(block.replyArea, block.argumentArea).length;
        auto* utf8 = RuleEvaluationRequest::Decode(block.replyArea, block.argumentArea).encoding;
        if (*data) MemDisposePtr(*data);
        // Eight bytes for six characters, since each accented letter takes two. The length handed
        // back counts bytes.
        const std::string answer = "r\xC3\xA9sum\xC3\xA9";
        *data = MemNewPtr(static_cast<uint32_t>(answer.size()));
        std::memcpy(*data, answer.data(), answer.size());
        *length = static_cast<int32_t>(answer.size());
        *utf8 = 1;
        block.status = 0;
    });
    Piece ruled{"<<r>>", "Word"};
    ruled.rule = "Accents";
    // Only the first run has a rule. If its UTF-8 answer carried over to the second, the lone byte
    // E9 would be read as UTF-8, where it is not a valid character.
    EXPECT_EQ(Merge(NewStory({ruled, {" "}, {"<<w>>", "Word"}})), "r\xC3\xA9sum\xC3\xA9 caf\xC3\xA9")
        << "the rule's UTF-8 text is read as UTF-8, the next run's platform text as platform text";
}

}  // namespace

}  // namespace TextMergeVisitorTestFile
