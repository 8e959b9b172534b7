/*
 * Turns checked digits into strings of font characters for EAN-13, JAN-13, EAN-8, UPC-A and UPC-E
 * symbols. The current path checks length and digits, normalises the number and hands it to an
 * engine, reporting through a hint, a data text and an error text. The legacy path checks and
 * builds in one step and has no hints. Both paths share the symbol builders, which take the font
 * layout as a parameter and index its tables by digit. The data must therefore have passed the
 * digit check before a builder runs.
 */
#include "linearcodes/EANUPCEncoder.h"

#include <cstring>

#include "linearcodes/LinearEncoderHelpers.h"

namespace {

// Digit ranges in this layout: set A is '0'-'9', set B 'A'-'J', set C 'K'-'T', the long sets
// 'a'-'j' and 'k'-'t'. No character serves two roles, so a symbol string can be read back without
// ambiguity.
constexpr EANUPCLayout MakeCurrentLayout()
{
    EANUPCLayout layout{};
    for (int d = 0; d < 10; ++d) {
        layout.setA[d] = static_cast<char>('0' + d);
        layout.setB[d] = static_cast<char>('0' + d + 17);
        layout.setC[d] = static_cast<char>('0' + d + 27);
        layout.longSetA[d] = static_cast<char>('0' + d + 49);
        layout.longSetC[d] = static_cast<char>('0' + d + 59);
        // The text digits lie in two runs: 0-4 are 'U'-'Y' and 5-9 are 'u'-'y'.
        layout.humanReadable[d] = static_cast<char>(d < 5 ? 'U' + d : 'u' + d - 5);
        // The add-on characters have no regular spacing, because the guards and the add-on start
        // take '(', ')', '*' and '+' from the same range; hence a lookup string instead of an
        // offset.
        layout.addOnSetA[d] = "\"#$%&,./:;"[d];
        layout.addOnSetB[d] = "z=?@[\\]_{}"[d];
    }
    layout.normalGuard = '(';
    layout.centreGuard = '*';
    layout.upceEndGuard = ')';
    layout.addOnStart = '+';
    layout.addOnDelimiter = '!';
    return layout;
}

// The same roles at other codes: '0'-'9' are the long set A here but the plain set A in the
// current layout, so a string built with one layout is meaningless in the other font.
constexpr EANUPCLayout MakeLegacyLayout()
{
    EANUPCLayout layout{};
    for (int d = 0; d < 10; ++d) {
        // Gives '!' for 0 up to '*' for 9.
        layout.setA[d] = static_cast<char>('0' + d - 15);
        layout.setB[d] = static_cast<char>('0' + d + 59);
        layout.setC[d] = static_cast<char>('0' + d + 49);
        layout.longSetA[d] = static_cast<char>('0' + d);
        layout.longSetC[d] = static_cast<char>('0' + d + 17);
        layout.humanReadable[d] = static_cast<char>('0' + d + 69);
        layout.addOnSetA[d] = static_cast<char>('0' + d + 37);
        // These are the codes 128 to 137, beyond ASCII. Where char is signed they read as negative
        // values, so compare them as unsigned bytes.
        layout.addOnSetB[d] = static_cast<char>(static_cast<unsigned char>('0' + d + 80));
    }
    layout.normalGuard = '<';
    layout.centreGuard = '=';
    layout.upceEndGuard = '>';
    layout.addOnStart = '+';
    layout.addOnDelimiter = '-';
    return layout;
}

constexpr EANUPCLayout kCurrentLayout = MakeCurrentLayout();
constexpr EANUPCLayout kLegacyLayout = MakeLegacyLayout();

// Indexed by the leading digit, which has no bars of its own: a reader recovers it from the parity
// of the six left digits.
constexpr const char* kEAN13Parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                          "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// Indexed by the check digit, which UPC-E likewise carries only in the parity of its six digits.
constexpr const char* kUPCEParity0[10] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                          "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};
// Each pattern is the number system 0 pattern with A and B exchanged, so the parity also tells the
// two number systems apart.
constexpr const char* kUPCEParity1[10] = {"AAABBB", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                          "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// Indexed by the two-digit value modulo 4.
constexpr const char* kAddOn2Parity[4] = {"AA", "AB", "BA", "BB"};
// Indexed by the last digit of the weighted sum in AddOnParityPattern; each pattern holds exactly
// two B digits.
constexpr const char* kAddOn5Parity[10] = {"BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA",
                                           "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};

// No range check: any byte other than '0'-'9' gives an index outside the ten-entry tables, so
// callers test the text first.
int Digit(char c) { return c - '0'; }

bool AllDigits(std::string_view text) { return CheckDataCharacters(text, kCharDigits, nullptr) != 0; }

uint16_t Fail(std::string& output, const char* text, uint16_t result)
{
    output = text;
    return result;
}

// Left-half digits in sets A and B by a parity pattern.
void AppendByParity(std::string& out, std::string_view digits, const char* parity, const EANUPCLayout& layout)
{
    // The pattern must be at least as long as digits; both callers pass six digits with a
    // six-letter pattern.
    for (size_t i = 0; i < digits.size(); ++i)
        out.push_back(parity[i] == 'A' ? layout.setA[Digit(digits[i])] : layout.setB[Digit(digits[i])]);
}

void AppendAddOn(std::string& out, std::string_view addOn, const EANUPCLayout& layout)
{
    // An empty add-on has no pattern, so callers may pass one for a symbol without an add-on and
    // nothing is appended.
    const char* parity = AddOnParityPattern(addOn);
    if (!parity) return;
    out.push_back(layout.addOnStart);
    for (size_t i = 0; i < addOn.size(); ++i) {
        // Delimiters stand only between digits. In the current layout the add-on 34 has 34 % 4 =
        // 2, pattern BA, and becomes "+@!&".
        if (i > 0) out.push_back(layout.addOnDelimiter);
        const int d = Digit(addOn[i]);
        out.push_back(parity[i] == 'A' ? layout.addOnSetA[d] : layout.addOnSetB[d]);
    }
}

// Thirteen digits (the leading one drawn only as text): 16 characters.
std::string EAN13Symbol(std::string_view twelve, const EANUPCLayout& layout)
{
    // For 400638133393 the check digit is 1 and the leading 4 selects ABAABB, so the current
    // layout gives "Y(0A63IB*NNNTNL(".
    const char check = EANUPCCheckDigit(twelve);
    std::string out;
    out.push_back(layout.humanReadable[Digit(twelve[0])]);
    out.push_back(layout.normalGuard);
    // The left half starts at the second digit; the first one only chooses the parity pattern.
    AppendByParity(out, twelve.substr(1, 6), EAN13ParityPattern(Digit(twelve[0])), layout);
    out.push_back(layout.centreGuard);
    for (const char c : twelve.substr(7, 5)) out.push_back(layout.setC[Digit(c)]);
    out.push_back(layout.setC[Digit(check)]);
    out.push_back(layout.normalGuard);
    return out;
}

// The eleven digits of a UPC-A number and its check digit: 17 characters.
std::string UPCASymbol(std::string_view eleven, const EANUPCLayout& layout)
{
    const int check = Digit(EANUPCCheckDigit(eleven));
    std::string out;
    out.push_back(layout.humanReadable[Digit(eleven[0])]);
    out.push_back(layout.normalGuard);
    // The number system digit and the check digit use the long sets and are also written as text
    // outside the guards. The other ten digits use the ordinary sets A and C.
    out.push_back(layout.longSetA[Digit(eleven[0])]);
    for (const char c : eleven.substr(1, 5)) out.push_back(layout.setA[Digit(c)]);
    out.push_back(layout.centreGuard);
    for (const char c : eleven.substr(6, 5)) out.push_back(layout.setC[Digit(c)]);
    out.push_back(layout.longSetC[check]);
    out.push_back(layout.normalGuard);
    out.push_back(layout.humanReadable[check]);
    return out;
}

// A UPC-E symbol of a UPC-A number that has a UPC-E form (number system 0 or 1): 10 characters.
std::string UPCESymbol(std::string_view upca, std::string_view sixDigits, const EANUPCLayout& layout)
{
    // The check digit belongs to the full eleven-digit number, not to the six digits that are
    // drawn, so both forms of a number have the same one.
    const int check = Digit(EANUPCCheckDigit(upca));
    const int numberSystem = Digit(upca[0]);
    std::string out;
    out.push_back(layout.humanReadable[numberSystem]);
    out.push_back(layout.normalGuard);
    // For 04210000526 the six digits are 425261 and the check digit is 4, giving BABBAA and, in
    // the current layout, "U(E2FC61)Y".
    AppendByParity(out, sixDigits, UPCEParityPattern(check, numberSystem), layout);
    out.push_back(layout.upceEndGuard);
    out.push_back(layout.humanReadable[check]);
    return out;
}

// The number and the add-on of data that is 11 digits and an optional 2- or 5-digit add-on; false otherwise.
bool SplitAddOn(std::string_view data, size_t numberLength, std::string_view& number, std::string_view& addOn)
{
    // Only the length is tested, not the digits. Both results are views into data, so the caller
    // must keep its text alive and unchanged while it uses them.
    if (data.size() != numberLength && data.size() != numberLength + 2 && data.size() != numberLength + 5) return false;
    number = data.substr(0, numberLength);
    addOn = data.substr(numberLength);
    return true;
}

void SetLengthHint(PMString* hint, const char* key, const PMString& without, const PMString& with)
{
    SetEncoderHint(hint, key, &without, &with);
}

// Steps 1 to 3 of the current encoders' frame: the length and the digits.
bool CheckCurrentData(std::string_view data, bool lengthOK, const char* hintKey, const PMString& without,
                      const PMString& with, PMString* hint, std::string& output, uint16_t& result)
{
    // Cleared before the checks, so that a hint from an earlier call does not outlive a successful
    // one.
    ClearEncoderHint(hint);
    // Length is judged before content: data that is both too long and not numeric reports the
    // length error.
    if (!lengthOK) {
        SetLengthHint(hint, hintKey, without, with);
        result = Fail(output, kBarCodeLengthErrorText, kBarCodeBadLength);
        return false;
    }
    if (!AllDigits(data)) {
        SetEncoderHint(hint, kHintDigitsOnlyKey);
        result = Fail(output, kBarCodeDataErrorText, kBarCodeInvalidData);
        return false;
    }
    return true;
}

// Step 5 of the current frame: the checked digits go to the data text and the engine.
uint16_t RunEngine(uint16_t (*engine)(const char*, std::string&), const std::string& digits, PMString* dataText,
                   std::string& output)
{
    // The data text is set before the engine runs, so it holds the normalised digits without the
    // check digit even if the engine then fails.
    SetEncoderDataText(dataText, digits);
    const uint16_t result = engine(digits.c_str(), output);
    // The error text replaces whatever the engine wrote, while the engine's own result code is
    // passed on.
    if (result != kLinearEncodeOK) return Fail(output, kBarCodeProcessErrorText, result);
    return kLinearEncodeOK;
}

// For example {11, 13, 16} becomes "11, 13 or 16" and {7, 11} becomes "7 or 11".
PMString NumberList(std::initializer_list<int32_t> numbers)
{
    PMString text;
    FormatNumberList(numbers.begin(), static_cast<int32_t>(numbers.size()), text);
    return text;
}

}  // namespace

const EANUPCLayout& EANUPCLetters() { return kCurrentLayout; }
const EANUPCLayout& LegacyEANUPCLetters() { return kLegacyLayout; }

const char* EAN13ParityPattern(int leadingDigit)
{
    // A value outside 0-9 falls back to the pattern of 0, so the result is never null.
    return leadingDigit >= 0 && leadingDigit <= 9 ? kEAN13Parity[leadingDigit] : kEAN13Parity[0];
}

const char* UPCEParityPattern(int checkDigit, int numberSystem)
{
    // Falls back to check digit 0 in the same way; a number system other than 1 uses the table of
    // 0.
    if (checkDigit < 0 || checkDigit > 9) checkDigit = 0;
    return numberSystem == 1 ? kUPCEParity1[checkDigit] : kUPCEParity0[checkDigit];
}

const char* AddOnParityPattern(std::string_view addOn)
{
    // Tested before any arithmetic, since other bytes could produce a negative table index.
    if (!AllDigits(addOn)) return nullptr;
    if (addOn.size() == 2) return kAddOn2Parity[(Digit(addOn[0]) * 10 + Digit(addOn[1])) % 4];
    if (addOn.size() == 5) {
        // Weights 3 and 9 alternate from the left. For 52495: 3 * (5 + 4 + 5) + 9 * (2 + 9) = 141,
        // so entry 1, BABAA, is used.
        const int sum = 3 * (Digit(addOn[0]) + Digit(addOn[2]) + Digit(addOn[4])) + 9 * (Digit(addOn[1]) + Digit(addOn[3]));
        return kAddOn5Parity[sum % 10];
    }
    return nullptr;
}

char EANUPCCheckDigit(std::string_view digits) { return Weighted31CheckChar(digits); }

// The four cases exclude one another through M3, M4 and M5, so their order does not affect the
// result. The number system digit is not examined, which leaves that test to the callers. On
// failure upce keeps its old content.
bool SuppressUPCAZeros(std::string_view upca, std::string& upce)
{
    if (upca.size() != 11 || !AllDigits(upca)) return false;
    // N M1 M2 M3 M4 M5 P1 P2 P3 P4 P5
    const auto m = [&](int i) { return upca[static_cast<size_t>(i)]; };
    // P1 to P5 are the bytes 6 to 10 of the number.
    const auto p = [&](int i) { return upca[static_cast<size_t>(5 + i)]; };
    const bool p1to4Zero = p(1) == '0' && p(2) == '0' && p(3) == '0' && p(4) == '0';
    // All five manufacturer digits are kept, and P5 itself (5-9) becomes the sixth digit that
    // marks this case.
    if (p(5) >= '5' && m(5) != '0' && p1to4Zero) {
        upce = {m(1), m(2), m(3), m(4), m(5), p(5)};
    } else if (m(5) == '0' && p1to4Zero && m(4) != '0') {
        upce = {m(1), m(2), m(3), m(4), p(5), '4'};
    } else if (m(4) == '0' && m(5) == '0' && p(1) == '0' && p(2) == '0' && m(3) <= '2') {
        // The sixth digit is M3 (0-2). For 04210000526, M is 42100 and P is 00526, which gives
        // 425261.
        upce = {m(1), m(2), p(3), p(4), p(5), m(3)};
    } else if (m(4) == '0' && m(5) == '0' && p(1) == '0' && p(2) == '0' && p(3) == '0' && m(3) >= '3') {
        upce = {m(1), m(2), m(3), p(4), p(5), '3'};
    } else {
        return false;
    }
    return true;
}

void FormatNumberList(const int32_t* numbers, int32_t count, PMString& out)
{
    out.Clear();
    // A null array or a count of zero leaves the text empty.
    for (int32_t i = 0; numbers && i < count; ++i) {
        if (i > 0) out.Append(std::string_view(i == count - 1 ? " or " : ", "));
        out.AppendNumber(numbers[i]);
    }
    out.SetTranslatable(false);
}

// ---- Current encoders ----

uint16_t EncodeEAN13(Ptr* data, int32_t* length, PMString* hint, PMString* dataText)
{
    // EncodeDataBlock calls back with only the bytes and the output, so the lambda carries hint
    // and dataText along. The other current encoders do the same.
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return EAN13Text(bytes, hint, dataText, output);
    });
}

