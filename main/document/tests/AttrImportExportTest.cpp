// The data-tag attribute in Tagged Text: its value text both ways, its escaping, its stored form, and stories
// with data tags written as Tagged Text and read back.
#include "main/document/AttrImportExport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TaggedText.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/TagAttributes.h"

namespace AttrImportExportTestFile {

namespace {

// Takes data-tag attributes through their two text forms: the underscore-separated value text used
// in Tagged Text, and the stored form held by the characters of a story. Link builds an attribute,
// Labels flattens its four labels into one comparable string, and TagAt reads a tag back from a
// story. The plain tests call the conversions directly. The story tests go through the Tagged Text
// reader and writer, which need the tag attributes registered first, and check which characters
// end up with which tag and ID.
DataTagAttribute Link(const char* table, const char* key, const char* field, const char* value, int32_t mode,
                      std::vector<uint8_t> data, int32_t id = 0)
{
    DataTagAttribute link{kMergeTagAttributeBoss, {PMString(table), PMString(key), PMString(field), PMString(value)}, id,
                          std::move(data)};
    link.productMode = mode;
    return link;
}

// Each label is followed by a bar, also an empty one, so a missing value stays visible:
// "Veldspinner", "Name1", "<F>" and an empty value give "Veldspinner|Name1|<F>||".
std::string Labels(const DataTagAttribute& link)
{
    std::string out;
    for (const PMString* label : {&link.label.table, &link.label.key, &link.label.field, &link.label.value})
        out += label->GetUTF8String() + "|";
    return out;
}

// The data tag a character of the story holds (of the class), read from its stored form.
std::optional<DataTagAttribute> TagAt(ITextModel& model, int32_t position, ClassID boss = kMergeTagAttributeBoss)
{
    // Empty both when the character has no attribute of this class and when its stored text cannot
    // be read.
    const std::optional<PMString> value = TextAttributes::Value(model.GetCharacterAttributes(position), boss);
    if (!value) return std::nullopt;
    return ReadTagAttribute({boss, *value});
}

TEST(AttrImportExportTest, ExportsAndImportsTheValueText)
{
    PMString text;
    // The four labels, the mode and the data are joined by underscores. Each byte becomes two
    // capital hex digits, with a leading zero where needed: 0x00, 0x1F and 0xA0 give "001FA0".
    ExportValue(Link("T", "K", "F", "V", 0, {0x00, 0x1F, 0xA0}), text);
    EXPECT_EQ(text.GetUTF8String(), "T_K_F_V_0_001FA0");

    struct Case {
        const char* why;
        const char* text;
        int32_t result;
        const char* labels;
        int32_t mode;
        std::vector<uint8_t> data;
    };
    // The untouched attribute is {A, B, C, D}, mode 9, data 0x77.
    const Case cases[] = {
        {"the exported text reads back", "T_K_F_V_0_001FA0", kAttrImportDone, "T|K|F|V|", 0, {0x00, 0x1F, 0xA0}},
        {"lower-case digits, other characters passed over, a final odd digit dropped", "a_b_c_d_1_0a-ff 1", kAttrImportDone,
         "a|b|c|d|", 1, {0x0A, 0xFF}},
        {"no data", "a_b_c_d_1_", kAttrImportDone, "a|b|c|d|", 1, {}},
        {"a field 5 that is no number changes nothing", "T_K_F_V_x_00", kAttrImportNotANumber, "A|B|C|D|", 9, {0x77}},
        {"without any underscore the labels keep their defaults and no number is found", "T", kAttrImportNotANumber,
         "A|B|C|D|", 9, {0x77}},
        {"an empty text", "", kAttrImportNothing, "A|B|C|D|", 9, {0x77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Every case starts from a fresh attribute whose values differ from those in the text, so
        // a partial change would show. In "T_K_F_V_x_00" four labels are readable, yet the bad
        // number leaves all of A, B, C, D, 9 and 0x77 in place. In "0a-ff 1" the pairs 0a and ff
        // become bytes and the lone 1 is dropped.
        DataTagAttribute link = Link("A", "B", "C", "D", 9, {0x77});
        EXPECT_EQ(ImportValue(PMString(c.text), &link), c.result);
        EXPECT_EQ(Labels(link), c.labels);
        EXPECT_EQ(link.ProductMode(), c.mode);
        EXPECT_EQ(link.data, c.data);
    }
    // Without a target even a well-formed text is answered as nothing to import.
    EXPECT_EQ(ImportValue(PMString("T_K_F_V_0_00"), nullptr), kAttrImportNothing);

    // A product mode without the underscore after it is no field: field 5 keeps its empty default.
    DataTagAttribute link = Link("A", "B", "C", "D", 9, {});
    EXPECT_EQ(ImportValue(PMString("T_K_F_V_7"), &link), kAttrImportNotANumber);
    EXPECT_EQ(Labels(link), "A|B|C|D|");
}

TEST(AttrImportExportTest, WritesTheValueTextEscaped)
{
    // The separators are punctuation too and are escaped like the rest, so the written text
    // differs from that of ExportValue by its backslashes.
    EXPECT_EQ(PMString(WriteValue(Link("T", "K", "F", "V", 0, {0xAB}))).GetUTF8String(), "T\\_K\\_F\\_V\\_0\\_AB");
    // Every ASCII punctuation character but '-' and '.', control characters and DEL take a backslash.
    const std::string punctuation = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\x7F\t";
    const std::string written = PMString(WriteValue(Link(punctuation.c_str(), "", "", "", 1, {}))).GetUTF8String();
    // The tail holds the separators after the four labels, three of them empty, then the mode 1
    // and the separator before the empty data. Digits take no backslash.
    EXPECT_EQ(written, "\\!\\\"\\#\\$\\%\\&\\'\\(\\)\\*\\+\\,-.\\/\\:\\;\\<\\=\\>\\?\\@\\[\\\\\\]\\^\\_\\`\\{\\|\\}\\~\\\x7F\\\t"
                       "\\_\\_\\_\\_1\\_");
}

TEST(AttrImportExportTest, TheStoredFormKeepsEveryField)
{
    // The labels hold an underscore, a semicolon, colons and a digit, as well as an empty one and
    // a non-ASCII one, so characters that also act as separators have to come back as plain label
    // text.
    const DataTagAttribute link = Link("Own_er", "K;1:2", "", "\xC3\xA9", -1, {0, 1, 0xFE}, 42);
    const std::optional<DataTagAttribute> read = ReadTagAttribute(link.ToTextAttribute());
    ASSERT_TRUE(read);
    EXPECT_EQ(Labels(*read), Labels(link));
    EXPECT_EQ(read->ProductMode(), -1);
    EXPECT_EQ(read->uniqueID, 42);
    EXPECT_EQ(read->data, link.data);
    // The refused strings include one cut off after its second number, an odd count of hex digits,
    // a length of 9 with only 7 characters left, a letter where a number belongs, and text after
    // the last label.
    for (const char* bad : {"", "1;0;", "1;0;ABC;0:0:0:0:", "1;0;AB;9:x0:0:0:", "x;0;;0:0:0:0:", "1;0;;0:0:0:0:extra"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ReadTagAttribute({kMergeTagAttributeBoss, PMString(bad)}));
    }
}

// The plug-in's start-up makes the reader and writer know the data-tag attributes; linked into the tests, the
// plug-in does not start up, so the fixture does that part.
class AttrImportExportStoryTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the attributes are registered, and TearDown undoes the
        // two in reverse order, so no registration is left over for the next test.
        MainDocumentTest::SetUp();
        RegisterDataTagTaggedTextAttributes();
    }
    void TearDown() override
    {
        UnregisterDataTagTaggedTextAttributes();
        MainDocumentTest::TearDown();
    }
};

TEST_F(AttrImportExportStoryTest, DataTagsSurviveATripThroughTaggedText)
{
    DocumentBuilder b;
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("ab cd ef"), &story), kSuccess);
    const TextAttribute first = Link("Veldspinner", "Highlight", "Green", "Spare", 0, {0x00, 0x1F, 0xA0}, 7).ToTextAttribute();
    const TextAttribute second = Link("Veldspinner", "Name1", "<F>", "", 0, {0x41}, 8).ToTextAttribute();
    // The first tag runs over a change of size (one tag, two runs); the second lies right after it.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, 5, {first}), kSuccess);
    // The size change covers positions 3 and 4, which splits the first tag into the runs 0 to 2
    // and 3 to 4. The second tag covers 5 to 7, and the paragraph end at 8 has none.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 3, 2, {{kTextAttrPointSize, PMString("9")}}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 5, 3, {second}), kSuccess);

