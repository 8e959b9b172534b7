/*
 * Turns a sample of a data file's first bytes into a list of uniquely named fields. Each step
 * feeds the next: the encoding decides where the text starts, the line ending where the first
 * record stops, and the delimiter and qualifier how that record splits into names. Parsing a new
 * file detects all of these and stores them in the record, while reparsing takes the user's
 * delimiter, qualifier and encoding from it. The names are then cleaned, numbered where empty and
 * made distinct.
 */
#include "main/ui/QuickSetupParsing.h"

#include <algorithm>
#include <cstring>

#include "main/datasource/TextQualifierDetector.h"
#include "common/foundation/PStringUtils.h"

namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kCR = 13;
constexpr uint8_t kLF = 10;

bool IsUTF8Kind(TextEncodingKind kind) { return kind == kTextEncodingUTF8WithBOM || kind == kTextEncodingUTF8; }

bool IsTrimmed(uint8_t b) { return b <= 32 || b == 202; }

// Bytes outside A to Z are returned unchanged, so names that differ in an accented letter's case
// count as different.
char LowerAZ(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAZCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAZ(a[i]) != LowerAZ(b[i])) return false;
    return true;
}

bool IsListed(const std::string& name, const std::vector<std::string>& listed)
{
    return std::any_of(listed.begin(), listed.end(),
                       [&](const std::string& other) { return EqualIgnoringAZCase(name, other); });
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The position in this table is the item number used by DelimiterItem and DelimiterOfItem, and
// FileTypeOfDelimiter passes it on as a file type number. Reordering it changes all three; 5
// stands for any other delimiter.
constexpr uint8_t kDelimiterItems[5] = {kTab, ',', ' ', ';', '^'};

}  // namespace

void PrepareQuickSetupRecord(QuickSetupRecord& record, const std::string& path)
{
    std::memset(&record, 0, sizeof record);
    // One byte is held back, so the zeroed record still ends the path with a zero byte.
    size_t length = std::min(path.size(), sizeof record.path - 1);
    // Cut at the start of a UTF-8 character.
    while (length > 0 && length < path.size() && (static_cast<uint8_t>(path[length]) & 0xC0) == 0x80) --length;
    std::memcpy(record.path, path.data(), length);
    record.delimiter = kTab;
    record.qualifier = '"';
    record.lineEnding = kQuickSetupLineEndingCR;
    record.encoding = 0;
    record.autoLineEnding = 1;
}

int16_t EncodingFromDetector(TextEncodingKind kind, int16_t current)
{
    if (kind == kTextEncodingBinary || kind == kTextEncoding8Bit || kind == kTextEncodingASCII)
        return kQuickSetupEncodingPlatform;
    if (IsUTF8Kind(kind)) return kQuickSetupEncodingUTF8;
    // For the remaining kinds the earlier setting is kept.
    return current;
}

int32_t FindFirstTextByte(const uint8_t* sample, int32_t length, int16_t encoding, TextEncodingKind kind)
{
    if (sample == nullptr || length <= 0) return -1;
    int32_t first = -1;
    for (int32_t i = 0; i < length; ++i) {
        // A tab counts as text because a header whose first field is empty begins with one; other
        // control bytes before the text are skipped.
        if (sample[i] == kTab || sample[i] >= 32) {
            first = i;
            break;
        }
    }
    if (first < 0) return -1;
    const bool utf8 = encoding == kQuickSetupEncodingUTF8 ||
                      (encoding == kQuickSetupEncodingAutomatic && IsUTF8Kind(kind));
    // The mark's first byte is above 32, so the search has stopped at 0 and the start moves to 3.
    // A sample holding nothing but the mark has no text left and gives -1.
    if (utf8 && length >= 3 && sample[0] == 0xEF && sample[1] == 0xBB && sample[2] == 0xBF) first += 3;
    return first < length ? first : -1;
}

int16_t DetectLineEnding(const uint8_t* sample, int32_t length, int32_t start, int16_t current)
{
    if (sample == nullptr || start < 0) return current;
    for (int32_t i = start; i < length; ++i) {
        // The first CR or LF decides. A CR in the sample's last byte counts as a plain CR, as no
        // following byte can be checked.
        if (sample[i] == kCR) return i + 1 < length && sample[i + 1] == kLF ? kQuickSetupLineEndingCRLF : kQuickSetupLineEndingCR;
        if (sample[i] == kLF) return kQuickSetupLineEndingLF;
    }
    return current;
}

std::string ExtractFirstRecord(const uint8_t* sample, int32_t length, int32_t start, int16_t lineEnding)
{
    if (sample == nullptr || start < 0 || start >= length) return {};
    int32_t end = start;
    // When no ending is found, the record runs to the end of the sample.
    for (; end < length; ++end) {
        const uint8_t b = sample[end];
        if (lineEnding == kQuickSetupLineEndingCR && b == kCR) break;
        if (lineEnding == kQuickSetupLineEndingCRLF && b == kCR && end + 1 < length && sample[end + 1] == kLF) break;
        // An LF that follows a CR does not end the record in this mode, unless it is the very
        // first byte looked at.
        if (lineEnding == kQuickSetupLineEndingLF && b == kLF && (end == start || sample[end - 1] != kCR)) break;
    }
    return std::string(reinterpret_cast<const char*>(sample + start), static_cast<size_t>(end - start));
}

