/*
 * Trims and compares strings, splits paths, converts text blocks and brackets host commands in a
 * sequence. The functions share no state and can be called independently, except that a sequence
 * from either Begin function is closed through EndCommandSequenceIfAny. Pascal strings hold their
 * length in byte 0 and text from byte 1, so positions in them are 1-based. TrimTextRange also
 * depends on the merge preferences at the time of the call.
 */
#include "main/foundation/TextAndPathHelpers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/foundation/FileLayer.h"
#include "common/foundation/GroupedPictureFiles.h"
#include "common/foundation/PStringUtils.h"
#include "host/base/UnicodeClass.h"
#include "host/base/WideString.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "main/foundation/MergePrefs.h"

// Narrows first and last inward, then shifts the kept bytes to the front. For length 5 with two
// leading spaces and one trailing, first is 3 and last is 4, so 2 bytes stay and *removed is 3.
// White space alone leaves first one past last, which gives length 0.
void TrimPString(uint8_t* pstring, int32_t* removed)
{
    if (removed) *removed = 0;
    if (!pstring) return;
    int32_t first = 1, last = pstring[0];
    while (first <= last && UnicodeClass::IsWhiteSpace(pstring[first])) ++first;
    while (last >= first && UnicodeClass::IsWhiteSpace(pstring[last])) --last;
    const int32_t kept = last - first + 1;
    if (removed) *removed = pstring[0] - kept;
    if (kept != pstring[0]) {
        std::memmove(pstring + 1, pstring + first, static_cast<size_t>(kept));
        pstring[0] = static_cast<uint8_t>(kept);
    }
}

bool IsWhiteSpaceChar(char32_t character) { return UnicodeClass::IsWhiteSpace(character); }

// Moves both ends inward over removable characters without changing the text. For a tab, "ab", a
// return and a line feed, start 0 and length 5 become start 1 and length 2.
int16_t TrimTextRange(const WideString& text, int32_t& start, int32_t& length, int16_t whiteSpace)
{
    if (length == 0) return 0;
    const std::u16string& units = text.GetUTF16();
    const int32_t size = static_cast<int32_t>(units.size());
    const int32_t begin = std::clamp(start, 0, size);
    const int32_t end = std::clamp(start + length, begin, size);
    const MergePrefsRecord& prefs = GetMergePrefs();
    // Dollar signs are removable only when all three preferences are on.
    const bool dollar =
        prefs.companions.trimDollarFirst && prefs.companions.trimDollarSecond && prefs.trimLeadingDollar;
    const auto removable = [&](char32_t c) {
        return c == U'\r' || c == U'\n' || c == U'\t' || c == 8 || (whiteSpace && UnicodeClass::IsWhiteSpace(c)) ||
               (dollar && c == U'$');
    };
    const auto isHigh = [](char16_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    const auto isLow = [](char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    // The character that begins at the unit, and its size in units.
    const auto charAt = [&](int32_t at, int32_t& units_) -> char32_t {
        const char16_t u = units[static_cast<size_t>(at)];
        // A surrogate pair is joined only when its second half lies inside the range. D83D DE00
        // gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (isHigh(u) && at + 1 < end && isLow(units[static_cast<size_t>(at + 1)])) {
            units_ = 2;
            return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[static_cast<size_t>(at + 1)]) - 0xDC00);
        }
        units_ = 1;
        return u;
    };
    int32_t front = begin;
    while (front < end) {
        int32_t step = 1;
        if (!removable(charAt(front, step))) break;
        front += step;
    }
    int32_t back = end;
    while (back > front) {
        int32_t at = back - 1;
        // A low surrogate must take its high one along, or charAt would test half a character.
        if (isLow(units[static_cast<size_t>(at)]) && at > front && isHigh(units[static_cast<size_t>(at - 1)])) --at;
        int32_t step = 1;
        if (!removable(charAt(at, step))) break;
        back = at;
    }
    start = front;
    length = back - front;
    return 0;
}

// Without exact, both sides are upper-cased into local copies, and a null argument compares as an
// empty string.
int16_t ComparePStringsWithCaseFlag(const uint8_t* a, const uint8_t* b, uint8_t exact)
{
    if (exact) return ComparePStrings(a, b);
    uint8_t upperA[kPStringBufferSize] = {}, upperB[kPStringBufferSize] = {};
    if (a) CopyPStringUpperCase(upperA, a);
    if (b) CopyPStringUpperCase(upperB, b);
    return ComparePStrings(upperA, upperB);
}

