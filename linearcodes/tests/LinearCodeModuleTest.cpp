// The type table, the name lookups, the UTF-8 narrowing and the encode dispatcher with its options and alerts,
// inside a host that runs Wexmoor's own start-up (the plug-in object linked in) over the shared memory service.
#include "linearcodes/LinearCodeModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/base/CAlert.h"
#include "linearcodes/LinearCodePrefs.h"
#include "linearcodes/tests/EncoderBlockFixture.h"
#include "common/foundation/WorkingFolders.h"

namespace LinearCodeModuleTestFile {

namespace {

// A length-prefixed name of at most 255 bytes.
struct PName {
    uint8_t bytes[256] = {};
    // The length goes into the first byte and the characters follow from the second: "_BAR" is
    // stored as 4 and then its four characters. A text above 255 bytes would not fit the array,
    // nor its length the byte.
    explicit PName(std::string_view text)
    {
        bytes[0] = static_cast<uint8_t>(text.size());
        std::memcpy(bytes + 1, text.data(), text.size());
    }
};

// Goes by the length byte and needs no closing zero, so whatever an earlier, longer name left
// behind it in the buffer is ignored.
std::string PNameText(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// Adds Wexmoor's plug-in to the host of the block fixture, so that the type table is filled by the
// real start-up, and wraps the dispatcher in a helper that owns the block from creation to
// release.
class LinearCodeModuleTest : public EncoderBlockFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        EncoderBlockFixture::ConfigureHost(options);
        // The base class sets its options first and the plug-in is appended to them; it has to be
        // in the list before the host starts.
        options.linkedPlugIns.push_back(&WexmoorPlugIn());
    }
    void TearDown() override
    {
        EncoderBlockFixture::TearDown();
        // The switch is a static one on CAlert, and one test below turns it off. Turning it on
        // here, even after a failed test, keeps that from reaching the tests that expect alerts.
        CAlert::SetShowAlerts(true);
    }

    struct Encoded {
        uint16_t result;
        std::string data;
        int16_t recognised;
        std::string hint;
    };
    // Runs the dispatcher on a block of the input and frees the final block.
    static Encoded Encode(std::string_view name, std::string_view input, uint16_t check = 0, double ratio = 2.0,
                          int16_t alert = 0, uint8_t translate = 0)
    {
        // A named object, so that the bytes passed to the dispatcher last until the helper
        // returns.
        const PName typeName(name);
        Ptr data = Block(input);
        int32_t length = static_cast<int32_t>(input.size());
        Encoded out{};
        PMString hint;
        PMString dataText;
        out.result = EncodeLinearSymbol(&data, typeName.bytes, &length, translate, &out.recognised, check, ratio,
                                        alert, &hint, &dataText);
        // The reported length is used for the copy below, so it is first compared with the size of
        // the final block, which need not be the one handed in.
        EXPECT_GE(MemGetPtrSize(data), length) << "the length never runs past the block";
        if (data && length > 0) out.data.assign(data, static_cast<size_t>(length));
        out.hint = hint.GetUTF8String();
        MemDisposePtr(data);
        return out;
    }
};

TEST_F(LinearCodeModuleTest, NamesAreMatchedAsPrefixesInTableOrder)
{
    using enum LinearCodeKind;
    struct Case {
        const char* why;
        const char* name;
        LinearCodeKind type;
    };
    // A table entry matches when the given name begins with it, so the order decides between
    // entries that both fit: "_QVR_BARCODE_I2OF5_TEXT_" also begins with "_QVR_BARCODE_I2OF5_",
    // and would be taken for it if the shorter entry stood first. The full ASCII name needs no
    // such order, because the underscore after CODE39 in the plain name already differs from its
    // A.
    const Case kCases[] = {
        {"a legacy name", "_BARCODE_CODE39_", kCode39Legacy},
        {"further characters after a known name still select it", "_BARCODE_CODE39_ and more", kCode39Legacy},
        {"case matters", "_barcode_code39_", kNone},
        {"the text-line name stands before its prefix", "_QVR_BARCODE_I2OF5_TEXT_", kI2of5Text},
        {"the shorter name", "_QVR_BARCODE_I2OF5_", kI2of5},
        {"EAN-8 keeps the legacy number 9 among the current types", "_BARCODE_EAN8_", kEAN8},
        {"the full ASCII name is not taken for plain Code 39", "_BARCODE_CODE39ASCII_", kCode39ASCIILegacy},
        {"the current POSTNET", "_QVR_BARCODE_POSTNET_", kPostnet},
        {"a name shorter than every entry", "_BAR", kNone},
        {"the empty name", "", kNone},
    };
    // Fixes the two numbers at compile time, so renumbering the enumeration stops the build
    // instead of changing which type a stored or passed number means.
    static_assert(static_cast<int16_t>(kEAN8) == 9 && static_cast<int16_t>(kPostnet) == 30);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FindLinearCodeType(PName(c.name).bytes), c.type);
    }
    EXPECT_EQ(FindLinearCodeType(nullptr), LinearCodeKind::kNone);
}

