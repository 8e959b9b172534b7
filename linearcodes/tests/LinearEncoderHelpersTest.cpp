// The shared conventions of the linear encoders: pair-font letters, check digits, validation and shaping of data
// blocks, the scratch ring, message assembly, the encoder alert and the output step.
#include "linearcodes/LinearEncoderHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/testing/TestUIDriver.h"
#include "linearcodes/tests/EncoderBlockFixture.h"

namespace LinearEncoderHelpersTestFile {

namespace {

// Exercises the conventions the linear encoders share, from functions on plain text up to the
// steps that swap a caller's data block. Tests on values alone run without a fixture; the scratch
// ring, data blocks, string tables and alerts are tested inside fixtures. Many tests walk a table
// of cases under a trace that names the failing row. Block tests pass their input through
// RunOnBlock and compare the data with the reported length and the real block size, because an
// encoder must leave all of them in agreement.
TEST(PairFontLetters, LetterTableOfTheThreeRatios)
{
    // The table of bar and space widths against the ratio, as the pair font defines it.
    struct Case { double ratio; bool wideBar; bool wideSpace; char want; };
    // Ratios 2.0 and 3.0 share 'A' for two narrow elements and part ways once one is wide, while
    // 2.5 has four letters of its own. The fallback rows show that a ratio is neither rounded nor
    // taken by magnitude: 2.7 gives the 2.0 letter 'F', not 'Z' or 'K', and -3.0 gives 'E', not
    // 'I'.
    const Case kCases[] = {
        {2.0, false, false, 'A'}, {2.0, false, true, 'B'}, {2.0, true, false, 'E'}, {2.0, true, true, 'F'},
        {2.5, false, false, 'W'}, {2.5, false, true, 'X'}, {2.5, true, false, 'Y'}, {2.5, true, true, 'Z'},
        {3.0, false, false, 'A'}, {3.0, false, true, 'C'}, {3.0, true, false, 'I'}, {3.0, true, true, 'K'},
        // Any other ratio is 2.0.
        {2.7, true, true, 'F'}, {0.0, false, true, 'B'}, {-3.0, true, false, 'E'},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.ratio << " " << c.wideBar << c.wideSpace);
        EXPECT_EQ(PairFontLetter(c.wideBar, c.wideSpace, NormalisePairRatio(c.ratio)), c.want);
    }
}

TEST(PairFontLetters, ModuleLettersOfCode128)
{
    // 'A' + 4 x (bar - 1) + (space - 1): the corners of the 4 x 4 square and the outside.
    struct Case { int bar; int space; char want; };
    // For bar 2 and space 3 the sum is 'A' + 4 + 2 = 'G'. Widths outside 1 to 4 must be refused
    // before the sum, since bar 1 and space 5 would come out as 'E', the letter of bar 2 and space
    // 1. The refusal is the zero byte, not the digit '0'.
    const Case kCases[] = {{1, 1, 'A'}, {1, 4, 'D'}, {4, 1, 'M'}, {4, 4, 'P'}, {2, 3, 'G'},
                           {0, 1, 0},   {1, 5, 0},   {5, 1, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.bar << "," << c.space);
        EXPECT_EQ(PairLetterForModules(c.bar, c.space), c.want);
    }
    std::string letters;
    // Elements are read two at a time, bar first: nw, nn, wn, wn, nn become C, A, I, I, A at ratio
    // 3.0. A Code 39 character has nine elements, so the narrow gap is needed as a tenth to
    // complete the last pair.
    AppendPairLetters(letters, "nwnnwnwnnn", PairRatio::kRatio3_0);  // the Code 39 start with its gap
    EXPECT_EQ(letters, "CAIIA");
}

TEST(LinearCheckDigits, Mod10RuleAndWeights31)
{
    // Weights count from the right, 3 for the last digit and then 1 and 3 in turn, so the weight
    // of the first digit depends on the length. In the twelve digits 400638133393 the leading 4
    // weighs 1; in the five digits 12345 the leading 1 weighs 3.
    struct Case { const char* why; std::string_view digits; char want; };
    const Case kCases[] = {
        {"EAN-13 400638133393: sum 89, check 1", "400638133393", '1'},
        {"EAN-8 9638507: sum 66, check 4", "9638507", '4'},
        {"UPC-A 03600029145: sum 58, check 2", "03600029145", '2'},
        {"12345: 3x5 + 4 + 3x3 + 2 + 3x1 = 33, check 7", "12345", '7'},
        {"a sum that is a multiple of 10 gives 0: 3x7 + 6 + 3x5 + 4 + 3x3 + 2 + 3x1 = 60", "1234567", '0'},
        {"no digits", "", '0'},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Weighted31CheckChar(c.digits), c.want);
    }
    // The check is (10 - sum mod 10) mod 10. The outer modulo matters for a sum of 0, which would
    // otherwise need the two-character value 10; 72 leaves 2 and gives 8.
    EXPECT_EQ(Mod10CheckChar(0), '0');
    EXPECT_EQ(Mod10CheckChar(1), '9');
    EXPECT_EQ(Mod10CheckChar(72), '8');
}

