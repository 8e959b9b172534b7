#include "main/plugin/InformationRequests.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/foundation/PStringUtils.h"
#include "common/pageitems/PageItemQueries.h"
#include "host/base/PMRect.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/UIDRef.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextOnPathUtils.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/LinkValues.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "main/datasource/TranslationTables.h"
#include "main/document/FrameStoryOps.h"
#include "main/document/PageInfo.h"
#include "main/document/StoryText.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/JobStatus.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/LinkValueLookup.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/plugin/PluginStatus.h"

namespace {

using Request = MergeModuleRequest;

// The answer of a lookup that found nothing (or found no data).
constexpr int16_t kNotFound = 1;
// The buffers of length-prefixed texts that requests pass.
constexpr size_t kTextBufferSize = 256;

// ---- Outs

template <typename T>
void Put(T* out, T value)
{
    if (out) *out = value;
}

// A length-prefixed text into a 256-byte buffer (cut to fit should the text claim more).
void PutText(uint8_t* out, const uint8_t* text, size_t textSize = kTextBufferSize)
{
    if (!out) return;
    const size_t length = text ? std::min<size_t>({text[0], textSize - 1, kTextBufferSize - 1}) : 0;
    out[0] = static_cast<uint8_t>(length);
    if (length > 0) std::memcpy(out + 1, text + 1, length);
}

void PutText(uint8_t* out, const char* text)
{
    if (!out) return;
    const size_t length = std::min<size_t>(std::strlen(text), kTextBufferSize - 1);
    out[0] = static_cast<uint8_t>(length);
    std::memcpy(out + 1, text, length);
}

// A new zero-terminated block of the shared memory service holding the bytes. -108 when it cannot be made.
int16_t NewTextBlock(const void* bytes, size_t count, char** out)
{
    if (!out) return 0;
    *out = MemNewPtrClear(static_cast<uint32_t>(count + 1));
    if (!*out) return MemoryErrorOutOfMemory;
    if (count > 0) std::memcpy(*out, bytes, count);
    return 0;
}

// A length-prefixed text of a field of `size` bytes as a block; empty when its switch is off.
int16_t NewFlaggedTextBlock(uint8_t on, const uint8_t* text, size_t size, char** out)
{
    const size_t length = on ? std::min<size_t>(text[0], size - 1) : 0;
    return NewTextBlock(text + 1, length, out);
}

// The text as a new heap C string (UTF-8); null when it cannot be made.
char* NewHeapText(const PMString& text)
{
    const std::string utf8 = text.GetUTF8String();
    char* copy = static_cast<char*>(std::malloc(utf8.size() + 1));
    if (copy) std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
    return copy;
}

// A name argument: null or empty is no name.
bool IsNamed(const uint8_t* name) { return name && name[0] != 0; }

// ---- 593, 599

// The field delimiter of the definition as a text: the character of its file type, or fDelimiter.
void PutDelimiterText(uint8_t* out, const RecordDefinition& definition)
{
    switch (definition.fileType) {
    case FileType::kTab: PutText(out, "\t"); return;
    case FileType::kComma: PutText(out, ","); return;
    case FileType::kSpace: PutText(out, " "); return;
    case FileType::kSemicolon: PutText(out, ";"); return;
    case FileType::kCaret: PutText(out, "^"); return;
    case FileType::kCustom: PutText(out, definition.fDelimiter, sizeof definition.fDelimiter); return;
    }
    PutText(out, "\t");  // another number reads as a tab
}

// The full path of a translation table as a block: empty when its switch is off or the file is not there.
int16_t NewTranslationTablePathBlock(uint8_t on, const uint8_t* name, char** out, int16_t status)
{
    if (status != 0 || !out) return status;
    if (!on) return NewTextBlock(nullptr, 0, out);
    return GetTranslationTableFilePath(name, out, status);
}

// The data source of the definition: the data file path block, the ODBC and HTTP sources.
int16_t CopyDataSourcePaths(const Request& request, const RecordDefinition& definition, int16_t status)
{
    char** pathOut = request.P<char*>(13);
    uint8_t* odbc = request.P<uint8_t>(14);
    uint8_t* http = request.P<uint8_t>(22);
    if (status != 0 || (!pathOut && !odbc && !http)) return status;
    char* path = nullptr;
    status = GetDataSourcePaths(&definition, &path, odbc, http, nullptr, status);
    if (status == 0 && !path) status = MemoryErrorOutOfMemory;
    if (pathOut) {
        *pathOut = path;
    } else if (path) {
        MemDisposePtr(path);
    }
    return status;
}

}  // namespace

