// The preview run's pieces that the data preview window uses: the link rows (field texts, the texts of keyword
// and data-function links, the statuses that end the rows) and the moves of the current record with the record numbers shown
// for a run over a record list.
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

namespace {

class PreviewRunTest : public MergeRunFixture {
protected:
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
    static Row RowAt(int32_t index, int16_t status = 0, int16_t useSecondTable = 0)
    {
        Row row;
        row.index = index;
        PMString name, field, value;
        row.status = GetLinkPreviewRow(&row.index, &name, &field, &value, status, &row.flag, useSecondTable);
        row.name = name.GetUTF8String();
        row.field = field.GetUTF8String();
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
    ASSERT_TRUE(InsertFieldName(definition, 7, Pv("Seventh").data()));
    ASSERT_TRUE(InsertFieldName(definition, 42, Pv("Far").data()));
    AddLink(definition, "Seventh", "Seventh");
    AddLink(definition, "Far", "Far");
    ExtractionRecord* function = AddLink(definition, "Stamp", "");
    Put(function->dataFunctionName, "Something");
    ExtractionRecord* picture = AddLink(definition, "Logo", "");
    Put(picture->dataFunctionName, "Something");
    picture->type = 1;
    const std::string keywordName = TranslateKey(kKeywordLinkNameKeys[kKeywordPageNumber]).GetUTF8String();
    AddLink(definition, keywordName, "");
    AddLink(definition, "Lost", "Gone");
    GetEngineGlobals().currentDefinition = definition;

    // The rows in the definition's order until the index comes back as -1.
    std::map<std::string, Row> rows;
    for (int32_t index = 0; index >= 0 && index < 20; ++index) {
        const Row row = RowAt(index);
        ASSERT_EQ(row.status, 0);
        if (row.index < 0) break;
        EXPECT_EQ(row.index, index);
        rows[row.name] = row;
    }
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
        if (c.value) EXPECT_EQ(row.value, c.value);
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
    const Row past = RowAt(1);
    EXPECT_EQ(past.index, -1) << "no link at index 1: the rows end";
    EXPECT_EQ(past.name, "");

    // An import table the definition names but that did not load stops the rows of a first call.
    definition->importTransTableOn = 1;
    Put(definition->importTransTable, "Missing Table");
    GetTranslationTableState().importTable.Reset();
    EXPECT_EQ(RowAt(0, 0, 1).status, kRunTranslationTableFailed);
    EXPECT_EQ(RowAt(0, 0, 0).status, 0) << "later calls do not ask again";
}

TEST_F(PreviewRunTest, MovesStayInsideTheRunsRangeAndListedRunsShowTheirDataRecords)
{
    MergeRangeBlock& range = GetMergeRunState().range;
    range.RangeFrom = 3;  // records 3 to 6: positions 2 to 5
    range.RangeTo = 6;
    range.Position = 2;
    struct Case {
        const char* why;
        int32_t delta;
        int16_t moved;
        int32_t position;  // afterwards
    };
    const Case kCases[] = {
        {"back from the first record", -1, 0, 2},
        {"forward by three stays in", 3, 1, 5},
        {"forward past the last bound", 1, 0, 5},
        {"back by a pass of four to the first", -3, 1, 2},
        {"a pass of four from the first leaves the range", 4, 0, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CanStepPreviewRecord(c.delta), c.moved == 1);
        EXPECT_EQ(StepPreviewRecord(c.delta), c.moved);
        EXPECT_EQ(range.Position, c.position);
    }

    // A run over the records 4, 9 and 2 with a blank label between: positions show the data's record numbers,
    // a blank passed over in the direction asked.
    GetRunRecordRange().list = {3, kBlankLabelRecord, 8, 1};
    EXPECT_EQ(MapPreviewRecordNumber(0, 1), 4);
    EXPECT_EQ(MapPreviewRecordNumber(1, 1), 9);
    EXPECT_EQ(MapPreviewRecordNumber(1, -1), 4);
    EXPECT_EQ(MapPreviewRecordNumber(3, -1), 2);
    GetRunRecordRange().list.clear();
    EXPECT_EQ(MapPreviewRecordNumber(6, 1), 7) << "without a list the position plus one";
}

}  // namespace
