/*
 * Copies, joins, compares, trims and converts text held as length-prefixed byte strings,
 * zero-terminated or counted blocks, and the host's PMString and WideString. Writes of
 * length-prefixed strings that may need cutting go through SetPString or AppendBytes, which stop
 * at 255 bytes. The byte comparisons share CompareBytes and EqualNoCase, which fold ASCII letters
 * only. The block functions allocate a new block, fill it, dispose the old one and then change the
 * caller's pointer and length. No state is kept between calls.
 */
#include "common/foundation/PStringUtils.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "host/base/UnicodeClass.h"
#include "host/base/WideString.h"

namespace {

// Only the 26 ASCII letters are folded. Bytes from 128 up pass unchanged, so accented letters that
// differ in case stay different in the comparisons built on this.
uint8_t LowerASCII(uint8_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c; }
uint8_t UpperASCII(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }

// Reads no more than `bound` bytes, so a text without a terminator within that range answers
// `bound`.
size_t BoundedCStringLength(const char* text, size_t bound)
{
    size_t n = 0;
    while (n < bound && text[n] != '\0') ++n;
    return n;
}

// Sets a length-prefixed string from bytes, cut at 255.
void SetPString(uint8_t* destination, const void* bytes, size_t count)
{
    const size_t n = std::min<size_t>(count, kPStringMaxLength);
    // The bytes may overlap the destination: TrimPStringSpaces passes a pointer into the same
    // string, which memcpy would not allow.
    if (n > 0) std::memmove(destination + 1, bytes, n);
    destination[0] = static_cast<uint8_t>(n);
}

// Appends what still fits and drops the rest: with 250 bytes held and 10 offered, 5 go in and the
// length becomes 255. No capacity is passed, so the destination needs room for the joined text, up
// to 256 bytes with the length byte.
void AppendBytes(uint8_t* destination, const void* bytes, size_t count)
{
    const size_t room = kPStringMaxLength - destination[0];
    const size_t n = std::min(count, room);
    if (n > 0) std::memmove(destination + 1 + destination[0], bytes, n);
    // The length byte changes last, because until then it gives the place where the new bytes go.
    destination[0] = static_cast<uint8_t>(destination[0] + n);
}

int16_t Sign(int value) { return static_cast<int16_t>(value < 0 ? -1 : (value > 0 ? 1 : 0)); }

// Unsigned byte comparison of two texts; when one is a prefix of the other the longer is greater.
int16_t CompareBytes(const uint8_t* a, size_t lengthA, const uint8_t* b, size_t lengthB, bool foldCase)
{
    // The first differing byte decides; the lengths count only when the common part is equal, so
    // "ab" against "abc" answers -1.
    const size_t common = std::min(lengthA, lengthB);
    for (size_t i = 0; i < common; ++i) {
        const uint8_t x = foldCase ? LowerASCII(a[i]) : a[i];
        const uint8_t y = foldCase ? LowerASCII(b[i]) : b[i];
        if (x != y) return x < y ? -1 : 1;
    }
    // Two comparisons instead of a subtraction, because a difference of unsigned lengths would
    // wrap when the first is shorter.
    return Sign(static_cast<int>(lengthA > lengthB) - static_cast<int>(lengthA < lengthB));
}

bool EqualNoCase(const uint8_t* a, const uint8_t* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (LowerASCII(a[i]) != LowerASCII(b[i])) return false;
    return true;
}

// Takes in the control bytes below the space too, zero included.
bool IsTrimmedSpace(uint8_t c) { return c <= 32 || c == 0xA0; }
bool IsLineEndByte(uint8_t c) { return c == '\r' || c == '\n'; }

}  // namespace

// ---- Length-prefixed strings ----

int16_t CopyPString(uint8_t* destination, const uint8_t* source)
{
    if (!destination || !source) return 0;
    SetPString(destination, source + 1, source[0]);
    return destination[0];
}

void AppendPString(uint8_t* destination, const uint8_t* source)
{
    if (!destination || !source) return;
    AppendBytes(destination, source + 1, source[0]);
}

void AppendCStringToPString(uint8_t* destination, const char* text)
{
    if (!destination || !text) return;
    // No more than 255 bytes could be appended, so a longer text is not measured to its end.
    AppendBytes(destination, text, BoundedCStringLength(text, kPStringMaxLength));
}

int16_t CStringToPString(uint8_t* destination, const char* text)
{
    if (!destination || !text) return 0;
    SetPString(destination, text, BoundedCStringLength(text, kPStringMaxLength));
    return destination[0];
}