int16_t GetDDFInfo(const Request& request)
{
    for (const uint32_t k : {3u, 5u, 8u, 9u, 14u, 22u})
        PutText(request.P<uint8_t>(k), static_cast<const uint8_t*>(nullptr));
    for (const uint32_t k : {2u, 10u, 21u}) Put(request.P<int32_t>(k), 0);
    for (const uint32_t k : {4u, 7u}) Put(request.P<int16_t>(k), int16_t{0});
    for (const uint32_t k : {6u, 19u, 20u}) Put(request.P<uint8_t>(k), uint8_t{0});
    for (const uint32_t k : {11u, 12u, 13u, 15u, 16u, 17u, 18u, 23u, 24u, 25u})
        Put(request.P<char*>(k), static_cast<char*>(nullptr));

    const uint8_t* name = request.P<const uint8_t>(1);
    const int32_t* index = request.P<const int32_t>(0);
    RecordDefinition* definition = nullptr;
    if (IsNamed(name)) {
        (void)FindRecordDefinition(name, &definition, 0);
    } else if (index && *index == -1) {
        definition = FindCurrentRecordDefinition();
    } else if (index && *index >= 0) {
        (void)GetRecordDefinitionAt(*index, &definition, 0);
    }
    if (!definition) return kNotFound;

    int32_t at = -1;
    (void)GetRecordDefinitionIndex(definition, &at, 0);
    Put(request.P<int32_t>(2), at);
    PutText(request.P<uint8_t>(3), definition->name, sizeof definition->name);
    Put(request.P<int16_t>(4), DataAccessModeNumber(ResolveDataAccessMode(definition->dataAccessMode)));
    PutText(request.P<uint8_t>(5), definition->keyField, sizeof definition->keyField);
    Put(request.P<uint8_t>(6), definition->useKeyfieldCase);
    Put(request.P<int16_t>(7), FileTypeNumber(definition->fileType));
    PutDelimiterText(request.P<uint8_t>(8), *definition);
    if (definition->textQualifierOn)
        PutText(request.P<uint8_t>(9), definition->textQualifier, sizeof definition->textQualifier);
    Put(request.P<int32_t>(10), int32_t{RecordDelimiterNumber(definition->osType)});
    Put(request.P<uint8_t>(19), definition->subDirs);
    Put(request.P<uint8_t>(20), definition->pictureSearchOn);
    Put(request.P<int32_t>(21), int32_t{DataTypeNumber(definition->dataType)});

    // The copies that make blocks pass their status on: the first failure is reported after the request.
    int16_t status = 0;
    status = NewTranslationTablePathBlock(definition->importTransTableOn, definition->importTransTable,
                                          request.P<char*>(11), status);
    status = NewTranslationTablePathBlock(definition->exportTransTableOn, definition->exportTransTable,
                                          request.P<char*>(12), status);
    status = CopyDataSourcePaths(request, *definition, status);
    const struct {
        uint32_t slot;
        const FlaggedText& text;
    } fragments[] = {{15, definition->sqlPrologue}, {16, definition->sqlEpilogue}, {17, definition->sqlRowCount},
                     {23, definition->reqPrologue}, {24, definition->reqEpilogue}, {25, definition->reqRowCount}};
    for (const auto& fragment : fragments) {
        if (status != 0) break;
        if (char** out = request.P<char*>(fragment.slot))
            status = NewFlaggedTextBlock(fragment.text.on, fragment.text.text, sizeof fragment.text.text, out);
    }
    if (char** out = request.P<char*>(18); out && status == 0) {
        status = GetPictureSearchSettings(definition, out, nullptr, nullptr, status);
        if (status == 0 && !*out) status = MemoryErrorOutOfMemory;
    }
    if (status != 0) {
        request.KeepStatus(status);
        return kNotFound;
    }
    return 0;
}

