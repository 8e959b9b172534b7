#include "main/datasource/RecordLookup.h"

#include <algorithm>
#include <cstring>

#include "host/base/WindowsCodePage.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileReader.h"
#include "main/datasource/FieldNumberTable.h"
#include "main/datasource/IndexKeySample.h"
#include "main/datasource/RequestFragments.h"
#include "common/bytes/LittleEndianFields.h"
#include "main/foundation/MergePrefs.h"
#include "common/foundation/PStringUtils.h"

namespace {

uint8_t FoldToLower(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c;
}

// Appends a length-prefixed text to another, cut at 255 bytes.
void AppendCut(uint8_t* destination, const uint8_t* source, int32_t sourceSlotSize)
{
    const int32_t have = destination[0];
    int32_t count = source[0];
    if (count > sourceSlotSize - 1) count = sourceSlotSize - 1;
    if (count > kPStringMaxLength - have) count = kPStringMaxLength - have;
    if (count <= 0) return;
    std::memcpy(destination + 1 + have, source + 1, static_cast<size_t>(count));
    destination[0] = static_cast<uint8_t>(have + count);
}

// Where a field (1-based number) of a record lies in the data text. 0 with *field null when the record has no
// such field; the record-information status when the field lengths do not fit the record (a damaged index). The
// lengths are read little-endian where they lie in the section, with LocateField's checks.
int16_t LocateRecordField(const LoadedDataFileIndex* index, const IndexRecordInfo& info, int32_t fieldNumber,
                          const uint8_t** field, int32_t* fieldLength)
{
    *field = nullptr;
    *fieldLength = 0;
    if (fieldNumber < 1 || fieldNumber > info.fieldCount) return 0;
    if (info.fieldDelimiterLength < 0 || info.length < 0) return kIndexStatusRecordInfoRead;
    // Without a negative length the offsets only grow, so the last one alone is checked against the record.
    int64_t start = 0;
    int32_t negative = 0;
    const uint8_t* lengths = info.fieldLengths;
    for (int32_t i = 0; i < fieldNumber - 1; ++i) {
        const int32_t before = LittleEndian::GetSigned32(lengths + 4 * i);
        negative |= before;
        start += static_cast<int64_t>(before) + info.fieldDelimiterLength;
    }
    const int32_t length = LittleEndian::GetSigned32(lengths + 4 * (fieldNumber - 1));
    if ((negative | length) < 0 || start > info.length || start + length > info.length)
        return kIndexStatusRecordInfoRead;
    int16_t status = 0;
    const uint8_t* bytes = ReadIndexDataText(index, info.offset + static_cast<int32_t>(start), length, &status);
    if (!bytes) return status;
    *field = bytes;
    *fieldLength = length;
    return 0;
}

// The number the session definition's field table gives the field name, or -1, through the index's table of
// field numbers (made at the first use; a walk over the field table when it finds no memory).
int16_t FieldNumberOfIndex(const LoadedDataFileIndex* index, const uint8_t* fieldName)
{
    if (!index->fieldNumbers) index->fieldNumbers = MakeFieldNumberTable(index->definition.fieldNames);
    if (index->fieldNumbers) return LookUpFieldNumber(*index->fieldNumbers, fieldName);
    int16_t number = -1;
    FindFieldNumberInTable(index->definition.fieldNames, fieldName, &number, 0);
    return number;
}

// One field search of a criteria against a record.
int16_t FieldSearchHolds(const LoadedDataFileIndex* index, const IndexRecordInfo& info,
                         const FieldSearchEntry& search, bool caseSensitive, bool* holds)
{
    *holds = false;
    const int16_t number = FieldNumberOfIndex(index, search.fieldName);
    if (number < 1) return 0;
    const uint8_t* field = nullptr;
    int32_t fieldLength = 0;
    const int16_t status = LocateRecordField(index, info, number, &field, &fieldLength);
    if (status != 0 || !field) return status;
    const RecordDefinition& built = index->header.definition;
    const uint8_t textLength = search.searchText[0] < kNameSlotSize ? search.searchText[0] : kNameSlotSize - 1;
    *holds = CompareFieldToText(field, fieldLength, search.searchText + 1, textLength, caseSensitive,
                                built.textQualifierOn != 0, built.textQualifier) == 0;
    return 0;
}

// Whether a record satisfies a criteria: with context 2 any enabled search, otherwise every enabled search; a
// criteria without an enabled search passes every record unless its context is 2.
int16_t RecordSatisfies(const LoadedDataFileIndex* index, const IndexRecordInfo& info, const SearchCriteria* criteria,
                        bool* satisfies)
{
    *satisfies = true;
    if (!criteria) return 0;
    const bool any = criteria->context == SearchContext::kOr;
    bool anyHolds = false;
    bool allHold = true;
    for (const FieldSearchEntry& search : criteria->fieldSearches) {
        if (!search.enable) continue;
        bool holds = false;
        const int16_t status = FieldSearchHolds(index, info, search, criteria->caseSense != 0, &holds);
        if (status != 0) return status;
        anyHolds = anyHolds || holds;
        allHold = allHold && holds;
        if (any && holds) break;
        if (!any && !holds) break;
    }
    *satisfies = any ? anyHolds : allHold;
    return 0;
}

// Whether a record located by key is the one its number locates: its record-number entry leads to the same
// record information, as it does in every index that is not damaged.
bool NumberLeadsToRecord(const LoadedDataFileIndex* index, const LocatedRecord& located)
{
    const int32_t number = located.recordNumber;
    if (number < 0 || number >= index->sections[3].length / kRecordNumberEntrySize) return false;
    int16_t status = 0;
    const uint8_t* entry = ReadIndexSection(index, 3, number * kRecordNumberEntrySize, kRecordNumberEntrySize, &status);
    return entry && LittleEndian::GetSigned32(entry) == located.keyIndex &&
           LittleEndian::GetSigned32(entry + 4) == located.offsetInGroup;
}

// Finds a record of a data-file session: by number (0 or more) directly through the record-number section, or
// by key through a binary search of the key map (FindIndexKeyGroup, with the index's key sample) and a walk over
// the key's group, taking the first record of the group, in file order, that satisfies the criteria. *found false
// when there is none; a status only when the index is damaged. When a record is found by number and keyOut is
// given, the group's key is copied to it.
int16_t LocateRecord(const LoadedDataFileIndex* index, int32_t recordNumber, const uint8_t* key,
                     const SearchCriteria* criteria, IndexRecordInfo* info, bool* found, uint8_t* keyOut = nullptr)
{
    *found = false;
    int16_t status = 0;
    LocatedRecord& last = index->lastLocated;
    if (recordNumber >= 0) {
        // A section that is not loaded has a reader of length 0.
        if (recordNumber >= index->sections[3].length / kRecordNumberEntrySize) return 0;
        if (last.held && last.recordNumber == recordNumber && last.byKey) {
            last.held = NumberLeadsToRecord(index, last);
            last.byKey = false;
        }
        if (last.held && last.recordNumber == recordNumber) {
            // The record located last, as the steps below located it (or would have).
            if (keyOut) {
                uint8_t groupKey[kMaxRecordKeyLength + 1];
                status = GetIndexKeyGroup(index, last.keyIndex, groupKey, nullptr, nullptr);
                if (status != 0) return status;
                std::memcpy(keyOut, groupKey, static_cast<size_t>(groupKey[0]) + 1);
            }
            *info = last.info;
            *found = true;
            return 0;
        }
        const uint8_t* entry =
            ReadIndexSection(index, 3, recordNumber * kRecordNumberEntrySize, kRecordNumberEntrySize, &status);
        if (!entry) return status;
        const int32_t keyIndex = LittleEndian::GetSigned32(entry);
        const int32_t offsetInGroup = LittleEndian::GetSigned32(entry + 4);
        if (keyIndex < 0 || keyIndex >= CountIndexKeys(index)) return kIndexStatusRecordNumbersRange;
        uint8_t groupKey[kMaxRecordKeyLength + 1];
        int32_t groupStart = 0;
        int32_t groupLength = 0;
        status = GetIndexKeyGroup(index, keyIndex, groupKey, &groupStart, &groupLength);
        if (status != 0) return status;
        if (offsetInGroup < 0 || offsetInGroup >= groupLength) return kIndexStatusRecordNumbersRange;
        status = GetIndexRecordInfo(index, groupStart + offsetInGroup, info);
        if (status != 0) return status;
        if (keyOut) std::memcpy(keyOut, groupKey, static_cast<size_t>(groupKey[0]) + 1);
        last = LocatedRecord{true, false, recordNumber, keyIndex, offsetInGroup, *info};
        *found = true;
        return 0;
    }

    uint8_t searchText[kPStringBufferSize];
    BuildSearchText(key, criteria, searchText);
    const bool useCase = index->definition.useKeyfieldCase != 0;
    IndexKeyMatch match;
    status = FindIndexKeyGroup(index, searchText, useCase, IndexKeySearch::kWithSample, &match);
    if (status != 0 || !match.found) return status;
    const int32_t groupStart = match.infoOffset;
    const int32_t groupLength = match.infoLength;
    for (int32_t at = groupStart; at < groupStart + groupLength;) {
        IndexRecordInfo candidate{};
        status = GetIndexRecordInfo(index, at, &candidate);
        if (status != 0) return status;
        bool satisfies = true;
        status = RecordSatisfies(index, candidate, criteria, &satisfies);
        if (status != 0) return status;
        if (satisfies) {
            *info = candidate;
            *found = true;
            last = LocatedRecord{true, true, candidate.recordNumber, match.keyIndex, at - groupStart, candidate};
            return 0;
        }
        at += candidate.entryLength;
    }
    return 0;
}

// A substitution text of the request's string set as the value, through CopyPStringToBlock.
int16_t AnswerSubstitution(const uint8_t* text, bool utf8, Ptr* bytes, int32_t* length, int16_t status)
{
    if (!text) return status;
    return CopyPStringToBlock(text, utf8, bytes, length, status);
}

// Number of UTF-8 bytes of a character of the Basic Multilingual Plane.
int32_t UTF8Size(char16_t c)
{
    return c < 0x80 ? 1 : (c < 0x800 ? 2 : 3);
}

// Writes the UTF-8 bytes of a character of the Basic Multilingual Plane; answers their number.
int32_t AppendUTF8(char16_t c, uint8_t* at)
{
    if (c < 0x80) {
        at[0] = static_cast<uint8_t>(c);
        return 1;
    }
    if (c < 0x800) {
        at[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
        at[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        return 2;
    }
    at[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
    at[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
    at[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 3;
}

}  // namespace

void BuildSearchText(const uint8_t* key, const SearchCriteria* criteria, uint8_t* text)
{
    text[0] = 0;
    if (criteria && criteria->prefixOn) AppendCut(text, criteria->prefix, sizeof(criteria->prefix));
    if (key) AppendCut(text, key, kPStringBufferSize);
    if (criteria && criteria->suffixOn) AppendCut(text, criteria->suffix, sizeof(criteria->suffix));
}

int CompareFieldToText(const uint8_t* field, int32_t fieldLength, const uint8_t* text, int32_t textLength,
                       bool caseSensitive, bool qualifierOn, const uint8_t* qualifier)
{
    if (!field || fieldLength < 0) fieldLength = 0;
    if (!text || textLength < 0) textLength = 0;
    const bool useQualifier = qualifierOn && qualifier && qualifier[0] == 1;
    const uint8_t q = useQualifier ? qualifier[1] : 0;
    int32_t i = 0;
    int32_t t = 0;
    if (useQualifier && fieldLength > 0 && field[0] == q) i = 1;
    while (i < fieldLength) {
        uint8_t c = field[i];
        if (useQualifier && c == q) {
            if (i + 1 < fieldLength && field[i + 1] == q) {
                i += 2;  // a doubled qualifier stands for one
            } else {
                ++i;  // a lone qualifier is not part of the value
                continue;
            }
        } else {
            ++i;
        }
        if (t >= textLength) return 1;
        uint8_t d = text[t++];
        if (!caseSensitive) {
            c = FoldToLower(c);
            d = FoldToLower(d);
        }
        if (c != d) return c < d ? -1 : 1;
    }
    return t < textLength ? -1 : 0;
}

bool HasUTF8ByteOrderMark(const uint8_t* first, const uint8_t* end)
{
    return first && end && end - first >= 3 && first[0] == 0xEF && first[1] == 0xBB && first[2] == 0xBF;
}

int16_t CopyPStringToBlock(const uint8_t* text, bool utf8, Ptr* block, int32_t* length, int16_t status)
{
    if (status != 0) return status;
    if (block) *block = nullptr;
    if (length) *length = 0;
    if (!text || !block || !length || text[0] == 0) return 0;
    const int32_t count = text[0];
    int32_t size = count;
    if (utf8) {
        size = 0;
        for (int32_t i = 1; i <= count; ++i) size += UTF8Size(WindowsCodePage::ToUnicode(text[i]));
    }
    Ptr out = MemNewPtr(static_cast<uint32_t>(size));
    if (!out) return kLookupStatusNoMemory;
    if (!utf8) {
        std::memcpy(out, text + 1, static_cast<size_t>(count));
    } else {
        auto* at = reinterpret_cast<uint8_t*>(out);
        for (int32_t i = 1; i <= count; ++i) at += AppendUTF8(WindowsCodePage::ToUnicode(text[i]), at);
    }
    *block = out;
    *length = size;
    return 0;
}

const uint8_t* GetSubstitutionText(int16_t stringSet, int marker)
{
    if (marker < 0 || marker >= kMarkerStringCount) return nullptr;
    const MergePrefsRecord& prefs = GetMergePrefs();
    const MarkerStringEntry* set = nullptr;
    if (stringSet == kStringSetText) {
        set = prefs.textMarkers;
    } else if (stringSet == kStringSetPicture) {
        set = prefs.pictureMarkers;
    } else {
        return nullptr;
    }
    return set[marker].enabled ? set[marker].text : nullptr;
}

int16_t FindFieldNumber(const RecordDefinition* definition, const uint8_t* fieldName)
{
    if (!definition) return -1;
    int16_t number = -1;
    FindFieldNumberInTable(definition->fieldNames, fieldName, &number, 0);
    return number;
}

int16_t FindFieldNumberInTable(const FieldNameEntry* table, const uint8_t* fieldName, int16_t* number,
                               int16_t status)
{
    if (status != 0) return status;
    if (number) *number = -1;
    if (!table || !fieldName || !number) return 0;
    for (int32_t i = 0; i < kMaxFieldNames; ++i) {
        const FieldNameEntry& entry = table[i];
        if (entry.name[0] == 0) break;
        if (EqualPStringsNoCase(entry.name, fieldName) == 0) {
            *number = entry.fieldNumber;
            break;
        }
    }
    return 0;
}

bool CompareFieldEntriesByNumber(const FieldNameEntry* a, const FieldNameEntry* b)
{
    return a->fieldNumber < b->fieldNumber;
}

int16_t GetFieldNameByNumber(const FieldNameEntry* table, int16_t fieldNumber, uint8_t* name, bool* pastEnd,
                             int16_t status)
{
    if (status != 0) return status;
    if (name) name[0] = 0;
    bool beyond = fieldNumber <= 0;
    if (table && !beyond) {
        int16_t highest = 0;
        for (int32_t i = 0; i < kMaxFieldNames; ++i) {
            const FieldNameEntry& entry = table[i];
            if (entry.name[0] == 0) break;
            if (entry.fieldNumber > highest) highest = entry.fieldNumber;
            if (entry.fieldNumber == fieldNumber && name && name[0] == 0) {
                const uint8_t count = entry.name[0] < kNameSlotSize ? entry.name[0] : kNameSlotSize - 1;
                std::memcpy(name + 1, entry.name + 1, count);
                name[0] = count;
            }
        }
        beyond = fieldNumber > highest;
    } else if (!table) {
        beyond = true;
    }
    if (pastEnd) *pastEnd = beyond;
    return 0;
}

namespace {

// What FindRequestedField found: the raw bytes of the field in the data text (null when the record has no data
// there), a substitution text as the answer, or a companion's answer already given.
struct RequestedField {
    enum class Answer { kField, kText, kGiven };
    Answer answer = Answer::kGiven;
    const uint8_t* field = nullptr;
    int32_t fieldLength = 0;
    const uint8_t* text = nullptr;  // kText: the substitution text (length-prefixed), null for none
};

// The first part of a field value's lookup: a companion's value (through bytes, length and resultCode, with
// kGiven), a substitution text (kText), or the raw bytes of the field in the data text (kField, with the result
// code still kFieldValueFound).
int16_t FindRequestedField(DataSourceSession* session, RecordRequest* request, bool utf8, Ptr* bytes, int32_t* length,
                           int16_t* resultCode, RequestedField* place)
{
    *bytes = nullptr;
    *length = 0;
    *resultCode = kFieldValueFound;
    *place = RequestedField();
    if (!session || !request) return 0;
    if (!session->index && !session->odbcConnection && !session->httpConnection) return 0;
    if (request->recordNumber < 0 && (!request->key || request->key[0] == 0)) return 0;
    if (request->criteriaWanted && !request->criteria) {
        *resultCode = kFieldValueBadTag;
        place->answer = RequestedField::Answer::kText;
        place->text = GetSubstitutionText(request->stringSet, kMarkerBadTag);
        return 0;
    }

    if (session->odbcConnection) {
        return FetchODBCFieldValue(session->odbcConnection, request, utf8, bytes, length, resultCode, 0);
    }
    if (session->httpConnection) {
        return FetchHTTPFieldValue(session->httpConnection, request, utf8, bytes, length, resultCode, 0);
    }

    LoadedDataFileIndex* index = session->index;
    if (!index) return 0;
    const SearchCriteria* criteria = request->criteriaWanted ? request->criteria : nullptr;
    IndexRecordInfo info{};
    bool found = false;
    int16_t status = LocateRecord(index, request->recordNumber, request->key, criteria, &info, &found, request->key);
    if (status != 0) return status;
    if (!found) {
        *resultCode = kFieldValueNoMatch;
        place->answer = RequestedField::Answer::kText;
        place->text = GetSubstitutionText(request->stringSet, kMarkerNoMatch);
        return 0;
    }
    request->recordNumber = info.recordNumber;
    const ExtractionRecord* link = request->link;
    if (!link) {
        *resultCode = kFieldValueBadTag;
        place->answer = RequestedField::Answer::kText;
        place->text = GetSubstitutionText(request->stringSet, kMarkerBadTag);
        return 0;
    }
    place->answer = RequestedField::Answer::kField;
    return LocateRecordField(index, info, FieldNumberOfIndex(index, link->field), &place->field, &place->fieldLength);
}

// The cut of a data-file session's field value, as the definition and the index say it is made.
FieldValueExtractor ExtractorFor(const LoadedDataFileIndex& index)
{
    const RecordDefinition& definition = index.definition;
    return FieldValueExtractor(definition.textQualifierOn != 0, index.header.definition.textQualifier,
                               definition.vtTranslationOn != 0, definition.vtTranslation);
}

// The text of a value without data (result -3): the link's own text when its nodata mode is 3 (cut to its slot
// into slot, so a damaged length never reads past it), else the string set's no-data text when enabled; null
// when there is none.
const uint8_t* NoDataText(const ExtractionRecord* link, int16_t stringSet, uint8_t* slot)
{
    if (link && link->nodata == NoDataOption::kUseText) {
        slot[0] = 0;
        AppendCut(slot, link->nodatastring, kNameSlotSize);
        return slot;
    }
    return GetSubstitutionText(stringSet, kMarkerNoData);
}

}  // namespace

static int16_t GetFieldValueBlock(DataSourceSession* session, RecordRequest* request, bool utf8, Ptr* bytes,
                            int32_t* length, int16_t* resultCode, int16_t status)
{
    if (status != 0) return status;
    if (!bytes || !length || !resultCode) return 0;
    RequestedField found;
    status = FindRequestedField(session, request, utf8, bytes, length, resultCode, &found);
    if (status != 0 || found.answer == RequestedField::Answer::kGiven) return status;
    if (found.answer == RequestedField::Answer::kText) return AnswerSubstitution(found.text, utf8, bytes, length, 0);
    const uint8_t* field = found.field;
    const int32_t fieldLength = found.fieldLength;
    if (field && fieldLength > 0) {
        Ptr value = MemNewPtr(static_cast<uint32_t>(fieldLength));
        if (!value) return kLookupStatusNoMemory;
        FieldValueExtractor extractor = ExtractorFor(*session->index);
        const int32_t valueLength = extractor.Extract(field, fieldLength, reinterpret_cast<uint8_t*>(value));
        if (valueLength > 0) {
            if (valueLength < fieldLength) MemSetPtrSize(value, static_cast<uint32_t>(valueLength));
            *bytes = value;
            *length = valueLength;
            return 0;
        }
        MemDisposePtr(value);
    }

    *resultCode = kFieldValueNoData;
    return CopyNoDataText(request->link, request->stringSet, utf8, bytes, length, 0);
}

FieldValueBuffer::~FieldValueBuffer() { Release(); }

uint8_t* FieldValueBuffer::Room(int32_t size)
{
    if (static_cast<size_t>(size) > fBytes.size()) {
        try {
            fBytes.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return fBytes.data();
}

void FieldValueBuffer::Hold(Ptr block)
{
    Release();
    fBlock = block;
}

namespace {

// A substitution text as a view: the text's bytes (converted from Windows-1252 to UTF-8 when utf8 is set) in the
// buffer. Nothing for no text or an empty one.
int16_t ViewSubstitution(const uint8_t* text, bool utf8, FieldValueBuffer& buffer, FieldValueView* value)
{
    if (!text || text[0] == 0) return 0;
    const int32_t count = text[0];
    uint8_t* out = buffer.Room(utf8 ? 3 * count : count);
    if (!out) return kLookupStatusNoMemory;
    int32_t size = count;
    if (!utf8) {
        std::memcpy(out, text + 1, static_cast<size_t>(count));
    } else {
        size = 0;
        for (int32_t i = 1; i <= count; ++i) size += AppendUTF8(WindowsCodePage::ToUnicode(text[i]), out + size);
    }
    value->bytes = out;
    value->length = size;
    return 0;
}

}  // namespace

static int16_t GetFieldValueView(DataSourceSession* session, RecordRequest* request, bool utf8, FieldValueBuffer& buffer,
                             FieldValueView* value, int16_t* resultCode, int16_t status)
{
    if (status != 0) return status;
    if (!value || !resultCode) return 0;
    *value = FieldValueView();
    buffer.Release();
    Ptr given = nullptr;
    int32_t givenLength = 0;
    RequestedField found;
    status = FindRequestedField(session, request, utf8, &given, &givenLength, resultCode, &found);
    if (given) {
        // A companion's block is held until the next read.
        buffer.Hold(given);
        if (status == 0) *value = FieldValueView{reinterpret_cast<const uint8_t*>(given), givenLength};
    }
    if (status != 0 || found.answer == RequestedField::Answer::kGiven) return status;
    if (found.answer == RequestedField::Answer::kText) return ViewSubstitution(found.text, utf8, buffer, value);
    const uint8_t* field = found.field;
    const int32_t fieldLength = found.fieldLength;
    if (field && fieldLength > 0) {
        FieldValueExtractor extractor = ExtractorFor(*session->index);
        if (extractor.KeepsBytes(field, fieldLength)) {
            // Nothing to cut: the value is the bytes of the mapped data text.
            *value = FieldValueView{field, fieldLength};
            return 0;
        }
        uint8_t* out = buffer.Room(fieldLength);
        if (!out) return kLookupStatusNoMemory;
        const int32_t valueLength = extractor.Extract(field, fieldLength, out);
        if (valueLength > 0) {
            *value = FieldValueView{out, valueLength};
            return 0;
        }
    }
    *resultCode = kFieldValueNoData;
    uint8_t slot[kNameSlotSize];
    return ViewSubstitution(NoDataText(request->link, request->stringSet, slot), utf8, buffer, value);
}

static int16_t GetFieldValuePieces(DataSourceSession* session, RecordRequest* request, bool utf8,
                              const FieldValueWriter& write, int16_t* resultCode, int16_t status)
{
    if (status != 0) return status;
    if (!resultCode) return 0;
    Ptr answer = nullptr;
    int32_t answerLength = 0;
    RequestedField found;
    status = FindRequestedField(session, request, utf8, &answer, &answerLength, resultCode, &found);
    const uint8_t* field = found.field;
    const int32_t fieldLength = found.fieldLength;
    const bool fromField = found.answer == RequestedField::Answer::kField;
    if (status == 0 && found.answer == RequestedField::Answer::kText) {
        status = AnswerSubstitution(found.text, utf8, &answer, &answerLength, 0);
    }
    if (status == 0 && fromField && field && fieldLength > 0) {
        FieldValueExtractor extractor = ExtractorFor(*session->index);
        if (extractor.KeepsBytes(field, fieldLength)) {
            // Nothing to cut: the pieces are handed out of the mapped data text.
            for (int32_t at = 0; at < fieldLength; at += kFieldValuePieceSize)
                write(field + at, std::min(fieldLength - at, kFieldValuePieceSize));
            return 0;
        }
        // The value is cut out piece by piece from the mapped data text into one bounded block.
        Ptr piece = MemNewPtr(static_cast<uint32_t>(std::min(fieldLength, kFieldValuePieceSize)));
        if (!piece) return kLookupStatusNoMemory;
        int32_t written = 0;
        for (int32_t at = 0; at < fieldLength;) {
            const int32_t count = std::min(fieldLength - at, kFieldValuePieceSize);
            const int32_t got = extractor.Extract(field + at, count, reinterpret_cast<uint8_t*>(piece));
            if (got > 0) write(reinterpret_cast<const uint8_t*>(piece), got);
            written += got;
            at += count;
        }
        MemDisposePtr(piece);
        if (written > 0) return 0;
    }
    if (status == 0 && fromField) {
        *resultCode = kFieldValueNoData;
        status = CopyNoDataText(request->link, request->stringSet, utf8, &answer, &answerLength, 0);
    }
    if (status == 0 && answer && answerLength > 0) write(reinterpret_cast<const uint8_t*>(answer), answerLength);
    if (answer) MemDisposePtr(answer);
    return status;
}

int16_t CopyNoDataText(const ExtractionRecord* link, int16_t stringSet, bool utf8, Ptr* bytes, int32_t* length,
                       int16_t status)
{
    if (status != 0) return status;
    uint8_t slot[kNameSlotSize];
    return AnswerSubstitution(NoDataText(link, stringSet, slot), utf8, bytes, length, 0);
}

static int16_t FindRecordNumberByKey(DataSourceSession* session, const uint8_t* key, const SearchCriteria* criteria,
                        int32_t* recordNumber, bool* found, int16_t status)
{
    if (status != 0) return status;
    if (recordNumber) *recordNumber = -1;
    if (found) *found = false;
    if (!session || !session->index || !key) return 0;
    IndexRecordInfo info{};
    bool got = false;
    status = LocateRecord(session->index, -1, key, criteria, &info, &got);
    if (status != 0 || !got) return status;
    if (recordNumber) *recordNumber = info.recordNumber;
    if (found) *found = true;
    return 0;
}

static int16_t CountRecords(DataSourceSession* session, bool skipEmptyTail, int32_t* count, int16_t status)
{
    if (status != 0) return status;
    if (!count) return 0;
    *count = 0;
    if (!session) return 0;
    const LoadedDataFileIndex* index = session->index;
    if (index) {
        int32_t total = index->sections[3].length / kRecordNumberEntrySize;
        if (skipEmptyTail) {
            while (total > 0) {
                IndexRecordInfo info{};
                bool found = false;
                status = LocateRecord(index, total - 1, nullptr, nullptr, &info, &found);
                if (status != 0 || !found) break;
                if (info.flags & kRecordHasContent) break;
                --total;
            }
        }
        *count = total;
        return status;
    }
    // An ODBC source counts through its row-count statement; an HTTP source has no count.
    if (session->odbcConnection) return RunSQLRowCount(session->odbcConnection, count, 0);
    return 0;
}

static int16_t GetGroupKeyAtIndex(DataSourceSession* session, int32_t n, uint8_t* key, bool* found, int16_t status)
{
    if (status != 0) return status;
    if (key) key[0] = 0;
    if (found) *found = false;
    if (!session || !session->index || n < 0 || n >= CountIndexKeys(session->index)) return 0;
    uint8_t groupKey[kMaxRecordKeyLength + 1];
    status = GetIndexKeyGroup(session->index, n, groupKey, nullptr, nullptr);
    if (status != 0) return status;
    if (key) std::memcpy(key, groupKey, static_cast<size_t>(groupKey[0]) + 1);
    if (found) *found = true;
    return 0;
}

namespace {

// A lookup's answer once what it read is known to be its files' bytes: a read from a mapping of the loaded index
// whose file was cut short while the session held it reads zeros (GuardedMapping.h), and the lookup then answers
// the read status of that section or of the data text (what it found is dropped by `drop`).
// A status the lookup met itself (reading zeros as a damaged index) gives way to that read status too.
template <typename Drop>
int16_t CheckedAnswer(const DataSourceSession* session, int16_t status, Drop drop)
{
    if (!session) return status;
    const int16_t cut = CheckLoadedIndexMappings(session->index, 0);
    if (cut == 0) return status;
    drop();
    return cut;
}

// Reads a byte of every page of a value handed out as a view, so that the check that follows, not the caller,
// meets a mapping cut short under it.
void TouchView(const FieldValueView& value)
{
    const volatile uint8_t* bytes = value.bytes;
    if (!bytes || value.length <= 0) return;
    for (int32_t at = 0; at < value.length; at += 4096) (void)bytes[at];
    (void)bytes[value.length - 1];
}

}  // namespace

int16_t GetRecordFieldValue(DataSourceSession* session, RecordRequest* request, bool utf8, Ptr* bytes,
                            int32_t* length, int16_t* resultCode, int16_t status)
{
    if (status != 0) return status;
    status = GetFieldValueBlock(session, request, utf8, bytes, length, resultCode, 0);
    return CheckedAnswer(session, status, [&] {
        if (bytes && *bytes) MemDisposePtr(*bytes);
        if (bytes) *bytes = nullptr;
        if (length) *length = 0;
    });
}

int16_t ReadRecordFieldValue(DataSourceSession* session, RecordRequest* request, bool utf8, FieldValueBuffer& buffer,
                             FieldValueView* value, int16_t* resultCode, int16_t status)
{
    if (status != 0) return status;
    status = GetFieldValueView(session, request, utf8, buffer, value, resultCode, 0);
    if (status == 0 && value) TouchView(*value);
    return CheckedAnswer(session, status, [&] {
        if (value) *value = FieldValueView();
    });
}

int16_t WriteRecordFieldValue(DataSourceSession* session, RecordRequest* request, bool utf8,
                              const FieldValueWriter& write, int16_t* resultCode, int16_t status)
{
    if (status != 0) return status;
    status = GetFieldValuePieces(session, request, utf8, write, resultCode, 0);
    return CheckedAnswer(session, status, [] {});
}

int16_t FindRecordByKey(DataSourceSession* session, const uint8_t* key, const SearchCriteria* criteria,
                        int32_t* recordNumber, bool* found, int16_t status)
{
    if (status != 0) return status;
    status = FindRecordNumberByKey(session, key, criteria, recordNumber, found, 0);
    return CheckedAnswer(session, status, [&] {
        if (recordNumber) *recordNumber = -1;
        if (found) *found = false;
    });
}

int16_t GetRecordCount(DataSourceSession* session, bool skipEmptyTail, int32_t* count, int16_t status)
{
    if (status != 0) return status;
    return CheckedAnswer(session, CountRecords(session, skipEmptyTail, count, 0), [] {});
}

int16_t GetKeyAtIndex(DataSourceSession* session, int32_t n, uint8_t* key, bool* found, int16_t status)
{
    if (status != 0) return status;
    status = GetGroupKeyAtIndex(session, n, key, found, 0);
    return CheckedAnswer(session, status, [&] {
        if (key) key[0] = 0;
        if (found) *found = false;
    });
}
