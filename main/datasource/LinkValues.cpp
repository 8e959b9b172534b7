/*
 * Answers questions about the data source of a record definition, mostly the current one: its name
 * and path, picture search settings, record counts and text encoding. The name and path functions
 * only check the source's status, while the two that count the current source's records first
 * acquire a session. GetDataSourceName is the base of the name variants: the length-prefixed form
 * converts its result, and the base-name form shortens that in place. Functions with a status
 * parameter return a non-zero one before touching their outputs, so calls can be chained.
 */
#include "main/datasource/LinkValues.h"

#include <cstring>
#include <string>

#include "host/base/StringTables.h"
#include "main/datasource/DataFileSelection.h"
#include "main/datasource/DataSourceChoice.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"
#include "common/foundation/NumberUtils.h"
#include "common/foundation/PStringUtils.h"

// Both strings are cleared before the first lookup, so each early return leaves them empty. Only
// file mode fills fullPath, and GetDataFilePathOrNone relies on that to tell a file from an ODBC
// or HTTP source.
void GetDataSourceName(PMString& name, PMString* fullPath)
{
    name.Clear();
    if (fullPath) fullPath->Clear();
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0 || !definition) return;
    bool present = false;
    bool current = false;
    char path[kRecordDefinitionPathSize] = {};
    DataSourceLogin odbc{};
    DataSourceLogin http{};
    if (CheckDataSourceStatus(definition, &present, &current, path, &odbc, &http, 0) != 0 || !present) return;
    switch (ResolveDataAccessMode(definition->dataAccessMode)) {
    case DataAccessMode::kODBC:
        MakePMStringFromPString(name, odbc.source, false);
        break;
    case DataAccessMode::kHTTP:
        MakePMStringFromPString(name, http.source, false);
        break;
    default: {
        // The name is what follows the last slash: "/data/list.csv" has it at index 5 and gives
        // "list.csv". A path without a slash is used whole.
        const std::string full(path);
        const size_t slash = full.rfind('/');
        name.SetCString(slash == std::string::npos ? full : full.substr(slash + 1));
        name.SetTranslatable(false);
        if (fullPath) {
            fullPath->SetCString(full);
            fullPath->SetTranslatable(false);
        }
        break;
    }
    }
}

int16_t GetDataSourcePaths(const RecordDefinition* definition, char** dataFilePath, uint8_t* odbcSource,
                           uint8_t* httpSource, bool* indexCurrent, int16_t status)
{
    if (status != 0) return status;
    if (!definition || !dataFilePath) return 0;
    bool present = false;
    bool current = false;
    char path[kRecordDefinitionPathSize] = {};
    DataSourceLogin odbc{};
    DataSourceLogin http{};
    status = CheckDataSourceStatus(definition, &present, &current, path, &odbc, &http, status);
    if (status != 0) return status;
    // The block's size includes the terminating zero, so an absent source gives a one-byte block
    // holding an empty text. When the allocation fails the pointer is null and the call still
    // answers 0, so the pointer needs its own test.
    const std::string text = present ? std::string(path) : std::string();
    *dataFilePath = MemNewPtrClear(static_cast<uint32_t>(text.size() + 1));
    if (*dataFilePath) std::memcpy(*dataFilePath, text.c_str(), text.size() + 1);
    if (odbcSource) CopyPString(odbcSource, odbc.source);
    if (httpSource) CopyPString(httpSource, http.source);
    if (indexCurrent) *indexCurrent = current;
    return 0;
}

int16_t GetPictureSearchSettings(const RecordDefinition* definition, char** searchPath, uint8_t* subfolders,
                                 uint8_t* enabled, int16_t status)
{
    if (status != 0) return status;
    if (!definition) return 0;
    if (searchPath) {
        // The scan stops one byte short of the field's size, so a field without a terminator is
        // not read past its end; the cleared block of n + 1 bytes supplies the final zero.
        const size_t n = strnlen(definition->searchPath, sizeof definition->searchPath - 1);
        *searchPath = MemNewPtrClear(static_cast<uint32_t>(n + 1));
        if (*searchPath) std::memcpy(*searchPath, definition->searchPath, n);
    }
    if (subfolders) *subfolders = definition->subDirs;
    if (enabled) *enabled = definition->pictureSearchOn;
    return 0;
}

void GetDataSourceNamePString(uint8_t* name)
{
    if (!name) return;
    PMString text;
    GetDataSourceName(text, nullptr);
    PMStringToPStringMax(text, name, kPStringMaxLength);
}