uint16_t EncodeEAN8(Ptr* data, int32_t* length, PMString* hint, PMString* dataText)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return EAN8Text(bytes, hint, dataText, output);
    });
}

uint16_t EncodeUPCA(Ptr* data, int32_t* length, PMString* hint, PMString* dataText)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return UPCAText(bytes, hint, dataText, output);
    });
}

uint16_t EncodeUPCE(Ptr* data, int32_t* length, PMString* hint, PMString* dataText)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return UPCEText(bytes, hint, dataText, output);
    });
}

uint16_t EAN13Text(std::string_view data, PMString* hint, PMString* dataText, std::string& output)
{
    uint16_t result = kLinearEncodeOK;
    if (!CheckCurrentData(data, data.size() <= 13, kHintLengthLessThanOrCheckDigitKey, PMString("12"),
                          PMString("13"), hint, output, result))
        return result;
    std::string digits(data);
    // A thirteenth digit is dropped without being compared: the engine always works out its own
    // check digit. The drop comes before the padding, because the engine accepts nothing shorter
    // than twelve digits.
    DropTrailingCheckDigit(digits, 12);
    PadTextLeft(digits, 12, '0');
    return RunEngine(EAN13Engine, digits, dataText, output);
}

uint16_t EAN8Text(std::string_view data, PMString* hint, PMString* dataText, std::string& output)
{
    uint16_t result = kLinearEncodeOK;
    if (!CheckCurrentData(data, data.size() <= 8, kHintLengthLessThanOrCheckDigitKey, PMString("7"),
                          PMString("8"), hint, output, result))
        return result;
    std::string digits(data);
    // As for EAN-13, but with seven digits and an optional eighth.
    DropTrailingCheckDigit(digits, 7);
    PadTextLeft(digits, 7, '0');
    return RunEngine(EAN8Engine, digits, dataText, output);
}