void PStringToCString(char* buffer, const uint8_t* source)
{
    if (!buffer || !source) return;
    // The buffer needs one byte more than the text, up to 256. Zero bytes inside the source are
    // copied as they are, so a reader of the C string stops at the first of them.
    std::memmove(buffer, source + 1, source[0]);
    buffer[source[0]] = '\0';
}

void CopyPStringUpperCase(uint8_t* destination, const uint8_t* source)
{
    if (!destination || !source) return;
    const uint8_t n = source[0];
    // Each byte is read before the same position is written, so destination and source may be the
    // same buffer.
    for (int i = 1; i <= n; ++i) destination[i] = UpperASCII(source[i]);
    destination[0] = n;
}

void CountedTextToPString(uint8_t* destination, const uint8_t* countedText, int32_t bufferSize)
{
    if (!destination || !countedText || bufferSize < 1) return;
    // The buffer size includes the length byte: a size of 32 leaves room for 31 text bytes. A
    // longer text is cut without notice to the caller.
    const size_t room = std::min<size_t>(static_cast<size_t>(bufferSize) - 1, kPStringMaxLength);
    SetPString(destination, countedText + 1, std::min<size_t>(countedText[0], room));
}

int16_t ComparePStrings(const uint8_t* a, const uint8_t* b)
{
    // A null string compares as an empty one. One byte is enough here, since a length of 0 means
    // no text byte is read.
    static const uint8_t kEmpty[1] = {0};
    if (!a) a = kEmpty;
    if (!b) b = kEmpty;
    // As zero-terminated strings: each text ends at its first zero byte.
    const auto textLength = [](const uint8_t* s) {
        // A string of length 4 holding 'a', 'b', zero, 'c' counts as 2 bytes and so compares equal
        // to "ab".
        const void* zero = std::memchr(s + 1, 0, s[0]);
        return zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - (s + 1)) : size_t{s[0]};
    };
    return CompareBytes(a + 1, textLength(a), b + 1, textLength(b), false);
}

int16_t EqualPStringsNoCase(const uint8_t* a, const uint8_t* b)
{
    // Different lengths end the comparison before any text is read. Unlike in ComparePStrings,
    // zero bytes inside the text are compared like other bytes.
    if (!a || !b || a[0] != b[0]) return kPStringsDiffer;
    return EqualNoCase(a + 1, b + 1, a[0]) ? 0 : kPStringsDiffer;
}

int16_t EqualCStringPStringNoCase(const char* text, const uint8_t* pstring)
{
    if (!text || !pstring) return kPStringsDiffer;
    // The bound is one above the longest possible length byte. A text of 300 characters measures
    // 256 and can match no string; with a bound of 255 it would pass as equal to its own first 255
    // bytes.
    if (BoundedCStringLength(text, kPStringMaxLength + 1) != pstring[0]) return kPStringsDiffer;
    return EqualNoCase(reinterpret_cast<const uint8_t*>(text), pstring + 1, pstring[0]) ? 0 : kPStringsDiffer;
}

int16_t CompareCStringToPString(const char* text, const uint8_t* pstring)
{
    // A text longer than 255 bytes takes part with its first 255 only. A null on either side has
    // length 0, and CompareBytes then never reads through that pointer.
    const size_t lengthA = text ? BoundedCStringLength(text, kPStringMaxLength) : 0;
    const size_t lengthB = pstring ? pstring[0] : 0;
    return CompareBytes(reinterpret_cast<const uint8_t*>(text), lengthA, pstring ? pstring + 1 : nullptr, lengthB,
                        false);
}

int16_t CompareCountedText(bool exact, const uint8_t* a, int32_t lengthA, const uint8_t* b, int32_t lengthB)
{
    // A null side gives the same answer as equal texts, so a caller that must tell the two apart
    // has to check the pointers first.
    if (!a || !b) return 0;
    // Negative lengths count as 0; cast directly to size_t they would become huge.
    return CompareBytes(a, static_cast<size_t>(std::max(lengthA, 0)), b, static_cast<size_t>(std::max(lengthB, 0)),
                        !exact);
}