// Cuts the name by lowering its length byte; the extension's bytes stay in the buffer behind it.
// "list.csv" has length 8 and its dot at position 5, so the length becomes 4. The scan stops
// before position 1, so a name such as ".csv" stays whole.
void GetDataSourceBaseName(uint8_t* name)
{
    if (!name) return;
    GetDataSourceNamePString(name);
    for (int i = name[0]; i > 1; --i) {
        if (name[i] == '.') {
            name[0] = static_cast<uint8_t>(i - 1);
            break;
        }
    }
}

PMString& GetDataFilePathOrNone(PMString& path)
{
    PMString name;
    GetDataSourceName(name, &path);
    if (path.IsEmpty()) path = TranslateKey(kDataSourceNoneKey);
    return path;
}

int16_t GetRunRecordCounts(DataSourceSession* session, int32_t skipCount, int32_t* toRun, int32_t* available,
                           int16_t status)
{
    if (status != 0) return status;
    if (!toRun || !available) return 0;
    int32_t count = 0;
    status = GetRecordCount(session, true, &count, status);
    if (status != 0) return status;
    *available = count - skipCount;
    // With 120 records and a skip count of 20 there are 100 available; a record list of 3 entries
    // makes toRun 3, an empty list makes it 100.
    const RecordList& list = GetRunRecordRange().list;
    *toRun = list.empty() ? *available : static_cast<int32_t>(list.size());
    return 0;
}

int16_t CountCurrentDataRecords(int16_t accessMode, int32_t* count, AcquireResult* acquireResult, int16_t option)
{
    if (!count) return 0;
    *count = 0;
    AcquireResult localResult = AcquireResult::kReady;
    if (!acquireResult) acquireResult = &localResult;
    *acquireResult = AcquireResult::kReady;
    RecordDefinition* definition = nullptr;
    int16_t status = FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0);
    if (status != 0 || !definition) return status;
    DataSourceSession* session = nullptr;
    status = AcquireDataSource({.definition = definition, .noPrompt = accessMode == 0, .ask = accessMode != 0,
                                .chooseAnew = option == 1, .session = &session, .resultCode = acquireResult}, status);
    if (status != 0 || !session) return status;
    // The definition is brought up to date from the opened source before the records are counted,
    // and the resulting status is handed to GetRecordCount instead of being tested here.
    status = UpdateRecordDefinitionFromDataSource(&definition, session, status);
    return GetRecordCount(session, true, count, status);
}

PMString& GetRecordCountText(PMString& text, int16_t labelFlag)
{
    text.Clear();
    text.SetTranslatable(false);
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0 || !definition) return text;
    DataSourceSession* session = nullptr;
    AcquireResult result = AcquireResult::kReady;
    int16_t status = AcquireDataSource({.definition = definition, .noPrompt = true, .session = &session,
                                        .resultCode = &result}, 0);
    int32_t count = 0;
    status = GetRecordCount(session, true, &count, status);
    if (status != 0 || !session) return text;
    // With field names in the first record, a count of 1 becomes 0 and the text stays empty; 12346
    // becomes 12345 and is shown as "12,345".
    if (GetMergePrefs().firstRecordHoldsFieldNames) --count;
    if (count <= 0) return text;
    PMString number;
    FormatNumberWithSeparators(number, count, u',');
    if (!labelFlag) {
        text = number;
        text.SetTranslatable(false);
        return text;
    }
    text = TranslateKey(kRecordCountLabelKey);
    ReplaceAllInPMString(text, PMString("^1"), number);
    text.SetTranslatable(false);
    return text;
}

int16_t GetDataEncoding(const RecordDefinition* definition, const DataSourceSession* session, int16_t* encoding)
{
    int16_t local = 0;
    if (!encoding) encoding = &local;
    *encoding = 0;
    if (!definition) return kDataEncodingStatusMissing;
    const DataAccessMode mode = ResolveDataAccessMode(definition->dataAccessMode);
    if (mode == DataAccessMode::kODBC || mode == DataAccessMode::kHTTP) {
        // The definition's data type; "detect" (2) is read as UTF-8.
        *encoding = definition->dataType == DataType::kDetect ? 1 : DataTypeNumber(definition->dataType);
        return 0;
    }
    if (!session || !session->index) return kDataEncodingStatusMissing;
    *encoding = DataKindNumber(session->index->header.dataKind);
    return 0;
}