void SplitPascalPath(const uint8_t* path, uint8_t* folder, uint8_t* name)
{
    if (!path || !folder || !name) return;
    const uint8_t separator = static_cast<uint8_t>(GetPathSeparatorChar());
    int32_t split = 0;  // the separator's position (1-based), 0 when there is none to split at
    // Position 1 is not tested, so a path whose only separator opens it goes whole into name.
    // Otherwise folder keeps the separator: with ':' as separator, "ab:cd" gives "ab:" and "cd".
    for (int32_t i = path[0]; i > 1; --i) {
        if (path[i] == separator) {
            split = i;
            break;
        }
    }
    // Read before folder[0] is written, so the length stays right even if folder and path are one
    // buffer.
    const uint8_t length = path[0];
    folder[0] = static_cast<uint8_t>(split);
    std::memmove(folder + 1, path + 1, static_cast<size_t>(split));
    const int32_t rest = length - split;
    std::memmove(name + 1, path + 1 + split, static_cast<size_t>(rest));
    name[0] = static_cast<uint8_t>(rest);
}

void SplitPath(const char* path, char* folder, char* name, const char* separator)
{
    if (!path || !folder || !name) return;
    const char mark = separator ? *separator : GetPathSeparatorChar();
    const std::string text(path);
    const size_t at = text.find_last_of(mark);
    // Here the separator goes to neither part: "a/bc" split at '/' gives "a" and "bc".
    if (at == std::string::npos || at == 0) {
        folder[0] = 0;
        std::memmove(name, path, text.size() + 1);
        return;
    }
    std::memcpy(folder, path, at);
    folder[at] = 0;
    std::memmove(name, path + at + 1, text.size() - at);
}

int16_t GetDocumentFileKind(const char* path, uint8_t forced)
{
    // A forced call answers 3 before the path is looked at, so path may then be null.
    if (forced) return 3;
    if (!path) return 0;
    const char* dot = std::strrchr(path, '.');
    if (!dot) return 0;
    std::string extension(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return extension == ".indd" || IsGroupedPictureFileName(path) ? 1 : 0;
}

int16_t PStringToNewCString(const uint8_t* pstring, char** out, int16_t status)
{
    // An earlier failure is handed straight back and *out is not written.
    if (status != 0) return status;
    if (!pstring || !out) return 0;
    *out = MemNewPtr(static_cast<uint32_t>(pstring[0]) + 1);
    if (*out) PStringToCString(*out, pstring);
    return 0;
}

void ConvertBytesToUTF8(Ptr* block, int32_t* length)
{
    if (!block || !*block || !length || *length < 0) return;
    PMString text;
    text.SetPlatformString(std::string_view(*block, static_cast<size_t>(*length)));
    const std::string utf8 = text.GetUTF8String();
    // The new block is made before the old one is disposed, so a failed allocation leaves the
    // caller's block and length as they were.
    Ptr fresh = MemNewPtr(static_cast<uint32_t>(utf8.size()));
    if (!fresh) return;
    if (!utf8.empty()) std::memcpy(fresh, utf8.data(), utf8.size());
    MemDisposePtr(*block);
    *block = fresh;
    *length = static_cast<int32_t>(utf8.size());
}

// Keeps each code below 256 as one byte and drops higher ones. C3 A9 gives (3 << 6) | 0x29 = 0xE9,
// while a three-byte character such as E2 82 AC (0x20AC) disappears.
void ConvertUTF8ToBytes(Ptr* block, int32_t* length)
{
    if (!block || !*block || !length || *length < 0) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(*block);
    std::string kept;
    for (int32_t at = 0; at < *length;) {
        const uint8_t lead = bytes[at];
        const int32_t size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the block is dropped, which keeps the loop below from
        // reading past it.
        if (at + size > *length) break;
        uint32_t code = size == 1 ? lead : size == 2 ? lead & 0x1F : size == 3 ? lead & 0x0F : lead & 0x07;
        for (int32_t i = 1; i < size; ++i) code = (code << 6) | (bytes[at + i] & 0x3F);
        if (code < 256) kept += static_cast<char>(code);
        at += size;
    }
    Ptr fresh = MemNewPtr(static_cast<uint32_t>(kept.size()));
    if (!fresh) return;
    if (!kept.empty()) std::memcpy(fresh, kept.data(), kept.size());
    MemDisposePtr(*block);
    *block = fresh;
    *length = static_cast<int32_t>(kept.size());
}

ICommandSequence* BeginNamedCommandSequence(const char* name)
{
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // A null name still begins the sequence, only without a name.
    if (sequence && name) {
        PMString text;
        UTF8CStringToPMString(name, text);
        sequence->SetName(text);
    }
    return sequence;
}

ICommandSequence* BeginStepCommandSequence(const PMString& name, int16_t /*named*/)
{
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence) sequence->SetName(name);
    return sequence;
}

void EndCommandSequenceIfAny(ICommandSequence* sequence)
{
    if (sequence) CmdUtils::EndCommandSequence(sequence);
}

int16_t IsDriveLetterPath(const char* text, char* separator)
{
    if (!text) return 0;
    const unsigned char letter = static_cast<unsigned char>(text[0]);
    // The tests run left to right and stop at the first mismatch, so a short string is not read
    // past its terminator.
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) || text[1] != ':' || text[2] != '\\')
        return 0;
    if (separator) *separator = '\\';
    return 1;
}
