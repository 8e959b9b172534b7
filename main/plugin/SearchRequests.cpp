#include "main/plugin/SearchRequests.h"

#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/foundation/MemoryLayer.h"
#include "main/datasource/DataFileSelection.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/LinkValues.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "main/datasource/TranslationTables.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"
#include "main/foundation/RequestMode.h"
#include "main/jobs/PreviewRun.h"

// File-local helpers in a namespace of their own: the library compiles several sources as one unit.
namespace SearchLocal {
namespace {

constexpr int16_t kPlatformText = 0;
constexpr int16_t kUTF8Text = 1;

// The search runs as a request of another plug-in or a script: the data source asks no questions unless the
// requester allowed prompts, and the state ends with the search, whichever way it ends.
class ScriptedSearch {
public:
    ScriptedSearch() { GetRequestModeState().requestInProgress = true; }
    ~ScriptedSearch() { GetRequestModeState().requestInProgress = false; }
    ScriptedSearch(const ScriptedSearch&) = delete;
    ScriptedSearch& operator=(const ScriptedSearch&) = delete;
};

bool IsEmptyName(const uint8_t* name) { return !name || name[0] == 0; }

// The link's value in the record as the data holds it (an empty field gives the empty text, not the no-data
// text a document would show), read through the search's buffer. The read's status.
int16_t ReadLinkValue(DataSourceSession* session, const RecordDefinition* definition, const ExtractionRecord* link,
                      int32_t record, FieldValueBuffer& buffer, std::string& value)
{
    RecordRequest request;
    request.recordNumber = record;
    request.link = link;
    request.definitionName = definition->name;
    request.linkName = link->name;
    FieldValueView read;
    int16_t code = 0;
    const int16_t status = ReadRecordFieldValue(session, &request, false, buffer, &read, &code, 0);
    value.clear();
    if (status == 0 && code == kFieldValueFound && read.bytes && read.length > 0)
        value.assign(reinterpret_cast<const char*>(read.bytes), static_cast<size_t>(read.length));
    return status;
}

char FoldAsciiCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Byte texts of one length and the same bytes; without case, A-Z count as a-z.
bool EqualPlatformText(std::string_view a, std::string_view b, bool caseSensitive)
{
    if (a.size() != b.size()) return false;
    if (caseSensitive) return a == b;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAsciiCase(a[i]) != FoldAsciiCase(b[i])) return false;
    return true;
}

// The host's lower case (A-Z folded).
std::u16string LowerCase(const PMString& text)
{
    PMString lower = text;
    lower.ToLower();
    return lower.GetUTF16();
}

// The comparison of one data encoding: the search text prepared once, each value compared to it.
class ValueMatcher {
public:
    ValueMatcher(const PMString& searchText, int16_t encoding, bool caseSensitive)
        : fEncoding(encoding),
          fCaseSensitive(caseSensitive),
          fPlatform(searchText.GetPlatformString()),
          fUTF8(searchText.GetUTF8String())
    {
        // A text with characters the platform encoding lacks equals no 8-bit value (its stand-ins would).
        PMString back;
        back.SetPlatformString(fPlatform);
        fPlatformExact = back.GetUTF16() == searchText.GetUTF16();
    }

    // UTF-8 values are compared as the host strings they decode to. The host folds letter case for A-Z alone,
    // which UTF-8 writes as the same single bytes, so comparing the bytes with A-Z folded answers the same
    // without decoding every value.
    bool Matches(const std::string& value) const
    {
        if (fEncoding == kPlatformText) return fPlatformExact && EqualPlatformText(value, fPlatform, fCaseSensitive);
        if (fEncoding == kUTF8Text) return EqualPlatformText(value, fUTF8, fCaseSensitive);
        return false;  // data of another encoding is never found
    }

    // The key under which a hit's value counts as already listed: the value itself, or folded as the
    // comparison folds it.
    std::u16string Key(const PMString& value) const { return fCaseSensitive ? value.GetUTF16() : LowerCase(value); }

private:
    int16_t fEncoding;
    bool fCaseSensitive;
    std::string fPlatform;
    bool fPlatformExact = true;
    std::string fUTF8;
};

PMString ValueAsString(const std::string& value, int16_t encoding)
{
    PMString text;
    if (encoding == kUTF8Text) text.SetCString(value);
    else text.SetPlatformString(value);
    text.SetTranslatable(false);
    return text;
}

template <typename T>
void Put(T* out, T value)
{
    if (out) *out = value;
}

// A number (a run position plus one) through the run's record list, in the step's direction. The smallest int32
// has no position before it and names no listed record: it stays.
void TranslateNumber(int32_t* number, int32_t step, int16_t exact)
{
    if (!number || *number == std::numeric_limits<int32_t>::min()) return;
    StepRecordThroughFilter(number, step, exact);
}

}  // namespace
}  // namespace SearchLocal

