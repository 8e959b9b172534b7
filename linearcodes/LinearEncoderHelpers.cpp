/*
 * Supplies the steps the linear encoders share, from checking and padding input to choosing
 * pair-font letters, computing check digits and handing back the result. ReadEncoderData copies
 * the caller's block into a string, the symbology step works on that copy, and FinishEncoding
 * swaps the block for the output through ReplaceEncoderData. Helpers that take a block may replace
 * it, so callers must use the updated pointer and length afterwards. MidString's results live in a
 * shared ring of scratch strings and are overwritten once the ring comes round.
 */
#include "linearcodes/LinearEncoderHelpers.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "host/base/CAlert.h"
#include "common/foundation/PStringUtils.h"

// ---- Pair font ----

PairRatio NormalisePairRatio(double ratio)
{
    // Both 2.5 and 3.0 are exact in binary, so plain equality works; a near miss such as 2.49 ends
    // up as 2.0.
    if (ratio == 2.5) return PairRatio::kRatio2_5;
    if (ratio == 3.0) return PairRatio::kRatio3_0;
    return PairRatio::kRatio2_0;
}

char PairFontLetter(bool wideBar, bool wideSpace, PairRatio ratio)
{
    // Half modules do not fit the whole-module grid, so this ratio has four letters of its own: a
    // wide bar with a narrow space gives 'W' + 2 = 'Y'.
    if (ratio == PairRatio::kRatio2_5) return static_cast<char>('W' + (wideBar ? 2 : 0) + (wideSpace ? 1 : 0));
    const int wide = ratio == PairRatio::kRatio3_0 ? 3 : 2;
    return PairLetterForModules(wideBar ? wide : 1, wideSpace ? wide : 1);
}

char PairLetterForModules(int barModules, int spaceModules)
{
    if (barModules < 1 || barModules > 4 || spaceModules < 1 || spaceModules > 4) return 0;
    // Each bar width owns a run of four letters, one per space width. Bar 3 and space 1 give 'A' +
    // 8 + 0 = 'I'.
    return static_cast<char>('A' + 4 * (barModules - 1) + (spaceModules - 1));
}

void AppendPairLetters(std::string& out, std::string_view widths, PairRatio ratio)
{
    // Testing i + 1 against the size also copes with an empty pattern. At ratio 2.0, "wnnw" is
    // read as "wn" and "nw" and gives "EB".
    for (size_t i = 0; i + 1 < widths.size(); i += 2) out.push_back(PairFontLetter(widths[i] == 'w', widths[i + 1] == 'w', ratio));
}

// ---- Scratch strings ----

char* LinearEncoderScratch::Next()
{
    // The position moves before use, so after a reset the first string handed out is number 1, and
    // number 0 comes on the 64th call.
    fPosition = (fPosition + 1) % kCount;
    char* text = fStrings[fPosition];
    // MidString relies on this clearing for its terminating zero.
    std::memset(text, 0, kSize);
    return text;
}

void LinearEncoderScratch::Reset()
{
    std::memset(fStrings, 0, sizeof fStrings);
    fPosition = 0;
}

// ---- Validation and shaping ----

int16_t CheckLengthRange(int32_t length, int32_t minimum, int32_t maximum)
{
    const bool aboveMinimum = minimum == 0 || length >= minimum;
    const bool belowMaximum = maximum == 0 || length <= maximum;
    return aboveMinimum && belowMaximum ? 1 : 0;
}

int16_t CheckDataCharacters(const uint8_t* bytes, int32_t length, int32_t classFlags, const char* extra)
{
    return IsTextOfClasses(bytes, length, classFlags, extra) ? 1 : 0;
}

int16_t IsValueInList(int32_t value, const int32_t* list, int32_t count)
{
    if (!list) return 0;
    for (int32_t i = 0; i < count; ++i) {
        if (list[i] == value) return 1;
    }
    return 0;
}

void PadTextToParity(std::string& text, int16_t oddFlag, char fill)
{
    const bool odd = text.size() % 2 == 1;
    // With oddFlag 0 and fill '0', "123" becomes "0123"; with oddFlag set it stays. An empty text
    // with oddFlag set becomes a single fill character.
    if (odd != (oddFlag != 0)) text.insert(text.begin(), fill);
}

void PadDataToParity(Ptr* data, int32_t* length, int16_t oddFlag, char fill)
{
    // At the largest int32 length, one more byte could not be counted, so the data is left alone.
    if (!data || !length || *length < 0 || *length == std::numeric_limits<int32_t>::max()) return;
    const bool odd = *length % 2 == 1;
    if (odd == (oddFlag != 0)) return;
    std::string text = ReadEncoderData(*data, *length);
    text.insert(text.begin(), fill);
    ReplaceEncoderData(data, length, text);
}