TEST(LinearValidation, LengthRangeCharactersAndLists)
{
    // Both limits belong to the accepted range, so 255 passes a maximum of 255 and 256 does not.
    EXPECT_EQ(CheckLengthRange(0, 0, 255), 1);
    EXPECT_EQ(CheckLengthRange(255, 0, 255), 1);
    EXPECT_EQ(CheckLengthRange(256, 0, 255), 0);
    EXPECT_EQ(CheckLengthRange(3, 4, 255), 0);
    EXPECT_EQ(CheckLengthRange(4, 4, 255), 1);
    EXPECT_EQ(CheckLengthRange(100000, 4, 0), 1);  // no maximum

    struct Case { std::string_view text; int32_t flags; const char* extra; int16_t want; };
    // A character passes if a flagged class or the extra list holds it, and an empty text passes
    // because nothing in it can fail. The last row gives its length explicitly so that the zero
    // byte counts as data and is refused. Its literal is split because "\02" would be read as one
    // octal escape.
    const Case kCases[] = {
        {"AZ09 -.$/+%", kCharDigits | kCharUpperCase, " -.$/+%", 1},
        {"ABc", kCharDigits | kCharUpperCase, " -.$/+%", 0},
        {"", kCharDigits, nullptr, 1},
        {"12a", kCharDigits, nullptr, 0},
        {"~ }", kCharPrintable, nullptr, 1},
        {"\x7f", kCharPrintable, nullptr, 0},
        {"\x80\xff", kCharHighBytes, nullptr, 1},
        {std::string_view("1\0" "2", 3), kCharDigits, nullptr, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CheckDataCharacters(c.text, c.flags, c.extra), c.want);
    }

    const int32_t list[] = {11, 13, 16};
    EXPECT_EQ(IsValueInList(13, list, 3), 1);
    EXPECT_EQ(IsValueInList(12, list, 3), 0);
    EXPECT_EQ(IsValueInList(16, list, 2), 0);  // only the first count values
    // A null list answers 0 whatever count comes with it.
    EXPECT_EQ(IsValueInList(11, nullptr, 3), 0);
}

TEST(LinearTextHelpers, DigitsTildesAndFirstCharacter)
{
    // The code comes back as an unsigned byte, 0xC5 = 197. Where char is signed, a plain
    // conversion would give -59.
    EXPECT_EQ(FirstCharCode("\xC5x"), 0xC5);
    EXPECT_EQ(FirstCharCode(""), 0);
    EXPECT_EQ(FirstCharCode(nullptr), 0);
    EXPECT_EQ(IsDigitText("0123"), 1);
    // Empty text is not digit text here, although CheckDataCharacters accepts an empty text for
    // the digit class.
    EXPECT_EQ(IsDigitText(""), 0);
    EXPECT_EQ(IsDigitText("12a"), 0);
    EXPECT_EQ(IsDigitText(nullptr), 0);

    // The position counts from 0, unlike MidString, which counts from 1: position 2 of "AB1234" is
    // the '1'. A range that runs past the end fails as a whole, and a count of 0 passes without
    // looking at a character.
    EXPECT_EQ(AllDigitsAt(PMString("AB1234"), 2, 4), 1);
    EXPECT_EQ(AllDigitsAt(PMString("AB1234"), 2, 5), 0);  // beyond the end
    EXPECT_EQ(AllDigitsAt(PMString("AB12x4"), 2, 4), 0);
    EXPECT_EQ(AllDigitsAt(PMString("AB"), 1, 0), 1);

    struct Case { const char* text; int16_t want; };
    // A tilde counts only with three digits after it, or with 'm' and two digits. One digit fewer,
    // as in "~12" or "~m5", leaves it ordinary text, and so does a parenthesis in the middle, as
    // in "a(b".
    const Case kCases[] = {
        {"(01)123", 1}, {"12345~m05", 1}, {"~065", 1}, {"x~123y", 1},
        {"~m5", 0}, {"~12", 0}, {"~mab", 0}, {"a(b", 0}, {"", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HasTildeEscapes(PMString(c.text)), c.want);
    }
}

