#include "main/plugin/DataRequests.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "common/foundation/PStringUtils.h"
#include "host/base/PMString.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataFileSelection.h"
#include "main/datasource/DataSourceChoice.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/LinkValues.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/datasource/RecordLookup.h"
#include "main/datasource/TranslationTables.h"
#include "main/dialogs/FrontDocumentDefinition.h"
#include "main/document/DocumentDefinitionUpkeep.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/DocumentSlug.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/LinkedFileResolution.h"
#include "main/document/PictureResolution.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/RequestMode.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/JobStatus.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/PageSetTables.h"
#include "main/jobs/ScriptFolders.h"
#include "main/merge/LinkValueLookup.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/plugin/PluginStatus.h"

// The library's sources are compiled several to a unit: the helpers live in a namespace of their own.
namespace DataRequestsFile {

using Request = MergeModuleRequest;

// The message whose text names the definition a document keeps when the preferences always use it.
constexpr int32_t kDocumentDefinitionNameMessage = 18;
// The largest value treated as an asset reference.
constexpr int32_t kAssetReferenceLimit = 1024;

template <typename T>
void Put(T* out, T value)
{
    if (out) *out = value;
}

// Copies a length-prefixed text into a field of capacity characters (plus its length byte); false, with the
// field emptied, when the text does not fit: a cut name or key would name something else.
bool CopyIntoField(uint8_t* field, size_t capacity, const uint8_t* text)
{
    field[0] = 0;
    if (!text) return true;
    if (text[0] > capacity) return false;
    std::memcpy(field, text, static_cast<size_t>(text[0]) + 1);
    return true;
}

// The request frame's scripted-run flag (ScriptedRunFlag).
void SetScriptedRun(bool on) { GetRequestModeState().requestInProgress = on; }

// ---- Setting the data file

// The acquisition's answer when it opened no session.
int16_t NoSessionStatus(int16_t status, AcquireResult result)
{
    if (status == kChoiceStatusScriptFileMissing) return kRequestDataFileMissing;
    switch (result) {
        case AcquireResult::kUTF16Declined: return kDataFileUTF16Declined;
        case AcquireResult::kEncodingDeclined: return kDataFileEncodingDeclined;
        default: return kDataSourceNotOpened;
    }
}

// The answer of an acquisition that opened the session after a question about the file's encoding.
int16_t OpenedStatus(AcquireResult result)
{
    switch (result) {
        case AcquireResult::kUTF16Accepted: return kDataFileUTF16Taken;
        case AcquireResult::kEncodingAccepted: return kDataFileEncodingTaken;
        default: return 0;
    }
}

// The record count that follows a data file set, and the data source's access mode.
struct DataFileCount {
    int32_t count = 0;
    int16_t accessMode = 0;
};

DataFileCount CountAfterDataFileSet()
{
    DataFileCount counted;
    (void)CountCurrentDataRecords(0, &counted.count, nullptr, 0);
    if (const RecordDefinition* definition = FindCurrentRecordDefinition())
        counted.accessMode = static_cast<int16_t>(ResolveDataAccessMode(definition->dataAccessMode));
    return counted;
}

// ---- Assigning a definition

// The definition the document keeps, installed and made current (step 2 of the assignment).
int16_t InstallKeptDefinition(const UIDRef& document, int16_t* changed)
{
    if (!document.IsValid()) return kNoDocumentForDefinition;
    const int16_t always = 1;
    PMString keptName;
    const int16_t installed = InstallDocumentRecordDefinition(document, UIDRef(), &always, keptName);
    if (installed != 0 || keptName.IsEmpty()) return kDocumentKeepsNoDefinition;
    // The document's settings name the definition it keeps; with the preference to always use the document's
    // own definition the plug-in's settings name the default definition it was installed as.
    uint8_t name[256] = {};
    PMStringToPStringMax(keptName, name, kPStringMaxLength);
    uint8_t* slug = GetEngineGlobals().frontDocumentSettings;
    SetSlugDefinitionName(slug, name);
    (void)AccessDocumentSlug(document, kAccessWrite, slug, GetMergePrefsState().productMode);
    if (GetMergePrefsState().record.useDocumentDefinition != 0) {
        uint8_t defaultName[256] = {};
        GetMessageString(defaultName, kDocumentDefinitionNameMessage);
        SetSlugDefinitionName(slug, defaultName);
    }
    if (changed) *changed |= 1;
    return 0;
}

// ---- Link data

// The data source of the definition, opened without a question (an open one is found again).
int16_t AcquireCurrentSession(RecordDefinition* definition, DataSourceSession** session)
{
    *session = nullptr;
    if (!definition) return kNoCurrentRecordDefinition;
    AcquireResult result = AcquireResult::kReady;
    const int16_t status =
        AcquireDataSource({.definition = definition, .noPrompt = true, .session = session, .resultCode = &result}, 0);
    if (status != 0) return status;
    return *session ? 0 : kDataSourceNotOpened;
}

int16_t MapLookupCode(int16_t code)
{
    switch (code) {
        case kLinkValueFound: return 0;
        case kLinkValueNoData: return 0;
        case kLinkValueBadTag: return kLinkDataBadTag;
        case kLinkValueNoMatch: return kRecordNotInData;
        case kFieldValueNoText: return kLinkDataNoText;
        default: return code;
    }
}

// The value as UTF-8 text.
std::string ValueAsUTF8(Ptr data, int32_t length, bool utf8)
{
    const std::string_view raw(data, static_cast<size_t>(length));
    if (utf8) return std::string(raw);
    PMString text;
    text.SetPlatformString(raw);
    return text.GetUTF8String();
}

// Resolves the value as an asset reference; a file found becomes the answer's path.
int16_t ResolveAsset(const RecordDefinition* definition, const LinkDataTextRequest& lookup, bool utf8,
                     LinkDataTextAnswer& answer)
{
    LinkedFileSearch search;
    GetLinkedFileSearch(definition, lookup.document, search);
    // Resolved as the merge resolves it (a URL downloaded beside the document), without entering the run's list.
    PictureReference request;
    request.database = lookup.document.GetDataBase();
    request.reference = ValueAsUTF8(answer.data, answer.length, utf8);
    request.search = &search;
    PictureAnswer found;
    const int16_t status = ResolvePictureFilePath(request, found, 0);
    if (status != 0 || !found.found || found.path.empty()) return status;
    Ptr path = MemNewPtrClear(static_cast<uint32_t>(found.path.size() + 1));
    if (!path) return kLookupStatusNoMemory;
    std::memcpy(path, found.path.data(), found.path.size());
    answer.path = path;
    answer.pathLength = static_cast<int32_t>(found.path.size());
    return 0;
}

// Fills the outputs of a link-data request: the data (freed when there is no place for it), its length and the
// resolved path (freed likewise).
void HandOut(const LinkDataTextAnswer& answer, Ptr* dataOut, int32_t* lengthOut, char** pathOut)
{
    if (dataOut)
        *dataOut = answer.data;
    else if (answer.data)
        MemDisposePtr(answer.data);
    Put(lengthOut, dataOut ? answer.length : 0);
    if (pathOut)
        *pathOut = answer.path;
    else if (answer.path)
        MemDisposePtr(answer.path);
}

// ---- Setting the data file

int16_t SetDataFile(const MergeModuleRequest& request, const char* path, size_t slotSize)
{
    SetScriptedRun(true);
    const size_t limit = std::min(slotSize, kRequestDataFilePathSize);
    const size_t length = path ? strnlen(path, limit) : 0;
    if (length == 0 || length == limit) return kDataFilePathRefused;
    GetDataSourceChoiceState().scriptDataFilePath.assign(path, length);

    RecordDefinition* definition = FindCurrentRecordDefinition();
    if (!definition) return kNoCurrentRecordDefinition;
    // A data-file definition opens its source anew, which takes the path just kept; the other access modes
    // open their source as it stands.
    const bool dataFile = ResolveDataAccessMode(definition->dataAccessMode) == DataAccessMode::kDataFile;
    DataSourceSession* session = nullptr;
    AcquireResult result = AcquireResult::kReady;
    const int16_t acquired = AcquireDataSource(
        {.definition = definition, .noPrompt = !dataFile, .chooseAnew = dataFile, .session = &session,
         .resultCode = &result},
        0);
    if (!session) return NoSessionStatus(acquired, result);
    request.KeepStatus(UpdateRecordDefinitionFromDataSource(&definition, session, request.Status()));
    return OpenedStatus(result);
}

int16_t SetFileFromReply(const MergeModuleRequest& request)
{
    // A driver's request: the scripted-run flag is as it was once the request is done.
    const bool wasScripted = RequestInProgress();
    auto answer = DecodeLumenfieldReply<DataFileInReplyAnswer>(request.Reply());
    const int16_t status =
        ::SetDataFileForRequest(request, reinterpret_cast<const char*>(answer.path.data()), answer.path.size());
    if (status == 0) {
        const DataFileCount counted = CountAfterDataFileSet();
        answer.recordCount = counted.count;
        answer.headerFlag = static_cast<int16_t>(GetMergeRunState().range.SkipCount != 0);
        answer.sourceMode = counted.accessMode;
        EncodeLumenfieldReply(answer, request.Reply());
    }
    SetScriptedRun(wasScripted);
    return status;
}

int16_t SetFileFromArgument(const MergeModuleRequest& request)
{
    // 1209 and 559 lay out their arguments alike.
    const auto args = request.Decode<SetDataFileForRequestRequest>();
    const int16_t status = ::SetDataFileForRequest(request, args.path, kRequestDataFilePathSize);
    if (status == 0) Put(args.recordCount, CountAfterDataFileSet().count);
    return status;
}

// ---- Assigning a definition

int16_t AssignDefinition(const MergeModuleRequest& request, const UIDRef& given, const uint8_t* name,
                         int16_t* changed)
{
    const UIDRef document = given.IsValid() ? given : GetFrontDocumentRef();
    if (name && name[0] != 0) {
        RecordDefinition* named = nullptr;
        if (FindRecordDefinition(name, &named, 0) != 0 || !named) return kNoCurrentRecordDefinition;
        const int16_t made = SetCurrentRecordDefinition(name);
        if (made != 0 && made != static_cast<int16_t>(kRulesCompanionAbsent)) request.KeepStatus(made);
        if (document.IsValid() && WriteCurrentDefinitionNameIntoSlug(document) != 1)
            ShowErrorAlertByKey(kSavingSlugErrorKey);
        if (changed) *changed |= 1;
    } else {
        const int16_t installed = InstallKeptDefinition(document, changed);
        if (installed != 0) return installed;
    }
    const RecordDefinition* current = FindCurrentRecordDefinition();
    if (!current) return kNoCurrentRecordDefinition;
    if (current->importTransTableOn && LoadSecondTranslationTable(current->importTransTable) != 0)
        return kDefinitionTranslationTableFailed;
    return 0;
}

int16_t AssignFromRequest(const MergeModuleRequest& request)
{
    // 1207 and 558 lay out their arguments alike.
    const auto args = request.Decode<AssignDocumentRecordDefinitionRequest>();
    const uint8_t* name = args.name;
    const int16_t status = AssignDefinition(request, args.document ? *args.document : UIDRef(), name,
                                            &GetDocumentDefinitionState().recordDefinitionsChanged);
    // Asked for, the definition then finds its records' line ends in the data file itself (and is kept so with
    // the front document).
    const uint8_t* reload = args.reload;
    if (status != 0 || !reload || *reload != 1) return status;
    return SetRecordDelimiterMode(name, RecordDelimiter::kDetect);
}

// ---- Link data

int16_t FetchLinkDataText(const LinkDataTextRequest& lookup, LinkDataTextAnswer& answer)
{
    answer = LinkDataTextAnswer();
    RecordDefinition* definition = FindCurrentRecordDefinition();
    if (!definition) return kNoCurrentRecordDefinition;
    VariableLinkInfo info;
    info.status = 0;
    ExtractionRecord* link = nullptr;
    if (!CopyIntoField(info.linkName, kLinkNameCapacity, lookup.linkName) || info.linkName[0] == 0 ||
        FindExtractionRecord(definition, info.linkName, &link, 0) != 0 || !link)
        return kLinkNotInDefinition;
    (void)CopyIntoField(info.ruleName, kLinkNameCapacity, lookup.secondName);
    const bool byRecord = lookup.recordNumber > 0;
    if (byRecord) {
        CStringToPString(info.key, std::to_string(lookup.recordNumber - 1).c_str());
    } else {
        // No record has a key longer than a key holds, nor a criteria name longer than a name.
        if (!CopyIntoField(info.key, kLinkKeyCapacity, lookup.searchKey)) return kRecordNotInData;
        if (!CopyIntoField(info.searchCriteria, kLinkNameCapacity, lookup.criteriaName)) return kLinkDataBadTag;
    }
    if (definition->importTransTableOn && LoadSecondTranslationTable(definition->importTransTable) != 0)
        return kLinkDataTranslationTableFailed;

    Ptr data = nullptr;
    int32_t length = 0;
    int16_t code = kLinkValueFound;
    int16_t encoding = 0;
    // A build that runs answers for its records first: one outside its range has no data.
    int16_t slotCode = 0;
    int16_t status =
        byRecord ? MergeRecordSlotUse(GetMergeRunContext(), -1, lookup.recordNumber - 1, &data, &length, &slotCode, 0)
                 : 0;
    if (status == 0 && slotCode == kBeyondRangeRecord) {
        code = kLinkValueNoMatch;
    } else if (status == 0) {
        if (data) MemDisposePtr(data);
        data = nullptr;
        length = 0;
        DataSourceSession* session = lookup.session;
        if (!session) status = AcquireCurrentSession(definition, &session);
        if (status == 0) {
            (void)GetDataEncoding(definition, session, &encoding);
            LinkDataLookup fetch;
            fetch.utf8 = encoding;
            fetch.recordIndex = byRecord ? lookup.recordNumber - 1 : -1;
            fetch.link = link;
            if (lookup.page.IsValid()) fetch.item = lookup.page;
            status = GetLinkDataForRecord(definition, session, &info, fetch, &data, &length, &code, 0);
        }
    }
    if (status == 0) status = MapLookupCode(code);
    if (status != 0 || code == kLinkValueNoData || length <= 0) {
        if (data) MemDisposePtr(data);
        return status;
    }
    answer.data = data;
    answer.length = length;
    if (lookup.resolveAsset && length < kAssetReferenceLimit) return ResolveAsset(definition, lookup, encoding == 1, answer);
    return 0;
}

int16_t LinkDataOfRunRecord(const MergeModuleRequest& request)
{
    // 1208 and 1238 lay out their arguments alike.
    const auto args = request.Decode<GetLinkDataRequest>();
    Put<Ptr>(args.data, nullptr);
    Put(args.length, 0);
    Put<char*>(args.assetPath, nullptr);
    const int32_t* record = args.recordNumber;
    const uint8_t* linkName = args.linkName;
    if (!record || !linkName) return kLinkDataArgumentMissing;

    SetScriptedRun(true);
    if (!FindCurrentRecordDefinition()) {
        SetScriptedRun(false);
        return kNoCurrentRecordDefinition;
    }
    // The data source opened for the count is the one the lookup reads.
    DataSourceSession* session = nullptr;
    int32_t count = 0;
    if (AcquireCurrentSession(FindCurrentRecordDefinition(), &session) != 0 || GetRecordCount(session, true, &count, 0) != 0)
        count = 0;
    if (*record < 1 || count < *record) {
        SetScriptedRun(false);
        return kRecordNotInData;
    }
    UIDRef currentPage;
    GetCurrentPageRefs(CurrentRunContext(), nullptr, &currentPage);
    LinkDataTextRequest lookup;
    lookup.linkName = linkName;
    lookup.secondName = args.secondName;
    lookup.recordNumber = *record;
    lookup.session = session;
    if (currentPage.IsValid()) lookup.page = currentPage;
    lookup.resolveAsset = args.formatFlag && *args.formatFlag != 0;
    lookup.document = args.document ? *args.document : UIDRef();
    LinkDataTextAnswer answer;
    const int16_t status = ::GetLinkDataText(lookup, answer);
    HandOut(answer, args.data, args.length, args.assetPath);
    SetScriptedRun(false);
    return status;
}

int16_t LinkDataByKey(const MergeModuleRequest& request)
{
    const auto args = request.Decode<LookUpPricingLinkDataRequest>();
    Put<Ptr>(args.data, nullptr);
    Put(args.length, 0);
    Put<char*>(args.assetPath, nullptr);
    if (!args.searchKey || !args.linkName) return kLinkDataArgumentMissing;

    SetScriptedRun(true);
    LinkDataTextRequest lookup;
    lookup.linkName = args.linkName;
    lookup.searchKey = args.searchKey;
    lookup.criteriaName = args.criteriaName;
    lookup.secondName = args.secondName;
    lookup.resolveAsset = args.formatFlag && *args.formatFlag != 0;
    lookup.document = args.document ? *args.document : UIDRef();
    LinkDataTextAnswer answer;
    const int16_t status = ::GetLinkDataText(lookup, answer);
    HandOut(answer, args.data, args.length, args.assetPath);
    SetScriptedRun(false);
    return status;
}

}  // namespace DataRequestsFile