void PadTextLeft(std::string& text, int32_t targetLength, char fill)
{
    // The target is known to be positive before it is cast to size_t, where a negative one would
    // turn huge. Target 7 with fill '0' makes "123" into "0000123".
    if (targetLength > 0 && static_cast<int32_t>(text.size()) < targetLength)
        text.insert(0, static_cast<size_t>(targetLength) - text.size(), fill);
}

void PadDataLeft(Ptr* data, int32_t* length, int32_t targetLength, char fill)
{
    if (targetLength > std::numeric_limits<int16_t>::max()) return;  // the encoders pad to 7 or 12
    PadBlockText(data, length, static_cast<int16_t>(targetLength), fill, 1);
}

void DropTrailingCheckDigit(std::string& text, int32_t baseLength)
{
    // The sum is done in 64 bits so that the largest base cannot overflow. With base 12, a 13-byte
    // text loses its last byte while 12 or 14 bytes stay; the dropped byte is not compared with a
    // computed check digit.
    if (baseLength >= 0 && static_cast<int64_t>(text.size()) == int64_t{baseLength} + 1) text.resize(static_cast<size_t>(baseLength));
}

void DropTrailingCheckDigit(Ptr* data, int32_t* length, int32_t baseLength)
{
    if (!data || !length || !*data || baseLength < 0) return;
    if (int64_t{*length} != int64_t{baseLength} + 1) return;
    MemSetPtrSize(*data, static_cast<uint32_t>(baseLength));
    *length = baseLength;
}

void TrimDataSpaces(Ptr* data, int32_t* length) { TrimBlockSpaces(data, length); }

// ---- Check digits ----

char Mod10CheckChar(int32_t weightedSum)
{
    // The % operator keeps the sign of a negative sum, so 10 is added and the remainder taken
    // again: -3 becomes 7 and gives '3'. The outer % 10 on the next line turns 10 into 0 when the
    // sum is a multiple of ten.
    const int32_t remainder = ((weightedSum % 10) + 10) % 10;
    return static_cast<char>('0' + (10 - remainder) % 10);
}

char Weighted31CheckChar(std::string_view digits)
{
    int32_t sum = 0;
    int weight = 3;
    // Counting from the right makes the weights independent of leading zeros. For "1234" the sum
    // is 4x3 + 3x1 + 2x3 + 1x1 = 22, so the check digit is '8'.
    for (size_t i = digits.size(); i > 0; --i) {
        sum += weight * (static_cast<unsigned char>(digits[i - 1]) - '0');
        weight = weight == 3 ? 1 : 3;
    }
    return Mod10CheckChar(sum);
}

// ---- Text helpers ----

const char* MidString(const char* text, int32_t start, int32_t count)
{
    // The scratch string is taken before the arguments are checked, so even a rejected call
    // returns a valid empty string and uses up one place in the ring.
    char* result = GetLinearEncoderScratch().Next();
    if (!text || start < 1 || count < 1) return result;
    const size_t length = std::strlen(text);
    if (static_cast<size_t>(start) > length) return result;
    const size_t available = length - static_cast<size_t>(start - 1);
    // Stopping at kSize - 1 leaves the last byte zero. For "ABCDE" with start 2 and count 3, four
    // bytes are available, three are taken, and the result is "BCD".
    const size_t take = std::min({available, static_cast<size_t>(count), size_t{LinearEncoderScratch::kSize - 1}});
    std::memcpy(result, text + start - 1, take);
    return result;
}

void SubstituteMessageArgs(PMString& message, const PMString* arg0, const PMString* arg1, const PMString* arg2,
                           const PMString* arg3)
{
    static const char* const kMarkers[] = {"^0", "^1", "^2", "^3"};
    for (const PMString* arg : {arg0, arg1, arg2, arg3}) {
        if (!arg) continue;
        // Each argument searches again from "^0", so position in the argument list does not tie it
        // to a marker number. "^1 of ^0" with 5 and 9 becomes "9 of 5", and if the first argument
        // is null the second one fills "^0".
        for (const char* marker : kMarkers) {
            const int32_t at = message.IndexOf(PMString(marker));
            if (at < 0) continue;
            message.Remove(at, 2);
            message.Insert(*arg, at);
            break;
        }
    }
}

void ShowEncoderAlert(PMString message)
{
    // An unattended run switches the host's alerts off; a modal alert would stop it, so none is shown then.
    if (!CAlert::GetShowAlerts()) return;
    CAlert::ErrorAlert(message);
}

// Going through unsigned char keeps bytes above 127 positive where char is signed.
int FirstCharCode(const char* text) { return text ? static_cast<unsigned char>(text[0]) : 0; }

int16_t IsDigitText(const char* text)
{
    if (!text || !*text) return 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return 0;
    }
    return 1;
}

int16_t AllDigitsAt(const PMString& text, int32_t start, int32_t count)
{
    // The end is computed in 64 bits; once this test has passed, start + count is known to fit in
    // the int32 loop below. A count of 0 within the text answers 1.
    if (start < 0 || count < 0 || int64_t{text.CharCount()} < int64_t{start} + count) return 0;
    for (int32_t i = start; i < start + count; ++i) {
        if (text[i] < u'0' || text[i] > u'9') return 0;
    }
    return 1;
}