TEST(LinearTextHelpers, ExpandUPCEToUPCA)
{
    // The zero-suppression rules of the GS1 General Specifications, by the last UPC-E digit.
    struct Case { const char* why; const char* in; const char* want; int answer; };
    // The text is rewritten in place to eleven digits without a check digit, and the answer is the
    // value of the digit that chose the rule. For "1123452" the final 2 gives 1, 12, 2, 0000, 345.
    // With 'x' in that place the text stays as it was and the answer is 72, outside 0 to 9, so the
    // answer has to be looked at before the text is used as UPC-A.
    const Case kCases[] = {
        {"last digit 3: N X1 X2 X3 00000 X4 X5", "0123453", "01230000045", 3},
        {"six digits get a leading 0", "123453", "01230000045", 3},
        {"last digit 0: N X1 X2 0 0000 X3 X4 X5", "0654320", "06500000432", 0},
        {"last digit 2", "1123452", "11220000345", 2},
        {"last digit 4: N X1..X4 00000 X5", "0123454", "01234000005", 4},
        {"last digit 1: N X1 X2 1 0000 X3 X4 X5", "0654321", "06510000432", 1},
        {"last digit 5-9: N X1..X5 0000 X6", "0654325", "06543200005", 5},
        {"last digit 9", "0123459", "01234500009", 9},
        {"a check digit after the seven is cut off", "01234537", "01230000045", 3},
        {"a seventh character that is no digit", "012345x", "012345x", 'x' - '0'},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string digits = c.in;
        EXPECT_EQ(ExpandUPCEToUPCA(digits), c.answer);
        EXPECT_EQ(digits, c.want);
    }
}