int16_t GetFieldInfo(const Request& request)
{
    Put(request.P<int32_t>(2), 0);
    PutText(request.P<uint8_t>(3), static_cast<const uint8_t*>(nullptr));
    const RecordDefinition* definition = FindCurrentRecordDefinition();
    if (!definition) return kNotFound;
    const uint8_t* name = request.P<const uint8_t>(1);
    if (IsNamed(name)) {
        int16_t number = -1;
        (void)FindFieldNumberInTable(definition->fieldNames, name, &number, 0);
        if (number < 0) return kFieldNameNotFound;
        Put(request.P<int32_t>(2), int32_t{number});
        PutText(request.P<uint8_t>(3), name);
        return 0;
    }
    const int16_t* number = request.P<const int16_t>(0);
    if (!number) return kFieldNumberNotFound;
    uint8_t fieldName[kNameSlotSize] = {};
    bool pastEnd = false;
    (void)GetFieldNameByNumber(definition->fieldNames, *number, fieldName, &pastEnd, 0);
    if (fieldName[0] == 0) return kFieldNumberNotFound;
    Put(request.P<int32_t>(2), int32_t{*number});
    PutText(request.P<uint8_t>(3), fieldName, sizeof fieldName);
    return 0;
}

int16_t GetSearchCriteriaInfo(const Request& request)
{
    const auto args = request.Decode<GetSearchCriteriaInfoRequest>();
    for (int32_t* out : {args.position, args.count, args.context}) Put(out, 0);
    for (uint8_t* text : {args.foundName, args.prefix, args.suffix})
        PutText(text, static_cast<const uint8_t*>(nullptr));
    for (uint8_t* flag : {args.caseSense, args.prefixOn, args.suffixOn}) Put(flag, uint8_t{0});
    for (const auto& search : args.fieldSearches) {
        Put(search.enable, uint8_t{0});
        PutText(search.fieldName, static_cast<const uint8_t*>(nullptr));
        PutText(search.searchText, static_cast<const uint8_t*>(nullptr));
    }

    const RecordDefinition* definition = FindCurrentRecordDefinition();
    if (!definition) return kNotFound;
    const uint8_t* name = args.name;
    const int32_t* index = args.index;
    SearchCriteria* criteria = nullptr;
    if (IsNamed(name)) {
        int16_t named = 0;
        (void)FindSearchCriteria(definition, name, &criteria, &named, 0);
    } else if (index && *index >= 0) {
        (void)GetSearchCriteriaAt(definition, *index, &criteria, 0);
    } else {
        Put(args.count, CountSearchCriteria(definition));
        return 0;
    }
    if (!criteria) return kNotFound;

    int32_t at = -1;
    (void)GetSearchCriteriaIndex(definition, criteria, &at, 0);
    Put(args.position, at);
    PutText(args.foundName, criteria->name, sizeof criteria->name);
    Put(args.context, int32_t{SearchContextNumber(criteria->context)});
    Put(args.caseSense, criteria->caseSense);
    Put(args.prefixOn, criteria->prefixOn);
    PutText(args.prefix, criteria->prefix, sizeof criteria->prefix);
    Put(args.suffixOn, criteria->suffixOn);
    PutText(args.suffix, criteria->suffix, sizeof criteria->suffix);
    static_assert(static_cast<size_t>(kFieldSearchesPerCriteria) ==
                  std::size(GetSearchCriteriaInfoRequest{}.fieldSearches));
    for (uint32_t i = 0; i < kFieldSearchesPerCriteria; ++i) {
        const FieldSearchEntry& search = criteria->fieldSearches[i];
        Put(args.fieldSearches[i].enable, search.enable);
        PutText(args.fieldSearches[i].fieldName, search.fieldName, sizeof search.fieldName);
        PutText(args.fieldSearches[i].searchText, search.searchText, sizeof search.searchText);
    }
    return 0;
}

