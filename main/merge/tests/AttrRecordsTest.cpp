// The rule records of action frames and variable tables: their compact JSON form, the decoder's answers to
// text that is missing members or holds members of other types (it comes from documents), and the records kept
// on a text frame (item data, with the frame's adornment) and on a table (a merge-product table tag).
#include "main/merge/AttrRecords.h"

#include <gtest/gtest.h>

#include <string>

#include "host/doc/IPageItemAdornmentList.h"
#include "host/om/InterfacePtr.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/merge/DataTagManager.h"

namespace AttrRecordsTestFile {

namespace {

// Checks rule records in two layers: the JSON codec on plain memory blocks, and the read, write
// and remove calls that keep a record on a text frame or a table. Both layers report through two
// values, the returned result and the record's own status, where 0 means a whole record was read
// and -1 means there is none. The codec tests build blocks, decode them and compare the lists; the
// storage tests write a record, read it back, remove it and read again.
class AttrRecordsTest : public MainDocumentTest {
protected:
    // Takes over the block and frees it. The text is built from the block's size because the
    // encoder writes no closing zero; one would show up as an extra character in the comparisons.
    static std::string Text(Ptr block)
    {
        std::string text(block, static_cast<size_t>(MemGetPtrSize(block)));
        MemDisposePtr(block);
        return text;
    }
    static AttrRec Record(std::vector<AttrListItem> criteria, std::vector<AttrListItem> actions)
    {
        AttrRec record;
        record.criteria = std::move(criteria);
        record.actions = std::move(actions);
        return record;
    }
};

TEST_F(AttrRecordsTest, RecordsAreWrittenAsCompactJsonWithTheirKindsMemberNames)
{
    // Empty lists are still written as [], since the decoder treats a missing list as an
    // incomplete record.
    const AttrRec empty;
    Ptr block = nullptr;
    ASSERT_EQ(EncodeActionFrameAttrRec(&empty, &block), 0);
    EXPECT_EQ(Text(block), R"({"version":1,"actionFrameAttrRec":{"actionFrameCritList":[],"actionFrameActionList":[]}})");
    ASSERT_EQ(EncodeVarTableAttrRec(&empty, &block), 0);
    EXPECT_EQ(Text(block), R"({"version":1,"varTableAttrRec":{"varTableCritList":[],"varTableActionList":[]}})");

    const AttrRec contains = Record({{2, PMString("abc"), 0}}, {{1, PMString(), 0}});
    ASSERT_EQ(EncodeActionFrameAttrRec(&contains, &block), 0);
    EXPECT_EQ(Text(block), R"({"version":1,"actionFrameAttrRec":{"actionFrameCritList":[{"item":2,"arg":"abc","context":0}],)"
                           R"("actionFrameActionList":[{"item":1,"arg":"","context":0}]}})");

    // A null record and a null output are both refused with 1.
    EXPECT_EQ(EncodeActionFrameAttrRec(nullptr, &block), 1);
    EXPECT_EQ(EncodeVarTableAttrRec(&empty, nullptr), 1);
}

TEST_F(AttrRecordsTest, DecodingReadsBackWhatWasWrittenWithEscapesAndNegativeNumbers)
{
    // The text covers an escaped quote and backslash, a two-byte UTF-8 character and one outside
    // the basic plane, which takes a surrogate pair in UTF-16. The last number is the smallest
    // int32, written as a subtraction because 2147483648 does not fit an int.
    const AttrRec record = Record({{3, PMString(u"say \"hi\" \\ caf\u00e9 \U0001F600"), -7}, {-2, PMString(), 5}},
                                  {{4, PMString(), -2147483647 - 1}});
    for (const bool table : {false, true}) {
        Ptr block = nullptr;
        ASSERT_EQ(table ? EncodeVarTableAttrRec(&record, &block) : EncodeActionFrameAttrRec(&record, &block), 0);
        AttrRec back;
        // The 1 hands the block to the decoder, which frees it, so the test must not. Passing 0
        // leaves the block with the caller, as the check without a record further down does.
        ASSERT_EQ(table ? DecodeVarTableAttrRec(block, 1, &back) : DecodeActionFrameAttrRec(block, 1, &back), 0);
        EXPECT_EQ(back.status, 0);
        EXPECT_EQ(back.criteria, record.criteria) << table;
        EXPECT_EQ(back.actions, record.actions) << table;
    }
}

// Text nested n deep in arrays, closed or not.
std::string Nested(size_t n, bool closed) { return std::string(n, '[') + (closed ? std::string(n, ']') : std::string()); }
// A whole record whose top object carries an extra member nested n deep in arrays (the top object is the first level).
std::string RecordWithDeepMember(size_t n)
{
    // The top object counts as one level, so n arrays make n + 1: 63 reaches the limit of 64 and
    // is read, 64 makes 65 and is refused.
    return R"({"x":)" + Nested(n, true) + R"(,"actionFrameAttrRec":{"actionFrameCritList":[],"actionFrameActionList":[]}})";
}

TEST_F(AttrRecordsTest, DecoderAnswersTextThatIsEmptyBrokenOrShort)
{
    // The result and the status differ on purpose: text that cannot be parsed gives 1, while text
    // that parses but lacks a member gives 0 with status -1. The alert is a part of the expected
    // message.
    struct Case {
        const char* why;
        std::string json;
        const char* alert;  // nullptr: none
        int32_t result;
        int16_t status;
        size_t criteria;
        size_t actions;
    };
    // An empty block counts as no record and raises no alert. The criteria are read before the
    // action list is looked for, so a record without actions keeps its two criteria although its
    // status stays -1. A member of the wrong type is reported just like a missing one.
    const Case cases[] = {
        {"an empty block", "", nullptr, 0, -1, 0, 0},
        {"not JSON", "{\"version\":1,", "Cannot parse actionFrameAttrRec JSON buffer.", 1, -1, 0, 0},
        {"no record", R"({"version":1})", "missing member 'actionFrameAttrRec'.", 0, -1, 0, 0},
        {"a top level that is an array", R"([{"actionFrameAttrRec":{}}])", "missing member 'actionFrameAttrRec'.", 0, -1, 0, 0},
        {"a record that is a string", R"({"actionFrameAttrRec":"x"})", "missing member 'actionFrameAttrRec'.", 0, -1, 0, 0},
        {"a criteria list that is an object", R"({"actionFrameAttrRec":{"actionFrameCritList":{}}})",
         "missing member 'actionFrameCritList'.", 0, -1, 0, 0},
        {"no action list: the criteria stay", R"({"actionFrameAttrRec":{"actionFrameCritList":[{"item":1},{"item":2}]}})",
         "missing member 'actionFrameActionList'.", 0, -1, 2, 0},
        {"extra members are ignored",
         R"({"x":[1],"actionFrameAttrRec":{"y":2,"actionFrameCritList":[],"actionFrameActionList":[{"item":1,"z":3}]}})",
         nullptr, 0, 0, 0, 1},
        // Records come from documents: text nested far deeper than a record is refused, not followed down.
        {"200,000 arrays opened and never closed", Nested(200000, false), "Cannot parse actionFrameAttrRec JSON buffer.", 1, -1, 0, 0},
        {"200,000 arrays opened and closed", Nested(200000, true), "Cannot parse actionFrameAttrRec JSON buffer.", 1, -1, 0, 0},
        {"a record with a member nested 200,000 deep", RecordWithDeepMember(200000),
         "Cannot parse actionFrameAttrRec JSON buffer.", 1, -1, 0, 0},
        {"a member nested to 64 levels in all is still read", RecordWithDeepMember(63), nullptr, 0, 0, 0, 0},
        {"one level more is refused", RecordWithDeepMember(64), "Cannot parse actionFrameAttrRec JSON buffer.", 1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The expected alert and its answer must be queued before the decoder runs.
        if (c.alert) UI().ExpectAlert(c.alert, 1);
        // The record starts with an old criterion, so the rows that expect no criteria also prove
        // that decoding clears what the caller passed in, even when the text cannot be parsed.
        AttrRec record = Record({{9, PMString("old"), 9}}, {});
        EXPECT_EQ(DecodeActionFrameAttrRec(Block(c.json), 1, &record), c.result);
        EXPECT_EQ(record.status, c.status);
        EXPECT_EQ(record.criteria.size(), c.criteria);
        EXPECT_EQ(record.actions.size(), c.actions);
        // Checked inside the loop so that an alert that fails to appear is reported under its own
        // row.
        UI().ExpectAllAnswered();
    }
    // A null block is an error, unlike an empty one, which gives 0.
    EXPECT_EQ(DecodeActionFrameAttrRec(nullptr, 1, nullptr), 1);

    // Without a record the text is only checked, alerts included.
    UI().ExpectAlert("DecodeVarTableAttrRec(): JSON object missing member 'varTableActionList'.", 1);
    Ptr block = Block(R"({"varTableAttrRec":{"varTableCritList":[]}})");
    EXPECT_EQ(DecodeVarTableAttrRec(block, 0, nullptr), 0);
    MemDisposePtr(block);
}

TEST_F(AttrRecordsTest, ListElementsOfOtherTypesReadAsZeroAndEmpty)
{
    const char* json = R"({"actionFrameAttrRec":{"actionFrameCritList":[7,{"item":"2","arg":5,"context":1.5},)"
                       R"({"item":4294967296,"arg":"ok","context":-3},{"item":true,"arg":null}],"actionFrameActionList":[[]]}})";
    AttrRec record;
    ASSERT_EQ(DecodeActionFrameAttrRec(Block(json), 1, &record), 0);
    EXPECT_EQ(record.status, 0);
    // The bare 7 is no object and gives a blank item. In the second element "2", 5 and 1.5 have
    // the wrong type or are not whole, so its three members fall back. 4294967296 is 2^32, beyond
    // int32, and reads as 0 rather than being cut, while its neighbours "ok" and -3 are kept. The
    // list keeps its length of four.
    const std::vector<AttrListItem> expected = {{0, PMString(), 0}, {0, PMString(), 0}, {0, PMString("ok"), -3}, {0, PMString(), 0}};
    EXPECT_EQ(record.criteria, expected);
    // The inner array is no object either, but it still counts as one default action; odd elements
    // do not make the record fail.
    EXPECT_EQ(record.actions, std::vector<AttrListItem>{AttrListItem{}});
}

TEST_F(AttrRecordsTest, AFramesRecordIsKeptWithTheFrameAndMarksIt)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 200}, IGraphicFrameData::FrameType::kTextFrame);
    AttrRec none;
    // A frame without a record is no error: the result is 0 and the status -1 tells the caller
    // that nothing was found.
    EXPECT_EQ(ReadActionFrameAttrRec(frame, &none), 0);
    EXPECT_EQ(none.status, -1);

