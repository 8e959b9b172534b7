// Quick setup's reading of a data file's first lines: the detection of delimiter, line ending, first record and
// qualifier, the split of the header into field names and the clean-up that makes the names unique. Expected
// values are worked out by hand from the rules in QuickSetupParsing.h.
#include "main/ui/QuickSetupParsing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/datasource/tests/DDFTestSupport.h"

namespace QuickSetupParsingTestFile {

namespace {

using Names = std::vector<std::string>;

// Only a view of the caller's characters: the pointer stays valid as long as the string behind it.
// Nothing marks the end of the bytes, so each call passes Length of the same text beside it.
const uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }
int32_t Length(std::string_view text) { return static_cast<int32_t>(text.size()); }

// Reduces the rows to their names in row order, so that one comparison covers the number, the
// order and the spelling of the fields. Link types drop out here and are checked row by row in the
// picture field test.
Names RowNames(const std::vector<QuickSetupRow>& rows)
{
    Names names;
    for (const QuickSetupRow& row : rows) names.push_back(row.name);
    return names;
}

TEST(QuickSetupParsingTest, DelimiterOfAHeaderLine)
{
    struct Case {
        const char* why;
        std::string record;
        uint8_t want;
    };
    // In the reasons M, S and C count the semicolons, spaces and carets of the record. "A;B^C^D"
    // has 1, 0 and 2, so the semicolon beats the space but loses to the caret; "A;B;C^D" has 2, 0
    // and 1, and the semicolon stays. The counts matter only when the record holds neither a TAB
    // nor a comma, and a TAB goes before a comma.
    const Case kCases[] = {
        {"a comma anywhere, even with a semicolon", "Name,Street;City", ','},
        {"M = 1 > S = 0 and M < C = 2: caret", "A;B^C^D", '^'},
        {"spaces only: TAB (one field), never a space", "A B C", '\t'},
        {"M = 2 > S = 0 and M >= C = 1: semicolon", "A;B;C^D", ';'},
        {"a TAB wins over everything", "A,B\tC;D", '\t'},
        {"M = S: TAB when S >= C", "A;B C", '\t'},
        {"M <= S and C > S: caret", "A B^C^D", '^'},
        {"an empty line: TAB", "", '\t'},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DetectDelimiter(c.record), c.want);
    }
}