int16_t GetRuleSetInfo(const Request& request)
{
    Put(request.P<int32_t>(2), -1);
    PutText(request.P<uint8_t>(3), static_cast<const uint8_t*>(nullptr));
    Put(request.P<int16_t>(4), int16_t{-1});

    const uint8_t* collection = GetCurrentRecordDefinitionName();
    const uint8_t* wanted = request.P<const uint8_t>(1);
    const int32_t* index = request.P<const int32_t>(0);
    uint8_t name[kTextBufferSize] = {};
    int16_t kind = 0;
    int32_t found = -1;
    if (IsNamed(wanted)) {
        // The companion lists its sets by index; the list ends with the first empty name (or a refusal).
        for (int32_t i = 0; i < INT32_MAX; ++i) {
            name[0] = 0;
            const uint16_t answer = GetRuleSetNameAt(collection, name, &kind, i);
            if (i == 0 && answer == kRulesCompanionAbsent) return kRulesCompanionNotAnswering;
            if (answer != 0 || name[0] == 0) return kRuleSetNotFound;
            if (EqualPStringsNoCase(name, wanted) == 0) {
                found = i;
                break;
            }
        }
    } else if (index && *index >= 0) {
        const uint16_t answer = GetRuleSetNameAt(collection, name, &kind, *index);
        if (answer == kRulesCompanionAbsent) return kRulesCompanionNotAnswering;
        if (answer != 0 || name[0] == 0) return kRuleSetNotFound;
        found = *index;
    } else {
        return kNotFound;
    }
    Put(request.P<int32_t>(2), found);
    PutText(request.P<uint8_t>(3), name);
    Put(request.P<int16_t>(4), kind);
    return 0;
}

int16_t JoinNameList(Handle names, PMString& text)
{
    if (!names) return -1;
    const int32_t size = MemGetHandleSize(names);
    const auto* bytes = reinterpret_cast<const uint8_t*>(*names);
    int32_t at = 0;
    while (bytes && at < size) {
        const int32_t length = bytes[at];
        if (at + 1 + length > size) break;
        if (!text.IsEmpty()) text.Append(std::string_view(", "));
        PMString name;
        name.SetPlatformString(
            std::string_view(reinterpret_cast<const char*>(bytes + at + 1), static_cast<size_t>(length)));
        text.Append(name);
        at += 1 + length;
    }
    text.SetTranslatable(false);
    return 0;
}

namespace {

// The names of a link found on an item or in text into the outs from the slot `first` on: link name, key,
// rule name, search criteria, style record, the three notes; then the aux keys as one heap text at `auxSlot`.
void PutLinkNames(const Request& request, uint32_t first, uint32_t auxSlot, const VariableLinkInfo& link)
{
    const uint8_t* texts[] = {link.linkName,  link.key,   link.ruleName, link.searchCriteria,
                              link.styleName, link.note1, link.note2,    link.note3};
    const size_t sizes[] = {sizeof link.linkName,  sizeof link.key,   sizeof link.ruleName, sizeof link.searchCriteria,
                            sizeof link.styleName, sizeof link.note1, sizeof link.note2,    sizeof link.note3};
    for (uint32_t i = 0; i < 8; ++i) PutText(request.P<uint8_t>(first + i), texts[i], sizes[i]);
    if (char** aux = request.P<char*>(auxSlot)) {
        PMString joined;
        (void)JoinNameList(link.auxKeys, joined);
        *aux = NewHeapText(joined);
    }
}

void ClearLinkNames(const Request& request, uint32_t first, uint32_t auxSlot)
{
    for (uint32_t i = 0; i < 8; ++i) PutText(request.P<uint8_t>(first + i), static_cast<const uint8_t*>(nullptr));
    Put(request.P<char*>(auxSlot), static_cast<char*>(nullptr));
}

// The page of the item: its name ("0" when it lies on none) and its index.
void PutPageOfItem(const Request& request, uint32_t nameSlot, uint32_t indexSlot, UIDRef item)
{
    uint8_t name[kTextBufferSize] = {};
    int32_t index = 0;
    if (item.IsValid()) GetPageInfoOfItem(item, PageInfoOut{.pageIndex = &index, .pageName = name});
    if (name[0] == 0) PutText(name, "0");
    PutText(request.P<uint8_t>(nameSlot), name);
    Put(request.P<int32_t>(indexSlot), index);
}

// A link record whose aux keys the codec can fill; the handle is freed with the record.
struct OwnedLinkInfo {
    VariableLinkInfo info;
    OwnedLinkInfo() { info.auxKeys = MemNewHandle(0); }
    ~OwnedLinkInfo()
    {
        if (info.auxKeys) MemDisposeHandle(info.auxKeys);
    }
    OwnedLinkInfo(const OwnedLinkInfo&) = delete;
    OwnedLinkInfo& operator=(const OwnedLinkInfo&) = delete;
};

}  // namespace

