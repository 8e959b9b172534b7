// Record lookup and field values: what a merge pass asks of an open data-source session. Data-file sessions
// answer from the loaded index and the data text; ODBC and HTTP sessions answer field values through their
// companions (RequestFragments.h). A value that cannot be found is answered with a result code and, where the
// merge preferences enable it, one of their substitution texts.
//
// All operations follow the engine's status chain (a non-zero incoming status is returned unchanged).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "main/datasource/DataSourceSession.h"
#include "main/datasource/DataStatus.h"
#include "main/datasource/RecordDefinition.h"
#include "common/foundation/MemoryLayer.h"

// Result codes of a field value.
constexpr int16_t kFieldValueFound = 0;
constexpr int16_t kFieldValueBadTag = -1;
constexpr int16_t kFieldValueNoMatch = -2;
constexpr int16_t kFieldValueNoData = -3;
constexpr int16_t kFieldValueNoText = -6;
// The string sets of substitution texts.
constexpr int16_t kStringSetText = 0;
constexpr int16_t kStringSetPicture = 1;

// What a caller asks for, built on its stack. Texts are length-prefixed; references may be null.
struct RecordRequest {
    int32_t recordNumber = -1;  // 0 or more: that record (0 first); negative: by key, receives the number found
    uint8_t* key = nullptr;     // the key text, or for sequence-driven requests the sequence value
    const ExtractionRecord* link = nullptr;
    bool criteriaWanted = false;
    const SearchCriteria* criteria = nullptr;
    int16_t stringSet = kStringSetText;
    // Used only by ODBC and HTTP requests, as placeholder values.
    const uint8_t* definitionName = nullptr;
    const uint8_t* linkName = nullptr;
    const uint8_t* criteriaName = nullptr;
    const uint8_t* styleName = nullptr;
    const uint8_t* documentName = nullptr;
    const uint8_t* pageName = nullptr;
    const uint8_t* pageNumber = nullptr;
    const uint8_t* notes1 = nullptr;
    const uint8_t* notes2 = nullptr;
    const uint8_t* notes3 = nullptr;
    // Pairs of length-prefixed texts (name, value) one after the other, ended by an empty name; or null.
    const uint8_t* labelTreeNode = nullptr;
};

// A field value read without a block of its own (ReadRecordFieldValue): its bytes and length, no bytes when
// GetRecordFieldValue would give no block.
struct FieldValueView {
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
};

// What the views of ReadRecordFieldValue point into when a value is not the data text's own bytes: a value cut
// out of the data text (qualifiers dropped, translations applied), a substitution text, or a companion's block.
// One buffer serves a series of reads; each read takes the place of the one before, and the buffer grows to the
// largest value it was given, so a series makes no block of its own per value.
class FieldValueBuffer {
public:
    FieldValueBuffer() = default;
    ~FieldValueBuffer();
    FieldValueBuffer(const FieldValueBuffer&) = delete;
    FieldValueBuffer& operator=(const FieldValueBuffer&) = delete;

    // Room for size bytes, null when no memory was found. Used by ReadRecordFieldValue.
    uint8_t* Room(int32_t size);
    // Keeps a block of the memory service until the next read (and frees the one held before).
    void Hold(Ptr block);
    void Release()
    {
        if (fBlock) MemDisposePtr(fBlock);
        fBlock = nullptr;
    }

private:
    std::vector<uint8_t, ServiceAllocator<uint8_t>> fBytes;
    Ptr fBlock = nullptr;
};

// The value of the link's field in the requested record: a new block (the caller frees it with MemDisposePtr)
// and its length, or no block. Values from a data file are in its encoding; substitution texts are converted to
// UTF-8 when utf8 is set.
int16_t GetRecordFieldValue(DataSourceSession* session, RecordRequest* request, bool utf8, Ptr* bytes,
                            int32_t* length, int16_t* resultCode, int16_t status);