int16_t SetDataFileForRequest(const MergeModuleRequest& request, const char* path, size_t slotSize)
{
    return DataRequestsFile::SetDataFile(request, path, slotSize);
}

int16_t AssignDocumentRecordDefinition(const MergeModuleRequest& request, const UIDRef& document, const uint8_t* name,
                                       int16_t* changed)
{
    return DataRequestsFile::AssignDefinition(request, document, name, changed);
}

int16_t GetLinkDataText(const LinkDataTextRequest& lookup, LinkDataTextAnswer& answer)
{
    return DataRequestsFile::FetchLinkDataText(lookup, answer);
}

int16_t SetDataFileFromReply(const MergeModuleRequest& request) { return DataRequestsFile::SetFileFromReply(request); }
int16_t SetDataFileFromArgument(const MergeModuleRequest& request)
{
    return DataRequestsFile::SetFileFromArgument(request);
}
int16_t AssignDefinitionToDocument(const MergeModuleRequest& request)
{
    return DataRequestsFile::AssignFromRequest(request);
}
int16_t ReportLinkDataOfRunRecord(const MergeModuleRequest& request)
{
    return DataRequestsFile::LinkDataOfRunRecord(request);
}
int16_t ReportLinkDataByKey(const MergeModuleRequest& request) { return DataRequestsFile::LinkDataByKey(request); }