int16_t SearchDataRecords(const RecordSearchQuery& query, RecordSearchHits* hits)
{
    const SearchLocal::ScriptedSearch scripted;
    if (SearchLocal::IsEmptyName(query.searchLink)) return kSearchNoLinkName;
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0 || !definition)
        return kSearchNoDefinition;
    ExtractionRecord* searchLink = nullptr;
    if (FindExtractionRecord(definition, query.searchLink, &searchLink, 0) != 0 || !searchLink)
        return kSearchLinkNotFound;
    const bool collect = !SearchLocal::IsEmptyName(query.resultLink);
    ExtractionRecord* resultLink = nullptr;
    if (collect && (FindExtractionRecord(definition, query.resultLink, &resultLink, 0) != 0 || !resultLink))
        return kSearchResultLinkNotFound;

    DataSourceSession* session = nullptr;
    AcquireResult acquired = AcquireResult::kReady;
    const int16_t opened =
        AcquireDataSource({.definition = definition, .ask = true, .session = &session, .resultCode = &acquired}, 0);
    if (opened != 0 || !session) return kSearchNoDataSource;
    // The definition may be stored anew from the session: its links are found again in what comes back.
    if (UpdateRecordDefinitionFromDataSource(&definition, session, 0) != 0 || !definition)
        return kSearchDefinitionNotUpdated;
    if (FindExtractionRecord(definition, query.searchLink, &searchLink, 0) != 0 || !searchLink)
        return kSearchDefinitionNotUpdated;
    if (collect && (FindExtractionRecord(definition, query.resultLink, &resultLink, 0) != 0 || !resultLink))
        return kSearchDefinitionNotUpdated;
    int32_t count = 0;
    if (GetRecordCount(session, true, &count, 0) != 0) return kSearchNoRecordCount;
    if (definition->importTransTableOn && LoadSecondTranslationTable(definition->importTransTable) != 0)
        return kSearchTranslationTableFailed;
    int16_t encoding = -1;
    if (GetDataEncoding(definition, session, &encoding) != 0) encoding = -1;

    const SearchLocal::ValueMatcher matcher(query.searchText, encoding, query.caseSensitive);
    std::unordered_set<std::u16string> listed;
    if (hits && query.distinct)
        for (const RecordSearchHit& hit : *hits) listed.insert(matcher.Key(hit.value));

    const bool everyRecord = query.searchText.IsEmpty();
    std::string value;
    FieldValueBuffer buffer;
    for (int32_t record = query.headerRecord ? 1 : 0; record < count; ++record) {
        if (!everyRecord) {
            if (SearchLocal::ReadLinkValue(session, definition, searchLink, record, buffer, value) != 0)
                return kSearchValueUnreadable;
            if (!matcher.Matches(value)) continue;
        }
        if (!collect) continue;
        if (SearchLocal::ReadLinkValue(session, definition, resultLink, record, buffer, value) != 0)
            return kSearchResultUnreadable;
        if (!hits) continue;
        PMString found = SearchLocal::ValueAsString(value, encoding);
        if (query.distinct && !listed.insert(matcher.Key(found)).second) continue;
        hits->push_back({std::move(found), query.headerRecord ? record : record + 1});
    }
    return 0;
}

int16_t SearchRecordsRequest(const MergeModuleRequest& request)
{
    // 1258 and 1254 lay out their arguments alike.
    const auto args = request.Decode<SearchDataRecordsRequest>();
    RecordSearchQuery query;
    query.searchLink = args.searchLink;
    if (args.searchText) query.searchText = *args.searchText;
    query.resultLink = args.resultLink;
    const auto flag = [](const uint8_t* value) { return value && *value != 0; };
    query.caseSensitive = flag(args.caseSensitive);
    query.headerRecord = flag(args.headerRecord);
    query.distinct = flag(args.distinct);
    return SearchDataRecords(query, args.hits);
}

int16_t TranslateRecordPositions(const MergeModuleRequest& request)
{
    const auto args = request.Decode<TranslateRecordRangeRequest>();
    const int16_t exact = args.exact ? *args.exact : 0;
    SearchLocal::TranslateNumber(args.firstRecord, 1, exact);
    SearchLocal::TranslateNumber(args.lastRecord, -1, exact);
    const RunRecordRange& range = GetRunRecordRange();
    SearchLocal::Put(args.runFirst, range.first);
    SearchLocal::Put(args.runLast, range.last);
    const MergePrefsRecord& prefs = GetMergePrefs();
    SearchLocal::Put(args.mergeMethod, prefs.mergeMethod.Get());
    SearchLocal::Put(args.labelSort, prefs.labelSortFlag.Get());
    return 0;
}