uint16_t UPCAText(std::string_view data, PMString* hint, PMString* dataText, std::string& output)
{
    static constexpr int32_t kLengths[] = {11, 12, 13, 14, 16, 17};
    // The size is bounded before the cast, so a huge length cannot wrap round to a listed value.
    const bool lengthOK = data.size() <= 17 && IsValueInList(static_cast<int32_t>(data.size()), kLengths, 6);
    uint16_t result = kLinearEncodeOK;
    if (!CheckCurrentData(data, lengthOK, kHintLengthMustBeKey, NumberList({11, 13, 16}), NumberList({12, 14, 17}),
                          hint, output, result))
        return result;
    std::string digits(data);
    // The check digit sits at index 11, before any add-on, so it is cut from the middle: 14 digits
    // become 11 plus an add-on of 2. Thirteen digits are read as 11 plus 2, not as an EAN-13
    // number.
    if (digits.size() == 12 || digits.size() == 14 || digits.size() == 17) digits.erase(11, 1);
    return RunEngine(UPCAEngine, digits, dataText, output);
}

uint16_t UPCEText(std::string_view data, PMString* hint, PMString* dataText, std::string& output)
{
    static constexpr int32_t kLengths[] = {7, 8, 11, 12};
    const bool lengthOK = data.size() <= 12 && IsValueInList(static_cast<int32_t>(data.size()), kLengths, 4);
    uint16_t result = kLinearEncodeOK;
    if (!CheckCurrentData(data, lengthOK, kHintLengthMustBeKey, NumberList({7, 11}), NumberList({8, 12}), hint,
                          output, result))
        return result;
    std::string digits(data);
    // No add-on is possible here, so the check digit is the last character; 7 or 11 digits remain
    // for the engine.
    if (digits.size() == 8 || digits.size() == 12) digits.pop_back();
    return RunEngine(UPCEEngine, digits, dataText, output);
}