    for (const TaggedText::WriteOptions options : {TaggedText::WriteOptions{}, TaggedText::WriteOptions{TaggedText::Encoding::kUnicodeWin, true}}) {
        SCOPED_TRACE(options.longTags ? "Unicode, long tags" : "ASCII, short tags");
        const std::string bytes = TaggedText::Write(story, options);
        if (!options.longTags) {
            // Only "ab " follows the tag in the search text, because the run ends at position 3
            // where the size changes.
            EXPECT_NE(bytes.find("<vsdt:Veldspinner\\_Highlight\\_Green\\_Spare\\_0\\_001FA0>ab "), std::string::npos) << bytes;
            // The angle brackets in the label are escaped, as a bare one would be taken for the
            // start or end of a tag.
            EXPECT_NE(bytes.find("<vsdt:Veldspinner\\_Name1\\_\\<F\\>\\_\\_0\\_41>"), std::string::npos) << bytes;
        } else {
            // "_" written as a backslash and "_" in UTF-16 code units.
            const std::string unit("V\0e\0l\0d\0s\0p\0i\0n\0n\0e\0r\0\\\0_\0H\0", 28);
            // The search text is 28 bytes, or 14 little-endian units: the 11 letters of
            // Veldspinner, the backslash, the underscore and the H. Its length is given explicitly
            // because the zero bytes would otherwise end the string after the V.
            EXPECT_NE(bytes.find(unit), std::string::npos);
        }
        UIDRef copy;
        std::string error;
        ASSERT_EQ(TaggedText::Import(b.Document(), bytes, &copy, &error), kSuccess) << error;
        InterfacePtr<ITextModel> model(copy, IID_ITEXTMODEL);
        EXPECT_EQ(model->GetAllText().GetUTF8String(), "ab cd ef\r");
        // Positions 0 and 4 lie in the two runs of the first tag, and 5 is the first character of
        // the second tag.
        const std::optional<DataTagAttribute> at0 = TagAt(*model, 0), at4 = TagAt(*model, 4), at5 = TagAt(*model, 5);
        ASSERT_TRUE(at0 && at4 && at5);
        EXPECT_EQ(Labels(*at0), "Veldspinner|Highlight|Green|Spare|");
        EXPECT_EQ(at0->data, (std::vector<uint8_t>{0x00, 0x1F, 0xA0}));
        EXPECT_EQ(Labels(*at5), "Veldspinner|Name1|<F>||");
        EXPECT_EQ(at5->data, std::vector<uint8_t>{0x41});
        // Split formatting keeps one tag; the adjacent tag is another.
        EXPECT_EQ(at0->uniqueID, at4->uniqueID);
        // The value text has no field for an ID, so the 7 and 8 given above do not travel with it.
        // The IDs compared here are assigned on import.
        EXPECT_NE(at0->uniqueID, at5->uniqueID);
        EXPECT_FALSE(TextAttributes::Value(model->GetCharacterAttributes(8), kMergeTagAttributeBoss));
    }
}