// The trimmed byte is the platform's no-break space 0xA0. The old Mac OS Roman no-break space 202 (0xCA) is
// not trimmed: in Windows-1252 it is the letter Ê.
void TrimPStringSpaces(uint8_t* pstring)
{
    if (!pstring) return;
    // Both are positions in the string counted from 1, with `end` one past the last byte. For two
    // spaces, "ab" and one space they start at 1 and 6 and stop at 3 and 5, so two bytes move to
    // the front. A text of spaces alone ends with both equal and becomes empty.
    size_t begin = 1;
    size_t end = size_t{pstring[0]} + 1;
    while (begin < end && IsTrimmedSpace(pstring[begin])) ++begin;
    while (end > begin && IsTrimmedSpace(pstring[end - 1])) --end;
    SetPString(pstring, pstring + begin, end - begin);
}

void TruncatePStringAtLineEnd(uint8_t* pstring)
{
    if (!pstring) return;
    for (int i = 1; i <= pstring[0]; ++i) {
        if (IsLineEndByte(pstring[i])) {
            // Only the length changes; the bytes behind it stay in the buffer. A line end at
            // position 3 leaves a length of 2.
            pstring[0] = static_cast<uint8_t>(i - 1);
            return;
        }
    }
}

void CopyPStringWithoutLineEnds(uint8_t* destination, const uint8_t* source)
{
    if (!destination || !source) return;
    const uint8_t n = source[0];
    uint8_t out = 0;
    // Forward copy: safe also when destination and source are the same buffer.
    for (int i = 1; i <= n; ++i)
        if (!IsLineEndByte(source[i])) destination[++out] = source[i];
    destination[0] = out;
}

// Removes codes of exactly six bytes: '<', four bytes of any value, '>'. A shorter or longer
// bracketed text such as "<B>" stays.
void StripAngleBracketCodes(uint8_t* pstring)
{
    if (!pstring) return;
    constexpr size_t kCodeLength = 6;
    // The search starts again from the front after each removal, since closing the gap can form a
    // new code: "<1<abcd>234>" first becomes "<1234>" and then empty. Each pass takes six bytes
    // away, so the loop ends.
    for (;;) {
        const size_t n = pstring[0];
        size_t found = 0;
        for (size_t i = 1; i + kCodeLength - 1 <= n; ++i) {
            if (pstring[i] == '<' && pstring[i + kCodeLength - 1] == '>') {
                found = i;
                break;
            }
        }
        if (found == 0) return;
        // Moves the bytes behind the code, none when it stands at the end. In "a<1234>b" the
        // length is 8 and the code is found at 2, so 8 + 1 - 8 = 1 byte moves and the length
        // becomes 2.
        std::memmove(pstring + found, pstring + found + kCodeLength, n + 1 - (found + kCodeLength));
        pstring[0] = static_cast<uint8_t>(n - kCodeLength);
    }
}

// ---- Zero-terminated strings and text blocks ----

void RemoveCharFromCString(char character, char* text)
{
    if (!text || character == '\0') return;
    // The write position never runs ahead of the read position, so the text can be compacted in
    // place.
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in)
        if (*in != character) *out++ = *in;
    *out = '\0';
}

void ReplaceCharInCString(char character, char* text, char replacement)
{
    if (!text || character == '\0') return;
    for (char* p = text; *p != '\0'; ++p)
        if (*p == character) *p = replacement;
}

int16_t IsTextOfClasses(const uint8_t* bytes, int32_t length, int32_t classFlags, const char* extraCharacters)
{
    // An empty text has no byte outside the classes and passes, even with a null pointer; a null
    // pointer with a positive length does not.
    if (length < 1) return 1;
    if (!bytes) return 0;
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t c = bytes[i];
        // A byte passes when one of the requested classes or the extra characters admits it. The
        // test for zero is needed because strchr also finds the terminator; without it a zero byte
        // would count as an extra character.
        const bool allowed = ((classFlags & kTextClassDigits) && c >= '0' && c <= '9') ||
                             ((classFlags & kTextClassUpperCaseASCII) && c >= 'A' && c <= 'Z') ||
                             ((classFlags & kTextClassPrintableASCII) && c >= 32 && c <= 126) ||
                             ((classFlags & kTextClassHighBytes) && c >= 128) ||
                             (extraCharacters && c != 0 && std::strchr(extraCharacters, static_cast<char>(c)));
        if (!allowed) return 0;
    }
    return 1;
}