uint16_t EAN13Engine(const char* digits, std::string& output)
{
    if (!digits || !*digits) return 1;
    // Reads at most twelve bytes, so anything after them is ignored; a shorter text is refused.
    std::string twelve(digits, strnlen(digits, 12));
    if (twelve.size() != 12 || !AllDigits(twelve)) return 1;
    output = EAN13Symbol(twelve, kCurrentLayout);
    return kLinearEncodeOK;
}

uint16_t EAN8Engine(const char* digits, std::string& output)
{
    if (!digits || !*digits) return 1;
    const std::string seven(digits, strnlen(digits, 7));
    if (seven.size() != 7 || !AllDigits(seven)) return 1;
    const char check = EANUPCCheckDigit(seven);
    output.assign(1, kCurrentLayout.normalGuard);
    // EAN-8 has no parity pattern: the left four digits are all in set A. The number 9638507 has
    // check digit 4 and becomes "(9638*PKRO(".
    for (const char c : seven.substr(0, 4)) output.push_back(kCurrentLayout.setA[Digit(c)]);
    output.push_back(kCurrentLayout.centreGuard);
    for (const char c : seven.substr(4, 3)) output.push_back(kCurrentLayout.setC[Digit(c)]);
    output.push_back(kCurrentLayout.setC[Digit(check)]);
    output.push_back(kCurrentLayout.normalGuard);
    return kLinearEncodeOK;
}