TEST_F(AttrImportExportStoryTest, AValueThatIsNoLinkIsPassedOver)
{
    DocumentBuilder b;
    UIDRef story;
    std::string error;
    // The first tag has no number in field 5, so "a" comes in without a tag and the import still
    // succeeds. The last one uses the other tag name and lands in the pricing class with mode 1
    // and the bytes 1 and 2. Its underscores are not escaped, which the reader accepts as well.
    ASSERT_EQ(TaggedText::Import(b.Document(), "<ASCII-WIN>\r\n<vsdt:T_K_F_V_x_00>a<vsdt:>b<cvdt:T_K_F_V_1_0102>c", &story, &error),
              kSuccess) << error;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    EXPECT_EQ(model->GetAllText().GetUTF8String(), "abc\r");
    EXPECT_FALSE(TextAttributes::Value(model->GetCharacterAttributes(0), kMergeTagAttributeBoss));
    const std::optional<DataTagAttribute> pricing = TagAt(*model, 2, kPricingTagAttributeBoss);
    ASSERT_TRUE(pricing);
    EXPECT_EQ(pricing->ProductMode(), 1);
    EXPECT_EQ(pricing->data, (std::vector<uint8_t>{1, 2}));
}

TEST_F(AttrImportExportStoryTest, ImportedDataTagsGetIDsUniqueInTheirDocument)
{
    DocumentBuilder b;
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("linked"), &story), kSuccess);
    const uint8_t blob[] = {1};
    const std::optional<DataTagAttribute> existing = CreateDataTagAttribute(
        PMString("T"), PMString("K"), PMString("F"), PMString("V"), blob, 1, b.DB(), ProductMode::kMerge);
    ASSERT_TRUE(existing);
    // The tag has to be in the story before the import, as its ID is the mark that the imported
    // ones must lie above.
    ASSERT_EQ(ApplyTagToRangeClipped(story, 0, 6, existing->ToTextAttribute()), kSuccess);

    // Two adjacent tags, the first over a change of size; imported twice into the same document.
    const std::string bytes = "<ASCII-WIN>\r\n<vsdt:T_K_F_V_0_01>a<cs:9>b<vsdt:T_K2_F_V_0_02>c";
    std::vector<int32_t> ids;
    // Importing the same bytes a second time shows that new IDs are also kept apart from those
    // given out in the round before.
    for (int round = 0; round < 2; ++round) {
        UIDRef imported;
        std::string error;
        ASSERT_EQ(TaggedText::Import(b.Document(), bytes, &imported, &error), kSuccess) << error;
        InterfacePtr<ITextModel> model(imported, IID_ITEXTMODEL);
        ASSERT_EQ(model->GetAllText().GetUTF8String(), "abc\r");
        std::optional<DataTagAttribute> at[3];
        for (int32_t i = 0; i < 3; ++i) {
            at[i] = TagAt(*model, i);
            ASSERT_TRUE(at[i]);
        }
        // "a" and "b" share one tag although the size changes between them, so one ID is kept for
        // the pair and one for "c": two per round, four in all.
        EXPECT_EQ(at[0]->uniqueID, at[1]->uniqueID);
        ids.push_back(at[0]->uniqueID);
        ids.push_back(at[2]->uniqueID);
    }
    // Above the tag the document held, and never one ID for two tags.
    for (const int32_t id : ids) EXPECT_GT(id, existing->uniqueID);
    // Sorting puts equal IDs next to each other, so a search for equal neighbours that reaches the
    // end proves all four different.
    std::vector<int32_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

}  // namespace

}  // namespace AttrImportExportTestFile