    AttrRec record = Record({{2, PMString(u"\u00fcber"), 0}}, {{1, PMString(), 0}});
    ASSERT_EQ(WriteActionFrameAttrRec(frame, &record), 0);
    EXPECT_EQ(record.status, 0);
    EXPECT_EQ(Entry(frame, kMainPageItemKind, "rozP"),
              R"({"version":1,"actionFrameAttrRec":{"actionFrameCritList":[{"item":2,"arg":"über","context":0}],)"
              R"("actionFrameActionList":[{"item":1,"arg":"","context":0}]}})");
    InterfacePtr<IPageItemAdornmentList> adornments(frame, IID_IPAGEITEMADORNMENTLIST);
    ASSERT_TRUE(adornments);
    EXPECT_TRUE(adornments->HasAdornment(kActionFrameAdornmentBoss));

    // The record is read in merge mode whatever the current mode.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    AttrRec back;
    EXPECT_EQ(ReadActionFrameAttrRec(frame, &back), 0);
    GetMergePrefsState().productMode = ProductMode::kMerge;
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(back.criteria, record.criteria);
    EXPECT_EQ(back.actions, record.actions);

    EXPECT_EQ(RemoveActionFrameAttrRec(frame), 0);
    // The same record is reused after a successful read, so the -1 shows that reading resets a
    // status of 0 left from before.
    EXPECT_EQ(ReadActionFrameAttrRec(frame, &back), 0);
    EXPECT_EQ(back.status, -1);
    // An invalid reference gives 1 in all three calls, which sets it apart from a valid frame
    // without a record.
    EXPECT_EQ(RemoveActionFrameAttrRec(UIDRef()), 1);
    EXPECT_EQ(WriteActionFrameAttrRec(UIDRef(), &record), 1);
    EXPECT_EQ(ReadActionFrameAttrRec(UIDRef(), &back), 1);
}

