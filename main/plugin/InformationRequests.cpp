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
int16_t CopyDataSourcePaths(const GetDDFInfoRequest& args, const RecordDefinition& definition, int16_t status)
{
    if (status != 0 || (!args.dataFilePath && !args.odbcSource && !args.httpSource)) return status;
    char* path = nullptr;
    status = GetDataSourcePaths(&definition, &path, args.odbcSource, args.httpSource, nullptr, status);
    if (status == 0 && !path) status = MemoryErrorOutOfMemory;
    if (args.dataFilePath) {
        *args.dataFilePath = path;
    } else if (path) {
        MemDisposePtr(path);
    }
    return status;
}

}  // namespace

int16_t GetDDFInfo(const Request& request)
{
    // 593 and 599 lay out their arguments alike.
    const auto args = request.Decode<GetDDFInfoRequest>();
    for (uint8_t* text : {args.foundName, args.keyField, args.delimiter, args.textQualifier, args.odbcSource,
                          args.httpSource})
        PutText(text, static_cast<const uint8_t*>(nullptr));
    for (int32_t* out : {args.position, args.osType, args.dataType}) Put(out, 0);
    for (int16_t* out : {args.dataAccessMode, args.fileType}) Put(out, int16_t{0});
    for (uint8_t* out : {args.useKeyfieldCase, args.subDirs, args.pictureSearchOn}) Put(out, uint8_t{0});
    for (char** out : {args.importTablePath, args.exportTablePath, args.dataFilePath, args.sqlPrologue,
                       args.sqlEpilogue, args.sqlRowCount, args.pictureSearchPath, args.reqPrologue,
                       args.reqEpilogue, args.reqRowCount})
        Put(out, static_cast<char*>(nullptr));

    const uint8_t* name = args.name;
    const int32_t* index = args.index;
    RecordDefinition* definition = nullptr;
    if (IsNamed(name)) {
        (void)FindRecordDefinition(name, &definition, 0);
    } else if (index && *index == -1) {
        definition = FindCurrentRecordDefinition();
    } else if (index) {
        // An index below -1 takes the first definition.
        (void)GetRecordDefinitionAt(*index < -1 ? 0 : *index, &definition, 0);
    }
    if (!definition) return kNotFound;

    int32_t at = -1;
    (void)GetRecordDefinitionIndex(definition, &at, 0);
    Put(args.position, at);
    PutText(args.foundName, definition->name, sizeof definition->name);
    Put(args.dataAccessMode, DataAccessModeNumber(ResolveDataAccessMode(definition->dataAccessMode)));
    PutText(args.keyField, definition->keyField, sizeof definition->keyField);
    Put(args.useKeyfieldCase, definition->useKeyfieldCase);
    Put(args.fileType, FileTypeNumber(definition->fileType));
    PutDelimiterText(args.delimiter, *definition);
    if (definition->textQualifierOn)
        PutText(args.textQualifier, definition->textQualifier, sizeof definition->textQualifier);
    Put(args.osType, int32_t{RecordDelimiterNumber(definition->osType)});
    Put(args.subDirs, definition->subDirs);
    Put(args.pictureSearchOn, definition->pictureSearchOn);
    Put(args.dataType, int32_t{DataTypeNumber(definition->dataType)});

    // The copies that make blocks pass their status on: the first failure is reported after the request.
    int16_t status = 0;
    status = NewTranslationTablePathBlock(definition->importTransTableOn, definition->importTransTable,
                                          args.importTablePath, status);
    status = NewTranslationTablePathBlock(definition->exportTransTableOn, definition->exportTransTable,
                                          args.exportTablePath, status);
    status = CopyDataSourcePaths(args, *definition, status);
    const struct {
        char** out;
        const FlaggedText& text;
    } fragments[] = {{args.sqlPrologue, definition->sqlPrologue}, {args.sqlEpilogue, definition->sqlEpilogue},
                     {args.sqlRowCount, definition->sqlRowCount}, {args.reqPrologue, definition->reqPrologue},
                     {args.reqEpilogue, definition->reqEpilogue}, {args.reqRowCount, definition->reqRowCount}};
    for (const auto& fragment : fragments) {
        if (status != 0) break;
        if (fragment.out)
            status = NewFlaggedTextBlock(fragment.text.on, fragment.text.text, sizeof fragment.text.text, fragment.out);
    }
    if (char** out = args.pictureSearchPath; out && status == 0) {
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
    // 595 and 1237 lay out their arguments alike.
    const auto args = request.Decode<GetFieldInfoRequest>();
    Put(args.foundNumber, 0);
    PutText(args.foundName, static_cast<const uint8_t*>(nullptr));
    const RecordDefinition* definition = FindCurrentRecordDefinition();
    if (!definition) return kNotFound;
    const uint8_t* name = args.fieldName;
    if (IsNamed(name)) {
        int16_t number = -1;
        (void)FindFieldNumberInTable(definition->fieldNames, name, &number, 0);
        if (number < 0) return kFieldNameNotFound;
        Put(args.foundNumber, int32_t{number});
        PutText(args.foundName, name);
        return 0;
    }
    const int16_t* number = args.fieldNumber;
    if (!number) return kFieldNumberNotFound;
    uint8_t fieldName[kNameSlotSize] = {};
    bool pastEnd = false;
    (void)GetFieldNameByNumber(definition->fieldNames, *number, fieldName, &pastEnd, 0);
    if (fieldName[0] == 0) return kFieldNumberNotFound;
    Put(args.foundNumber, int32_t{*number});
    PutText(args.foundName, fieldName, sizeof fieldName);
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
    // 596 and 1268 lay out their arguments alike.
    const auto args = request.Decode<GetRuleSetInfoRequest>();
    Put(args.foundIndex, -1);
    PutText(args.foundName, static_cast<const uint8_t*>(nullptr));
    Put(args.ruleSetKind, int16_t{-1});

    const uint8_t* collection = GetCurrentRecordDefinitionName();
    const uint8_t* wanted = args.name;
    const int32_t* index = args.index;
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
    Put(args.foundIndex, found);
    PutText(args.foundName, name);
    Put(args.ruleSetKind, kind);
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

// The names of a link found on an item or in text into their outs: link name, key, rule name, search criteria,
// style record, the three notes; then the aux keys as one heap text.
void PutLinkNames(const LumenfieldLinkNameOuts& outs, char** aux, const VariableLinkInfo& link)
{
    const struct {
        uint8_t* out;
        const uint8_t* text;
        size_t size;
    } names[] = {{outs.linkName, link.linkName, sizeof link.linkName},
                 {outs.key, link.key, sizeof link.key},
                 {outs.ruleName, link.ruleName, sizeof link.ruleName},
                 {outs.searchCriteria, link.searchCriteria, sizeof link.searchCriteria},
                 {outs.styleName, link.styleName, sizeof link.styleName},
                 {outs.notes[0], link.note1, sizeof link.note1},
                 {outs.notes[1], link.note2, sizeof link.note2},
                 {outs.notes[2], link.note3, sizeof link.note3}};
    for (const auto& name : names) PutText(name.out, name.text, name.size);
    if (aux) {
        PMString joined;
        (void)JoinNameList(link.auxKeys, joined);
        *aux = NewHeapText(joined);
    }
}

void ClearLinkNames(const LumenfieldLinkNameOuts& outs, char** aux)
{
    for (uint8_t* out : {outs.linkName, outs.key, outs.ruleName, outs.searchCriteria, outs.styleName, outs.notes[0],
                         outs.notes[1], outs.notes[2]})
        PutText(out, static_cast<const uint8_t*>(nullptr));
    Put(aux, static_cast<char*>(nullptr));
}

// The page of the item: its name ("0" when it lies on none) and its index.
void PutPageOfItem(uint8_t* nameOut, int32_t* indexOut, UIDRef item)
{
    uint8_t name[kTextBufferSize] = {};
    int32_t index = 0;
    if (item.IsValid()) GetPageInfoOfItem(item, PageInfoOut{.pageIndex = &index, .pageName = name});
    if (name[0] == 0) PutText(name, "0");
    PutText(nameOut, name);
    Put(indexOut, index);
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
    // 598 and 591 lay out their arguments alike.
    const auto args = request.Decode<GetObjectVariableLinkRequest>();
    ClearLinkNames(args.names, args.auxKeys);
    PutText(args.pageName, "0");
    Put(args.pageIndex, 0);
    Put(args.locked, uint8_t{0});
    const UIDRef* item = args.item;
    if (!item || !item->IsValid()) return kNotFound;
    OwnedLinkInfo link;
    if (GetFrameLinkInfo(*item, &link.info) != 0 || link.info.status != 0) return kNotFound;
    PutLinkNames(args.names, args.auxKeys, link.info);
    PutPageOfItem(args.pageName, args.pageIndex, *item);
    Put(args.locked, link.info.locked);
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
    // 597 and 592 lay out their arguments alike.
    const auto args = request.Decode<GetObjectLinkValuesRequest>();
    const int32_t* boundsKind = args.boundsKind;
    if (boundsKind && *boundsKind > 4) return kBoundsKindOutOfRange;
    ClearLinkNames(args.names, args.auxKeys);
    Put(args.linkText, static_cast<char*>(nullptr));
    PutText(args.pageName, "0");
    for (int32_t* out : {args.pageIndex, args.linkStart, args.linkEnd}) Put(out, 0);
    Put(args.locked, uint8_t{0});
    for (double* out : {args.left, args.right, args.top, args.bottom}) Put(out, 0.0);

    const UIDRef* item = args.item;
    const uint8_t* textFrameOnly = args.textFrameOnly;
    UIDRef story, frame;
    if (!item || !FindStoryOfItem(*item, textFrameOnly && *textFrameOnly != 0, story, frame)) return kNotFound;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return kNotFound;

    // A position before the story has no link on either side.
    const int32_t* position = args.position;
    const int32_t at = position ? *position : 0;
    const uint8_t* direction = args.backwards;
    const bool backwards = direction && *direction == 1;
    if (at < 0) return kNotFound;
    if (backwards ? at == 0 : at >= model->TotalLength() - 1) return kNotFound;
    const uint8_t* useSelection = args.useSelection;
    InterfacePtr<ISelectionManager> selection;
    if (!useSelection || *useSelection != 0)
        selection = InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);

    OwnedLinkInfo link;
    int32_t start = -1, length = 0;
    if (!ReadLinkNear(model, story, std::min(at, model->TotalLength() - 1), backwards, selection, link.info, start,
                      length))
        return kNotFound;

    PutLinkNames(args.names, args.auxKeys, link.info);
    if (char** text = args.linkText) *text = NewHeapText(model->GetText(start, length));
    PutPageOfItem(args.pageName, args.pageIndex, frame);
    Put(args.linkStart, start);
    Put(args.linkEnd, start + length);
    Put(args.locked, link.info.locked);
    if (boundsKind && *boundsKind >= 1) {
        PMRect bounds;
        double left = 0, right = 0, top = 0, bottom = 0;
        if (GetTextRangeBounds(model, start, start + length, bounds) != 0 ||
            ConvertItemRectCoordinates(*boundsKind, frame, bounds, nullptr, &left, &right, &top, &bottom) != 0)
            return kBoundsNotConverted;
        Put(args.left, left);
        Put(args.right, right);
        Put(args.top, top);
        Put(args.bottom, bottom);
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
    const auto args = request.Decode<GetLinkTextsForRecordsRequest>();
    LinkTextEntryList* entries = args.entries;
    if (entries) entries->clear();
    const RecordDefinition* definition = FindCurrentRecordDefinition();
    if (!definition) return kNoCurrentRecordDefinition;
    const int32_t* first = args.firstRecord;
    if (!first || *first < 1) return kInvalidRecordRange;
    if (LoadSecondTranslationTable(definition->importTransTableOn ? definition->importTransTable : nullptr) != 0)
        return kTranslationTableNotLoaded;

    // The range ends with the data, whatever end the sender chose.
    int32_t count = 0;
    (void)CountCurrentDataRecords(0, &count, nullptr, 0);
    const int32_t* endArgument = args.endRecord;
    const int64_t end = std::min<int64_t>(endArgument ? *endArgument : INT32_MAX, int64_t{count} + 1);
    const LinkTextGroupList* groups = args.groups;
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