int16_t GetObjectVariableLink(const Request& request)
{
    ClearLinkNames(request, 1, 9);
    PutText(request.P<uint8_t>(10), "0");
    Put(request.P<int32_t>(11), 0);
    Put(request.P<uint8_t>(12), uint8_t{0});
    const UIDRef* item = request.P<const UIDRef>(0);
    if (!item || !item->IsValid()) return kNotFound;
    OwnedLinkInfo link;
    if (GetFrameLinkInfo(*item, &link.info) != 0 || link.info.status != 0) return kNotFound;
    PutLinkNames(request, 1, 9, link.info);
    PutPageOfItem(request, 10, 11, *item);
    Put(request.P<uint8_t>(12), link.info.locked);
    return 0;
}

namespace {

// The story behind an item of 597, and the frame that shows it (for its page and its coordinates): a text frame,
// a story, or (unless the text-frame switch is set) an item with text on its path. False for any other item.
bool FindStoryOfItem(const UIDRef& item, bool textFrameOnly, UIDRef& story, UIDRef& frame)
{
    story = UIDRef();
    frame = UIDRef();
    if (!item.IsValid()) return false;
    if (InterfacePtr<ITextModel> model(item, IID_ITEXTMODEL); model) {
        if (textFrameOnly) return false;
        story = item;
        const std::vector<UID> frames = model->GetFrames();
        if (!frames.empty()) GetOwningGraphicFrame(frame, UIDRef(item.GetDataBase(), frames.front()), 1);
        return true;
    }
    InterfacePtr<IGraphicFrameData> data(item, IID_IGRAPHICFRAMEDATA);
    if (data && data->IsTextFrame()) {
        GetStoryRefOfFrame(story, item, 0, nullptr);
    } else if (!textFrameOnly && TextOnPathUtils::HasTextOnPath(item)) {
        GetStoryRefOfFrame(story, item, 1, nullptr);
    } else {
        return false;
    }
    frame = item;
    return story.IsValid();
}

// The link after (or before) the position, read through the data-tag manager. With the selection, the position
// is selected first and the link's text found is selected, as a person stepping through the links sees them.
bool ReadLinkNear(ITextModel* model, const UIDRef& story, int32_t position, bool backwards,
                  ISelectionManager* selection, VariableLinkInfo& link, int32_t& start, int32_t& length)
{
    if (selection) selection->SelectText(story, position, 0);
    const int16_t read = backwards ? GetPreviousTextLinkInfo(model, position, 0, &link, &start, &length)
                                   : GetNextTextLinkInfo(model, position, 0, &link, &start, &length);
    if (read != 0 || link.status != 0 || start < 0 || length <= 0) return false;
    if (selection) selection->SelectText(story, start, length);
    return true;
}

}  // namespace

int16_t GetObjectLinkValues(const Request& request)
{
    const int32_t* boundsKind = request.P<const int32_t>(19);
    if (boundsKind && *boundsKind > 4) return kBoundsKindOutOfRange;
    ClearLinkNames(request, 3, 11);
    Put(request.P<char*>(12), static_cast<char*>(nullptr));
    PutText(request.P<uint8_t>(13), "0");
    for (const uint32_t k : {14u, 15u, 16u}) Put(request.P<int32_t>(k), 0);
    Put(request.P<uint8_t>(17), uint8_t{0});
    for (const uint32_t k : {20u, 21u, 22u, 23u}) Put(request.P<double>(k), 0.0);

    const UIDRef* item = request.P<const UIDRef>(0);
    const uint8_t* textFrameOnly = request.P<const uint8_t>(18);
    UIDRef story, frame;
    if (!item || !FindStoryOfItem(*item, textFrameOnly && *textFrameOnly != 0, story, frame)) return kNotFound;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return kNotFound;

    // A position before the story has no link on either side.
    const int32_t* position = request.P<const int32_t>(1);
    const int32_t at = position ? *position : 0;
    const uint8_t* direction = request.P<const uint8_t>(2);
    const bool backwards = direction && *direction == 1;
    if (at < 0) return kNotFound;
    if (backwards ? at == 0 : at >= model->TotalLength() - 1) return kNotFound;
    const uint8_t* useSelection = request.P<const uint8_t>(24);
    InterfacePtr<ISelectionManager> selection;
    if (!useSelection || *useSelection != 0)
        selection = InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);

    OwnedLinkInfo link;
    int32_t start = -1, length = 0;
    if (!ReadLinkNear(model, story, std::min(at, model->TotalLength() - 1), backwards, selection, link.info, start,
                      length))
        return kNotFound;

    PutLinkNames(request, 3, 11, link.info);
    if (char** text = request.P<char*>(12)) *text = NewHeapText(model->GetText(start, length));
    PutPageOfItem(request, 13, 14, frame);
    Put(request.P<int32_t>(15), start);
    Put(request.P<int32_t>(16), start + length);
    Put(request.P<uint8_t>(17), link.info.locked);
    if (boundsKind && *boundsKind >= 1) {
        PMRect bounds;
        double left = 0, right = 0, top = 0, bottom = 0;
        if (GetTextRangeBounds(model, start, start + length, bounds) != 0 ||
            ConvertItemRectCoordinates(*boundsKind, frame, bounds, nullptr, &left, &right, &top, &bottom) != 0)
            return kBoundsNotConverted;
        Put(request.P<double>(20), left);
        Put(request.P<double>(21), right);
        Put(request.P<double>(22), top);
        Put(request.P<double>(23), bottom);
    }
    return 0;
}

