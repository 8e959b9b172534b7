// Quick setup's reading of a delimited data file's first lines: the record the quick setup dialog edits, and
// the steps that turn a sample of the file into settings and field names (encoding class, line ending, first
// text byte, first record, delimiter, the split of the first record into names, and the clean-up that makes
// each name usable and unique). Everything here works on bytes in memory and bounds itself by the sample's
// length: the data file is outside input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/foundation/TextEncodingDetector.h"
#include "main/datasource/RecordDefinition.h"

constexpr int32_t kQuickSetupMaxFields = 1500;
constexpr int32_t kQuickSetupMaxNameLength = 63;
// A name read from the data file keeps at most this many bytes before it is cleaned.
constexpr size_t kQuickSetupMaxRawNameLength = 255;

// Encodings of the record (the encoding pop-up's item + 1).
constexpr int16_t kQuickSetupEncodingPlatform = 1;
constexpr int16_t kQuickSetupEncodingUTF8 = 2;
constexpr int16_t kQuickSetupEncodingAutomatic = 3;
// Line endings of the record (the line-ending pop-up's item + 1).
constexpr int16_t kQuickSetupLineEndingCRLF = 1;
constexpr int16_t kQuickSetupLineEndingCR = 2;
constexpr int16_t kQuickSetupLineEndingLF = 3;
// Link types of a field.
constexpr int32_t kQuickSetupTextField = 0;
constexpr int32_t kQuickSetupPictureField = 1;
// Parse states.
constexpr int16_t kQuickSetupParseOK = 0;
constexpr int16_t kQuickSetupParseNameCut = 1;
constexpr int16_t kQuickSetupParseTooManyFields = 2;

// One field of the record: a length-prefixed name (at most 63 characters), its link type and whether OK makes
// a variable link for it.
struct QuickSetupField {
    uint8_t name[64];
    int32_t linkType;
    int16_t makeLink;
};
static_assert(offsetof(QuickSetupField, linkType) == 64);
static_assert(offsetof(QuickSetupField, makeLink) == 68);
static_assert(sizeof(QuickSetupField) == 72);

// What the quick setup dialog edits (native byte order; it lives only in memory).
struct QuickSetupRecord {
    int32_t reserved;
    char path[1024];          // the data file, UTF-8, zero-terminated
    uint8_t delimiter;        // the field delimiter character
    uint8_t qualifier;        // '"', '\'' or 0 (none)
    uint8_t autoQualifier;    // 1: the qualifier is detected when the data is read
    int16_t lineEnding;       // kQuickSetupLineEnding...
    int16_t encoding;         // kQuickSetupEncoding... (0 until the sample was classified)
    uint8_t autoLineEnding;   // 1: the line ending is detected when the data is read
    NoDataOption noData;      // no-data handling of every new variable link
    uint8_t noDataString[64]; // its no-data string (length-prefixed)
    int16_t deleteLine;       // its delete-line value
    QuickSetupField fields[kQuickSetupMaxFields];
};
static_assert(offsetof(QuickSetupRecord, path) == 4);
static_assert(offsetof(QuickSetupRecord, delimiter) == 1028);
static_assert(offsetof(QuickSetupRecord, qualifier) == 1029);
static_assert(offsetof(QuickSetupRecord, autoQualifier) == 1030);
static_assert(offsetof(QuickSetupRecord, lineEnding) == 1032);
static_assert(offsetof(QuickSetupRecord, encoding) == 1034);
static_assert(offsetof(QuickSetupRecord, autoLineEnding) == 1036);
static_assert(offsetof(QuickSetupRecord, noData) == 1038);
static_assert(offsetof(QuickSetupRecord, noDataString) == 1040);
static_assert(offsetof(QuickSetupRecord, deleteLine) == 1104);
static_assert(offsetof(QuickSetupRecord, fields) == 1108);
static_assert(sizeof(QuickSetupRecord) == 109108);

// Clears the record and sets what a new quick setup starts from: the path (cut at a whole character to 1023
// bytes), TAB, the double quote, line ending CR detected automatically, encoding not yet known.
void PrepareQuickSetupRecord(QuickSetupRecord& record, const std::string& path);

// The record's encoding from the detector's class of the sample: platform text for binary, 8-bit and ASCII,
// UTF-8 with or without signature; the UTF-16 classes leave it.
int16_t EncodingFromDetector(TextEncodingKind kind, int16_t current);

