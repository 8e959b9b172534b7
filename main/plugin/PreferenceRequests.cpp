#include "main/plugin/PreferenceRequests.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>

#include "host/base/IDFile.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/document/SmallDocumentOps.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"

static_assert(sizeof(MergePrefsRecord::searchPaths) == kSearchFolderSlots * kSearchFolderSlotBytes);

namespace {

using Request = MergeModuleRequest;

// ---- Arguments

// Stores the given byte into the field (an argument not given leaves it).
void TakeByte(const uint8_t* value, uint8_t& field)
{
    if (value) field = *value;
}

void PutByte(uint8_t* out, uint8_t value)
{
    if (out) *out = value;
}

// A switch kept as an int16 of two values: `on` for a non-zero byte, `off` for 0.
void TakeTwoValueSwitch(const uint8_t* value, LEInt16& field, int16_t on, int16_t off)
{
    if (value) field.Set(*value != 0 ? on : off);
}

// A length-prefixed text into a field of `size` bytes; the caller has checked that it fits.
void StorePString(uint8_t* field, size_t size, const uint8_t* text)
{
    const size_t length = std::min<size_t>(text[0], size - 1);
    std::memset(field, 0, size);
    field[0] = static_cast<uint8_t>(length);
    std::memcpy(field + 1, text + 1, length);
}

// A length-prefixed field into the caller's buffer of `size` bytes (cut to fit, should the field hold more).
void ReadPString(uint8_t* out, size_t size, const uint8_t* field)
{
    if (!out) return;
    const size_t length = std::min<size_t>(field[0], size - 1);
    out[0] = static_cast<uint8_t>(length);
    std::memcpy(out + 1, field + 1, length);
}

// ---- Search folders

char* SearchFolderSlot(MergePrefsRecord& record, int i) { return reinterpret_cast<char*>(record.searchPaths[i]); }

// The text of a slot, never beyond the slot (a slot that lacks its terminator is read up to its end).
std::string SlotText(const MergePrefsRecord& record, int i)
{
    const auto* slot = reinterpret_cast<const char*>(record.searchPaths[i]);
    return std::string(slot, strnlen(slot, kSearchFolderSlotBytes));
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

}  // namespace

int16_t ClearSearchFolders(const Request&)
{
    MergePrefsRecord& record = GetMergePrefs();
    std::memset(record.searchPaths, 0, sizeof(record.searchPaths));
    std::memset(&record.searchIn, 0, sizeof(record.searchIn));
    (void)SaveMergePrefs();
    return 0;
}

int16_t AddSearchFolder(const Request& request)
{
    // Both twins lay their arguments out alike; the selector has switched the product mode.
    const auto args = request.Decode<AddSearchFolderRequest>();
    MergePrefsRecord& record = GetMergePrefs();
    if (const IDFile* folder = args.folder) {
        const std::string& path = folder->GetPath();
        if (path.empty() || !folder->IsFolder()) return kSearchFolderNotFound;
        // A path cut to its entry would name another folder: one that does not fit (or holds a zero byte, which
        // would cut it just the same) is refused.
        if (path.size() >= kSearchFolderSlotBytes || path.find('\0') != std::string::npos)
            return kSearchFolderPathTooLong;
        int freeSlot = -1;
        bool listed = false;
        for (int i = 0; i < kSearchFolderSlots && !listed; ++i) {
            const std::string entry = SlotText(record, i);
            if (entry.empty()) {
                if (freeSlot < 0) freeSlot = i;
            } else if (EqualIgnoringCase(entry, path)) {
                listed = true;
            }
        }
        if (!listed) {
            if (freeSlot < 0) return kSearchFolderListFull;
            char* slot = SearchFolderSlot(record, freeSlot);
            std::memset(slot, 0, kSearchFolderSlotBytes);
            std::memcpy(slot, path.data(), path.size());
        }
    }
    TakeByte(args.folderList, record.searchIn.folderList);
    TakeByte(args.documentFolder, record.searchIn.documentFolder);
    TakeByte(args.dataFileFolder, record.searchIn.dataFileFolder);
    TakeByte(args.subfolders, record.searchIn.subfolders);
    (void)SaveMergePrefs();
    return 0;
}

int16_t GetSearchFolders(const Request& request)
{
    const auto args = request.Decode<GetSearchFoldersRequest>();
    const MergePrefsRecord& record = GetMergePrefs();
    PutByte(args.folderList, record.searchIn.folderList);
    PutByte(args.documentFolder, record.searchIn.documentFolder);
    PutByte(args.dataFileFolder, record.searchIn.dataFileFolder);
    PutByte(args.subfolders, record.searchIn.subfolders);
    if (SearchFolderList* list = args.folders) {
        list->clear();
        for (int i = 0; i < kSearchFolderSlots; ++i) {
            const std::string entry = SlotText(record, i);
            if (!entry.empty()) list->emplace_back(std::string_view(entry));
        }
    }
    return 0;
}

// ---- Error handling

namespace {
constexpr int16_t kHandlingOn = 1;  // settings 2 and 3
constexpr int16_t kHandlingOff = 2;
constexpr size_t kErrorMarkerSize = sizeof(MergePrefsRecord::outputMarkerString);
constexpr uint8_t kErrorMarkerMaxLength = kErrorMarkerSize - 1;
}  // namespace

int16_t SetErrorHandlingPrefs(const Request& request)
{
    const auto args = request.Decode<SetErrorHandlingPrefsRequest>();
    if (args.marker && args.marker[0] > kErrorMarkerMaxLength) return kErrorMarkerTooLong;
    MergePrefsRecord& record = GetMergePrefs();
    TakeByte(args.reportMissingPictures, record.linkAndRun.reportMissingPictures);
    TakeTwoValueSwitch(args.oversetHandling, record.oversetHandling, kHandlingOn, kHandlingOff);
    TakeTwoValueSwitch(args.missingPictureHandling, record.missingPictureHandling, kHandlingOn, kHandlingOff);
    TakeByte(args.requestOption, record.errorHandling.requestOption);
    if (args.marker) StorePString(record.outputMarkerString, kErrorMarkerSize, args.marker);
    // Setting 6 is kept the other way round: 2 on, 1 off.
    TakeTwoValueSwitch(args.errorHandlingSetting, record.errorHandlingSetting, kHandlingOff, kHandlingOn);
    (void)SaveMergePrefs();
    return 0;
}

int16_t GetErrorHandlingPrefs(const Request& request)
{
    const auto args = request.Decode<GetErrorHandlingPrefsRequest>();
    const MergePrefsRecord& record = GetMergePrefs();
    PutByte(args.reportMissingPictures, record.linkAndRun.reportMissingPictures);
    PutByte(args.oversetHandling, record.oversetHandling.Get() == kHandlingOn);
    PutByte(args.missingPictureHandling, record.missingPictureHandling.Get() == kHandlingOn);
    PutByte(args.requestOption, record.errorHandling.requestOption);
    ReadPString(args.marker, kErrorMarkerSize, record.outputMarkerString);
    PutByte(args.errorHandlingSetting, record.errorHandlingSetting.Get() == kHandlingOff);
    return 0;
}

// ---- Marker texts

namespace {
constexpr size_t kMarkerTextSize = sizeof(MarkerStringEntry::text);

constexpr MarkerStringEntry (MergePrefsRecord::*kText)[kMarkerStringCount] = &MergePrefsRecord::textMarkers;
constexpr MarkerStringEntry (MergePrefsRecord::*kPicture)[kMarkerStringCount] = &MergePrefsRecord::pictureMarkers;

struct MarkerSlot {
    bool picture;
    int index;
    bool copyToPicture;  // the text marker's second copy among the picture markers
};

// A request's five texts, each beside the marker it sets and reads.
template <typename Text>
struct MarkerArgument {
    Text* text;
    MarkerSlot slot;
};
template <typename Arguments>
auto MarkerArguments(const Arguments& args)
{
    using Text = std::remove_pointer_t<decltype(args.emptyField)>;
    return std::array<MarkerArgument<Text>, 5>{{
        {args.emptyField, {false, kMarkerNoData, true}},            // 41 and 1583
        {args.missingPicture, {true, kMarkerMissingItem, false}},   // 2354
        {args.missingArticle, {false, kMarkerMissingItem, false}},  // 812
        {args.endOfFile, {false, kMarkerEndOfFile, true}},          // 1069 and 2611
        {args.stackPad, {false, kMarkerStackPad, true}},            // 1326 and 2868
    }};
}

uint8_t* MarkerText(MergePrefsRecord& record, bool picture, int index)
{
    return (picture ? record.*kPicture : record.*kText)[index].text;
}
}  // namespace

int16_t SetMarkerTexts(const Request& request)
{
    MergePrefsRecord& record = GetMergePrefs();
    for (const auto& [text, slot] : MarkerArguments(request.Decode<SetMarkerTextsRequest>())) {
        if (!text) continue;
        StorePString(MarkerText(record, slot.picture, slot.index), kMarkerTextSize, text);
        if (slot.copyToPicture) StorePString(MarkerText(record, true, slot.index), kMarkerTextSize, text);
    }
    (void)SaveMergePrefs();
    return 0;
}

int16_t GetMarkerTexts(const Request& request)
{
    MergePrefsRecord& record = GetMergePrefs();
    for (const auto& [text, slot] : MarkerArguments(request.Decode<GetMarkerTextsRequest>()))
        ReadPString(text, kMarkerTextSize, MarkerText(record, slot.picture, slot.index));
    return 0;
}

// ---- Output parameters

namespace {
constexpr size_t kExtensionSize = sizeof(OutputExtensionEntry::extension);
constexpr uint8_t kExtensionMaxLength = 5;
constexpr size_t kSeparatorSize = sizeof(MergePrefsRecord::outputNamingString);
constexpr uint8_t kSeparatorMaxLength = kSeparatorSize - 1;
constexpr int32_t kOutputNumberMax = 250;
constexpr int16_t kOptionOn = 2;  // option 1
constexpr int16_t kOptionOff = 1;

OutputExtensionEntry* FindExtensionEntry(MergePrefsRecord& record, int32_t fileType)
{
    for (OutputExtensionEntry& entry : record.outputExtensions)
        if (entry.outputKind.Get() == fileType) return &entry;
    return nullptr;
}
}  // namespace

int16_t SetOutputParams(const Request& request)
{
    const auto args = request.Decode<SetOutputParamsRequest>();
    MergePrefsRecord& record = GetMergePrefs();
    int16_t result = 0;

    const int32_t* fileType = args.fileType;
    const uint8_t* extension = args.extension;
    if (fileType && *fileType != 0) {
        OutputExtensionEntry* entry = nullptr;
        if (!extension || extension[0] == 0) result = kOutputExtensionMissing;
        else if (extension[0] > kExtensionMaxLength) result = kOutputExtensionTooLong;
        else if (!(entry = FindExtensionEntry(record, *fileType))) result = kOutputTypeUnknown;
        else StorePString(entry->extension, kExtensionSize, extension);
    } else if (extension && extension[0] != 0) {
        result = kOutputExtensionWithoutType;
    }

    TakeTwoValueSwitch(args.rangeAfterName, record.outputNamingSetting, kOptionOn, kOptionOff);

    if (result == 0) {
        const uint8_t* separator = args.separator;
        const int32_t* number = args.number;
        if (separator && separator[0] > kSeparatorMaxLength) result = kOutputSeparatorTooLong;
        else if (number && (*number < 0 || *number > kOutputNumberMax)) result = kOutputNumberOutOfRange;
        else {
            if (separator) StorePString(record.outputNamingString, kSeparatorSize, separator);
            if (number) {
                if (*number == 0) {
                    record.outputNamingNumberReportedAsZero = 1;
                } else {
                    record.outputNamingNumber.Set(*number);
                    record.outputNamingNumberReportedAsZero = 0;
                }
            }
            TakeByte(args.preprocessOnce, record.outputRun.preprocessOnce);
            TakeByte(args.consecutiveNumbering, record.outputRun.consecutiveNumbering);
            TakeByte(args.copyDocumentFonts, record.outputRun.copyDocumentFonts);
            TakeByte(args.noLayoutWindow, record.outputRun.noLayoutWindow);
            if (const uint8_t* hide = args.hideSecondProgress) record.outputRun.showSecondProgress = *hide == 0 ? 1 : 0;
        }
    }

    if (const int32_t* count = args.recordCount; count && *count != kKeepOutputRunRecordCount) {
        if (*count > 0) {
            record.passRecordCountWithOutputRun = 1;
            record.outputRunRecordCount.Set(*count);
        } else {
            record.passRecordCountWithOutputRun = 0;
        }
    }

    if (result == 0) (void)SaveMergePrefs();
    return result;
}

int16_t GetOutputParamsPrefs(const Request& request)
{
    const auto args = request.Decode<GetOutputParamsPrefsRequest>();
    MergePrefsRecord& record = GetMergePrefs();
    // A file type the table does not list answers no extension and its refusal, but every other value all the same.
    const OutputExtensionEntry* entry = args.fileType ? FindExtensionEntry(record, *args.fileType) : nullptr;
    if (entry) ReadPString(args.extension, kExtensionSize, entry->extension);
    PutByte(args.rangeAfterName, record.outputNamingSetting.Get() == kOptionOn);
    ReadPString(args.separator, kSeparatorSize, record.outputNamingString);
    if (int32_t* number = args.number)
        *number = record.outputNamingNumberReportedAsZero ? 0 : record.outputNamingNumber.Get();
    PutByte(args.preprocessOnce, record.outputRun.preprocessOnce);
    PutByte(args.consecutiveNumbering, record.outputRun.consecutiveNumbering);
    PutByte(args.copyDocumentFonts, record.outputRun.copyDocumentFonts);
    PutByte(args.noLayoutWindow, record.outputRun.noLayoutWindow);
    PutByte(args.hideSecondProgress, record.outputRun.showSecondProgress == 0 ? 1 : 0);
    if (int32_t* count = args.recordCount)
        *count = record.passRecordCountWithOutputRun ? record.outputRunRecordCount.Get() : 0;
    return entry ? 0 : kOutputTypeUnknown;
}

// ---- General switches

namespace {
// A general switch of a request beside the byte of the record it sets and reads.
template <typename Byte>
struct GeneralSwitch {
    Byte* argument;
    uint8_t& field;
};
template <typename Arguments>
auto GeneralSwitches(const Arguments& args, MergePrefsRecord& record)
{
    using Byte = std::remove_pointer_t<decltype(args.missingFileQuestion)>;
    return std::array<GeneralSwitch<Byte>, 12>{{
        {args.missingFileQuestion, record.missingFileQuestionSwitch},           // 19885
        {args.useDocumentDefinition, record.useDocumentDefinition},             // 3129
        {args.verifyDefinition, record.verifyDefinitionAgainstData},            // 3139
        {args.pageSetNumbering, record.linkAndRun.pageSetNumbering},            // 9434
        {args.reportMissingPictures, record.linkAndRun.reportMissingPictures},  // 9433
        {args.mergeReportOption, record.merge.reportedOption},                  // 19856
        {args.verifyDataFile, record.verifyDataFile},                           // 9425
        {args.fillWarning, record.merge.fillWarning},                           // 19855
        {args.askForSearchKey, record.searchKey.askForSearchKey},               // 23360
        {args.previewTagFileText, record.documentWalk.previewTagFileText},      // 19884
        {args.keyChangeReportOption, record.keyChange.reportedOption},          // 20426
        {args.trimFieldSpaces, record.trimFieldSpaces},                         // 20448
    }};
}
}  // namespace

int16_t SetGeneralPrefs(const Request& request)
{
    for (const auto& [argument, field] : GeneralSwitches(request.Decode<SetGeneralPrefsRequest>(), GetMergePrefs()))
        TakeByte(argument, field);
    (void)SaveMergePrefs();
    return 0;
}

int16_t GetGeneralPrefs(const Request& request)
{
    for (const auto& [argument, field] : GeneralSwitches(request.Decode<GetGeneralPrefsRequest>(), GetMergePrefs()))
        PutByte(argument, field);
    return 0;
}

// ---- Clean-up

namespace {
constexpr int16_t kCleanUpFailed = 1;

// Empties a subfolder of the product work folder. The folder that is emptied must be a real folder: when it (or
// the product folder above it) is a link, emptying it would delete what lies elsewhere, and nothing is done.
int16_t EmptyOwnWorkFolder(const char* name)
{
    IDFile folder;
    if (!GetProductWorkFolder(folder, name)) return kCleanUpFailed;
    std::error_code error;
    const std::filesystem::path path(folder.GetPath());
    if (std::filesystem::is_symlink(path, error) || std::filesystem::is_symlink(path.parent_path(), error))
        return kCleanUpFailed;
    return EmptyWorkSubfolder(name);
}

// A missing rules companion is no failure of the clean-up: the definition is current all the same.
int16_t MakeCurrent(const uint8_t* name)
{
    const int16_t status = SetCurrentRecordDefinition(name);
    return status == static_cast<int16_t>(kRulesCompanionAbsent) ? 0 : status;
}

// Every definition of the current set goes; the set keeps its default definition (made afresh), is saved, and
// its first definition becomes current. Definitions held by a run are retired with their set, not freed.
int16_t RemoveAllDefinitionsOfCurrentSet()
{
    int16_t status = ResetRecordDefinitionSet(0);
    status = SaveRecordDefinitionsIfChanged(status);
    if (status != 0) return status;
    uint8_t first[256] = {};
    const RecordDefinitionSet* set = GetRecordDefinitionState().sets;
    if (set && set->definitions) std::memcpy(first, set->definitions->name, set->definitions->name[0] + 1u);
    return MakeCurrent(first);
}

// The definitions file made afresh (empty, with the default definition) and loaded as the only set.
int16_t ReloadFreshDefinitions()
{
    uint8_t flag = 0;
    uint8_t name[256] = {};
    int16_t status = LoadRecordDefinitions(true, &flag, name, 0);
    status = SaveRecordDefinitionsIfChanged(status);
    if (status != 0) return status;
    return MakeCurrent(name);
}
}  // namespace

int16_t CleanUpFiles(const Request& request)
{
    // Both twins lay their arguments out alike; the selector has switched the product mode.
    const auto args = request.Decode<CleanUpFilesRequest>();

    if (args.indexFiles && *args.indexFiles)
        if (const int16_t status = EmptyOwnWorkFolder("Index Files")) return status;
    if (args.tempFiles && *args.tempFiles)
        if (const int16_t status = EmptyOwnWorkFolder("TempFiles")) return status;

    // The actions are read as sent: a value outside their sets is refused by the switch's default.
    switch (static_cast<DefinitionsCleanUp>(args.definitionsAction ? *args.definitionsAction : 0)) {
    case DefinitionsCleanUp::kNone: break;
    case DefinitionsCleanUp::kRemoveAll:
        if (const int16_t status = RemoveAllDefinitionsOfCurrentSet()) return status;
        break;
    case DefinitionsCleanUp::kFreshFile:
        if (const int16_t status = ReloadFreshDefinitions()) return status;
        break;
    default: return kCleanUpBadDefinitionsAction;
    }

    MergePrefsRecord& record = GetMergePrefs();
    switch (static_cast<PreferencesCleanUp>(args.preferencesAction ? *args.preferencesAction : 0)) {
    case PreferencesCleanUp::kNone: return 0;
    case PreferencesCleanUp::kDefaultsNow: {
        // The companion-presence flags stay as the idle task keeps them.
        uint8_t* const keep[] = {&record.companions.trimDollarFirst,
                                 &record.companions.trimDollarSecond,
                                 &record.companions.reserved20459,
                                 &record.companions.fitPluginPresent,
                                 &record.companions.exportCompanionPresent,
                                 &record.companions.fieldMatchCompanionPresent,
                                 &record.session.reserved20465};
        uint8_t kept[std::size(keep)];
        for (size_t i = 0; i < std::size(keep); ++i) kept[i] = *keep[i];
        ResetMergePrefsToDefaults(PrefsReset::kAll);
        for (size_t i = 0; i < std::size(keep); ++i) *keep[i] = kept[i];
        break;
    }
    case PreferencesCleanUp::kDefaultsAtNextStart:
        // The next start finds a version it does not know and writes the defaults (without a warning).
        record.header.version.Set(-1);
        break;
    default: return kCleanUpBadPreferencesAction;
    }
    (void)SaveMergePrefs();
    return 0;
}
