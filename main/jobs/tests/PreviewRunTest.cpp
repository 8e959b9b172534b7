// The preview run's operations that the data preview window uses: the link rows (field texts, the texts of keyword
// and data-function links, the statuses that end the rows) and the record numbers shown for a run over a record
// list.
#include "main/jobs/PreviewRun.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/base/StringTables.h"
#include "main/datasource/KeywordLinks.h"
#include "main/datasource/TranslationTables.h"
#include "main/foundation/LabelSortOrder.h"
#include "main/foundation/RecordRanges.h"
#include "main/jobs/tests/MergeRunFixture.h"

namespace PreviewRunTestFile {

namespace {

// Fixture for the preview's rows. AddLink extends the definition that a test sets up, and RowAt
// fetches one row and turns its texts into plain strings that can be compared.
class PreviewRunTest : public MergeRunFixture {
protected:
    // The link goes into the fixture's link set under the definition, and its field name is filled
    // in afterwards. The returned pointer lets a test change the link further, for example its
    // type or data function.
    ExtractionRecord* AddLink(RecordDefinition* definition, const std::string& name, const std::string& field)
    {
        bool outOfMemory = false;
        ExtractionRecord* link = InsertNewExtractionRecord(fSet, definition, Pv(name).data(), &outOfMemory);
        EXPECT_NE(link, nullptr);
        if (link) Put(link->field, field);
        return link;
    }
    struct Row {
        int32_t index = 0;
        std::string name, field, value;
        int16_t status = 0;
        int16_t flag = 0;
    };
    // The index goes in and comes out: the call leaves it as it is for a row it found and sets it
    // to -1 when the rows have ended. The caller therefore has to look at row.index before using
    // the texts.
    static Row RowAt(int32_t index, int16_t status = 0, int16_t useSecondTable = 0)
    {
        Row row;
        row.index = index;
        PMString name, field, value;
        row.status = GetLinkPreviewRow(&row.index, &name, &field, &value, status, &row.flag, useSecondTable);
        row.name = name.GetUTF8String();
        row.field = field.GetUTF8String();
        // A value is data, not a key of the string tables, so it is marked before its text is read
        // and comes out unchanged.
        value.SetTranslatable(false);
        row.value = value.GetUTF8String();
        return row;
    }
};

TEST_F(PreviewRunTest, LinkRowsShowTheFieldInThreeDigitsOrTheKindOfLinkAndTheCurrentValue)
{
    RecordDefinition* definition =
        UseRecords("Rows", {"Key", "Name"}, {"Key", "Name"}, "K1,Anna\r\n");
    ASSERT_NE(definition, nullptr);
    // The fields get the numbers 7 and 42 directly, which leaves gaps after fields 1 and 2. The
    // rows show the field's number, not its place among the fields: 007 and 042.
    ASSERT_TRUE(InsertFieldName(definition, 7, Pv("Seventh").data()));
    ASSERT_TRUE(InsertFieldName(definition, 42, Pv("Far").data()));
    AddLink(definition, "Seventh", "Seventh");
    AddLink(definition, "Far", "Far");
    ExtractionRecord* function = AddLink(definition, "Stamp", "");
    // Stamp and Logo have the same data function and no field. The picture type given to Logo
    // below is the one difference, and it turns FNC into KWD.
    Put(function->dataFunctionName, "Something");
    ExtractionRecord* picture = AddLink(definition, "Logo", "");
    Put(picture->dataFunctionName, "Something");
    picture->type = VariableLinkType::kPicture;
    // The name comes from the string tables, so the test holds in whatever language they are
    // loaded. This link has neither field nor function: its name alone makes it a keyword link.
    const std::string keywordName = TranslateKey(kKeywordLinkNameKeys[kKeywordPageNumber]).GetUTF8String();
    AddLink(definition, keywordName, "");
    AddLink(definition, "Lost", "Gone");
    // The row call is not given a definition and works on the current one, so this has to be set
    // before the first RowAt.
    GetEngineGlobals().currentDefinition = definition;

    // The rows in the definition's order until the index comes back as -1.
    std::map<std::string, Row> rows;
    // The bound of 20 keeps the loop finite should the index never come back as -1. Eight links
    // are expected, so the normal way out is the break.
    for (int32_t index = 0; index >= 0 && index < 20; ++index) {
        const Row row = RowAt(index);
        ASSERT_EQ(row.status, 0);
        if (row.index < 0) break;
        EXPECT_EQ(row.index, index);
        rows[row.name] = row;
    }
    // Two links come from UseRecords and six from AddLink. The map is keyed by name, so a row
    // given twice or left out shows up in this count.
    ASSERT_EQ(rows.size(), 8u);
    struct Case {
        const char* why;  // expected texts worked out from the definition above; values are read by a run
        std::string name;
        const char* field;
        const char* value;  // null: a value of the data, not checked here
    };
    const Case kCases[] = {
        {"field 1", "Key", "001", nullptr},
        {"field 2", "Name", "002", nullptr},
        {"field 7 in three digits", "Seventh", "007", nullptr},
        {"field 42 in three digits", "Far", "042", nullptr},
        {"a text link with a data function and no field", "Stamp", "FNC", "Something"},
        {"a picture link with a data function is a keyword link", "Logo", "KWD", "Something"},
        {"a keyword link without a function shows its name", keywordName, "KWD", keywordName.c_str()},
        {"a field the definition lacks", "Lost", "---", nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ASSERT_EQ(rows.count(c.name), 1u);
        const Row& row = rows[c.name];
        EXPECT_EQ(row.field, c.field);
        if (c.value) {
            EXPECT_EQ(row.value, c.value);
        }
    }
}

TEST_F(PreviewRunTest, TheRowsEndOnAStatusANegativeIndexAndPastTheLastLink)
{
    RecordDefinition* definition = UseRecords("Rows", {"Key", "Name"}, {"Key"}, "K1,Anna\r\n");
    ASSERT_NE(definition, nullptr);
    GetEngineGlobals().currentDefinition = definition;
    const Row pending = RowAt(0, 77);
    EXPECT_EQ(pending.status, 77) << "a pending status is answered at once";
    EXPECT_EQ(pending.name, "");
    const Row negative = RowAt(-1);
    EXPECT_EQ(negative.status, 0);
    EXPECT_EQ(negative.index, -1);
    // The definition has one link, at index 0, so 1 is the first index past the end.
    const Row past = RowAt(1);
    EXPECT_EQ(past.index, -1) << "no link at index 1: the rows end";
    EXPECT_EQ(past.name, "");

    // An import table the definition names but that did not load stops the rows of a first call.
    definition->importTransTableOn = 1;
    Put(definition->importTransTable, "Missing Table");
    // The definition asks for an import table and none is loaded. The last argument of RowAt
    // decides whether this matters: 1 answers kRunTranslationTableFailed, 0 gives the row as
    // usual.
    GetTranslationTableState().importTable.Reset();
    EXPECT_EQ(RowAt(0, 0, 1).status, kRunTranslationTableFailed);
    EXPECT_EQ(RowAt(0, 0, 0).status, 0) << "later calls do not ask again";
}

TEST_F(PreviewRunTest, ARunsRecordNumbersMapThroughItsListPastTheRecordsItLeavesOut)
{
    // A run over the records 4, 9 and 2 with a blank label between the first two.
    GetRunRecordRange().list = {3, kBlankLabelRecord, 8, 1};
    struct Case {
        const char* why;
        int32_t number;
        int32_t step;
        int16_t exact;
        int32_t shown;
    };
    // Number 2 is the blank label. Step 1 moves on to the third entry, 8, shown as 9; step -1 goes
    // back to the first, 3, shown as 4. With exact set there is no search, and the blank answers
    // -1. Number 9 lies past the four entries and comes back as 9.
    const Case kCases[] = {
        {"the first entry", 1, 1, 0, 4},
        {"a blank searched forward", 2, 1, 0, 9},
        {"a blank searched backward", 2, -1, 0, 4},
        {"a blank taken exactly", 2, 1, 1, -1},
        {"the last entry", 4, -1, 0, 2},
        {"past the list", 9, 1, 0, 9},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        int32_t number = c.number;
        StepRecordThroughFilter(&number, c.step, c.exact);
        EXPECT_EQ(number, c.shown);
    }
    // With nothing but blanks a forward search runs off the end of the list, which gives -1 and
    // not the number it started from.
    GetRunRecordRange().list = {kBlankLabelRecord, kBlankLabelRecord};
    int32_t number = 1;
    StepRecordThroughFilter(&number, 1, 0);
    EXPECT_EQ(number, -1) << "no record up to the end of the list";
    GetRunRecordRange().list.clear();
    number = 7;
    StepRecordThroughFilter(&number, 1, 0);
    EXPECT_EQ(number, 7) << "without a list the number stays";
}

}  // namespace

}  // namespace PreviewRunTestFile