TEST(QuickSetupParsingTest, LineEndingFirstTextByteAndFirstRecord)
{
    struct Case {
        const char* why;
        std::string sample;
        int16_t encoding;
        TextEncodingKind kind;
        int32_t first;
        int16_t ending;  // starting from CR (the record's default)
        std::string record;
    };
    const std::string bom = "\xEF\xBB\xBF";
    // The signature is passed over when the encoding is UTF-8, or automatic with a detector that
    // reports UTF-8; the record then starts at byte 3. Read as platform text the same three bytes
    // belong to the first name, so the start is 0. The control bytes stand in a string of their
    // own because the A after \x02 would otherwise be read as one more hexadecimal digit.
    const Case kCases[] = {
        {"CR LF", "A,B\r\nC,D\r\n", 1, kTextEncodingASCII, 0, kQuickSetupLineEndingCRLF, "A,B"},
        {"CR alone", "A,B\rC,D", 1, kTextEncodingASCII, 0, kQuickSetupLineEndingCR, "A,B"},
        {"a last CR without LF", "A,B\r", 1, kTextEncodingASCII, 0, kQuickSetupLineEndingCR, "A,B"},
        {"LF", "A,B\nC,D", 1, kTextEncodingASCII, 0, kQuickSetupLineEndingLF, "A,B"},
        {"no line end keeps CR and takes the whole sample", "A,B", 1, kTextEncodingASCII, 0,
         kQuickSetupLineEndingCR, "A,B"},
        {"leading control bytes are passed over", std::string("\x01\x02") + "A\tB\n", 1, kTextEncodingASCII, 2,
         kQuickSetupLineEndingLF, "A\tB"},
        {"UTF-8 signature skipped for UTF-8", bom + "Name,City\n", kQuickSetupEncodingUTF8, kTextEncodingUTF8WithBOM,
         3, kQuickSetupLineEndingLF, "Name,City"},
        {"UTF-8 signature skipped for automatic when the detector says UTF-8", bom + "Name\n",
         kQuickSetupEncodingAutomatic, kTextEncodingUTF8WithBOM, 3, kQuickSetupLineEndingLF, "Name"},
        {"signature kept for platform text", bom + "Name\n", kQuickSetupEncodingPlatform, kTextEncoding8Bit, 0,
         kQuickSetupLineEndingLF, bom + "Name"},
        {"no text byte at all", std::string("\x01\x02\x03"), 1, kTextEncodingBinary, -1, kQuickSetupLineEndingCR, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The three steps run in the order the parser needs: the first text byte is the start for
        // the search of the line ending, and both are needed to cut the record. A start of -1,
        // when there is no text byte, has to pass through the later two as well: the ending stays
        // at the CR handed in and the record is empty.
        const int32_t first = FindFirstTextByte(Bytes(c.sample), Length(c.sample), c.encoding, c.kind);
        EXPECT_EQ(first, c.first);
        const int16_t ending = DetectLineEnding(Bytes(c.sample), Length(c.sample), first, kQuickSetupLineEndingCR);
        EXPECT_EQ(ending, c.ending);
        EXPECT_EQ(ExtractFirstRecord(Bytes(c.sample), Length(c.sample), first, ending), c.record);
    }
    // A record of the LF kind ends only at an LF that no CR precedes.
    const std::string mixed = "A\r\nB\nC";
    // The LF at index 2 follows a CR and is passed over; the one at index 4 ends the record. The
    // CR LF pair inside therefore stays part of the four bytes returned.
    EXPECT_EQ(ExtractFirstRecord(Bytes(mixed), Length(mixed), 0, kQuickSetupLineEndingLF), "A\r\nB");
}

TEST(QuickSetupParsingTest, EncodingClassOfTheDetector)
{
    // Binary, 8-bit and ASCII data share the platform class, and UTF-8 gives the same class with
    // or without a signature. For UTF-16 the second argument is the answer, so the 7 comes back
    // unchanged.
    EXPECT_EQ(EncodingFromDetector(kTextEncodingBinary, 0), kQuickSetupEncodingPlatform);
    EXPECT_EQ(EncodingFromDetector(kTextEncoding8Bit, 0), kQuickSetupEncodingPlatform);
    EXPECT_EQ(EncodingFromDetector(kTextEncodingASCII, 0), kQuickSetupEncodingPlatform);
    EXPECT_EQ(EncodingFromDetector(kTextEncodingUTF8WithBOM, 0), kQuickSetupEncodingUTF8);
    EXPECT_EQ(EncodingFromDetector(kTextEncodingUTF8, 0), kQuickSetupEncodingUTF8);
    EXPECT_EQ(EncodingFromDetector(kTextEncodingUTF16LE, 7), 7);
}

TEST(QuickSetupParsingTest, HeaderSplitAndNameCleanUp)
{
    struct Case {
        const char* why;
        std::string record;
        uint8_t delimiter;
        uint8_t qualifier;
        Names want;
    };
    // The last case shows how names are made unique without regard to letter case. X is free; x
    // collides and becomes x1; X1 now collides with x1 and becomes X11; the last x finds x and x1
    // taken and becomes x2. The case with the refused characters uses the vertical bar as
    // delimiter so that its semicolon stays inside the field and is replaced there, and its
    // literal is split after \xCA because the following a is a hexadecimal digit.
    const Case kCases[] = {
        {"plain split", "Name,Street,City", ',', '"', {"Name", "Street", "City"}},
        {"a delimiter inside a qualified part", "\"Last, First\",City", ',', '"', {"Last, First", "City"}},
        {"a doubled qualifier is one character", "\"Say \"\"hi\"\"\",B", ',', '"', {"Say \"hi\"", "B"}},
        {"City and city become City and city1", "City,city", ',', '"', {"City", "city1"}},
        {"empty field 3 gets the empty-field text and its number", "A,B,,D", ',', '"', {"A", "B", "Field 3", "D"}},
        {"two double quotes are an empty name", "\"\",B", ',', 0, {"Field 1", "B"}},
        {"blanks and byte 202 trimmed, refused characters replaced", " \xCA" "a:b/c!d<e>f^g&h;i \t", '|', 0,
         {"a_b_c_d_e_f_g_h_i"}},
        {"the vertical bar as delimiter", "A|B|C", '|', '"', {"A", "B", "C"}},
        {"a trailing delimiter names an empty last field", "A;B;", ';', '"', {"A", "B", "Field 3"}},
        {"without a qualifier quotes stay in the name", "\"A\",B", ',', 0, {"\"A\"", "B"}},
        {"an empty header has no fields", "", ',', '"', {}},
        {"a repeated name counts up past taken numbers", "X,x,X1,x", ',', '"', {"X", "x1", "X11", "x2"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A fresh state for each case, so that a mark left by one record can't be taken for the
        // result of the next.
        int16_t state = kQuickSetupParseOK;
        EXPECT_EQ(RowNames(BuildFieldRows(c.record, c.delimiter, c.qualifier, false, "Field ", &state)), c.want);
        EXPECT_EQ(state, kQuickSetupParseOK);
    }
    // A name that is only the qualifier character is empty; two of them are a name.
    EXPECT_EQ(CleanFieldName("'", '\''), "");
    // The blanks go first; what is left is the lone qualifier, which then counts as empty.
    // Checking for the qualifier before trimming would leave an apostrophe as the name.
    EXPECT_EQ(CleanFieldName(" ' ", '\''), "");
    EXPECT_EQ(CleanFieldName("''", '\''), "''");
}

TEST(QuickSetupParsingTest, PictureFieldsLongNamesAndTheFieldLimit)
{
    int16_t state = kQuickSetupParseOK;
    // A leading @ marks a picture field and is taken off the name. The third field is nothing but
    // the mark, so its name is empty and is replaced by its number, yet it stays a picture field:
    // the type is settled by the raw text, not by the final name.
    const auto rows = BuildFieldRows("Name,@Photo,@", ',', '"', false, "Field ", &state);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].name, "Name");
    EXPECT_EQ(rows[0].linkType, kQuickSetupTextField);
    EXPECT_EQ(rows[1].name, "Photo");
    EXPECT_EQ(rows[1].linkType, kQuickSetupPictureField);
    EXPECT_EQ(rows[2].name, "Field 3");
    EXPECT_EQ(rows[2].linkType, kQuickSetupPictureField);

    // A number appended to a name of 63 characters cuts the base so that the whole stays at 63.
    const std::string long63(63, 'n');
    const auto twins = BuildFieldRows(long63 + "," + long63, ',', '"', false, "Field ", &state);
    ASSERT_EQ(twins.size(), 2U);
    EXPECT_EQ(twins[1].name, std::string(62, 'n') + "1");

    // A raw name keeps at most 255 bytes; the dialog cuts it to 63 later.
    const auto huge = BuildFieldRows(std::string(400, 'x'), ',', '"', false, "Field ", &state);
    ASSERT_EQ(huge.size(), 1U);
    EXPECT_EQ(huge[0].name.size(), kQuickSetupMaxRawNameLength);

    // 1,500 fields fit; the 1,501st is left out and marks the parse.
    std::string header;
    for (int i = 0; i < kQuickSetupMaxFields; ++i) header += "F" + std::to_string(i) + ",";
    // The loop leaves a comma after the last name. It would count as the start of an empty field
    // 1,501 and push the header over the limit.
    header.pop_back();
    state = kQuickSetupParseOK;
    EXPECT_EQ(BuildFieldRows(header, ',', '"', false, "Field ", &state).size(), size_t{kQuickSetupMaxFields});
    EXPECT_EQ(state, kQuickSetupParseOK);
    // The rows built up to the limit are still returned, so the state is the one sign that a field
    // was left out.
    EXPECT_EQ(BuildFieldRows(header + ",Extra", ',', '"', false, "Field ", &state).size(), size_t{kQuickSetupMaxFields});
    EXPECT_EQ(state, kQuickSetupParseTooManyFields);
}

TEST(QuickSetupParsingTest, UTF8NamesHaveTheirAccentsComposed)
{
    int16_t state = kQuickSetupParseOK;
    // "e" + combining acute (CC 81) becomes the precomposed e acute (C3 A9).
    const auto rows = BuildFieldRows("Caf" "e\xCC\x81,Ort", ',', '"', true, "Field ", &state);
    ASSERT_EQ(rows.size(), 2U);
    // Five bytes instead of the six that came in: the plain e and the two bytes of the accent are
    // replaced by one two-byte character.
    EXPECT_EQ(rows[0].name, "Caf\xC3\xA9");
}

TEST(QuickSetupParsingTest, OtherDelimiterTextsAndDelimiterKinds)
{
    struct Case {
        const char* why;
        std::string text;
        uint8_t want;
    };
    // Two digits are read as one byte: 7C is 7 * 16 + 12 = 124, the vertical bar, and 3B is 59,
    // the semicolon, whatever follows it. A single character is not read as a number. The answer 0
    // stands for no delimiter, which is why the code 00 can't be told from an empty or unreadable
    // text.
    const Case kCases[] = {
        {"two hexadecimal digits: 7C is the vertical bar", "7C", '|'},
        {"lower-case digits", "7c", '|'},
        {"one character is itself", "|", '|'},
        {"only the first two characters count", "3Bxyz", ';'},
        {"empty: none", "", 0},
        {"not hexadecimal: none", "zz", 0},
        {"code 0 is none", "00", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ParseOtherDelimiter(c.text), c.want);
    }
    EXPECT_EQ(FileTypeOfDelimiter('\t'), FileType::kTab);
    EXPECT_EQ(FileTypeOfDelimiter(','), FileType::kComma);
    EXPECT_EQ(FileTypeOfDelimiter(' '), FileType::kSpace);
    EXPECT_EQ(FileTypeOfDelimiter(';'), FileType::kSemicolon);
    EXPECT_EQ(FileTypeOfDelimiter('^'), FileType::kCaret);
    // A delimiter outside the five with a file type of their own falls to the custom type.
    EXPECT_EQ(FileTypeOfDelimiter('|'), FileType::kCustom);
    // The two functions have to undo each other; the item's own number is left open here.
    EXPECT_EQ(DelimiterOfItem(DelimiterItem(';')), ';');
}

TEST(QuickSetupParsingTest, NumberedNamesArePaddedToTheDigitsOfTheCount)
{
    // The width comes from the count, not from the number: 12 fields need two digits, so 1 becomes
    // 01, while 100 fields turn 5 into 005.
    EXPECT_EQ(NumberedFieldName("Name", 1, 12), "01-Name");
    EXPECT_EQ(NumberedFieldName("City", 12, 12), "12-City");
    EXPECT_EQ(NumberedFieldName("A", 7, 9), "7-A");
    EXPECT_EQ(NumberedFieldName("A", 5, 100), "005-A");
}

// Fixture for the tests that work on a whole record: ParseDataFileHeader writes what it detects
// into the record, and ReparseDataFileHeader takes the delimiter and line ending from there.
class QuickSetupHeaderTest : public DDFTest {};

TEST_F(QuickSetupHeaderTest, AQualifiedCommaSampleWithCRLFGivesQualifierDelimiterAndLineEnding)
{
    const std::string sample = "\"Name\",\"City\"\r\n\"Ana\",\"Lyon\"\r\n";
    auto record = std::make_unique<QuickSetupRecord>();
    // The record is prepared before it is parsed; the path set here must still be in it
    // afterwards.
    PrepareQuickSetupRecord(*record, "/data/people.csv");
    const DataFileHeader header = ParseDataFileHeader(Bytes(sample), Length(sample), *record, "Field ");
    EXPECT_EQ(record->qualifier, '"');
    EXPECT_EQ(record->delimiter, ',');
    EXPECT_EQ(record->lineEnding, kQuickSetupLineEndingCRLF);
    EXPECT_EQ(record->encoding, kQuickSetupEncodingPlatform);
    // The first record is kept raw, with its quotes but without the CR LF; the quotes come off
    // only when the rows are built from it.
    EXPECT_EQ(header.firstRecord, "\"Name\",\"City\"");
    EXPECT_EQ(RowNames(header.rows), (Names{"Name", "City"}));
    EXPECT_STREQ(record->path, "/data/people.csv");
}

TEST_F(QuickSetupHeaderTest, ApostrophesThatCloseMoreOftenWinAndNoQuotesGiveNone)
{
    struct Case {
        const char* why;
        std::string sample;
        uint8_t qualifier;
        Names names;
    };
    // The first sample has apostrophes around its four values and no double quote, so the
    // apostrophe becomes the qualifier and is taken off the names. In the last one the literal is
    // split after \x9F, since the e that follows would be read as a further hexadecimal digit.
    const Case kCases[] = {
        {"apostrophes", "'A';'B'\n'c';'d'\n", '\'', {"A", "B"}},
        {"no quotes at all", "A\tB\n1\t2\n", 0, {"A", "B"}},
        {"UTF-8 signature skipped", "\xEF\xBB\xBFName,Stra\xC3\x9F" "e\n", '\0', {"Name", "Stra\xC3\x9F" "e"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        auto record = std::make_unique<QuickSetupRecord>();
        PrepareQuickSetupRecord(*record, "x");
        const DataFileHeader header = ParseDataFileHeader(Bytes(c.sample), Length(c.sample), *record, "Field ");
        EXPECT_EQ(record->qualifier, c.qualifier);
        EXPECT_EQ(RowNames(header.rows), c.names);
    }
}

TEST_F(QuickSetupHeaderTest, ReadingAgainUsesTheChosenDelimiterAndLineEnding)
{
    // Holds both a comma and a vertical bar, so the names tell which of them split the line.
    // Detection picks the comma.
    const std::string sample = "A|B,C\rD|E,F\r";
    auto record = std::make_unique<QuickSetupRecord>();
    PrepareQuickSetupRecord(*record, "x");
    EXPECT_EQ(RowNames(ParseDataFileHeader(Bytes(sample), Length(sample), *record, "Field ").rows),
              (Names{"A|B", "C"}));
    // Detecting again would find the comma once more. The names A and "B,C" therefore show that
    // the second reading obeys the record.
    record->delimiter = '|';
    EXPECT_EQ(RowNames(ReparseDataFileHeader(Bytes(sample), Length(sample), *record, "Field ").rows),
              (Names{"A", "B,C"}));
    // A chosen LF ending (not automatic) reads the whole sample as one record.
    record->autoLineEnding = 0;
    // The sample has two CRs and no LF, so no line end is found and the record runs to the last
    // byte, CRs included.
    record->lineEnding = kQuickSetupLineEndingLF;
    EXPECT_EQ(ReparseDataFileHeader(Bytes(sample), Length(sample), *record, "Field ").firstRecord, sample);
}

}  // namespace

}  // namespace QuickSetupParsingTestFile