TEST_F(LinearCodeModuleTest, StartupFillsTheTableWithTranslatedTextsAndFlags)
{
    const LinearCodeTypeTable& table = GetLinearCodeTypeTable();
    // The rest reads entries by index, so the test stops here if start-up has not filled the
    // table.
    ASSERT_TRUE(table.IsFilled());
    // The current types in table order, as the main plug-in's 1104 loop receives them.
    using enum LinearCodeKind;
    struct Row {
        LinearCodeKind type;
        const char* text;
        int16_t enabled, checked, ratio;
    };
    // The rows stand in table order and are compared by position, so moving an entry in the table
    // fails here even if its content is right. The three numbers are the check option's enabled
    // and default flags and the ratio option's enabled flag.
    const Row kCurrent[] = {
        {kCodabar, "Codabar", 0, 0, 1},
        {kCode39, "Code 39", 1, 1, 1},
        {kCode128, "Code 128", 0, 1, 0},
        {kEAN8, "EAN-8", 0, 1, 0},
        {kEAN13, "EAN-13", 0, 1, 0},
        {kI2of5Text, "Interleaved 2 of 5 text line", 1, 1, 0},
        {kI2of5, "Interleaved 2 of 5", 1, 1, 1},
        {kJAN13, "JAN-13", 0, 1, 0},
        {kMSI, "MSI Plessey", 0, 1, 1},
        {kUPCA, "UPC-A", 0, 1, 0},
        {kUPCE, "UPC-E", 0, 1, 0},
        {kPostnet, "POSTNET", 0, 0, 0},
    };
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const LinearCodeType& entry = table.Entry(kFirstCurrentTypeIndex + i);
        EXPECT_EQ(entry.type, kCurrent[i].type);
        EXPECT_EQ(entry.displayText.GetUTF8String(), kCurrent[i].text);
        EXPECT_EQ(entry.checkOptionEnabled, kCurrent[i].enabled);
        EXPECT_EQ(entry.checkOptionDefault, kCurrent[i].checked);
        EXPECT_EQ(entry.ratioOptionEnabled, kCurrent[i].ratio);
    }
    // The number 9 is left out because EAN-8 holds it and stands among the current types.
    const int16_t kLegacyTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16};
    for (int i = 0; i < kLegacyTypeCount; ++i) {
        EXPECT_EQ(static_cast<int16_t>(table.Entry(i).type), kLegacyTypes[i]) << i;
        EXPECT_FALSE(table.Entry(i).displayText.IsEmpty()) << "every key has its text: " << i;
        // The legacy types offer no options through the table; they read theirs from the
        // preferences, as a later test shows.
        EXPECT_EQ(table.Entry(i).checkOptionEnabled + table.Entry(i).checkOptionDefault + table.Entry(i).ratioOptionEnabled, 0);
    }
    // The 15 legacy and 12 current types take the entries 0 to 26. The slots after them must be
    // empty in type, name and text, so that a lookup cannot find anything there.
    for (int i = 27; i < kLinearCodeTypeCount; ++i) {
        EXPECT_EQ(table.Entry(i).type, LinearCodeKind::kNone);
        EXPECT_EQ(table.Entry(i).name[0], 0);
        EXPECT_TRUE(table.Entry(i).displayText.IsEmpty());
    }
}

TEST_F(LinearCodeModuleTest, TextLookups)
{
    PMString text("unchanged");
    EXPECT_EQ(GetLinearCodeTypeText(LinearCodeKind::kCode39Legacy, text), 0);
    EXPECT_EQ(text.GetUTF8String(), "Code 39 (legacy font)");
    // Numbers no table entry carries: 17 to 19 follow the last legacy number, 16, and 31 follows
    // POSTNET's 30.
    for (int16_t missing : {17, 18, 19, 31, -1}) {
        // Filled again for each number, so that an empty text must come from this call and not
        // from the one before.
        text = PMString("unchanged");
        EXPECT_EQ(GetLinearCodeTypeText(static_cast<LinearCodeKind>(missing), text), 1) << missing;
        EXPECT_TRUE(text.IsEmpty()) << missing;
    }

    // Room for the length byte and the longest name it can describe, 255 characters.
    uint8_t name[256];
    EXPECT_EQ(FindLinearCodeTypeByText(PMString("Interleaved 2 of 5"), name), 0);
    EXPECT_EQ(PNameText(name), "_QVR_BARCODE_I2OF5_");
    EXPECT_EQ(FindLinearCodeTypeByText(PMString("EAN-8"), name), 0);
    EXPECT_EQ(PNameText(name), "_BARCODE_EAN8_");
    EXPECT_EQ(FindLinearCodeTypeByText(PMString("Code 39 "), name), 0xFFFF) << "host string equality, no trimming";
    // The buffer still held the EAN-8 name from the call before, so a failed lookup must set the
    // length byte to zero itself.
    EXPECT_EQ(name[0], 0);
}