// The offset of the first byte that is a TAB or 32 or above, -1 when there is none. When the encoding is UTF-8
// (or automatic and the detector found UTF-8) and the sample starts with the UTF-8 signature, the three
// signature bytes are passed over.
int32_t FindFirstTextByte(const uint8_t* sample, int32_t length, int16_t encoding, TextEncodingKind kind);

// The line ending from the start: the first CR decides (CR LF when an LF follows it, else CR); an LF met
// first gives LF; with neither the current value stays.
int16_t DetectLineEnding(const uint8_t* sample, int32_t length, int32_t start, int16_t current);

// The bytes from start up to the end of the first record (a CR for CR, the CR of a CR LF pair for CR LF, an LF
// not preceded by CR for LF), or to the end of the sample; the terminator is not copied. Empty for start -1.
std::string ExtractFirstRecord(const uint8_t* sample, int32_t length, int32_t start, int16_t lineEnding);

// The delimiter of a header line: TAB when the line has one, else a comma when it has one, else the more
// frequent of semicolon and caret against the spaces (a space is never chosen); TAB for an empty line.
uint8_t DetectDelimiter(const std::string& record);

// The record split at every delimiter outside a qualified part. Inside a field a doubled qualifier stands for
// one qualifier character and a single one opens or closes a qualified part; qualifier 0 splits plainly. Each
// name keeps at most kQuickSetupMaxRawNameLength bytes. An empty record has no fields.
std::vector<std::string> SplitFieldNames(const std::string& record, uint8_t delimiter, uint8_t qualifier);

// The name made usable as a field name: bytes 0 to 32 and 202 trimmed at both ends, CR, '!', '/', ':', ';',
// '<', '>', '^' and '&' replaced by '_'; a name that is only the qualifier character, or only two double
// quotes, becomes empty.
std::string CleanFieldName(const std::string& name, uint8_t qualifier);

// The cleaned name made unique among the names already listed: an empty name becomes emptyText followed by
// the field number; a name equal to a listed one (the case of A-Z ignored) gets the smallest number from 1
// that makes it unique, its base cut so that name and number stay within 63 characters.
std::string MakeFieldNameUnique(const std::string& name, int32_t fieldNumber, const std::vector<std::string>& listed,
                                uint8_t qualifier, const std::string& emptyText);

// One row of the field list.
struct QuickSetupRow {
    std::string name;
    int16_t linkType = 0;
    int16_t makeLink = 1;
};

// The rows of a header line: split, accented letters composed for UTF-8, a leading '@' making a picture field,
// every name made unique. More than kQuickSetupMaxFields fields set *parseState to
// kQuickSetupParseTooManyFields (the rest is left out).
std::vector<QuickSetupRow> BuildFieldRows(const std::string& record, uint8_t delimiter, uint8_t qualifier,
                                          bool utf8, const std::string& emptyText, int16_t* parseState);

// What ParseDataFileHeader found.
struct DataFileHeader {
    std::string firstRecord;
    std::vector<QuickSetupRow> rows;
    int16_t parseState = kQuickSetupParseOK;
};

// The whole reading of a fresh sample: encoding class, line ending, first record, delimiter, qualifier (the
// quote-counting detector over the sample after the first text byte) and the rows. The record's encoding,
// line ending, delimiter and qualifier are set.
DataFileHeader ParseDataFileHeader(const uint8_t* sample, int32_t length, QuickSetupRecord& record,
                                   const std::string& emptyText);
// Reading again with the dialog's settings: the line ending detected again when it is automatic, then the
// first record and the rows.
DataFileHeader ReparseDataFileHeader(const uint8_t* sample, int32_t length, QuickSetupRecord& record,
                                     const std::string& emptyText);

// The delimiter pop-up's item of a delimiter: TAB, comma, space, semicolon, caret, other (5).
int32_t DelimiterItem(uint8_t delimiter);
// The delimiter of an item 0 to 4 (other: 0).
uint8_t DelimiterOfItem(int32_t item);
// The delimiter an Other text gives (platform bytes): a single character is itself; otherwise the first two
// characters read as hexadecimal digits of the character code. 0 when the text is empty or does not begin
// with two hexadecimal digits (the caller keeps its delimiter then), and for the code 0.
uint8_t ParseOtherDelimiter(const std::string& text);

// The record definition's delimiter kind: tab, comma, space, semicolon, caret, any other custom.
FileType FileTypeOfDelimiter(uint8_t delimiter);

// "Number names": the name prefixed with its 1-based number, zero-padded to the digit count of the field
// count, and a hyphen (for 12 fields: "01-" to "12-").
std::string NumberedFieldName(const std::string& name, int32_t fieldNumber, int32_t fieldCount);