namespace {

// What one fetch of 1234 left: whether it failed, and whether that failure was a lookup failure.
struct LinkTextFetch {
    bool failed = false;
    bool lookupFailure = false;
};

// The text of one link of a group for the record (its number from 1), as a merge fetches it, appended to the
// text.
LinkTextFetch AppendLinkText(const LinkTextPair& pair, int32_t recordNumber, PMString& text)
{
    OwnedLinkInfo link;
    PMStringToPStringMax(pair.key, link.info.key, kLinkKeyCapacity);
    PMStringToPStringMax(pair.linkName, link.info.linkName, kLinkNameCapacity);
    link.info.status = 0;
    int32_t record = recordNumber - 1;
    Ptr bytes = nullptr;
    int32_t length = 0;
    int16_t utf8 = 0, code = 0;
    const int16_t status = GetFormattedLinkValue(link.info, &record, &bytes, &length, &utf8, &code, UIDRef());
    if (bytes) {
        const std::string_view value(bytes, static_cast<size_t>(std::max(length, 0)));
        PMString part;
        if (utf8 != 0) part.SetCString(value);
        else part.SetPlatformString(value);
        text.Append(part);
        MemDisposePtr(bytes);
    }
    // A field found empty is data too.
    LinkTextFetch fetch;
    fetch.failed = status != 0 || (code != kLinkValueFound && code != kLinkValueNoData);
    fetch.lookupFailure = status == -1 || (status == 0 && code == kLinkValueBadTag);
    return fetch;
}

}  // namespace

int16_t GetLinkTextsForRecords(const Request& request)
{
    auto* entries = request.P<LinkTextEntryList>(3);
    if (entries) entries->clear();
    const RecordDefinition* definition = FindCurrentRecordDefinition();
    if (!definition) return kNoCurrentRecordDefinition;
    const int32_t* first = request.P<const int32_t>(1);
    if (!first || *first < 1) return kInvalidRecordRange;
    if (LoadSecondTranslationTable(definition->importTransTableOn ? definition->importTransTable : nullptr) != 0)
        return kTranslationTableNotLoaded;

    // The range ends with the data, whatever end the sender chose.
    int32_t count = 0;
    (void)CountCurrentDataRecords(0, &count, nullptr, 0);
    const int32_t* endArgument = request.P<const int32_t>(2);
    const int64_t end = std::min<int64_t>(endArgument ? *endArgument : INT32_MAX, int64_t{count} + 1);
    const auto* groups = request.P<const LinkTextGroupList>(0);
    if (!groups) return 0;
    for (int64_t record = *first; record < end; ++record) {
        for (const LinkTextGroup& group : *groups) {
            LinkTextEntry entry;
            entry.recordNumber = static_cast<int32_t>(record);
            LinkTextFetch last;
            for (const LinkTextPair& pair : group) last = AppendLinkText(pair, entry.recordNumber, entry.text);
            entry.text.SetTranslatable(false);
            if (entries) entries->push_back(std::move(entry));
            if (last.failed) return last.lookupFailure ? kLinkTextLookupFailed : kLinkTextFetchFailed;
        }
    }
    return 0;
}