uint16_t UPCAEngine(const char* digits, std::string& output)
{
    if (!digits || !*digits) return 1;
    // The limit is one more than the longest valid text, so an overlong one shows up as 18
    // characters instead of being cut to a valid 17.
    std::string text(digits, strnlen(digits, 18));
    if (!AllDigits(text)) return 1;
    if (text.size() == 12 || text.size() == 14 || text.size() == 17) text.erase(11, 1);
    std::string_view number;
    std::string_view addOn;
    if (!SplitAddOn(text, 11, number, addOn)) {
        text.assign(11, '0');
        number = text;
        addOn = {};
    }
    // number and addOn point into text, which must not change from here on.
    output = UPCASymbol(number, kCurrentLayout);
    AppendAddOn(output, addOn, kCurrentLayout);
    return kLinearEncodeOK;
}

uint16_t UPCEEngine(const char* digits, std::string& output)
{
    if (!digits || !*digits) return 1;
    // Reading up to twelve bytes lets the test below refuse a text longer than eleven digits.
    std::string upca(digits, strnlen(digits, 12));
    if (!AllDigits(upca) || (upca.size() != 7 && upca.size() != 11)) return 1;
    // From here on the number is in its eleven-digit form, which the check digit and both symbol
    // builders need.
    if (upca.size() == 7) ExpandUPCEToUPCA(upca);
    std::string six;
    // UPC-E exists for the number systems 0 and 1 only; any other number, like one without zeros to suppress,
    // is written as the UPC-A symbol of the same number.
    if ((upca[0] == '0' || upca[0] == '1') && SuppressUPCAZeros(upca, six)) {
        output = UPCESymbol(upca, six, kCurrentLayout);
    } else {
        output = UPCASymbol(upca, kCurrentLayout);
    }
    return kLinearEncodeOK;
}