// Cuts only the space character, not tabs or line ends, from both ends. On success the old block
// is gone, so the caller must keep no other pointer into it; when memory runs out, block and
// length stay as they were.
void TrimBlockSpaces(Ptr* block, int32_t* length)
{
    if (!block || !length || !*block || *length < 1) return;
    const char* text = *block;
    int32_t begin = 0;
    int32_t end = *length;
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    if (begin == end || (begin == 0 && end == *length)) return;  // only spaces, or nothing to trim
    const int32_t trimmed = end - begin;
    // The new block holds exactly the trimmed bytes without a terminator, so the length must
    // travel with it.
    const Ptr fresh = MemNewPtrClear(static_cast<uint32_t>(trimmed));
    if (!fresh) return;
    std::memcpy(fresh, text + begin, static_cast<size_t>(trimmed));
    // The old block may go only now, because `text` still pointed into it during the copy.
    MemDisposePtr(*block);
    *block = fresh;
    *length = trimmed;
}

void PadBlockText(Ptr* block, int32_t* length, int16_t targetLength, char fill, int16_t rightAlign)
{
    if (!block || !length || *length < 0 || (!*block && *length > 0)) return;
    // A text already at or above the target length is kept whole, never cut.
    if (targetLength <= 0 || *length >= targetLength) return;
    const Ptr fresh = MemNewPtrClear(static_cast<uint32_t>(targetLength));
    if (!fresh) return;
    const size_t textLength = static_cast<size_t>(*length);
    const size_t fillLength = static_cast<size_t>(targetLength) - textLength;
    // Three bytes padded to 8 need 5 fill bytes: right-aligned, the fill starts at 0 and the text
    // at 5; otherwise the text starts at 0 and the fill at 3.
    char* textAt = rightAlign ? fresh + fillLength : fresh;
    char* fillAt = rightAlign ? fresh : fresh + textLength;
    std::memset(fillAt, fill, fillLength);
    // An empty text may come with a null block, so nothing is copied from it.
    if (textLength > 0) std::memcpy(textAt, *block, textLength);
    MemDisposePtr(*block);
    *block = fresh;
    *length = targetLength;
}

bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

bool IsForbiddenNameChar(uint8_t byte)
{
    switch (byte) {
        case '\r': case '!': case '/': case ':': case ';': case '<': case '>': case '^': case '&': return true;
        default: return false;
    }
}

// ---- Host strings ----

PMString& MakePMStringFromPString(PMString& out, const uint8_t* pstring, bool translatable)
{
    if (!pstring) return out;
    out.SetPlatformString(std::string_view(reinterpret_cast<const char*>(pstring + 1), pstring[0]));
    out.SetTranslatable(translatable);
    return out;
}

void PMStringToPStringMax(PMString text, uint8_t* destination, int32_t maxLength)
{
    if (!destination) return;
    const std::string bytes = text.GetPlatformString();
    // The limit counts bytes of the platform text, not characters. A negative limit gives an empty
    // string, and SetPString still holds a larger one at 255.
    SetPString(destination, bytes.data(), std::min(bytes.size(), static_cast<size_t>(std::max(maxLength, 0))));
}

void CStringToPStringViaPMString(const char* text, uint8_t* destination)
{
    if (!text || !destination) return;
    PMString string(text);
    // Translation has to come before the conversion, so that the translated text is what gets
    // stored and cut.
    string.Translate();
    PMStringToPStringMax(std::move(string), destination, kPStringMaxLength);
}

void ReplaceAllInPMString(PMString& text, const PMString& find, const PMString& replacement)
{
    if (find.IsEmpty()) return;
    int32_t at = text.IndexOf(find, 0);
    while (at >= 0) {
        text.Remove(at, find.CharCount());
        text.Insert(replacement, at);
        // The search goes on behind the inserted text. Replacing "a" with "aa" from the same
        // position would find the new text again and never end.
        at = text.IndexOf(find, at + replacement.CharCount());
    }
}

PMString JoinPMStrings(std::vector<PMString> elements, const char* separator)
{
    const PMString between(separator ? separator : "");
    PMString result;
    for (PMString& element : elements) {
        // The separator depends on the text gathered so far, not on the element's index. Empty
        // elements at the front add none, while later ones do: "", "a", "", "b" joined with ","
        // give "a,,b".
        if (!result.IsEmpty()) result.Append(between);
        result.Append(element);
    }
    result.SetTranslatable(false);
    return result;
}

