// The variable-link report: each link's status against the record definition and the rules companion, the row
// texts by kind of link, the cursor, the counts, and the saved file.
#include <gtest/gtest.h>

#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/FileFaults.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/reports/VarLinkReport.h"
#include "main/reports/tests/ReportTestSupport.h"
#include "common/bus/ModuleRoutes.h"

namespace VarLinkReportTestFile {

namespace {

constexpr InterfaceID kRulesInterface = kRulesModuleInterface;

// Fixture with a definition of two fields and seven links, chosen so that the tests can reach the
// different statuses by link name alone. Tests add entries with Add and read them back with RowAt.
class VarLinkReportTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // set-up would go on with a half-made definition set.
        if (HasFatalFailure()) return;
        fDefinition = NewDefinition("Mailing");
        ASSERT_NE(fDefinition, nullptr);
        // The positions matter: "First" is field 2, and the expected information texts quote that
        // number.
        ASSERT_TRUE(InsertFieldName(fDefinition, 1, P("Key").data()));
        ASSERT_TRUE(InsertFieldName(fDefinition, 2, P("First").data()));
        // Links: by name, the field they take, their type, and a data function (keyword links have one).
        struct Link {
            const char* name;
            const char* field;
            VariableLinkType type;
            const char* function;
            uint8_t locked;
        };
        using T = VariableLinkType;
        // "Nope" is deliberately not a field. With it, "Odd" is a bad field, while "Priced" (an
        // outside image) and "Today" (with a data function) still count as good. "Fixed" carries
        // its lock in the definition, not in the report entry.
        for (const Link& link :
             {Link{"First", "First", T::kText, "", 0}, Link{"Odd", "Nope", T::kPicture, "", 0},
              Link{"Blank", "", T::kText, "", 0}, Link{"Priced", "Nope", T::kOutsideImage, "", 0},
              Link{"Today", "Nope", T::kText, "Date", 0}, Link{"Fixed", "First", T::kText, "", 1},
              Link{"Group", "First", T::kGroupedPicture, "", 0}}) {
            bool outOfMemory = false;
            ExtractionRecord* record = InsertNewExtractionRecord(fSet, fDefinition, P(link.name).data(), &outOfMemory);
            ASSERT_NE(record, nullptr);
            Put(record->field, link.field);
            Put(record->dataFunctionName, link.function);
            record->type = link.type;
            record->locked = link.locked;
        }
        UseDefinitionName("Mailing");
    }
    void TearDown() override
    {
        // The list is reached through free functions and not held by the fixture, so entries left
        // here would be counted by the next test. It is emptied before the base class takes down
        // its own state.
        ClearVarLinkReportList();
        ReportTest::TearDown();
    }

    // A rules companion that lists the rule sets "Greeting" and "Offer".
    static void ListRuleSets(BusDouble& rules)
    {
        // Answers one name per request: index 0 gives "Greeting" and index 1 "Offer". Another
        // index, such as 2, sets status -1014 and writes no name. Tests that don't call this run
        // without a companion.
        rules.OnSelector(SelectorNumber(RulesSelector::kGetRuleSetNameAt), [](ModuleRequestBlock& block) {
            static const char* const kNames[] = {"Greeting", "Offer"};
            const auto request = GetRuleSetNameAtRequest::Decode(block.replyArea, nullptr);
            const int32_t index = request.index;
            auto* name = request.name;
            if (index < 0 || index >= 2) {
                block.status = -1014;
                return;
            }
            Put(name, kNames[index]);
            block.status = 0;
        });
    }

    // A link of the report and where it sits (start -1: not in text).
    struct Entry {
        // Tests fill this struct with designated initialisers, which must follow the order of
        // declaration, so moving a member can stop their calls from compiling. Members a test
        // leaves out keep the defaults given here.
        std::string name = "";
        std::string rule = "";
        UIDRef item = UIDRef();
        int32_t start = 0;
        std::string key = "k";
        std::string page = "1";
        uint8_t locked = 0;
        std::string criteria = "";
        std::string style = "";
    };
    int16_t Add(const Entry& entry)
    {
        VariableLinkInfo link;
        Put(link.linkName, entry.name);
        Put(link.ruleName, entry.rule);
        Put(link.key, entry.key);
        Put(link.searchCriteria, entry.criteria);
        Put(link.styleName, entry.style);
        link.locked = entry.locked;
        // An entry in text gets the fixed length 4, and one with a negative start gets -1 for its
        // length too. The closing 0 means that no earlier error is pending.
        return AddVarLinkReportEntry(fDefinition, link, entry.item, entry.start, entry.start < 0 ? -1 : 4,
                                     P(entry.page).data(), 0);
    }
    static VarLinkReportRow RowAt(int32_t index)
    {
        VarLinkReportRow row;
        // EXPECT is used because an ASSERT can't return from a function that yields a value. After
        // a failure the caller still gets a row, and the index in the message tells which read
        // failed.
        EXPECT_EQ(GetVarLinkReportRow(index, &row), 1) << index;
        return row;
    }