// ---- Legacy encoders ----

uint16_t EncodeEAN13Legacy(Ptr* data, int32_t* length)
{
    return EncodeDataBlock(data, length, EAN13LegacyText);
}

uint16_t EncodeJAN13Legacy(Ptr* data, int32_t* length)
{
    return EncodeDataBlock(data, length, JAN13LegacyText);
}

uint16_t EncodeUPCALegacy(Ptr* data, int32_t* length)
{
    return EncodeDataBlock(data, length, UPCALegacyText);
}

uint16_t EncodeUPCELegacy(Ptr* data, int32_t* length)
{
    return EncodeDataBlock(data, length, UPCELegacyText);
}

// Takes exactly 12 digits, or 14 or 17 with an add-on. Unlike EAN13Text it neither pads a short
// number nor accepts a check digit, so 13 digits fail.
uint16_t EAN13LegacyText(std::string_view data, std::string& output)
{
    std::string_view number;
    std::string_view addOn;
    // The add-on bytes must be digits too: any other byte has no glyph in the legacy layout.
    if (!SplitAddOn(data, 12, number, addOn) || !AllDigits(data)) return Fail(output, kBadEAN13Text, kLegacyEncodeFailed);
    output = EAN13Symbol(number, kLegacyLayout);
    AppendAddOn(output, addOn, kLegacyLayout);
    return kLinearEncodeOK;
}

