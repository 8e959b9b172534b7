#include "driver/ScriptedOutputParams.h"

#include "driver/DriverBuild.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/foundation/WorkingFolders.h"
#include "driver/DriverPrefs.h"
#include "host/base/StringTables.h"

namespace {

constexpr const char* kImpositionFolderName = "Imposition";
constexpr const char* kResolutionPresets[] = {"[Low Resolution]", "[Medium Resolution]", "[High Resolution]"};
constexpr char kSeparator = '/';

// The slots of the requests.
constexpr uint32_t kJobNameSlot = 0;
constexpr uint32_t kJobSplitSlot = 1;
constexpr uint32_t kRangesSlot = 2;

// ---- Reading the slots. Each answers nothing for a null area or a null slot.

const void* SlotAddress(const ModuleRequestArgumentArea* area, uint32_t slot)
{
    if (area == nullptr) return nullptr;
    return GetAreaPointer(area, PointerSlotOffset(slot));
}

std::optional<uint8_t> ReadByte(const ModuleRequestArgumentArea* area, uint32_t slot)
{
    const auto* at = static_cast<const uint8_t*>(SlotAddress(area, slot));
    if (at == nullptr) return std::nullopt;
    return *at;
}

std::optional<int32_t> ReadInt32(const ModuleRequestArgumentArea* area, uint32_t slot)
{
    const void* at = SlotAddress(area, slot);
    if (at == nullptr) return std::nullopt;
    int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::optional<double> ReadReal(const ModuleRequestArgumentArea* area, uint32_t slot)
{
    const void* at = SlotAddress(area, slot);
    if (at == nullptr) return std::nullopt;
    double value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// A length-prefixed text (at most 255 bytes behind its length byte).
const uint8_t* ReadText(const ModuleRequestArgumentArea* area, uint32_t slot)
{
    return static_cast<const uint8_t*>(SlotAddress(area, slot));
}

std::string_view TextOf(const uint8_t* lstr) { return {reinterpret_cast<const char*>(lstr + 1), lstr[0]}; }

// A zero-terminated path of at most `limit` bytes: nothing for a null slot; `refused` is set when no terminator
// comes within limit + 1 bytes.
std::optional<std::string> ReadPath(const ModuleRequestArgumentArea* area, uint32_t slot, size_t limit, bool& refused)
{
    const auto* at = static_cast<const char*>(SlotAddress(area, slot));
    if (at == nullptr) return std::nullopt;
    const size_t length = strnlen(at, limit + 1);
    if (length > limit) {
        refused = true;
        return std::nullopt;
    }
    return std::string(at, length);
}

// ---- The common slots 0 to 2

struct CommonParams {
    const uint8_t* jobName = nullptr;
    std::optional<int32_t> jobSplit;
    std::optional<uint8_t> ranges;  // the first byte of slot 2: its length when it is a text
};

CommonParams ReadCommon(const ModuleRequestArgumentArea* area)
{
    return {ReadText(area, kJobNameSlot), ReadInt32(area, kJobSplitSlot), ReadByte(area, kRangesSlot)};
}

// A negative page-set count is refused, but for the values the request knows (-1 and -3 in the PDF request).
bool CommonParamsAcceptable(const CommonParams& p, bool pdfRequest)
{
    if (!p.jobSplit || *p.jobSplit >= 0) return true;
    return pdfRequest && (*p.jobSplit == -1 || *p.jobSplit == -3);
}

void ApplyCommon(const CommonParams& p)
{
    if (p.jobName != nullptr) std::memcpy(GetScriptedRunValues().controllerJobName, p.jobName, p.jobName[0] + 1u);
    DriverGeneralSettings& general = GetDriverPrefs().general;
    if (p.jobSplit) {
        const int32_t n = *p.jobSplit;
        if (n == 0) {
            general.jobSplitMode.Set(1);
        } else if (n == -1) {
            general.jobSplitMode.Set(5);
            general.pageSetsPerJob.Set(1000);
        } else if (n == -3) {
            general.jobSplitMode.Set(7);
            general.pageSetsPerJob.Set(1);
        } else {
            general.jobSplitMode.Set(2);
            general.pageSetsPerJob.Set(n);
        }
    }
    if (p.ranges && *p.ranges != 0 && general.jobSplitMode.Get() == 2) general.jobSplitMode.Set(3);
}

void ApplyExportPresetName(const uint8_t* name)
{
    if (name != nullptr) std::memcpy(GetScriptedRunValues().exportPresetName, name, name[0] + 1u);
}

// The controller output folder: a separator is added when the text does not end with one. An empty text leaves
// no folder (rather than the root folder).
void ApplyOutputFolder(const std::optional<std::string>& folder)
{
    if (!folder) return;
    std::string value = *folder;
    if (!value.empty() && value.back() != kSeparator) value += kSeparator;
    GetScriptedRunValues().controllerOutputFolder = value;
}

// A label as the record keeps its texts: in the platform's 8-bit encoding.
std::string ScriptedTranslated(const char* key) { return TranslateKey(key).GetPlatformString(); }

std::string PopupItemKey(const char* stem, int32_t item)
{
    return std::string(stem) + std::to_string(item) + "Key";
}

// A number as the driver writes it beside a measurement: the decimal text without trailing zeros.
std::string FormatPoints(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string result = text;
    while (!result.empty() && result.back() == '0') result.pop_back();
    if (!result.empty() && result.back() == '.') result.pop_back();
    if (result == "-0") result = "0";
    return result;
}

// A measurement in points that a 16.16 field can hold.
bool RealAcceptable(const std::optional<double>& value)
{
    return !value || (std::isfinite(*value) && std::fabs(*value) < 32767.0);
}

bool HasDotDotComponent(std::string_view path)
{
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find(kSeparator, start), path.size());
        if (path.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// The imposition template as it is stored: empty clears it; a path from the root is taken as it is; any other
// text is a name inside the maker folder's "Imposition" folder. Nothing when it cannot be stored: longer than
// the field, or a name that leads out of the folder.
std::optional<std::string> ImpositionTemplatePath(const std::string& given)
{
    std::string path = given;
    if (!given.empty() && given.front() != kSeparator) {
        if (HasDotDotComponent(given)) return std::nullopt;
        IDFile folder;
        GetMakerFolder(folder);
        path = folder.Append(kImpositionFolderName).Append(given).GetPath();
    }
    if (path.size() > kPrefsPathSize - 1) return std::nullopt;
    return path;
}

}  // namespace

int16_t SetScriptedPDFParams(const ModuleRequestArgumentArea* area)
{
    bool refused = false;
    const CommonParams common = ReadCommon(area);
    const std::optional<std::string> outputFolder = ReadPath(area, 8, kScriptedPathLimit, refused);
    const std::optional<std::string> imposition = ReadPath(area, 12, kScriptedPathLimit, refused);
    std::optional<std::string> impositionPath;
    if (imposition) {
        impositionPath = ImpositionTemplatePath(*imposition);
        refused = refused || !impositionPath;
    }
    if (refused || !CommonParamsAcceptable(common, true)) return kScriptedParamsRefused;

    ApplyCommon(common);
    PDFSettings& pdf = GetDriverPrefs().pdfCurrent;
    if (auto v = ReadByte(area, 3)) pdf.pdfVTOutput = *v;
    if (auto v = ReadInt32(area, 4); v && *v >= 1 && *v <= 3) pdf.zundraMode.Set(*v);
    ApplyExportPresetName(ReadText(area, 5));
    if (auto v = ReadByte(area, 6)) pdf.createZipFile = *v;
    if (const uint8_t* printer = ReadText(area, 7)) {
        if (printer[0] != 0) {
            SetPrefsText(pdf.printerName, TextOf(printer));
            pdf.pdfDestination.Set(3);
        } else {
            pdf.pdfDestination.Set(1);
        }
    }
    ApplyOutputFolder(outputFolder);
    if (auto v = ReadByte(area, 9)) pdf.pdfDocumentParts = *v;
    if (auto v = ReadByte(area, 10)) pdf.pdfOutputOption = *v;
    if (auto v = ReadByte(area, 11)) pdf.preflightBeforeRun = *v;
    if (impositionPath) SetPrefsPath(pdf.impositionTemplatePath, *impositionPath);
    WriteDriverPrefsFile();
    return kScriptedParamsTaken;
}

int16_t SetScriptedPSParams(const ModuleRequestArgumentArea* area)
{
    bool refused = false;
    const CommonParams common = ReadCommon(area);
    const std::optional<std::string> outputFolder = ReadPath(area, 6, kScriptedPathLimit, refused);
    if (refused || !CommonParamsAcceptable(common, false)) return kScriptedParamsRefused;

    ApplyCommon(common);
    if (auto v = ReadByte(area, 3)) GetDriverPrefs().general.fatPSOption1 = *v;
    ApplyExportPresetName(ReadText(area, 4));
    ApplyOutputFolder(outputFolder);
    WriteDriverPrefsFile();
    return kScriptedParamsTaken;
}

int16_t SetScriptedOptPSParams(const ModuleRequestArgumentArea* area)
{
    bool refused = false;
    const CommonParams common = ReadCommon(area);
    const std::optional<std::string> outputFolder = ReadPath(area, 6, kScriptedPathLimit, refused);
    if (refused || !CommonParamsAcceptable(common, false)) return kScriptedParamsRefused;

    ApplyCommon(common);
    DriverGeneralSettings& general = GetDriverPrefs().general;
    if (auto v = ReadByte(area, 3)) general.optPSOption1 = *v;
    ApplyExportPresetName(ReadText(area, 4));
    ApplyOutputFolder(outputFolder);
    if (auto v = ReadByte(area, 7)) general.insertCachingProcSet = *v;
    if (auto v = ReadInt32(area, 8); v && *v >= 1 && *v <= 3)
        SetPrefsText(general.optPSResolutionPreset, kResolutionPresets[*v - 1]);
    if (auto v = ReadInt32(area, 9); v && *v >= 1 && *v <= 3) general.optPSChoice.Set(*v);
    WriteDriverPrefsFile();
    return kScriptedParamsTaken;
}

int16_t SetScriptedPPMLParams(const ModuleRequestArgumentArea* area)
{
    bool refused = false;
    const CommonParams common = ReadCommon(area);
    const std::optional<double> width = ReadReal(area, 3);
    const std::optional<double> height = ReadReal(area, 4);
    const std::optional<double> bleed = ReadReal(area, 5);
    const std::optional<std::string> outputFolder = ReadPath(area, 10, kScriptedPathLimit, refused);
    const std::optional<std::string> reusable = ReadPath(area, 11, kPrefsPathSize - 1, refused);
    if (refused || !CommonParamsAcceptable(common, false) || !RealAcceptable(width) || !RealAcceptable(height) ||
        !RealAcceptable(bleed))
        return kScriptedParamsRefused;

    ApplyCommon(common);
    PPMLSettings& ppml = GetDriverPrefs().ppmlCurrent;
    constexpr const char* kPaperItem = VSPD_KEY_PREFIX "kVSPDPPMLDialogSetupPanelPaperSelectionSizePopupItem";
    if (bleed) {
        ppml.bleed.Set(PointsToFixed(*bleed));
        SetPrefsText(ppml.bleedText, FormatPoints(*bleed) + " pts");
    }
    if (width && height) {
        int32_t item;
        if (std::fabs(*width) < 1e-8 || std::fabs(*height) < 1e-8) {
            ppml.customPaperWidth.Set(0);
            ppml.customPaperHeight.Set(0);
            SetPrefsText(ppml.customPaperWidthText, "0 pts");
            SetPrefsText(ppml.customPaperHeightText, "0 pts");
            item = ppml.bleed.Get() != 0 ? 2 : 1;
        } else {
            ppml.customPaperWidth.Set(PointsToFixed(*width));
            ppml.customPaperHeight.Set(PointsToFixed(*height));
            SetPrefsText(ppml.customPaperWidthText, FormatPoints(*width) + " pts");
            SetPrefsText(ppml.customPaperHeightText, FormatPoints(*height) + " pts");
            item = 18;
        }
        ppml.paperSizeChoice.Set(item);
        SetPrefsText(ppml.paperSizeLabel, ScriptedTranslated(PopupItemKey(kPaperItem, item).c_str()));
    }
    if (auto v = ReadByte(area, 6)) ppml.createBooklets = *v;
    if (auto v = ReadByte(area, 7)) ppml.downloadFonts = *v;
    if (auto v = ReadByte(area, 8)) ppml.createZipFile = *v;
    if (const uint8_t* printer = ReadText(area, 9)) {
        if (printer[0] != 0) {
            SetPrefsText(ppml.printerName, TextOf(printer));
            ppml.ppmlDestination.Set(3);
        } else {
            ppml.ppmlDestination.Set(1);
        }
    }
    ApplyOutputFolder(outputFolder);
    if (reusable) {
        constexpr const char* kReusableItem =
            VSPD_KEY_PREFIX "kVSPDPPMLDialogZipPanelReusableObjectsDestinationPopupItem";
        const int32_t item = reusable->empty() ? 1 : 2;
        if (item == 2) SetPrefsPath(ppml.reusableObjectsFolder, *reusable);
        ppml.reusableObjectsDestination.Set(item);
        SetPrefsText(ppml.reusableObjectsDestinationLabel, ScriptedTranslated(PopupItemKey(kReusableItem, item).c_str()));
    }
    if (auto v = ReadByte(area, 12)) ppml.saveBackupCopy = *v;
    if (auto v = ReadByte(area, 13)) ppml.includePassThruImages = *v;
    if (auto v = ReadInt32(area, 14); v && *v >= 1 && *v <= 2) {
        ppml.ppmlElementsFormat.Set(*v);
        SetPrefsText(ppml.ppmlElementsFormatLabel,
                     ScriptedTranslated(PopupItemKey(VSPD_KEY_PREFIX "kVSPDPPMLDialogOutputPanelPPMLElementsFormatPopupItem", *v).c_str()));
    }
    if (auto v = ReadInt32(area, 15); v && *v >= 1 && *v <= 3) {
        ppml.ppmlElementsOPI.Set(*v);
        SetPrefsText(ppml.ppmlElementsOPILabel,
                     ScriptedTranslated(PopupItemKey(VSPD_KEY_PREFIX "kVSPDPPMLDialogOutputPanelPPMLElementsOPIPopupItem", *v).c_str()));
    }
    if (auto v = ReadInt32(area, 16); v && *v >= 1 && *v <= 2) ppml.ppmlChoiceA.Set(*v);
    if (auto v = ReadInt32(area, 17); v && *v >= 1 && *v <= 3) ppml.ppmlChoiceB.Set(*v);
    if (auto v = ReadInt32(area, 18); v && *v >= 1 && *v <= 3)
        SetPrefsText(ppml.resolutionPreset, kResolutionPresets[*v - 1]);
    if (auto v = ReadByte(area, 19)) ppml.printOptimization = *v;
    if (auto v = ReadInt32(area, 20); v && *v >= 1 && *v <= 3) {
        ppml.zundraMode.Set(*v);
        SetPrefsText(ppml.zundraModeLabel,
                     ScriptedTranslated(PopupItemKey(VSPD_KEY_PREFIX "kVSPDPPMLDialogOptionsPanelPerformanceZundraPopupItem", *v).c_str()));
    }
    WriteDriverPrefsFile();
    return kScriptedParamsTaken;
}

bool IsScriptedOutputParamsSelector(int32_t selector)
{
    return selector == kScriptedPPMLParamsSelector || selector == kScriptedPDFParamsSelector ||
           selector == kScriptedPSParamsSelector || selector == kScriptedOptPSParamsSelector;
}

int16_t HandleScriptedOutputParams(ModuleRequestBlock* block)
{
    if (block == nullptr) return kScriptedParamsRefused;
    const ModuleRequestArgumentArea* area = block->argumentArea;
    int16_t result;
    switch (block->selector) {
    case kScriptedPPMLParamsSelector: result = SetScriptedPPMLParams(area); break;
    case kScriptedPDFParamsSelector: result = SetScriptedPDFParams(area); break;
    case kScriptedPSParamsSelector: result = SetScriptedPSParams(area); break;
    case kScriptedOptPSParamsSelector: result = SetScriptedOptPSParams(area); break;
    default: return kScriptedParamsRefused;
    }
    if (block->replyArea != nullptr) SetAreaInt16(block->replyArea, 0, result);
    return result;
}