TEST_F(AttrRecordsTest, ATablesRecordIsAMergeProductTableTag)
{
    DocumentBuilder b;
    UIDRef story, table;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("x"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewTable(story, 0, 3, 2, &table), kSuccess);
    AttrRec none;
    EXPECT_EQ(ReadVarTableAttrRec(table, &none), 0);
    EXPECT_EQ(none.status, -1);

    // The quote in the argument has to survive JSON escaping and the trip through the table tag.
    AttrRec record = Record({{4, PMString("a\"b"), 0}}, {{3, PMString(), 0}});
    ASSERT_EQ(WriteVarTableAttrRec(table, &record), 0);
    EXPECT_EQ(record.status, 0);
    AttrRec back;
    EXPECT_EQ(ReadVarTableAttrRec(table, &back), 0);
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(back.criteria, record.criteria);
    EXPECT_EQ(back.actions, record.actions);

    EXPECT_EQ(RemoveVarTableAttrRec(table), 0);
    EXPECT_EQ(ReadVarTableAttrRec(table, &back), 0);
    EXPECT_EQ(back.status, -1);

    // A tag of the pricing product is no record, whatever it holds.
    InterfacePtr<IORVSDataTagManager> manager(Session(), IID_IORVSDATATAGMANAGER);
    TagLabelKey pricing;
    FillTagLabelKey(pricing, ProductMode::kPricing);
    // The text is a complete, empty record laid over the whole 3 by 2 table, and the merge tag was
    // removed above. Only the product in the key can therefore make the read answer -1.
    ASSERT_EQ(manager->ApplyItemTagAttribute({table, {0, 0, 3, 2}}, pricing,
                                             R"({"varTableAttrRec":{"varTableCritList":[],"varTableActionList":[]}})"),
              0);
    EXPECT_EQ(ReadVarTableAttrRec(table, &back), 0);
    EXPECT_EQ(back.status, -1);
    EXPECT_EQ(RemoveVarTableAttrRec(UIDRef()), 1);
}

}  // namespace

}  // namespace AttrRecordsTestFile