// The symbol is that of EAN-13; only the text shown on failure differs.
uint16_t JAN13LegacyText(std::string_view data, std::string& output)
{
    const uint16_t result = EAN13LegacyText(data, output);
    if (result != kLinearEncodeOK) output = kBadJAN13Text;
    return result;
}

// Takes 11, 13 or 16 digits; a twelve-digit number that includes its check digit fails.
uint16_t UPCALegacyText(std::string_view data, std::string& output)
{
    std::string_view number;
    std::string_view addOn;
    if (!SplitAddOn(data, 11, number, addOn) || !AllDigits(data)) return Fail(output, kBadUPCAText, kLegacyEncodeFailed);
    output = UPCASymbol(number, kLegacyLayout);
    AppendAddOn(output, addOn, kLegacyLayout);
    return kLinearEncodeOK;
}

uint16_t UPCELegacyText(std::string_view data, std::string& output)
{
    // With a wrong length the first byte still decides the code: "123" reports bad data, "012" a
    // bad length.
    if (data.empty() || (data.size() != 7 && data.size() != 11)) {
        // Empty data has no number system to look at; it fails on its length.
        if (!data.empty() && data[0] != '0') return Fail(output, kBadUPCEText, kLegacyUPCEBadData);
        return Fail(output, kBadUPCEText, kLegacyUPCEBadLength);
    }
    // Only number system 0 is accepted, while UPCEEngine also draws number system 1.
    if (data[0] != '0' || !AllDigits(data)) return Fail(output, kBadUPCEText, kLegacyUPCEBadData);
    std::string upca(data);
    if (upca.size() == 7) ExpandUPCEToUPCA(upca);
    std::string six;
    // An eleven-digit number without a UPC-E form is refused: the legacy font has no UPC-A fallback here.
    if (!SuppressUPCAZeros(upca, six)) return Fail(output, kBadUPCEText, kLegacyUPCEBadData);
    output = UPCESymbol(upca, six, kLegacyLayout);
    return kLinearEncodeOK;
}

int TwoDigitAddOnParity(std::string_view addOn)
{
    if (addOn.empty() || addOn[0] < '0' || addOn[0] > '9') return 1;
    int value = 0;
    for (const char c : addOn) {
        if (c < '0' || c > '9') break;
        // 100000 is a multiple of 4, so the reduction prevents overflow on long text without
        // changing the value modulo 4.
        value = (value * 10 + Digit(c)) % 100000;
    }
    // The add-on 34 gives 34 % 4 + 1 = 3, one more than its index in kAddOn2Parity.
    return value % 4 + 1;
}

int FiveDigitAddOnParity(std::string_view addOn)
{
    int sum = 0;
    // The bytes are not checked and a shorter text uses what it has; empty text gives 5.
    for (size_t i = 0; i < addOn.size() && i < 5; ++i) sum += (i % 2 == 0 ? 3 : 9) * Digit(addOn[i]);
    // Bytes below '0' can make the sum negative, and adding 10 brings the remainder back to 0-9.
    // For 52495 the sum is 141 and the result 6.
    return ((sum % 10) + 10) % 10 + 5;
}
