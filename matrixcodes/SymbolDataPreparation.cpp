/*
 * Rewrites symbol data text step by step, each step a function without shared state. Hexadecimal
 * input and line ends are turned into tilde codes that are still plain text, so they become bytes
 * only when ExpandTildeSequences runs over the result. Check digits are computed from the
 * characters as they stand in the text at that moment. The digit tests and number readers at the
 * top serve these steps.
 */
#include "matrixcodes/SymbolDataPreparation.h"

#include <cstdlib>

#include "matrixcodes/SymbolParams.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when the count bytes from `at` are all digits and all lie inside the text.
bool DigitsAt(std::string_view text, size_t at, size_t count)
{
    // The position is compared first because the unsigned subtraction would wrap for a position
    // past the end.
    if (at > text.size() || text.size() - at < count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!IsDigit(text[at + i])) return false;
    }
    return true;
}

int DecimalValue(std::string_view digits)
{
    int value = 0;
    // There is no overflow check; the callers here pass three digits, so the value stays at or
    // below 999.
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The count of "~mNN" read as the C library reads a number: leading blanks and a sign allowed, reading stops at
// the first non-digit. False when the two bytes hold no digit.
bool ReadCheckCount(std::string_view twoBytes, long& count)
{
    // strtol needs a terminated string; given a pointer into the larger text it would read on into
    // the digits after the two bytes.
    const std::string text(twoBytes);
    char* end = nullptr;
    count = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str();
}

// For "123" the weights from the right give 3*3 + 2*1 + 1*3 = 14, and the check digit 6 fills that
// up to 20. The bytes must be digits, which the caller tests beforehand.
char Weighted31Check(std::string_view digits)
{
    int sum = 0;
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = weight == 3 ? 1 : 3;
    }
    // The outer remainder turns a 10 into 0 when the sum is already a multiple of ten; no digits
    // at all also give "0".
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

}  // namespace

bool DataHasTildeSequence(std::string_view data, int32_t symbology)
{
    for (size_t at = data.find('~'); at != std::string_view::npos; at = data.find('~', at + 1)) {
        const std::string_view rest = data.substr(at + 1);
        if (symbology == kSymbologyPDF417) {
            // Only the digits count here, not their value: "~999" answers true although
            // ExpandTildeSequences leaves it as typed.
            if (DigitsAt(rest, 0, 3)) return true;
        } else if (symbology == kSymbologyQRCode || symbology == kSymbologyDataMatrix) {
            // A tilde at the very end has no byte after it, so rest[0] must not be read.
            if (rest.empty()) continue;
            switch (rest[0]) {
            case '1': return true;
            case 'd':
                if (DigitsAt(rest, 1, 3)) return true;
                break;
            case 'm':
            case 'f':
                if (DigitsAt(rest, 1, 2)) return true;
                break;
            default: break;
            }
        } else {
            return false;
        }
    }
    return false;
}

std::string ApplyCheckDigitSequences(std::string_view data)
{
    std::string text(data);
    // The search resumes at the replacement, so a digit just inserted counts as data for later
    // sequences: "123~m03" becomes "1236", and a following "~m04" covers all four digits. Each
    // pass removes more bytes than it inserts, which ends the loop.
    for (size_t p = text.find("~m"); p != std::string::npos; p = text.find("~m", p)) {
        if (text.size() - p - 2 < 2) {
            text.replace(p, 2, "?");
            break;  // nothing can follow a sequence at the very end
        }
        long count = 0;
        const bool isNumber = ReadCheckCount(std::string_view(text).substr(p + 2, 2), count);
        std::string replacement = "?";
        // The sign is tested before the cast, since a negative count would become a huge unsigned
        // one. A count of zero passes and yields "0".
        if (isNumber && count >= 0 && static_cast<size_t>(count) <= p) {
            // This view points into the text, so the check digit has to be computed before the
            // replace below changes it.
            const std::string_view digits = std::string_view(text).substr(p - static_cast<size_t>(count),
                                                                          static_cast<size_t>(count));
            if (DigitsAt(digits, 0, digits.size())) replacement.assign(1, Weighted31Check(digits));
        }
        text.replace(p, 4, replacement);
    }
    return text;
}

// The input must not be a view of the output string, which is cleared before the input is read. As
// an example, "4F" is 79 and becomes "~d079".
int16_t HexToTildeCodes(std::string_view hex, std::string& output)
{
    output.clear();
    if (hex.size() % 2 != 0) return kHexInputOddLength;
    std::string converted;
    converted.reserve(hex.size() / 2 * 5);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexValue(hex[i]);
        const int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0) return kHexInputBadCharacter;
        const int value = high * 16 + low;
        converted += "~d";
        converted += static_cast<char>('0' + value / 100);
        converted += static_cast<char>('0' + value / 10 % 10);
        converted += static_cast<char>('0' + value % 10);
    }
    // The output is assigned only after the last pair, so a bad character halfway leaves it empty.
    output = std::move(converted);
    return kHexInputOK;
}

bool ConvertDataLineEnds(std::string& data, int32_t lineEndMode, int32_t symbology)
{
    const auto ends = static_cast<SymbolLineEnds>(lineEndMode);
    if (ends != SymbolLineEnds::kLF && ends != SymbolLineEnds::kCRLF && ends != SymbolLineEnds::kCR) return false;
    const bool pdf = symbology == kSymbologyPDF417;
    const std::string lf = pdf ? "~010" : "~d010";
    const std::string cr = pdf ? "~013" : "~d013";
    const std::string code = ends == SymbolLineEnds::kLF ? lf : ends == SymbolLineEnds::kCRLF ? cr + lf : cr;
    std::string out;
    out.reserve(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\r') {
            // Skipping the LF of a CR LF pair makes the pair yield one code instead of two.
            if (i + 1 < data.size() && data[i + 1] == '\n') ++i;
            out += code;
        } else if (data[i] == '\n') {
            out += code;
        } else {
            out += data[i];
        }
    }
    data = std::move(out);
    return true;
}

std::string ExpandTildeSequences(std::string_view data, int32_t symbology)
{
    const bool pdf = symbology == kSymbologyPDF417;
    std::string out;
    out.reserve(data.size());
    // One pass from left to right, and produced bytes are not scanned again: for QR Code
    // "~d126d065" gives the data "~d065", because the tilde made from 126 starts no new sequence.
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] != '~') {
            out += data[i];
            continue;
        }
        const std::string_view rest = data.substr(i + 1);
        if (pdf) {
            if (DigitsAt(rest, 0, 3) && DecimalValue(rest.substr(0, 3)) <= 255) {
                out += static_cast<char>(DecimalValue(rest.substr(0, 3)));
                // Together with the loop's own increment this passes the four bytes of "~065",
                // which gave "A".
                i += 3;
                continue;
            }
        } else if (!rest.empty() && rest[0] == '1') {
            // Only the "1" belongs to the sequence, so "~123" becomes 0x1D followed by "23".
            out += '\x1d';
            i += 1;
            continue;
        } else if (!rest.empty() && rest[0] == 'd' && DigitsAt(rest, 1, 3) && DecimalValue(rest.substr(1, 3)) <= 255) {
            out += static_cast<char>(DecimalValue(rest.substr(1, 3)));
            i += 4;
            continue;
        }
        // Reached by a tilde that starts no valid sequence; just the tilde is written here, and
        // the next passes copy what follows it.
        out += '~';
    }
    return out;
}