// Mode 0 trims the front, 1 the end, 2 both, and 3 removes every character up to the space
// anywhere in the text; another mode changes nothing and answers 0. For a tab, "A B" and a
// carriage return, modes 0 to 3 remove 1, 1, 2 and 3 characters. Modes 0 to 2 leave spaces alone.
int32_t TrimPMStringLineEnds(PMString& text, int mode)
{
    const auto isLineEnd = [](char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r'; };
    std::u16string chars = text.GetUTF16();
    const size_t before = chars.size();
    switch (mode) {
        case 0:
        case 1:
        case 2:
            if (mode != 0)
                while (!chars.empty() && isLineEnd(chars.back())) chars.pop_back();
            if (mode != 1) {
                size_t begin = 0;
                while (begin < chars.size() && isLineEnd(chars[begin])) ++begin;
                chars.erase(0, begin);
            }
            break;
        case 3:
            std::erase_if(chars, [](char16_t c) { return c <= 32; });
            break;
        default:
            return 0;
    }
    // Counted before the move below, which leaves `chars` without a dependable size.
    const auto removed = static_cast<int32_t>(before - chars.size());
    if (removed > 0) text.SetUTF16(std::move(chars));
    return removed;
}

// Orders by folded UTF-16 values, not by the rules of a language. Equal strings answer false both
// ways, as a sort predicate must.
bool CompareStringsNoCaseLess(const PMString& a, const PMString& b)
{
    const std::u16string& x = a.GetUTF16();
    const std::u16string& y = b.GetUTF16();
    const size_t common = std::min(x.size(), y.size());
    for (size_t i = 0; i < common; ++i) {
        const char32_t cx = UnicodeClass::ToLowerLatin1(x[i]);
        const char32_t cy = UnicodeClass::ToLowerLatin1(y[i]);
        if (cx != cy) return cx < cy;
    }
    return x.size() < y.size();
}

// ---- UTF-8 and wide text ----

uint16_t PMStringToUTF8PString(const PMString& text, uint8_t* buffer, int32_t bufferSize)
{
    if (!buffer || bufferSize < 1) return 0;
    const std::string utf8 = text.GetUTF8String();
    // One byte of the buffer goes to the length: a size of 32 stores up to 31 bytes, and a UTF-8
    // text of 40 bytes answers kUTF8TextCut.
    const size_t room = std::min<size_t>(static_cast<size_t>(bufferSize) - 1, kPStringMaxLength);
    SetPString(buffer, utf8.data(), std::min(utf8.size(), room));
    return utf8.size() > room ? kUTF8TextCut : 0;
}

PMString& UTF8PStringToPMString(PMString& out, const uint8_t* pstring)
{
    if (!pstring) return out;
    out.SetCString(std::string_view(reinterpret_cast<const char*>(pstring + 1), pstring[0]));
    return out;
}

bool PMStringToUTF8CString(const PMString& text, char* buffer, int32_t bufferSize)
{
    if (!buffer || bufferSize < 1) return false;
    const std::string utf8 = text.GetUTF8String();
    const size_t size = static_cast<size_t>(bufferSize);
    // One byte is kept for the terminator. "aé" takes 3 bytes; in a buffer of 3 the cut first
    // falls at 2, on the second byte of "é", backs up to 1, and "a" is stored with the answer
    // false.
    size_t n = std::min(utf8.size(), size - 1);
    // A cut never ends inside a character: it backs up over the continuation bytes of the one it would split.
    if (n < utf8.size())
        while (n > 0 && (static_cast<uint8_t>(utf8[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, utf8.data(), n);
    // Fills the whole rest of the buffer, which sets the terminator and leaves no earlier contents
    // behind. The size passed must therefore be the buffer's real size.
    std::memset(buffer + n, 0, size - n);
    return n == utf8.size();
}

// Counts bytes, not characters: "é" counts 2. A buffer for PMStringToUTF8CString needs one more
// for the terminator.
int32_t GetUTF8Length(const PMString& text) { return static_cast<int32_t>(text.GetUTF8String().size()); }

void UTF8StringToPMString(const std::string& utf8, PMString& out) { out.SetCString(utf8); }

void UTF8CStringToPMString(const char* utf8, PMString& out)
{
    if (!utf8) return;
    out.SetCString(utf8);
}

bool UTF8ToWideString(WideString& out, const std::string& utf8) { return out.SetUTF8(utf8); }

bool WideStringToUTF8(std::string& out, const WideString& text) { return text.GetUTF8(out); }

namespace {

// One row of the composition table. The mark's first byte is not stored, because it is 0xCC for
// all marks in the table and ComposeAccentedLetters tests it once.
struct DecomposedLetter {
    char base;
    uint8_t markByte;    // second byte of the combining mark's UTF-8 form CC xx
    char16_t composed;   // the precomposed letter
};

// Base letter + combining mark -> the letter of Unicode canonical composition. Marks: CC 80 grave (U+0300),
// CC 81 acute (U+0301), CC 82 circumflex (U+0302), CC 83 tilde (U+0303), CC 88 diaeresis (U+0308), CC 8A ring
// above (U+030A), CC A7 cedilla (U+0327).
constexpr DecomposedLetter kDecomposedLetters[] = {
    {'A', 0x80, u'À'}, {'E', 0x80, u'È'}, {'I', 0x80, u'Ì'}, {'O', 0x80, u'Ò'}, {'U', 0x80, u'Ù'},
    {'a', 0x80, u'à'}, {'e', 0x80, u'è'}, {'i', 0x80, u'ì'}, {'o', 0x80, u'ò'}, {'u', 0x80, u'ù'},
    {'A', 0x81, u'Á'}, {'E', 0x81, u'É'}, {'I', 0x81, u'Í'}, {'O', 0x81, u'Ó'}, {'U', 0x81, u'Ú'},
    {'a', 0x81, u'á'}, {'e', 0x81, u'é'}, {'i', 0x81, u'í'}, {'o', 0x81, u'ó'}, {'u', 0x81, u'ú'},
    {'A', 0x82, u'Â'}, {'E', 0x82, u'Ê'}, {'I', 0x82, u'Î'}, {'O', 0x82, u'Ô'}, {'U', 0x82, u'Û'},
    {'a', 0x82, u'â'}, {'e', 0x82, u'ê'}, {'i', 0x82, u'î'}, {'o', 0x82, u'ô'}, {'u', 0x82, u'û'},
    {'A', 0x83, u'Ã'}, {'N', 0x83, u'Ñ'}, {'O', 0x83, u'Õ'}, {'a', 0x83, u'ã'}, {'n', 0x83, u'ñ'}, {'o', 0x83, u'õ'},
    {'A', 0x88, u'Ä'}, {'E', 0x88, u'Ë'}, {'I', 0x88, u'Ï'}, {'O', 0x88, u'Ö'}, {'U', 0x88, u'Ü'}, {'Y', 0x88, u'Ÿ'},
    {'a', 0x88, u'ä'}, {'e', 0x88, u'ë'}, {'i', 0x88, u'ï'}, {'o', 0x88, u'ö'}, {'u', 0x88, u'ü'}, {'y', 0x88, u'ÿ'},
    {'A', 0x8A, u'Å'}, {'a', 0x8A, u'å'},
    {'C', 0xA7, u'Ç'}, {'c', 0xA7, u'ç'},
};
// Catches a row lost or added by accident: 10 each for grave, acute and circumflex, 6 tilde, 12
// diaeresis, 2 ring and 2 cedilla.
static_assert(std::size(kDecomposedLetters) == 52);

}  // namespace

// Replaces each base letter followed by a combining mark from the table with its single letter, in
// a UTF-8 string. The result is built apart and written back at the end; a composition turns three
// bytes into two, so the built text is never longer than the input.
void ComposeAccentedLetters(uint8_t* pstring)
{
    if (!pstring) return;
    const size_t n = pstring[0];
    const uint8_t* text = pstring + 1;
    std::string composed;
    composed.reserve(n);
    size_t i = 0;
    while (i < n) {
        const DecomposedLetter* match = nullptr;
        // A pair needs three bytes, so the last two positions can start none, and the test keeps
        // the reads inside the string.
        if (i + 2 < n && text[i + 1] == 0xCC) {
            for (const DecomposedLetter& letter : kDecomposedLetters) {
                if (static_cast<uint8_t>(letter.base) == text[i] && letter.markByte == text[i + 2]) {
                    match = &letter;
                    break;
                }
            }
        }
        if (match) {
            // Every precomposed letter of the table lies below U+0800: two UTF-8 bytes.
            composed.push_back(static_cast<char>(0xC0 | (match->composed >> 6)));
            // For "é" (U+00E9) the upper bits give 0xC3 and the lower six give 0xA9, so 65 CC 81
            // becomes C3 A9.
            composed.push_back(static_cast<char>(0x80 | (match->composed & 0x3F)));
            i += 3;
        } else {
            // A byte that starts no known pair is copied alone, so other multi-byte characters and
            // marks outside the table pass through byte by byte.
            composed.push_back(static_cast<char>(text[i]));
            ++i;
        }
    }
    // Back through a host string, as every UTF-8 name of the engine is stored.
    PMString name;
    name.SetCString(composed);
    PMStringToUTF8PString(name, pstring, kPStringBufferSize);
}
