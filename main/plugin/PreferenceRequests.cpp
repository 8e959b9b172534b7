#include "main/plugin/PreferenceRequests.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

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

// Stores the byte at Pk into the field when it is given.
void TakeByte(const Request& request, uint32_t k, uint8_t& field)
{
    if (const auto* value = request.P<const uint8_t>(k)) field = *value;
}

void PutByte(const Request& request, uint32_t k, uint8_t value)
{
    if (auto* out = request.P<uint8_t>(k)) *out = value;
}

// A switch kept as an int16 of two values: `on` for a non-zero byte, `off` for 0.
void TakeTwoValueSwitch(const Request& request, uint32_t k, LEInt16& field, int16_t on, int16_t off)
{
    if (const auto* value = request.P<const uint8_t>(k)) field.Set(*value != 0 ? on : off);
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
    MergePrefsRecord& record = GetMergePrefs();
    if (const auto* folder = request.P<const IDFile>(0)) {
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
    TakeByte(request, 1, record.searchIn.folderList);
    TakeByte(request, 2, record.searchIn.documentFolder);
    TakeByte(request, 3, record.searchIn.dataFileFolder);
    TakeByte(request, 4, record.searchIn.subfolders);
    (void)SaveMergePrefs();
    return 0;
}

int16_t GetSearchFolders(const Request& request)
{
    const MergePrefsRecord& record = GetMergePrefs();
    PutByte(request, 0, record.searchIn.folderList);
    PutByte(request, 1, record.searchIn.documentFolder);
    PutByte(request, 2, record.searchIn.dataFileFolder);
    PutByte(request, 3, record.searchIn.subfolders);
    if (auto* list = request.P<SearchFolderList>(4)) {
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
    const auto* marker = request.P<const uint8_t>(4);
    if (marker && marker[0] > kErrorMarkerMaxLength) return kErrorMarkerTooLong;
    MergePrefsRecord& record = GetMergePrefs();
    TakeByte(request, 0, record.linkAndRun.reportMissingPictures);
    TakeTwoValueSwitch(request, 1, record.oversetHandling, kHandlingOn, kHandlingOff);
    TakeTwoValueSwitch(request, 2, record.missingPictureHandling, kHandlingOn, kHandlingOff);
    TakeByte(request, 3, record.errorHandling.requestOption);
    if (marker) StorePString(record.outputMarkerString, kErrorMarkerSize, marker);
    // Setting 6 is kept the other way round: 2 on, 1 off.
    TakeTwoValueSwitch(request, 5, record.errorHandlingSetting, kHandlingOff, kHandlingOn);
    (void)SaveMergePrefs();
    return 0;
}

int16_t GetErrorHandlingPrefs(const Request& request)
{
    const MergePrefsRecord& record = GetMergePrefs();
    PutByte(request, 0, record.linkAndRun.reportMissingPictures);
    PutByte(request, 1, record.oversetHandling.Get() == kHandlingOn);
    PutByte(request, 2, record.missingPictureHandling.Get() == kHandlingOn);
    PutByte(request, 3, record.errorHandling.requestOption);
    ReadPString(request.P<uint8_t>(4), kErrorMarkerSize, record.outputMarkerString);
    PutByte(request, 5, record.errorHandlingSetting.Get() == kHandlingOff);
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
constexpr MarkerSlot kMarkerSlots[] = {
    {false, kMarkerNoData, true},        // empty field: 41 and 1583
    {true, kMarkerMissingItem, false},   // missing picture: 2354
    {false, kMarkerMissingItem, false},  // missing article: 812
    {false, kMarkerEndOfFile, true},     // end of file: 1069 and 2611
    {false, kMarkerStackPad, true},      // stack pad: 1326 and 2868
};

uint8_t* MarkerText(MergePrefsRecord& record, bool picture, int index)
{
    return (picture ? record.*kPicture : record.*kText)[index].text;
}
}  // namespace

int16_t SetMarkerTexts(const Request& request)
{
    MergePrefsRecord& record = GetMergePrefs();
    for (uint32_t k = 0; k < std::size(kMarkerSlots); ++k) {
        const auto* text = request.P<const uint8_t>(k);
        if (!text) continue;
        const MarkerSlot& slot = kMarkerSlots[k];
        StorePString(MarkerText(record, slot.picture, slot.index), kMarkerTextSize, text);
        if (slot.copyToPicture) StorePString(MarkerText(record, true, slot.index), kMarkerTextSize, text);
    }
    (void)SaveMergePrefs();
    return 0;
}

int16_t GetMarkerTexts(const Request& request)
{
    MergePrefsRecord& record = GetMergePrefs();
    for (uint32_t k = 0; k < std::size(kMarkerSlots); ++k)
        ReadPString(request.P<uint8_t>(k), kMarkerTextSize,
                    MarkerText(record, kMarkerSlots[k].picture, kMarkerSlots[k].index));
    return 0;
}

// ---- Output parameters

namespace {
constexpr size_t kExtensionSize = sizeof(OutputExtensionEntry::extension);
constexpr uint8_t kExtensionMaxLength = 5;
constexpr size_t kSeparatorSize = sizeof(MergePrefsRecord::outputNamingString);
constexpr uint8_t kSeparatorMaxLength = kSeparatorSize - 1;
constexpr int32_t kOutputNumberMax = 250;
constexpr int32_t kCountLeftAlone = -2;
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
    MergePrefsRecord& record = GetMergePrefs();
    int16_t result = 0;

    const auto* fileType = request.P<const int32_t>(0);
    const auto* extension = request.P<const uint8_t>(1);
    if (fileType && *fileType != 0) {
        OutputExtensionEntry* entry = nullptr;
        if (!extension || extension[0] == 0) result = kOutputExtensionMissing;
        else if (extension[0] > kExtensionMaxLength) result = kOutputExtensionTooLong;
        else if (!(entry = FindExtensionEntry(record, *fileType))) result = kOutputTypeUnknown;
        else StorePString(entry->extension, kExtensionSize, extension);
    } else if (extension && extension[0] != 0) {
        result = kOutputExtensionWithoutType;
    }

    TakeTwoValueSwitch(request, 2, record.outputNamingSetting, kOptionOn, kOptionOff);

    if (result == 0) {
        const auto* separator = request.P<const uint8_t>(3);
        const auto* number = request.P<const int32_t>(4);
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
            TakeByte(request, 5, record.outputRun.preprocessOnce);
            TakeByte(request, 6, record.outputRun.consecutiveNumbering);
            TakeByte(request, 7, record.outputRun.copyDocumentFonts);
            TakeByte(request, 8, record.outputRun.noLayoutWindow);
            if (const auto* option6 = request.P<const uint8_t>(9))
                record.outputRun.showSecondProgress = *option6 == 0 ? 1 : 0;
        }
    }

    if (const auto* count = request.P<const int32_t>(10); count && *count != kCountLeftAlone) {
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
    MergePrefsRecord& record = GetMergePrefs();
    const auto* fileType = request.P<const int32_t>(0);
    const OutputExtensionEntry* entry = fileType ? FindExtensionEntry(record, *fileType) : nullptr;
    if (!entry) return kOutputTypeUnknown;
    ReadPString(request.P<uint8_t>(1), kExtensionSize, entry->extension);
    PutByte(request, 2, record.outputNamingSetting.Get() == kOptionOn);
    ReadPString(request.P<uint8_t>(3), kSeparatorSize, record.outputNamingString);
    if (auto* number = request.P<int32_t>(4))
        *number = record.outputNamingNumberReportedAsZero ? 0 : record.outputNamingNumber.Get();
    PutByte(request, 5, record.outputRun.preprocessOnce);
    PutByte(request, 6, record.outputRun.consecutiveNumbering);
    PutByte(request, 7, record.outputRun.copyDocumentFonts);
    PutByte(request, 8, record.outputRun.noLayoutWindow);
    PutByte(request, 9, record.outputRun.showSecondProgress == 0 ? 1 : 0);
    if (auto* count = request.P<int32_t>(10))
        *count = record.passRecordCountWithOutputRun ? record.outputRunRecordCount.Get() : 0;
    return 0;
}

// ---- General switches

namespace {
// General switches 1 to 12, in request order.
uint8_t* GeneralSwitch(MergePrefsRecord& record, int i)
{
    uint8_t* const switches[] = {
        &record.missingFileQuestionSwitch,                   // 1: 19885
        &record.useDocumentDefinition,                       // 2: 3129
        &record.verifyDefinitionAgainstData,                 // 3: 3139
        &record.linkAndRun.pageSetNumbering,                 // 4: 9434
        &record.linkAndRun.reportMissingPictures,            // 5: 9433
        &record.merge.reportedOption,                        // 6: 19856
        &record.verifyDataFile,                              // 7: 9425
        &record.merge.fillWarning,                           // 8: 19855
        &record.searchKey.askForSearchKey,                   // 9: 23360
        &record.documentWalk.previewTagFileText,             // 10: 19884
        &record.keyChange.reportedOption,                    // 11: 20426
        &record.trimFieldSpaces,                             // 12: 20448
    };
    return switches[i];
}
constexpr int kGeneralSwitchCount = 12;
}  // namespace

int16_t SetGeneralPrefs(const Request& request)
{
    MergePrefsRecord& record = GetMergePrefs();
    for (int i = 0; i < kGeneralSwitchCount; ++i)
        TakeByte(request, static_cast<uint32_t>(i), *GeneralSwitch(record, i));
    (void)SaveMergePrefs();
    return 0;
}

int16_t GetGeneralPrefs(const Request& request)
{
    MergePrefsRecord& record = GetMergePrefs();
    for (int i = 0; i < kGeneralSwitchCount; ++i) PutByte(request, static_cast<uint32_t>(i), *GeneralSwitch(record, i));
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
    const auto* indexFiles = request.P<const uint8_t>(0);
    const auto* tempFiles = request.P<const uint8_t>(1);
    const auto* definitionsAction = request.P<const int32_t>(2);
    const auto* prefsAction = request.P<const int32_t>(3);

    if (indexFiles && *indexFiles)
        if (const int16_t status = EmptyOwnWorkFolder("Index Files")) return status;
    if (tempFiles && *tempFiles)
        if (const int16_t status = EmptyOwnWorkFolder("TempFiles")) return status;

    switch (definitionsAction ? *definitionsAction : 0) {
    case 0: break;
    case 1:
        if (const int16_t status = RemoveAllDefinitionsOfCurrentSet()) return status;
        break;
    case 2:
        if (const int16_t status = ReloadFreshDefinitions()) return status;
        break;
    default: return kCleanUpBadDefinitionsAction;
    }

    MergePrefsRecord& record = GetMergePrefs();
    switch (prefsAction ? *prefsAction : 0) {
    case 0: return 0;
    case 1: {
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
    case 2:
        // The next start finds a version it does not know and writes the defaults (without a warning).
        record.header.version.Set(-1);
        break;
    default: return kCleanUpBadPreferencesAction;
    }
    (void)SaveMergePrefs();
    return 0;
}