// The same value, result code and record number as GetRecordFieldValue, as a view instead of a new block: the
// value's bytes in the session's mapped data text when they need no cut, else in the buffer. The view holds
// until the buffer's next read and while the session stays open. The reads of a series (a filter over the
// records, a search, a lookup by key and the fields of the record found) go this way.
int16_t ReadRecordFieldValue(DataSourceSession* session, RecordRequest* request, bool utf8, FieldValueBuffer& buffer,
                             FieldValueView* value, int16_t* resultCode, int16_t status);
// The same value handed to `write` in pieces, for values of any length: a data file's value is cut out of the
// mapped data text through one block of at most kFieldValuePieceSize bytes (a value made of nothing but dropped
// qualifiers counts as no data, as above); a companion's value and a substitution text are handed over whole.
using FieldValueWriter = std::function<void(const uint8_t* bytes, int32_t length)>;
constexpr int32_t kFieldValuePieceSize = 65536;
int16_t WriteRecordFieldValue(DataSourceSession* session, RecordRequest* request, bool utf8,
                              const FieldValueWriter& write, int16_t* resultCode, int16_t status);
// The number of the first record in file order whose key (with the criteria's prefix and suffix) equals the
// given key (length-prefixed) and that satisfies the criteria (or null): -1 and found false when none.
int16_t FindRecordByKey(DataSourceSession* session, const uint8_t* key, const SearchCriteria* criteria,
                        int32_t* recordNumber, bool* found, int16_t status);
// The number of records; with skipEmptyTail, up to the last record that has content.
int16_t GetRecordCount(DataSourceSession* session, bool skipEmptyTail, int32_t* count, int16_t status);
// The key (length-prefixed, 65 bytes) of the n-th group in key order.
int16_t GetKeyAtIndex(DataSourceSession* session, int32_t n, uint8_t* key, bool* found, int16_t status);

// The field number stored for the name in the definition's field table, or -1 (ASCII case ignored).
int16_t FindFieldNumber(const RecordDefinition* definition, const uint8_t* fieldName);
// The same on any field table (also a session's copy).
int16_t FindFieldNumberInTable(const FieldNameEntry* table, const uint8_t* fieldName, int16_t* number,
                               int16_t status);
// The order of field lists sorted by field number (the dialogs' field lists while the preferences ask for it):
// true when a's number is lower.
bool CompareFieldEntriesByNumber(const FieldNameEntry* a, const FieldNameEntry* b);
// The name (length-prefixed, 64 bytes) of the entry with that number, empty when none; *pastEnd true when the
// number is 0 or less or greater than every number of the table.
int16_t GetFieldNameByNumber(const FieldNameEntry* table, int16_t fieldNumber, uint8_t* name, bool* pastEnd,
                             int16_t status);
// A new block holding the text's bytes (from Windows-1252 to UTF-8 when utf8 is set), not terminated.
int16_t CopyPStringToBlock(const uint8_t* text, bool utf8, Ptr* block, int32_t* length, int16_t status);
bool HasUTF8ByteOrderMark(const uint8_t* first, const uint8_t* end);
// A field's raw bytes against a text: -1, 0 or 1. A one-byte qualifier is skipped as the scanner writes it.
int CompareFieldToText(const uint8_t* field, int32_t fieldLength, const uint8_t* text, int32_t textLength,
                       bool caseSensitive, bool qualifierOn, const uint8_t* qualifier);
// The text a lookup by key searches for (length-prefixed, 256 bytes): the criteria's prefix (when on), the key
// and the criteria's suffix (when on), cut at 255 bytes. criteria and key may be null.
void BuildSearchText(const uint8_t* key, const SearchCriteria* criteria, uint8_t* text);
// The answer for a value without data (result -3): the link's own text when its nodata mode is 3, else the
// string set's no-data text when enabled, as a new block through CopyPStringToBlock; no block otherwise.
int16_t CopyNoDataText(const ExtractionRecord* link, int16_t stringSet, bool utf8, Ptr* bytes, int32_t* length,
                       int16_t status);
// The substitution text of the preferences for a string set and a marker index (MergePrefs.h), when enabled;
// null otherwise.
const uint8_t* GetSubstitutionText(int16_t stringSet, int marker);