TEST(LinearTextHelpers, SubstituteMessageArgs)
{
    const PMString first("A");
    const PMString second("B");
    struct Case { const char* why; const char* message; const PMString* a0; const PMString* a1; const char* want; };
    // Each argument in turn takes the lowest-numbered marker still in the message, not the marker
    // of its own position. In "^3-^2" the first argument therefore lands on ^2, and in "^0^0" the
    // second argument finds the ^0 that the first one left. A null argument uses up no marker, so
    // B moves to ^0 and ^1 remains visible.
    const Case kCases[] = {
        {"^1 before ^0: the first argument still takes ^0", "x ^1 y ^0", &first, &second, "x B y A"},
        {"an argument without a marker left is dropped", "only ^0", &first, &second, "only A"},
        {"a null argument is skipped", "^0 and ^1", nullptr, &second, "B and ^1"},
        {"only the first occurrence of a marker", "^0^0", &first, &second, "AB"},
        {"markers ^2 and ^3 take later arguments", "^3-^2", &first, &second, "B-A"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PMString message(c.message);
        SubstituteMessageArgs(message, c.a0, c.a1);
        EXPECT_EQ(message.GetUTF8String(), c.want);
    }
}

// Each test starts from a fresh scratch ring.
class LinearScratch : public WexmoorFixture<::testing::Test> {};

TEST_F(LinearScratch, MidStringAndTheRing)
{
    // Positions count from 1. A count beyond the end is cut to what is there, and position 0 gives
    // an empty string instead of being taken as 1.
    EXPECT_STREQ(MidString("ABCDEF", 2, 3), "BCD");
    EXPECT_STREQ(MidString("ABCDEF", 5, 10), "EF");
    EXPECT_STREQ(MidString("ABCDEF", 7, 1), "");
    EXPECT_STREQ(MidString("ABCDEF", 0, 2), "");
    EXPECT_STREQ(MidString(nullptr, 1, 2), "");
    const std::string longText(400, 'x');
    EXPECT_EQ(std::strlen(MidString(longText.c_str(), 1, 400)), 256u) << "a scratch string holds 256 bytes";

    // A result stays valid for 63 further uses and is reused by the 64th.
    const char* kept = MidString("KEEP", 1, 4);
    // Each call takes the next of 64 slots: "KEEP" holds one and these 63 calls fill the others.
    // The call after the loop comes round to the first slot and overwrites it, so a caller that
    // needs a result for longer must copy it.
    for (int i = 0; i < 63; ++i) MidString("zz", 1, 2);
    EXPECT_STREQ(kept, "KEEP");
    MidString("zz", 1, 2);
    EXPECT_STREQ(kept, "zz");
}

class LinearBlockHelpersTest : public EncoderBlockFixture {};

TEST_F(LinearBlockHelpersTest, ShapingDataBlocks)
{
    using Step = std::function<void(Ptr*, int32_t*)>;
    struct Case { const char* why; std::string_view in; Step step; std::string_view want; };
    // The parity flag names the wanted result, 1 for odd and 0 for even. Fill goes in front, so
    // the numeric value is unchanged. PadDataLeft lengthens but does not cut, as eight digits
    // against a width of 7 show. DropTrailingCheckDigit acts on exactly one digit too many: 13
    // against a base of 12 is cut, 11 is left alone.
    const Case kCases[] = {
        {"odd flag: odd stays", "12345", [](Ptr* d, int32_t* l) { PadDataToParity(d, l, 1, '0'); }, "12345"},
        {"odd flag: even gets a fill", "1234", [](Ptr* d, int32_t* l) { PadDataToParity(d, l, 1, '0'); }, "01234"},
        {"even flag: odd gets a fill", "123", [](Ptr* d, int32_t* l) { PadDataToParity(d, l, 0, '0'); }, "0123"},
        {"even flag: empty stays", "", [](Ptr* d, int32_t* l) { PadDataToParity(d, l, 0, '0'); }, ""},
        {"pad left to 12", "123", [](Ptr* d, int32_t* l) { PadDataLeft(d, l, 12, '0'); }, "000000000123"},
        {"pad left: long enough", "12345678", [](Ptr* d, int32_t* l) { PadDataLeft(d, l, 7, '0'); }, "12345678"},
        {"drop: base + 1", "1234567890123", [](Ptr* d, int32_t* l) { DropTrailingCheckDigit(d, l, 12); }, "123456789012"},
        {"drop: other lengths stay", "12345678901", [](Ptr* d, int32_t* l) { DropTrailingCheckDigit(d, l, 12); }, "12345678901"},
        {"trim both sides", "  12345  ", [](Ptr* d, int32_t* l) { TrimDataSpaces(d, l); }, "12345"},
        {"trim: only spaces stay", "   ", [](Ptr* d, int32_t* l) { TrimDataSpaces(d, l); }, "   "},
        {"trim: tabs are not spaces", "\t1 ", [](Ptr* d, int32_t* l) { TrimDataSpaces(d, l); }, "\t1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // RunOnBlock expects a result code, which the shaping steps do not have, so the wrapper
        // returns a zero that is not examined.
        const BlockResult got = RunOnBlock(c.in, [&](Ptr* d, int32_t* l) { c.step(d, l); return uint16_t{0}; });
        EXPECT_EQ(got.data, c.want);
        EXPECT_EQ(got.length, static_cast<int32_t>(c.want.size()));
        EXPECT_EQ(got.blockSize, got.length) << "the block holds exactly the data";
    }
}

TEST_F(LinearBlockHelpersTest, OutputStepReplacesTheBlockExactly)
{
    // A pair encoder's failure leaves exactly the error text, 24 bytes, as the new data.
    const BlockResult got = RunOnBlock("12x", [](Ptr* d, int32_t* l) {
        // The result code passes through unchanged while the error text takes the place of the
        // data, so only the code tells a caller that the block holds no bars.
        return FinishEncoding(d, l, kBarCodeDataErrorText, kBarCodeInvalidData);
    });
    EXPECT_EQ(got.result, kBarCodeInvalidData);
    EXPECT_EQ(got.data, "** Barcode Data Error **");
    EXPECT_EQ(got.length, 24);
    EXPECT_EQ(got.blockSize, 24);

    // An empty output is an empty block, not a missing one.
    Ptr data = Block("abc");
    int32_t length = 3;
    EXPECT_EQ(FinishEncoding(&data, &length, "", kLinearEncodeOK), kLinearEncodeOK);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(length, 0);
    MemDisposePtr(data);

    // The length is held to the block's real size.
    data = Block("abc");
    // The claimed 1000 bytes are cut to the three that exist, a negative length reads as none, and
    // a null block reads as empty text.
    EXPECT_EQ(ReadEncoderData(data, 1000), "abc");
    EXPECT_EQ(ReadEncoderData(data, -5), "");
    MemDisposePtr(data);
    EXPECT_EQ(ReadEncoderData(nullptr, 4), "");
}

TEST_F(LinearBlockHelpersTest, LostOutputBlockIsNoSuccess)
{
    Ptr data = Block("12345");
    const Ptr original = data;
    int32_t length = 5;
    // The fault is armed after Block has made the input, so that it strikes the allocation inside
    // FinishEncoding. An OK result has to turn into an error here: the block still holds the raw
    // "12345", which a caller would otherwise set as finished bars.
    Faults().FailAllocation(1, false);
    EXPECT_EQ(FinishEncoding(&data, &length, "<ABC>", kLinearEncodeOK), kBarCodeInternalError);
    EXPECT_TRUE(Faults().HasFired());
    EXPECT_EQ(data, original) << "the caller keeps its block";
    EXPECT_EQ(std::string(data, 5), "12345");
    EXPECT_EQ(length, 5);

    // A failure result stays what it was.
    Faults().FailAllocation(1, false);
    EXPECT_EQ(FinishEncoding(&data, &length, "x", kBarCodeBadLength), kBarCodeBadLength);
    MemDisposePtr(data);

    // The step would return 0, so the code seen here comes from the missing block pointer alone.
    EXPECT_EQ(EncodeDataBlock(nullptr, &length, [](std::string_view, std::string&) { return uint16_t{0}; }),
              kPairEngineNoText);
}

TEST_F(LinearBlockHelpersTest, HintsAreTranslatedKeysWithTheirNumbers)
{
    const StringTableEntry entries[] = {
        {"enUS", kHintLengthBetweenKey, "Between ^0 and ^1 characters."},
    };
    StringTables::Get().AddTable(PluginID{0x7E5100}, entries);
    // The old text shows that a hint is replaced, not appended to.
    PMString hint("old");
    const PMString minimum("4");
    const PMString maximum("255");
    SetEncoderHint(&hint, kHintLengthBetweenKey, &minimum, &maximum);
    EXPECT_EQ(hint.GetUTF8String(), "Between 4 and 255 characters.");
    ClearEncoderHint(&hint);
    EXPECT_TRUE(hint.IsEmpty());
    SetEncoderHint(nullptr, kHintDigitsOnlyKey);  // no hint wanted: nothing happens
    // The table was added through StringTables::Get(), not through the fixture, so the test takes
    // it out again itself.
    StringTables::Get().RemoveTable(PluginID{0x7E5100});
}

TEST_F(LinearBlockHelpersTest, EncoderAlertRespectsTheHostsAlertSwitch)
{
    // Alerts off (an unattended run): nothing is shown, so nothing waits for a person.
    CAlert::SetShowAlerts(false);
    // No answer is prepared for this call, since none may be needed while the switch is off. The
    // check of the switch afterwards shows that the helper obeys it without turning it back on.
    ShowEncoderAlert(PMString("Bad length of Code 39", PMString::kDontTranslateDuringCall));
    EXPECT_TRUE(UI().Alerts().empty());
    EXPECT_FALSE(CAlert::GetShowAlerts());
    CAlert::SetShowAlerts(true);
    // With the switch on, the same call must reach the driver, which needs its answer prepared
    // first. The final count of one also proves that the earlier, silent call was not queued.
    UI().ExpectAlert("Bad length of Code 39", 1);
    ShowEncoderAlert(PMString("Bad length of Code 39", PMString::kDontTranslateDuringCall));
    UI().ExpectAllAnswered();
    ASSERT_EQ(UI().Alerts().size(), 1u);
    EXPECT_EQ(UI().Alerts().back().kind, AlertRequest::Kind::kError);
}

}  // namespace

}  // namespace LinearEncoderHelpersTestFile