int16_t HasTildeEscapes(const PMString& text)
{
    if (text.CharCount() > 0 && text[0] == u'(') return 1;
    for (int32_t i = 0; i < text.CharCount(); ++i) {
        if (text[i] != u'~') continue;
        if (i + 1 < text.CharCount() && text[i + 1] == u'm' && AllDigitsAt(text, i + 2, 2)) return 1;
        // AllDigitsAt also checks that enough characters remain, so "AB~065" answers 1 and "AB~06"
        // answers 0.
        if (AllDigitsAt(text, i + 1, 3)) return 1;
    }
    return 0;
}

int ExpandUPCEToUPCA(std::string& digits)
{
    if (digits.size() == 6) digits.insert(digits.begin(), '0');
    const char sixth = digits.size() > 6 ? digits[6] : '\0';
    // Callers have to check for an answer from 0 to 9 before using the digits as a UPC-A number,
    // since a text of another form comes back unexpanded, though a six-character one has already
    // gained its leading '0'.
    if (sixth < '0' || sixth > '9') return static_cast<unsigned char>(sixth) - '0';
    // N X1 X2 X3 X4 X5 X6 -> the UPC-A number N M1..M5 P1..P5 by the last digit X6.
    const std::string e = digits.substr(0, 7);
    const char n = e[0];
    std::string upca;
    switch (sixth) {
        case '0': case '1': case '2':
            // The last digit is itself the third manufacturer digit here: "0123451" becomes
            // "01210000345".
            upca = {n, e[1], e[2], sixth, '0', '0', '0', '0', e[3], e[4], e[5]};
            break;
        case '3':
            // Three manufacturer digits are kept and two product digits remain: "0123453" becomes
            // "01230000045".
            upca = {n, e[1], e[2], e[3], '0', '0', '0', '0', '0', e[4], e[5]};
            break;
        case '4':
            upca = {n, e[1], e[2], e[3], e[4], '0', '0', '0', '0', '0', e[5]};
            break;
        default:
            // For 5 to 9 the last digit is the product number: "0123457" becomes "01234500007".
            upca = {n, e[1], e[2], e[3], e[4], e[5], '0', '0', '0', '0', sixth};
            break;
    }
    digits = upca;
    return sixth - '0';
}

// ---- Hints, data text and the output step ----

void ClearEncoderHint(PMString* hint)
{
    if (hint) hint->Clear();
}

void SetEncoderHint(PMString* hint, const char* key, const PMString* arg0, const PMString* arg1)
{
    if (!hint) return;
    PMString text(key);
    // Translation comes first because the key itself holds no markers to fill; they are in the
    // text it stands for.
    text.Translate();
    SubstituteMessageArgs(text, arg0, arg1);
    *hint = text;
}

void SetEncoderDataText(PMString* dataText, std::string_view text)
{
    if (!dataText) return;
    dataText->SetPlatformString(text);
    // The text is the user's data, so the host must not look it up as a string key.
    dataText->SetTranslatable(false);
}

std::string ReadEncoderData(Ptr data, int32_t length)
{
    if (!data || length <= 0) return {};
    const int32_t size = MemGetPtrSize(data);
    // A length of 20 on a 12-byte block reads 12 bytes, so a wrong length cannot run past the
    // block.
    return std::string(data, static_cast<size_t>(std::clamp(length, 0, std::max(size, 0))));
}

bool ReplaceEncoderData(Ptr* data, int32_t* length, std::string_view output)
{
    if (!data || !length) return false;
    // The new block is made before the old one goes, so that a failed allocation loses nothing.
    const Ptr fresh = MemNewPtrClear(static_cast<uint32_t>(output.size()));
    if (!fresh) return false;
    MoveBytes(output.data(), fresh, static_cast<int32_t>(output.size()));
    // The old block goes only after the copy, so the output may even be a view into it. Other
    // copies of the old pointer are invalid from here on.
    MemDisposePtr(*data);
    *data = fresh;
    *length = static_cast<int32_t>(output.size());
    return true;
}

uint16_t FinishEncoding(Ptr* data, int32_t* length, std::string_view output, uint16_t result)
{
    // An error from the symbology step is kept even if the block could not be replaced, so the
    // caller still learns the first cause.
    if (!ReplaceEncoderData(data, length, output) && result == kLinearEncodeOK) return kBarCodeInternalError;
    return result;
}

std::string PairEngineDigits(const char* text)
{
    std::string digits;
    if (!text) return digits;
    // The limit counts bytes before filtering, so separators use it up too; "12-34" gives "1234".
    const size_t length = strnlen(text, kPairInputLimit);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] >= '0' && text[i] <= '9') digits.push_back(text[i]);
    }
    return digits;
}
