#include "main/foundation/MergePrefs.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "host/base/CAlert.h"
#include "host/base/FileUtils.h"
#include "host/base/StreamUtil.h"
#include "host/base/StringTables.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WorkingFolders.h"

namespace {

// ---- Small writers of fields

// Clears the whole slot, then writes the length-prefixed text, cut to the slot.
template <size_t N>
void SetSlotBytes(uint8_t (&slot)[N], std::string_view bytes)
{
    static_assert(N >= 2);
    std::memset(slot, 0, N);
    const size_t length = std::min({bytes.size(), N - 1, size_t{255}});
    slot[0] = static_cast<uint8_t>(length);
    std::memcpy(slot + 1, bytes.data(), length);
}

// A text in the platform's encoding from UTF-8.
template <size_t N>
void SetSlotText(uint8_t (&slot)[N], const char* utf8)
{
    SetSlotBytes(slot, PMString(utf8, PMString::kDontTranslateDuringCall).GetPlatformString());
}

// The translation of a string key.
template <size_t N>
void SetSlotTranslated(uint8_t (&slot)[N], const char* key)
{
    SetSlotBytes(slot, TranslateKey(key).GetPlatformString());
}

template <size_t N>
void ClearSlot(uint8_t (&slot)[N])
{
    std::memset(slot, 0, N);
}

template <size_t N>
void SetBytes(uint8_t (&field)[N], std::initializer_list<uint8_t> values)
{
    size_t i = 0;
    for (uint8_t value : values) {
        if (i == N) break;
        field[i++] = value;
    }
}

void SetBlockHead(OwnedBlockHead& head, int32_t value0, int32_t value4, uint8_t switch8)
{
    head.value0.Set(value0);
    head.value4.Set(value4);
    head.switch8 = switch8;
}

constexpr const char* kTextMarkerKeys[kMarkerStringCount] = {
    "0x1B9E00kORVSDefaultNoDataString", "0x1B9E00kORVSDefaultNoMatchString",
    "0x1B9E00kORVSDefaultBadTagString", "0x1B9E00kORVSDefaultMissingArticleString",
    "0x1B9E00kORVSDefaultEOFString",    "0x1B9E00kORVSDefaultStackPadString",
};
constexpr const char* kPictureMarkerKeys[kMarkerStringCount] = {
    "0x1B9E00kORVSDefaultNoDataString", "0x1B9E00kORVSDefaultNoMatchString",
    "0x1B9E00kORVSDefaultBadTagString", "0x1B9E00kORVSDefaultMissingPictureString",
    "0x1B9E00kORVSDefaultEOFString",    "0x1B9E00kORVSDefaultStackPadString",
};
constexpr const char* kDefaultNoneKey = "0x1B9E00kORVSDefaultNoneString";

struct DefaultExtension {
    int32_t kind;
    const char* extension;
};
constexpr DefaultExtension kDefaultExtensions[] = {
    {1, ".indd"}, {2, ".eps"}, {3, ".pdf"}, {4, ".ps"}, {5, ".ppml"}, {7, ".vps"},
};

// The name of the PostScript entry that a full reset writes; start-up replaces it by its translated text. The
// registered sign is written in the platform's encoding (Windows-1252 0xAE).
constexpr const char kPostScriptEntryName[] = "PostScript\xAE Driver Not Installed";

// ---- Reading and writing the file

bool ReadRecordBytes(const IDFile& file, Ptr block, size_t& got)
{
    got = 0;
    auto stream = StreamUtil::CreateFileStreamRead(file);
    if (!stream) return false;
    got = stream->XferByte(reinterpret_cast<uint8_t*>(block), kMergePrefsRecordSize);
    stream->Close();
    return true;
}

}  // namespace

void MergePrefsState::Reset()
{
    std::memset(&record, 0, sizeof record);
    productMode = kMergeProductMode;
}