    RecordDefinition* fDefinition = nullptr;
    ScratchFolder fFolder{"var-links"};
};

// The status and information text of each kind of link.
TEST_F(VarLinkReportTest, StatusOfEachLink)
{
    // The double stays in place while the entries are added and while their rows are read, so rule
    // names can be looked up at either time.
    BusDouble rules(kRulesInterface);
    ListRuleSets(rules);
    struct Case {
        const char* link;
        const char* rule;
        uint8_t locked;
        const char* status;
        const char* info;
    };
    // "greeting" matches the listed "Greeting", so case doesn't count for rule sets, while the
    // unlisted "Pages" makes even the good link "First" a bad one. When both the entry and the
    // definition's link are locked, as in the second "Fixed" row, the entry's lock decides the
    // text. "Priced" and "Today" report field 0 because "Nope" has no number.
    const Case cases[] = {
        {"First", "", 0, "OK", "Takes the field \"First\" (field 2)."},
        {"First", "greeting", 0, "OK", "Takes the field \"First\" (field 2)."},
        {"First", "Pages", 0, "Bad Link", "The variable link \"First\" or its rule is not in the record definition."},
        {"First", "", 1, "OK (locked)", "Takes the field \"First\" (field 2). The link is locked."},
        {"Fixed", "", 0, "OK (link locked)", "Takes the field \"First\" (field 2). The variable link is locked."},
        {"Fixed", "", 1, "OK (locked)", "Takes the field \"First\" (field 2). The link is locked."},
        {"Odd", "", 0, "Bad Field", "The field \"Nope\" is not a field of the record definition."},
        {"Blank", "", 0, "No Field", "The variable link names no field of the data."},
        {"Priced", "", 0, "OK", "Takes the field \"Nope\" (field 0)."},
        {"Today", "", 0, "OK", "Takes the field \"Nope\" (field 0)."},
        {"Missing", "", 0, "Bad Link", "The variable link \"Missing\" or its rule is not in the record definition."},
    };
    for (const Case& c : cases) ASSERT_EQ(Add({.name = c.link, .rule = c.rule, .locked = c.locked}), 0);
    // "First" is added four times and each one counts, so the list doesn't merge entries with the
    // same link name.
    ASSERT_EQ(CountVarLinkReportEntries(), static_cast<int32_t>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].link) + " " + cases[i].rule);
        const VarLinkReportRow row = RowAt(static_cast<int32_t>(i));
        EXPECT_EQ(row.statusText, cases[i].status);
        EXPECT_EQ(row.infoText, cases[i].info);
        EXPECT_EQ(row.linkName, cases[i].link);
        EXPECT_EQ(row.ruleName, cases[i].rule);
    }
    // Both start at -1, so a count that was never written can't pass for a result.
    int32_t problems = -1, lockedGood = -1;
    EXPECT_EQ(CountVarLinkReportProblems(&problems, &lockedGood), static_cast<int32_t>(std::size(cases)));
    // The four are "First" with the rule "Pages", "Odd", "Blank" and "Missing".
    EXPECT_EQ(problems, 4);
    // The three are the locked "First" and both "Fixed" rows, so a lock on either the entry or the
    // definition's link counts, and one on both counts once.
    EXPECT_EQ(lockedGood, 3);
}

TEST_F(VarLinkReportTest, ARuleSetIsUnknownWhenTheRulesCompanionIsAbsent)
{
    // "Greeting" is a name the double would list. No double is set up here, so the rule can't be
    // confirmed, and the link is bad although the definition has it.
    ASSERT_EQ(Add({.name = "First", .rule = "Greeting"}), 0);
    EXPECT_EQ(RowAt(0).statusText, "Bad Link");
}