TEST_F(LinearCodeModuleTest, NarrowUTF8DataKeepsCodePointsBelow256)
{
    struct Case { const char* why; std::string in; std::string out; };
    // The literals are split after some escapes because a hex escape takes in every hex digit that
    // follows: "\xAC2" would be read as one number too large for a char. As an example of the
    // decoding, C3 A9 gives 3 x 64 + 41 = 233, which is E9 and is kept, while E2 82 AC gives
    // 0x20AC, above 255, and is dropped.
    const Case kCases[] = {
        {"the euro sign (U+20AC, three bytes) is dropped", "1\xE2\x82\xAC" "2", "12"},
        {"e acute (U+00E9) becomes its one Windows-1252 byte", "caf\xC3\xA9", "caf\xE9"},
        {"y diaeresis (U+00FF), the last one kept", "\xC3\xBF", "\xFF"},
        {"a four-byte character (U+1F600) is dropped", "a\xF0\x9F\x98\x80" "b", "ab"},
        {"a continuation byte without its lead stands for itself (U+00A9)", "A\xA9" "B", "A\xA9" "B"},
        {"U+0080 has no byte in Windows-1252: one character, the code page's '?'", "\xC2\x80", "?"},
        {"a sequence cut off by the end is not read past it", "12\xE2\x82", "12"},
        {"plain ASCII", "ABC 123", "ABC 123"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Ptr data = Block(c.in);
        int32_t length = static_cast<int32_t>(c.in.size());
        // The function puts a new block in place of the old one and updates the length with it, so
        // both are read again from here on.
        NarrowUTF8Data(&data, &length);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(length, static_cast<int32_t>(c.out.size()));
        EXPECT_EQ(std::string(data, static_cast<size_t>(length)), c.out);
        // The length does not count the closing zero, but the block size does.
        EXPECT_EQ(MemGetPtrSize(data), length + 1) << "the new block ends with a zero";
        EXPECT_EQ(data[length], '\0');
        MemDisposePtr(data);
    }
    // A null address and an address holding null are both accepted, and the length stays as it
    // was.
    int32_t untouched = 5;
    NarrowUTF8Data(nullptr, &untouched);
    Ptr none = nullptr;
    NarrowUTF8Data(&none, &untouched);
    EXPECT_EQ(untouched, 5);
    EXPECT_EQ(none, nullptr);
}

TEST_F(LinearCodeModuleTest, DispatchSendsEachTypeToItsEncoderWithTheDefaultOptions)
{
    struct Case { const char* why; const char* name; std::string data; uint16_t check; double ratio; uint16_t want; std::string text; };
    // The legacy rows pass a check argument of 0 and still get their check characters, because
    // those encoders follow the preferences; the current types follow the argument. In the Code 39
    // pair font a character takes five letters: "A" between start and stop makes 15, and its check
    // character, A again, makes 20. For the legacy MSI row, doubling the 4 and the 2 of 1234 gives
    // 8 + 3 + 4 + 1 = 16, so the check digit is 4.
    const Case kCases[] = {
        {"legacy POSTNET, trimmed first: sum 15, check 5", "_BARCODE_POSTNET_", "  12345  ", 0, 2.0, 0, "/123455/"},
        {"legacy Code 39, modulo 43 and '*' by default: 72 mod 43 = 29, T", "_BARCODE_CODE39_", "ABC-12", 0, 2.0, 0, "*ABC-12T*"},
        {"legacy Code 39 full ASCII: a is +A, 41+10 = 51 mod 43 = 8", "_BARCODE_CODE39ASCII_", "a", 0, 2.0, 0, "*+A8*"},
        {"legacy Code 39 refuses lower case", "_BARCODE_CODE39_", "abc", 0, 2.0, 0xFFFF, "***Bad Code 39***"},
        {"legacy Codabar between A and D by default", "_BARCODE_CODABAR_", "123", 0, 2.0, 0, "A123D"},
        {"legacy I2of5 with its check digit by default: 12345, check 7", "_BARCODE_I2OF5_", "12345", 0, 2.0, 0, "<CBAADCCBABCACBB>"},
        {"legacy MSI, modulo 10 first and no second check by default", "_BARCODE_MSIPLESSEY_", "1234", 0, 2.0, 0, "<12344>"},
        {"Code 39 pair font with its check character at 2.0", "_QVR_BARCODE_CODE39_", "A", 1, 2.0, 0, "BAEEAEABAEEABAEBAEEA"},
        {"Code 39 pair font without it at 3.0", "_QVR_BARCODE_CODE39_", "A", 0, 3.0, 0, "CAIIAIACAICAIIA"},
        {"Code 39 pair font at 2.5", "_QVR_BARCODE_CODE39_", "A", 0, 2.5, 0, "XWYYWYWXWYXWYYW"},
        {"EAN-13, the utility dialog's example", "_QVR_BARCODE_EAN13_", "400638133393", 1, 2.0, 0, "Y(0A63IB*NNNTNL("},
        {"the current JAN-13 uses the EAN-13 encoder", "_QVR_BARCODE_JAN13_", "400638133393", 1, 2.0, 0, "Y(0A63IB*NNNTNL("},
        {"POSTNET bar pairs with the check digit 9", "_QVR_BARCODE_POSTNET_", "1", 1, 2.0, 0, "njknllon"},
        {"POSTNET bar pairs without it", "_QVR_BARCODE_POSTNET_", "1", 0, 2.0, 0, "njknn"},
        {"a pair encoder's failure leaves the error text", "_QVR_BARCODE_CODE39_", "Ab", 0, 2.0, 59235, "** Barcode Data Error **"},
        {"an unknown name is no error: the data comes back trimmed", "_BARCODE_NOTHING_", "  12345  ", 0, 2.0, 0, "12345"},
        {"a name in lower case is unknown", "_barcode_postnet_", " 12345 ", 0, 2.0, 0, "12345"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const Encoded got = Encode(c.name, c.data, c.check, c.ratio);
        EXPECT_EQ(got.result, c.want);
        EXPECT_EQ(got.data, c.text);
        // The flag has to agree with the name lookup and says nothing about success: it is 1 for a
        // known type whose data was refused, and 0 for an unknown name although the result is 0.
        EXPECT_EQ(got.recognised, FindLinearCodeType(PName(c.name).bytes) != LinearCodeKind::kNone ? 1 : 0);
    }
}

TEST_F(LinearCodeModuleTest, LegacyEncodersReadTheirOptionsFromThePreferences)
{
    // A reference to the live record, so each change below holds for the calls that follow it. The
    // fixture resets Wexmoor's state, which keeps the changes out of other tests.
    LinearCodePrefs& prefs = GetLinearCodePrefsRecord().prefs;
    prefs.code39CheckMode.Set(0);
    EXPECT_EQ(Encode("_BARCODE_CODE39_", "ABC-12").data, "*ABC-12*");
    prefs.code39CheckMode.Set(2);
    // The check character T remains while the start and stop character changes from '*' to '#', so
    // the two settings work independently.
    prefs.code39UseAsterisk = 0;
    EXPECT_EQ(Encode("_BARCODE_CODE39_", "ABC-12").data, "#ABC-12T#");
    prefs.codabarStart.Set('B');
    prefs.codabarStop.Set(static_cast<int16_t>(0x4300 | 'C'));  // only the low byte counts
    EXPECT_EQ(Encode("_BARCODE_CODABAR_", "123").data, "B123C");
    // With the check digit off, the even count of 1234 needs no padding, while the odd 12345 of
    // the text line gets a 0 in front.
    prefs.i2of5CheckDigit = 0;
    EXPECT_EQ(Encode("_BARCODE_I2OF5_", "1234").data, "<CBAADCCBAB>");
    EXPECT_EQ(Encode("_BARCODE_I2OF5TEXT_", "12345").data, "012345");
    // Now the first check is modulo 11 and the second modulo 10. With weights 2, 3, 4, 5 from the
    // right, 1234 sums to 8 + 9 + 8 + 5 = 30, which leaves 8, and 11 - 8 = 3. The second is taken
    // over 12343: 6 + 4 + 6 + 2 + 2 = 20, so it is 0.
    prefs.msiFirstCheck.Set(2);
    prefs.msiSecondCheck.Set(1);
    EXPECT_EQ(Encode("_BARCODE_MSIPLESSEY_", "1234").data, "<123430>");
}

TEST_F(LinearCodeModuleTest, TranslateNarrowsOnlyForKnownTypes)
{
    // The last argument asks for the narrowing. It has to come before the encoder, which then sees
    // just the digits 12345 and gives the check digit 5.
    const Encoded known = Encode("_BARCODE_POSTNET_", "1\xE2\x82\xAC" "2345", 0, 2.0, 0, 1);
    EXPECT_EQ(known.result, 0);
    EXPECT_EQ(known.data, "/123455/") << "the euro sign is dropped before encoding";
    const Encoded unknown = Encode("_NONE_", "1\xE2\x82\xAC" "2", 0, 2.0, 0, 1);
    EXPECT_EQ(unknown.data, "1\xE2\x82\xAC" "2") << "an unknown name is not narrowed";
}

TEST_F(LinearCodeModuleTest, LengthsBeyondTheBlockAreHeldToIt)
{
    const PName name("_BARCODE_POSTNET_");
    Ptr data = Block("12345");
    // The block has 5 bytes. The claimed length is cut to that before anything is read, so the
    // result is the same as for a correct length. The null recognised flag, hint and data text are
    // optional outputs.
    int32_t length = 1000;
    EXPECT_EQ(EncodeLinearSymbol(&data, name.bytes, &length, 0, nullptr, 0, 2.0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(data, static_cast<size_t>(length)), "/123455/");
    MemDisposePtr(data);

    data = Block(" 12 ");
    // A negative length is raised to 0, so the digits in the block are not looked at and the
    // length comes back as 0.
    length = -3;
    EXPECT_EQ(EncodeLinearSymbol(&data, PName("_NONE_").bytes, &length, 0, nullptr, 0, 2.0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(length, 0);
    MemDisposePtr(data);
}

TEST_F(LinearCodeModuleTest, FailuresAreReportedOnlyWithAlertsWantedAndSwitchedOn)
{
    // Keyed failure: the type's display text and the hint fill the message.
    UI().ExpectAlert("The data of the Code 39 bar code holds characters it cannot carry. The data may hold digits, "
                     "capital letters", 1);
    // The expected alert has to be announced before the call that raises it. The small b is what
    // the encoder refuses.
    EXPECT_EQ(Encode("_QVR_BARCODE_CODE39_", "Ab", 0, 2.0, 1).result, 59235);
    // Any other failure: the warning with the encoder's error text.
    UI().ExpectAlert("The bar-code data could not be encoded: ***Bad Code 39***", 1);
    EXPECT_EQ(Encode("_BARCODE_CODE39_", "abc", 0, 2.0, 1).result, 0xFFFF);
    // Success, or no alert flag: nothing is shown (an unexpected alert would fail the test).
    EXPECT_EQ(Encode("_QVR_BARCODE_CODE39_", "A", 0, 2.0, 1).result, 0);
    // The same failure as in the first call, but without the alert flag: the code is still
    // answered and nothing is shown.
    EXPECT_EQ(Encode("_QVR_BARCODE_CODE39_", "Ab", 0, 2.0, 0).result, 59235);
    // Stops the test if the count is wrong, since the next line reads the first alert by index.
    ASSERT_EQ(UI().Alerts().size(), 2u);
    EXPECT_EQ(UI().Alerts()[0].kind, AlertRequest::Kind::kError);

    // The preference overrules the alert flag of the call: the result code stays the same and the
    // count remains at two.
    GetLinearCodePrefsRecord().prefs.showEncodeErrors = 0;
    EXPECT_EQ(Encode("_QVR_BARCODE_CODE39_", "Ab", 0, 2.0, 1).result, 59235);
    EXPECT_EQ(UI().Alerts().size(), 2u);
}

TEST_F(LinearCodeModuleTest, WhileAlertsAreSwitchedOffFailuresAnswerTheirCodesWithoutAlerts)
{
    // An unattended run switches the host's alerts off: a failure still answers its code, and no modal alert
    // waits for a person.
    CAlert::SetShowAlerts(false);
    // Fourteen digits are too many for EAN-13. Both calls ask for an alert and the preference is
    // left alone, so it is the host's switch that keeps the list empty, for a keyed failure as
    // well as for a legacy one.
    EXPECT_EQ(Encode("_QVR_BARCODE_EAN13_", "12345678901234", 0, 2.0, 1).result, 59236);
    EXPECT_EQ(Encode("_BARCODE_CODE39_", "abc", 0, 2.0, 1).result, 0xFFFF);
    EXPECT_TRUE(UI().Alerts().empty());
    // The dispatcher must leave the switch as it found it; TearDown turns it on again.
    EXPECT_FALSE(CAlert::GetShowAlerts());
}

}  // namespace

}  // namespace LinearCodeModuleTestFile