MergePrefsState& GetMergePrefsState()
{
    static MergePrefsState state;
    return state;
}

MergePrefsRecord& GetMergePrefs()
{
    return GetMergePrefsState().record;
}

void ResetMergePrefsToDefaults(MergePrefsRecord& r, int16_t keep, int16_t productMode)
{
    const bool fullReset = keep == kResetAllPrefs;
    const bool merge = productMode == kMergeProductMode;
    const bool pricing = productMode == kPricingProductMode;
    if (fullReset) std::memset(&r, 0, sizeof r);

    SetSlotText(r.header.pluginName, kMergePrefsPlugInName);
    r.header.version.Set(kMergePrefsVersion);
    r.reserved36 = 0;
    for (int i = 0; i < kMarkerStringCount; ++i) {
        r.textMarkers[i].enabled = 1;
        SetSlotTranslated(r.textMarkers[i].text, kTextMarkerKeys[i]);
        r.pictureMarkers[i].enabled = 1;
        SetSlotTranslated(r.pictureMarkers[i].text, kPictureMarkerKeys[i]);
    }

    r.pictureMergeSwitch = 1;
    r.copyFitDuringOutput = 1;
    r.copyFitSettingsIndex.Set(12);
    r.reportMissingDefinition = 0;
    r.switch3130 = 1;
    r.switch3131 = 0;
    r.reserved3132 = 0;
    r.switch3134 = 1;
    r.setting3136.Set(1);
    r.switch3138 = 1;
    r.verifyDefinitionAgainstData = 0;
    r.dataTagAdornments = 1;
    r.prefixSuffixWithStyleRecord = 0;
    r.switch3142 = 1;
    r.switch3143 = 1;
    r.switch3145 = 0;
    r.buildRecordNumberSection = 1;
    r.switch3147 = 1;
    r.switch3148.Set(1);
    r.switch3151 = 0;
    SetBytes(r.reportListSwitches, {0, 1, 1, 0});
    r.textMergeSwitch = 1;
    r.dataTagAdornmentSwitch = 0;
    r.storeDDFTextInDocument = 1;
    SetSlotTranslated(r.placeholderNoneString, kDefaultNoneKey);
    SetSlotTranslated(r.variableLinkNoneString, kDefaultNoneKey);
    SetSlotTranslated(r.fieldNameNoneString, kDefaultNoneKey);
    r.setting3946.Set(0);
    r.quickSetup4206.Set(0);
    ClearSlot(r.quickSetupString);
    r.quickSetup4272.Set(0);
    r.setting6076 = 0;
    r.setting6078.Set(0x40000);
    r.setting6150.Set(0);
    SetSlotText(r.setting6152, "0");
    r.setting6476.Set(2);
    r.setting6480.Set(0);
    r.switch7724 = 1;
    SetBytes(r.switches9430, {0, 0, 0, 1, 1, 1});
    r.setting9436.Set(1);

    std::memset(r.outputExtensions, 0, sizeof r.outputExtensions);
    int entry = 0;
    for (const DefaultExtension& e : kDefaultExtensions) {
        r.outputExtensions[entry].outputKind.Set(e.kind);
        SetSlotText(r.outputExtensions[entry].extension, e.extension);
        ++entry;
    }

    r.switch9560 = 1;
    r.outputNamingSetting.Set(2);
    SetSlotText(r.outputNamingString, "_");
    r.outputNamingNumberReportedAsZero = 0;
    r.outputNamingNumber.Set(5);
    SetBytes(r.outputRunSwitches, {1, 1, 1, 1, 0, 1, 0, 1});
    r.passRecordCountWithOutputRun = 1;
    r.outputRunRecordCount.Set(2500);
    r.outputSetting9592.Set(1);
    r.outputSetting9594.Set(1);
    SetBytes(r.outputSwitches9596, {1, 1});
    SetSlotText(r.outputMarkerString, "!");
    r.outputSetting9602.Set(2);
    SetBytes(r.searchPathSwitches, {1, 1, 0, 1});
    std::memset(r.searchPaths, 0, sizeof r.searchPaths);
    r.rulesRequestSwitch = 0;
    r.applyRulesToLinkValues = 1;
    SetBytes(r.mergeSwitches19855, {0, 1, 1});
    SetBytes(r.documentWalkSwitches, {1, 1, 1, 0});
    r.missingFileQuestionSwitch = 1;
    r.recordRangeSetting19888.Set(-1);
    r.recordRangeSetting19892.Set(-1);
    r.mostIndexFilesKept.Set(100);
    r.encodingSniffByteCount.Set(-1);
    r.dataFileEngineSetting.Set(-1);
    r.savedProductMode.Set(-1);
    r.setting19910 = 0;
    r.setting20166.Set(0);
    r.setting20168 = 0;
    r.setting20424.Set(0);
    SetBytes(r.switches20426, {1, 0});
    r.switch20428 = 0;
    SetBytes(r.mergeModeSwitches, {1, 0, 1, 1});
    SetBytes(r.pricingModeSwitches, {0, 1, 0, 0});
    r.linkPanelButtonLayout = 0;
    r.pdfCropOption.Set(0);
    r.pdfImportSetting20444.Set(1);
    r.pdfImportSetting20446.Set(0);
    r.trimFieldSpaces = 1;
    SetBytes(r.switches20449, {1, 1, 0});
    SetBytes(r.mergeSwitches20452, {0, 0, 0});
    r.firstBatchReportSwitch = 1;
    r.setting20472.Set(2);
    r.variableLinkReportScope.Set(0);
    r.batchUsesDocumentDefinition = 1;
    SetSlotText(r.batchDefinitionName, "Document");
    SetBytes(r.switches20545, {0, 1});
    r.setting20548.Set(0);
    r.secondBatchReportSwitch = 1;
    SetBytes(r.mergeReportSwitches, {1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0});
    r.reportSwitch20568 = 1;
    SetSlotText(r.reportFileType, "ttxt");
    r.switch20577 = 0;
    r.switch20578.Set(0);
    r.switch20581 = 0;
    SetBytes(r.reportSwitches20583, {1, 1});
    for (LEInt16& setting : r.reportSettings) setting.Set(2);
    SetBytes(r.reportSwitches20594, {0, 1, 1, 1, 1, 1});
    SetBytes(r.reportSwitches20600, {0, 1, 1, 0});
    r.reportSwitch20605 = 0;
    SetBytes(r.switches20862, {0, 1});
    SetSlotText(r.string20864, ".P");
    r.switch20872 = 0;
    r.mergePassSettings[0].Set(2);
    r.mergePassSettings[1].Set(1);
    r.mergePassSettings[2].Set(0);

    r.keyKeepDigitsOnly = 0;
    r.keyKeepLettersOnly = 0;
    r.keySwitch20883 = 0;
    r.keyPrefixMode.Set(1);
    ClearSlot(r.keyPrefix);
    r.keySuffixMode.Set(1);
    ClearSlot(r.keySuffix);
    r.switch21400 = 0;
    r.setting21402.Set(1);
    r.linkPanelSetting21404.Set(20);
    r.tableSequenceSetting21408.Set(3);
    r.setting21412.Set(1);
    r.switch21414 = 0;

    std::memset(&r.placeholderSearchReplace, 0, sizeof r.placeholderSearchReplace);
    r.placeholderSearchReplace.keyNameOperation.Set(1);
    r.placeholderSearchReplace.additionalKeyNamesOperation.Set(1);
    r.placeholderSearchReplace.matchCase = 1;

    SetBytes(r.switches22248, {1, 1, 1});
    SetSlotText(r.fileExtension23284, ".eps");
    r.linkPanelSetting23348.Set(1);
    r.placeholderDialogSetting23350.Set(1);
    SetBytes(r.switches23360, {1, 1});
    r.firstRecordHoldsFieldNames = 1;
    r.switch23363 = 1;
    r.mergeSetting23364.Set(1);
    r.setting23368.Set(1);
    SetBytes(r.switches23372, {0, 1});
    r.setting23376 = 0;
    r.preflightRangeAsText = 0;
    r.mergeRunSetting23380.Set(0);
    r.mergeRunSetting23384.Set(0);
    r.mergeRunSetting23388.Set(1);
    ClearSlot(r.preflightRangeText);
    r.setting23648.Set(1);
    SetBytes(r.settings23652, {0, 1});
    r.copiesSwitch = 0;
    SetSlotText(r.copiesName, "Copies");
    r.jobNameSwitch = 0;
    SetSlotText(r.jobNameName, "Job Name");
    r.copyFitSwitch = 0;
    SetSlotText(r.copyFitName, "dravel");
    r.currentJobOutputKind.Set(0);

    r.setting25360 = 1;
    SetBytes(r.settings25361, {1, 1});
    r.setting25364.Set(99);
    SetBytes(r.settings25368, {1, 0, 1, 0});
    SetBytes(r.settings25374, {1, 0, 2, 13});
    r.setting25378 = 10;
    r.setting25384.Set(1);
    SetSlotText(r.defaultName, "Untitled");
    SetBytes(r.documentSwitches25836, {1, 1});
    for (LEInt16& setting : r.documentSettings25844) setting.Set(1);
    r.documentSettings25852[0].Set(1);
    r.documentSettings25852[1].Set(1);
    r.documentSettings25852[2].Set(72);
    SetBytes(r.documentSwitches25864, {0, 0, 1});
    std::memset(r.savedRecordRanges, 0, sizeof r.savedRecordRanges);
    ClearSlot(r.jobStartText);
    for (LEInt32& value : r.currentJobValues) value.Set(0);
    std::memset(r.keywordLinkStrings, 0, sizeof r.keywordLinkStrings);
    r.keywordLinkSetting27412.Set(0);
    r.keywordLinkFillCharacter = '0';
    r.labelSortSettings[0].Set(1);
    r.labelSortSettings[1].Set(1);
    r.labelSortSettings[2].Set(0);
    r.labelSortSetting27432.Set(1);
    r.labelSortSetting27434.Set(0);
    r.jobSetting27436.Set(0);
    r.jobSetting27438 = 0;
    SetBlockHead(r.block27444, 0, 1, 0);
    r.shareClonesOfEqualPlacements = 0;
    r.block27708.Set(1);
    r.block27712 = 0;
    SetBlockHead(r.block28736, 0, 4, 0);
    SetBlockHead(r.block29768, 0, 1, 0);
    SetBlockHead(r.block30800, 0, 1, 0);
    r.value31832.Set(0);
    r.switch31836 = 0;
    r.value31840.Set(0);
    r.reserved31844.Set(0);

    // Defaults that follow the product mode. The four per-mode switches take the mode's values; the merge-mode
    // defaults below are written only in merge mode.
    if (merge || pricing) {
        r.useDocumentDefinition = merge ? 1 : 0;
        r.modeSwitch3133 = pricing ? 1 : 0;
        r.modeSwitch3144 = merge ? 1 : 0;
        r.modeSwitch3156 = merge ? 1 : 0;
    }
    if (merge) {
        r.askMissingFileOncePerRun = 1;
        r.switch9425 = 1;
        r.linkPanelSwitch23352 = 1;
        r.linkPanelSize.Set(0x1000000);  // 256.0 in 16.16 fixed point
    }

    if (fullReset) {
        std::memset(r.startupSwitches20456, 0, sizeof r.startupSwitches20456);
        SetBytes(r.startupSwitches20464, {1, 0, 0, 0});
        r.startupSetting20468.Set(0);
        r.selectedOutputKind.Set(kHostPostScriptOutputKind);
        std::memset(r.outputDrivers, 0, sizeof r.outputDrivers);
        OutputDriverEntry& postScript = r.outputDrivers[0];
        postScript.outputKind.Set(kHostPostScriptOutputKind);
        postScript.driverValue10.Set(1);
        SetSlotBytes(postScript.displayName, std::string_view(kPostScriptEntryName, sizeof kPostScriptEntryName - 1));
        postScript.moduleCode.Set(0);
    }
}