// A tab anywhere wins, then a comma; the rest is decided by counting. "A;B C;D" has two semicolons
// against one space and gives a semicolon. "First Name" has one space and no caret and gives a
// tab, so it stays one field; a space is counted but not returned.
uint8_t DetectDelimiter(const std::string& record)
{
    if (record.find('\t') != std::string::npos) return kTab;
    if (record.find(',') != std::string::npos) return ',';
    const auto spaces = std::count(record.begin(), record.end(), ' ');
    const auto semicolons = std::count(record.begin(), record.end(), ';');
    const auto carets = std::count(record.begin(), record.end(), '^');
    if (semicolons > spaces) return semicolons >= carets ? ';' : '^';
    return spaces >= carets ? kTab : '^';
}

// With a comma and a double quote, the record "a,b",c splits into a,b and c, because the delimiter
// is ignored between qualifiers. A doubled qualifier stands for one literal character, inside or
// outside a quoted part. A qualifier of 0 turns quoting off.
std::vector<std::string> SplitFieldNames(const std::string& record, uint8_t delimiter, uint8_t qualifier)
{
    std::vector<std::string> names;
    if (record.empty()) return names;
    std::string name;
    bool quoted = false;
    const auto add = [&](char c) {
        // Characters past the limit are dropped, but the scan goes on, so an overlong name does
        // not disturb the fields after it.
        if (name.size() < kQuickSetupMaxRawNameLength) name.push_back(c);
    };
    for (size_t i = 0; i < record.size(); ++i) {
        const uint8_t b = static_cast<uint8_t>(record[i]);
        if (qualifier != 0 && b == qualifier) {
            if (i + 1 < record.size() && static_cast<uint8_t>(record[i + 1]) == qualifier) {
                add(static_cast<char>(qualifier));
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (b == delimiter && !quoted) {
            names.push_back(name);
            name.clear();
        } else {
            add(static_cast<char>(b));
        }
    }
    // The last name has no delimiter after it and is added here; a record ending in a delimiter
    // thus gets an empty last field.
    names.push_back(name);
    return names;
}

std::string CleanFieldName(const std::string& name, uint8_t qualifier)
{
    size_t begin = 0;
    size_t end = name.size();
    while (begin < end && IsTrimmed(static_cast<uint8_t>(name[begin]))) ++begin;
    while (end > begin && IsTrimmed(static_cast<uint8_t>(name[end - 1]))) --end;
    std::string clean = name.substr(begin, end - begin);
    for (char& c : clean) {
        // Characters inside the name are replaced, not removed, so "Price/Unit" becomes
        // "Price_Unit".
        if (c == '\r' || c == '!' || c == '/' || c == ':' || c == ';' || c == '<' || c == '>' || c == '^' || c == '&')
            c = '_';
    }
    // An empty quoted field arrives from SplitFieldNames as a single qualifier, since its two
    // quotes read as a doubled one. Clearing it lets the caller number it as an empty name.
    if ((qualifier != 0 && clean.size() == 1 && static_cast<uint8_t>(clean[0]) == qualifier) || clean == "\"\"")
        clean.clear();
    return clean;
}

std::string MakeFieldNameUnique(const std::string& name, int32_t fieldNumber, const std::vector<std::string>& listed,
                                uint8_t qualifier, const std::string& emptyText)
{
    std::string unique = CleanFieldName(name, qualifier);
    if (unique.empty()) unique = emptyText + std::to_string(fieldNumber);
    if (!IsListed(unique, listed)) return unique;
    for (int32_t n = 1;; ++n) {
        const std::string number = std::to_string(n);
        const size_t room = kQuickSetupMaxNameLength - number.size();
        // The name is shortened to make room for the number, so the candidate stays within the
        // limit. A second "Name" becomes "Name1" and a third "Name2"; "name" also clashes with
        // "Name", as letter case is ignored.
        const std::string candidate = unique.substr(0, std::min(unique.size(), room)) + number;
        if (!IsListed(candidate, listed)) return candidate;
    }
}

std::vector<QuickSetupRow> BuildFieldRows(const std::string& record, uint8_t delimiter, uint8_t qualifier,
                                          bool utf8, const std::string& emptyText, int16_t* parseState)
{
    std::vector<QuickSetupRow> rows;
    std::vector<std::string> listed;
    const std::vector<std::string> names = SplitFieldNames(record, delimiter, qualifier);
    for (size_t i = 0; i < names.size(); ++i) {
        if (rows.size() >= static_cast<size_t>(kQuickSetupMaxFields)) {
            // The state is written in this case alone, so its earlier value stands for a normal
            // result; the rows built so far are returned.
            if (parseState) *parseState = kQuickSetupParseTooManyFields;
            break;
        }
        std::string name = names[i];
        if (utf8) {
            uint8_t pstring[256] = {};
            CStringToPString(pstring, name.c_str());
            ComposeAccentedLetters(pstring);
            name.assign(reinterpret_cast<const char*>(pstring + 1), pstring[0]);
        }
        QuickSetupRow row;
        // The marker is tested before the name is trimmed, so a space in front of "@" leaves the
        // field an ordinary one.
        if (!name.empty() && name[0] == '@') {
            name.erase(0, 1);
            row.linkType = static_cast<int16_t>(kQuickSetupPictureField);
        }
        row.name = MakeFieldNameUnique(name, static_cast<int32_t>(i + 1), listed, qualifier, emptyText);
        // The final name is listed, not the raw one, so that later fields are checked against
        // names that were themselves changed.
        listed.push_back(row.name);
        rows.push_back(std::move(row));
    }
    return rows;
}

DataFileHeader ParseDataFileHeader(const uint8_t* sample, int32_t length, QuickSetupRecord& record,
                                   const std::string& emptyText)
{
    const TextEncodingKind kind = DetectTextEncoding(nullptr, sample, length);
    // The encoding must be settled first, since the search for the first text byte relies on it to
    // skip the byte order mark.
    record.encoding = EncodingFromDetector(kind, record.encoding);
    const int32_t first = FindFirstTextByte(sample, length, record.encoding, kind);
    record.lineEnding = DetectLineEnding(sample, length, first, record.lineEnding);
    DataFileHeader header;
    header.firstRecord = ExtractFirstRecord(sample, length, first, record.lineEnding);
    record.delimiter = DetectDelimiter(header.firstRecord);
    // A sample without text has no position to search from, so the qualifier becomes 0.
    record.qualifier = first < 0 ? 0
                                 : static_cast<uint8_t>(DetectTextQualifier(sample + first, length - first,
                                                                            record.delimiter));
    header.rows = BuildFieldRows(header.firstRecord, record.delimiter, record.qualifier,
                                 record.encoding == kQuickSetupEncodingUTF8, emptyText, &header.parseState);
    return header;
}

DataFileHeader ReparseDataFileHeader(const uint8_t* sample, int32_t length, QuickSetupRecord& record,
                                     const std::string& emptyText)
{
    const TextEncodingKind kind = DetectTextEncoding(nullptr, sample, length);
    // The encoding is read but not written back, so an automatic setting stays automatic and the
    // detector's answer serves this call alone.
    const int32_t first = FindFirstTextByte(sample, length, record.encoding, kind);
    if (record.autoLineEnding) record.lineEnding = DetectLineEnding(sample, length, first, record.lineEnding);
    DataFileHeader header;
    header.firstRecord = ExtractFirstRecord(sample, length, first, record.lineEnding);
    const bool utf8 = record.encoding == kQuickSetupEncodingUTF8 ||
                      (record.encoding == kQuickSetupEncodingAutomatic && IsUTF8Kind(kind));
    header.rows = BuildFieldRows(header.firstRecord, record.delimiter, record.qualifier, utf8, emptyText,
                                 &header.parseState);
    return header;
}

int32_t DelimiterItem(uint8_t delimiter)
{
    for (int32_t i = 0; i < 5; ++i)
        if (kDelimiterItems[i] == delimiter) return i;
    return 5;
}

uint8_t DelimiterOfItem(int32_t item) { return item >= 0 && item < 5 ? kDelimiterItems[item] : 0; }

// One character stands for itself, so "9" is the digit and not a tab. From two characters on, the
// first two are read as hexadecimal: "09" gives 9 and "7C" gives 124. Anything else gives 0.
uint8_t ParseOtherDelimiter(const std::string& text)
{
    if (text.size() == 1) return static_cast<uint8_t>(text[0]);
    if (text.size() < 2) return 0;
    const int high = HexDigit(text[0]);
    const int low = HexDigit(text[1]);
    if (high < 0 || low < 0) return 0;
    return static_cast<uint8_t>(high * 16 + low);
}

FileType FileTypeOfDelimiter(uint8_t delimiter) { return FileTypeFromNumber(static_cast<int16_t>(DelimiterItem(delimiter))); }

std::string NumberedFieldName(const std::string& name, int32_t fieldNumber, int32_t fieldCount)
{
    // The number is padded to the width of the field count: field 7 of 120 becomes "007-" and the
    // name. A count below 1 is taken as 1.
    const size_t digits = std::to_string(std::max(fieldCount, 1)).size();
    std::string number = std::to_string(fieldNumber);
    if (number.size() < digits) number.insert(0, digits - number.size(), '0');
    return number + "-" + name;
}