TEST_F(VarLinkReportTest, SearchCriteriaAndStyleAreNamedInTheInformation)
{
    ASSERT_EQ(Add({.name = "First", .criteria = "ByZip"}), 0);
    ASSERT_EQ(Add({.name = "First", .style = "Euro"}), 0);
    // With both names present the sentence says "Uses" once and joins them with a comma, criteria
    // first.
    ASSERT_EQ(Add({.name = "First", .criteria = "ByZip", .style = "Euro"}), 0);
    EXPECT_EQ(RowAt(0).infoText, "Takes the field \"First\" (field 2). Uses Search Criteria: ByZip.");
    EXPECT_EQ(RowAt(1).infoText, "Takes the field \"First\" (field 2). Uses Price Style: Euro.");
    EXPECT_EQ(RowAt(2).infoText,
              "Takes the field \"First\" (field 2). Uses Search Criteria: ByZip, Price Style: Euro.");
}

// The type text of text links and of frame links by the definition's type and the frame.
TEST_F(VarLinkReportTest, TypeTextByLinkAndFrame)
{
    DocumentBuilder b;
    ASSERT_TRUE(b.IsValid());
    const UIDRef textFrame = b.Frame(b.Page(0), {0, 0, 100, 100}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef pictureFrame = b.Frame(b.Page(0), {0, 200, 100, 300});
    using T = VariableLinkType;
    struct Case {
        const char* link;
        VariableLinkType type;
        UIDRef item;
        int32_t start;
        const char* text;
    };
    // The first two rows differ only in the start: 3 is a link in running text, -1 the whole text
    // frame. A text link on the non-text frame still reads "Picture", so the frame counts there,
    // while a grouped picture reads the same on both frames.
    const Case cases[] = {
        {"First", T::kText, textFrame, 3, "Text"},
        {"First", T::kText, textFrame, -1, "Text Box"},
        {"Odd", T::kPicture, textFrame, -1, "Picture Box"},
        {"Odd", T::kArticle, textFrame, -1, "Article Box"},
        {"Odd", T::kPicture, pictureFrame, -1, "Picture"},
        {"First", T::kText, pictureFrame, -1, "Picture"},
        {"Group", T::kGroupedPicture, pictureFrame, -1, "Grouped Picture"},
        {"Group", T::kGroupedPicture, textFrame, -1, "Grouped Picture"},
    };
    ExtractionRecord* odd = nullptr;
    // This gives a pointer to the definition's own record, so changing its type below changes what
    // the report finds for "Odd".
    FindExtractionRecord(fDefinition, P("Odd").data(), &odd, 0);
    ASSERT_NE(odd, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Only "Odd" is retyped. In the rows for "First" and "Group" the type column repeats what
        // SetUp gave those links, and the assignment has no effect on their text.
        odd->type = c.type;
        // Emptying the list makes this case's entry row 0 again.
        ClearVarLinkReportList();
        ASSERT_EQ(Add({.name = c.link, .item = c.item, .start = c.start}), 0);
        const VarLinkReportRow row = RowAt(0);
        EXPECT_EQ(row.typeText, c.text);
        EXPECT_EQ(row.item, c.item);
        EXPECT_EQ(row.textStart, c.start);
        EXPECT_EQ(row.textLength, c.start < 0 ? -1 : 4);
    }
}

TEST_F(VarLinkReportTest, TheCursorWalksBothWays)
{
    for (const char* name : {"First", "Odd", "Blank", "Priced"}) ASSERT_EQ(Add({.name = name}), 0);
    const char* const expected[] = {"First", "Odd", "Blank", "Priced"};
    // The order starts at the last entry, then steps back, forward, to the first, across to the
    // end, and reads the same row twice, so a row can't depend on the one read before it.
    for (const int32_t index : {3, 1, 2, 0, 3, 3, 1}) EXPECT_EQ(RowAt(index).linkName, expected[index]);
    VarLinkReportRow row;
    // A leftover name shows whether a read past the end empties the row or leaves it alone. With
    // four entries, index 4 is the first one out of range.
    row.linkName = "stale";
    EXPECT_EQ(GetVarLinkReportRow(4, &row), 0);
    EXPECT_EQ(row.linkName, "") << "the row is cleared";
    // A null row is accepted when the index is out of range.
    EXPECT_EQ(GetVarLinkReportRow(-1, nullptr), 0);
    EXPECT_EQ(VarLinkReportHasLink(P("Blank").data()), 1);
    EXPECT_EQ(VarLinkReportHasLink(P("blank").data()), 0) << "names are compared byte for byte";
    ClearVarLinkReportList();
    EXPECT_EQ(CountVarLinkReportEntries(), 0);
    EXPECT_EQ(GetVarLinkReportRow(0, &row), 0);
}

TEST_F(VarLinkReportTest, TheSavedFile)
{
    BusDouble rules(kRulesInterface);
    ListRuleSets(rules);
    DocumentBuilder b;
    const UIDRef textFrame = b.Frame(b.Page(0), {0, 0, 100, 100}, IGraphicFrameData::FrameType::kTextFrame);
    // The three entries cover a good link in text, a link with a bad field on a text frame, and a
    // link unknown to the definition and tied to no item, so the golden file holds a row of each.
    ASSERT_EQ(Add({.name = "First", .key = "k1", .criteria = "ByZip", .style = "Euro"}), 0);
    ASSERT_EQ(Add({.name = "Odd", .rule = "Greeting", .item = textFrame, .start = -1, .key = "k2", .page = "2"}), 0);
    ASSERT_EQ(Add({.name = "Missing", .start = -1, .key = "k3", .page = "2"}), 0);
    const std::string path = fFolder / "links.txt";
    UI().ExpectFileChosen(path);
    int16_t written = 0;
    EXPECT_EQ(WriteVarLinkReportFile(&written, 0), 0);
    // The status alone doesn't tell a saved file from a cancelled dialog, since both return 0.
    // This flag does.
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(MatchesGolden(ReadWholeFile(path), "variable-links.txt"));
    ASSERT_EQ(UI().FileChoosers().size(), 1u);
    EXPECT_EQ(UI().FileChoosers()[0].proposedName, "Variable Links.txt");
}

TEST_F(VarLinkReportTest, AnEmptyListSavesTheHeaderLineAlone)
{
    const std::string path = fFolder / "links.txt";
    UI().ExpectFileChosen(path);
    int16_t written = 0;
    EXPECT_EQ(WriteVarLinkReportFile(&written, 0), 0);
    EXPECT_EQ(written, 1);
    // The columns are separated by tabs and the line ends with CR LF, even when no rows follow.
    EXPECT_EQ(ReadWholeFile(path), "Variable Link\tRule\tKey\tType\tPage\tStatus\r\n");
}

TEST_F(VarLinkReportTest, ThePricingModeTitlesTheKeyColumnSearchKey)
{
    // The mode has to be set before the file is written. It changes the third title from "Key" to
    // "Search Key", and the empty list leaves just that line to compare.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    const std::string path = fFolder / "links.txt";
    UI().ExpectFileChosen(path);
    int16_t written = 0;
    EXPECT_EQ(WriteVarLinkReportFile(&written, 0), 0);
    EXPECT_EQ(ReadWholeFile(path), "Variable Link\tRule\tSearch Key\tType\tPage\tStatus\r\n");
}

TEST_F(VarLinkReportTest, CancelPendingStatusAndFailedWrite)
{
    ASSERT_EQ(Add({.name = "First"}), 0);
    UI().ExpectChooserCancelled();
    // Starting from 9 proves that a cancelled dialog sets the flag to 0 and doesn't merely leave
    // it untouched.
    int16_t written = 9;
    EXPECT_EQ(WriteVarLinkReportFile(&written, 0), 0);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(WriteVarLinkReportFile(&written, 41), 41) << "a pending status asks nothing";

    const std::string path = fFolder / "links.txt";
    // An existing file under the chosen name lets the test see whether a failed write damages it.
    WriteWholeFile(path, "older report");
    UI().ExpectFileChosen(path);
    int16_t status = 0;
    {
        // The faults last only for this block, so the file and folder checks afterwards run on
        // normal file access. That is why the status is declared outside.
        FileFaults faults;
        faults.DiskFull(1, 5);
        status = WriteVarLinkReportFile(&written, 0);
    }
    EXPECT_EQ(status, kReportStatusWriteFailed);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(ReadWholeFile(path), "older report");
    // The folder lists just the old report, so the failed write leaves no partial or temporary
    // file beside it.
    EXPECT_EQ(fFolder.Names(), std::vector<std::string>{"links.txt"});

    // The parent folder doesn't exist, so the file can't even be created, and the status differs
    // from that of a write that fails later.
    UI().ExpectFileChosen(fFolder / "missing-folder/links.txt");
    EXPECT_EQ(WriteVarLinkReportFile(&written, 0), kReportStatusCreateFailed);
}

TEST_F(VarLinkReportTest, AFailingDefinitionLookupAddsNothing)
{
    VariableLinkInfo link;
    Put(link.linkName, "First");
    // The entry is added directly because Add always passes 0 as the pending status. The 12 comes
    // back unchanged and the list stays empty, although "First" is a good link.
    EXPECT_EQ(AddVarLinkReportEntry(fDefinition, link, UIDRef(), 0, 1, P("1").data(), 12), 12);
    EXPECT_EQ(CountVarLinkReportEntries(), 0);
}

}  // namespace

}  // namespace VarLinkReportTestFile