void ResetMergePrefsToDefaults(int16_t keep)
{
    MergePrefsState& state = GetMergePrefsState();
    ResetMergePrefsToDefaults(state.record, keep, state.productMode);
}

bool IsMergePrefsRecordCurrent(const MergePrefsRecord& record)
{
    const size_t nameLength = std::strlen(kMergePrefsPlugInName);
    const uint8_t* name = record.header.pluginName;
    return name[0] == nameLength && std::memcmp(name + 1, kMergePrefsPlugInName, nameLength) == 0 &&
           record.header.version.Get() == kMergePrefsVersion;
}

IDFile GetMergePrefsFile()
{
    IDFile config;
    GetConfigFolder(config);
    return config.Append(std::string(kMergePrefsPlugInName) + kMergePrefsFileExtension);
}

int16_t ReadMergePrefs()
{
    MergePrefsState& state = GetMergePrefsState();
    const IDFile file = GetMergePrefsFile();

    // Cleared, so that a short file never leaves unread bytes behind in the block.
    Ptr block = MemNewPtrClear(kMergePrefsRecordSize);
    if (block != nullptr) {
        size_t got = 0;
        const bool opened = ReadRecordBytes(file, block, got);
        if (opened && got > 0) {
            MergePrefsRecord stored;
            std::memcpy(&stored, block, sizeof stored);
            // A file cut short is damaged even when its header is right: its record is not taken.
            if (got == kMergePrefsRecordSize && IsMergePrefsRecordCurrent(stored)) {
                state.record = stored;
                MemDisposePtr(block);
                return 0;
            }
            const bool versionKnown = got >= sizeof(PrefsRecordHeader);
            if (!versionKnown || stored.header.version.Get() != -1) CAlert::WarningAlert(PMString(kMergePrefsMismatchKey));
        }
        MemDisposePtr(block);
    }

    ResetMergePrefsToDefaults(kResetAllPrefs);
    state.record.switch31836 = 0;
    SaveMergePrefs();
    return 0;
}

bool SaveMergePrefs()
{
    const IDFile file = GetMergePrefsFile();
    auto stream = StreamUtil::CreateFileStreamWrite(file);
    if (!stream) return false;
    auto* bytes = reinterpret_cast<uint8_t*>(&GetMergePrefsState().record);
    if (stream->XferByte(bytes, kMergePrefsRecordSize) != kMergePrefsRecordSize)
        stream->SetStreamState(IPMStream::StreamState::kFailure);
    return stream->Close();
}

int32_t GetOutputFileExtension(const MergePrefsRecord& record, int32_t outputKind, uint8_t* extension)
{
    for (const OutputExtensionEntry& entry : record.outputExtensions) {
        if (entry.outputKind.Get() != outputKind) continue;
        if (extension != nullptr) {
            const uint8_t length = std::min<uint8_t>(entry.extension[0], sizeof entry.extension - 1);
            extension[0] = length;
            std::memcpy(extension + 1, entry.extension + 1, length);
        }
        return 0;
    }
    if (extension != nullptr) extension[0] = 0;
    return kOutputExtensionNotFoundCode;
}

int FindOutputDriverEntry(const MergePrefsRecord& record, int32_t outputKind)
{
    for (int i = 0; i < kOutputDriverCount; ++i)
        if (record.outputDrivers[i].outputKind.Get() == outputKind) return i;
    return -1;
}
