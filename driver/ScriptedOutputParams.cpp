/*
 * Stores a script's optional output parameters in the preferences record and in the scripted run
 * values. HandleScriptedOutputParams picks the decoder and the setter by selector; the setters
 * share ReadCommon, CommonParamsAcceptable and ApplyCommon for the first three slots and then
 * treat their own. Each setter works in two phases: it reads and checks whatever can cause a
 * refusal, and only then starts to write, so a refusal leaves nothing half applied. A new check
 * that can refuse therefore belongs before the call of ApplyCommon. The preferences file is
 * written once, after the record is complete.
 */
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
// Indexed by the request's preset value minus 1, so 3 picks "[High Resolution]". The setters test
// for 1 to 3 before they index.
constexpr const char* kResolutionPresets[] = {"[Low Resolution]", "[Medium Resolution]", "[High Resolution]"};
constexpr char kSeparator = '/';

// ---- Reading the slots. Each answers nothing for a null slot.

template <typename T>
std::optional<T> ValueAt(const T* at)
{
    if (at == nullptr) return std::nullopt;
    T value;
    // Copied as bytes, so that a slot's address that is not aligned for T can still be read.
    std::memcpy(&value, at, sizeof value);
    return value;
}

// A zero-terminated path of at most `limit` bytes: nothing for a null slot; `refused` is set when no terminator
// comes within limit + 1 bytes.
std::optional<std::string> ReadPath(const char* at, size_t limit, bool& refused)
{
    if (at == nullptr) return std::nullopt;
    // Never looks past limit + 1 bytes. With a limit of 4095, a text of 4095 bytes passes and one
    // of 4096 is refused.
    const size_t length = strnlen(at, limit + 1);
    if (length > limit) {
        // The flag is set here but never cleared, so a setter can pass one flag through several
        // reads and test it once.
        refused = true;
        return std::nullopt;
    }
    return std::string(at, length);
}

// ---- The common slots 0 to 2

struct CommonParams {
    // Stays a bare address: the first byte is the length of the text behind it, and null means not
    // given.
    const uint8_t* jobName = nullptr;
    std::optional<int32_t> jobSplit;
    std::optional<uint8_t> ranges;  // the length of the text of slot 2
};

// A template, so that each request struct that has these three members can use it.
template <typename Params>
CommonParams ReadCommon(const Params& params)
{
    return {params.jobName, ValueAt(params.jobSplit), ValueAt(params.recordRanges)};
}

// A negative page-set count is refused, but for the values the request knows (-1 and -3 in the PDF request).
bool CommonParamsAcceptable(const CommonParams& p, bool pdfRequest)
{
    // An absent count passes. ApplyCommon asks the same function with the same pdfRequest, so a
    // count accepted here finds its mode there.
    return !p.jobSplit || ScriptedJobSplitOf(*p.jobSplit, pdfRequest).has_value();
}

// Expects values that CommonParamsAcceptable has passed; a count without a known split would be
// skipped here without an error.
void ApplyCommon(const CommonParams& p, bool pdfRequest)
{
    // Copies the length byte and the text after it, so a name of 3 bytes moves 4. An empty name
    // still copies its 0 and thereby clears an earlier one.
    if (p.jobName != nullptr) std::memcpy(GetScriptedRunValues().controllerJobName, p.jobName, p.jobName[0] + 1u);
    DriverGeneralSettings& general = GetDriverPrefs().general;
    if (p.jobSplit) {
        if (const std::optional<ScriptedJobSplit> split = ScriptedJobSplitOf(*p.jobSplit, pdfRequest)) {
            SetJobSplitModeSetting(general, split->mode);
            // A split that carries no count changes the mode only; the stored page sets per job
            // stay.
            if (split->pageSetsPerJob) general.pageSetsPerJob.Set(*split->pageSetsPerJob);
        }
    }
    // Has to follow the split, because it tests the mode now in force. Ranges replace only the
    // page-sets-per-job mode; any other mode wins over them. When the request gave no split, the
    // mode stored earlier decides.
    if (p.ranges && *p.ranges != 0 && JobSplitModeSetting(general) == JobSplitMode::kPageSetsPerJob)
        SetJobSplitModeSetting(general, JobSplitMode::kRecordRanges);
}

// The name has the layout of the job name, a length byte and then the text, so an empty name
// clears the stored one here too.
void ApplyExportPresetName(const uint8_t* name)
{
    if (name != nullptr) std::memcpy(GetScriptedRunValues().exportPresetName, name, name[0] + 1u);
}

// The controller output folder: a separator is added when the text does not end with one. An empty text leaves
// no folder (rather than the root folder).
void ApplyOutputFolder(const std::optional<std::string>& folder)
{
    // A null slot keeps the folder of an earlier request, whereas an empty text replaces it with
    // an empty one.
    if (!folder) return;
    std::string value = *folder;
    // The empty test must come first, since back() needs at least one character. "/out" becomes
    // "/out/", and "/out/" stays as it is.
    if (!value.empty() && value.back() != kSeparator) value += kSeparator;
    GetScriptedRunValues().controllerOutputFolder = value;
}

// A label as the record keeps its texts: in the platform's 8-bit encoding.
std::string ScriptedTranslated(const char* key) { return TranslateKey(key).GetPlatformString(); }

// The stem must end right before the number: item 18 gives the stem followed by "18Key".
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
    // 612 goes from "612.0000" over "612." to "612", and 8.5 ends as "8.5". The decimal point
    // stops the removal of zeros, so 100 keeps its own.
    if (!result.empty() && result.back() == '.') result.pop_back();
    // A tiny negative value such as -0.00001 prints as "-0.0000" and would otherwise be left as
    // "-0".
    if (result == "-0") result = "0";
    return result;
}

// A measurement in points that a 16.16 field can hold.
bool RealAcceptable(const std::optional<double>& value)
{
    // An absent value passes, and so does a negative one within the bound. NaN and infinity are
    // refused; the bound stays below 32768, where a signed 16.16 number overflows.
    return !value || (std::isfinite(*value) && std::fabs(*value) < 32767.0);
}

// Compares whole components: "a/../b" and "a/.." are found, "a..b" is not.
bool HasDotDotComponent(std::string_view path)
{
    size_t start = 0;
    while (start <= path.size()) {
        // For the last component find answers npos, which min turns into the end of the path;
        // start then lies past the size and the loop ends.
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
    // Measured after joining, so even a short name is refused when the maker folder's path leaves
    // too little room. One byte is kept for the terminator.
    if (path.size() > kPrefsPathSize - 1) return std::nullopt;
    return path;
}

}  // namespace

int16_t SetScriptedPDFParams(const ScriptedPDFParams& params)
{
    bool refused = false;
    const CommonParams common = ReadCommon(params);
    const std::optional<std::string> outputFolder = ReadPath(params.outputFolder, kScriptedPathLimit, refused);
    const std::optional<std::string> imposition = ReadPath(params.impositionTemplatePath, kScriptedPathLimit, refused);
    std::optional<std::string> impositionPath;
    // With a null slot impositionPath stays without a value and the stored template is kept; a
    // text that gives no storable path refuses the whole request.
    if (imposition) {
        impositionPath = ImpositionTemplatePath(*imposition);
        refused = refused || !impositionPath;
    }
    if (refused || !CommonParamsAcceptable(common, true)) return kScriptedParamsRefused;

    ApplyCommon(common, true);
    PDFSettings& pdf = GetDriverPrefs().pdfCurrent;
    if (auto v = ValueAt(params.pdfVTOutput)) pdf.pdfVTOutput = *v;
    if (auto v = ValueAt(params.zundraMode); v && *v >= 1 && *v <= 3) pdf.zundraMode.Set(*v);
    ApplyExportPresetName(params.exportPresetName);
    if (auto v = ValueAt(params.createZipFile)) pdf.createZipFile = *v;
    // Null changes neither field. A name is stored together with destination 3; an empty name sets
    // destination 1 and leaves the stored printer name in place.
    if (const uint8_t* printer = params.printerName) {
        if (printer[0] != 0) {
            SetPrefsText(pdf.printerName, ScriptedParamTextView(printer));
            pdf.pdfDestination.Set(3);
        } else {
            pdf.pdfDestination.Set(1);
        }
    }
    ApplyOutputFolder(outputFolder);
    if (auto v = ValueAt(params.pdfDocumentParts)) pdf.pdfDocumentParts = *v;
    if (auto v = ValueAt(params.pdfOutputOption)) pdf.pdfOutputOption = *v;
    if (auto v = ValueAt(params.preflightBeforeRun)) pdf.preflightBeforeRun = *v;
    if (impositionPath) SetPrefsPath(pdf.impositionTemplatePath, *impositionPath);
    WriteDriverPrefsFile();
    return kScriptedParamsTaken;
}

// The output folder and the job split are the only values that can refuse this request.
int16_t SetScriptedPSParams(const ScriptedPSParams& params)
{
    bool refused = false;
    const CommonParams common = ReadCommon(params);
    const std::optional<std::string> outputFolder = ReadPath(params.outputFolder, kScriptedPathLimit, refused);
    if (refused || !CommonParamsAcceptable(common, false)) return kScriptedParamsRefused;

    ApplyCommon(common, false);
    if (auto v = ValueAt(params.fatPSOption1)) GetDriverPrefs().general.fatPSOption1 = *v;
    ApplyExportPresetName(params.exportPresetName);
    ApplyOutputFolder(outputFolder);
    WriteDriverPrefsFile();
    return kScriptedParamsTaken;
}

// Preset and choice values outside 1 to 3 are passed over one by one, while the rest of the
// request is still applied.
int16_t SetScriptedOptPSParams(const ScriptedOptPSParams& params)
{
    bool refused = false;
    const CommonParams common = ReadCommon(params);
    const std::optional<std::string> outputFolder = ReadPath(params.outputFolder, kScriptedPathLimit, refused);
    if (refused || !CommonParamsAcceptable(common, false)) return kScriptedParamsRefused;

    ApplyCommon(common, false);
    DriverGeneralSettings& general = GetDriverPrefs().general;
    if (auto v = ValueAt(params.optPSOption1)) general.optPSOption1 = *v;
    ApplyExportPresetName(params.exportPresetName);
    ApplyOutputFolder(outputFolder);
    if (auto v = ValueAt(params.insertCachingProcSet)) general.insertCachingProcSet = *v;
    if (auto v = ValueAt(params.optPSResolutionPreset); v && *v >= 1 && *v <= 3)
        SetPrefsText(general.optPSResolutionPreset, kResolutionPresets[*v - 1]);
    if (auto v = ValueAt(params.optPSChoice); v && *v >= 1 && *v <= 3) general.optPSChoice.Set(*v);
    WriteDriverPrefsFile();
    return kScriptedParamsTaken;
}

int16_t SetScriptedPPMLParams(const ScriptedPPMLParams& params)
{
    bool refused = false;
    const CommonParams common = ReadCommon(params);
    const std::optional<double> width = ValueAt(params.customPaperWidth);
    const std::optional<double> height = ValueAt(params.customPaperHeight);
    const std::optional<double> bleed = ValueAt(params.bleed);
    const std::optional<std::string> outputFolder = ReadPath(params.outputFolder, kScriptedPathLimit, refused);
    // Read with the limit of the preferences field itself, because this path is stored without any
    // addition.
    const std::optional<std::string> reusable = ReadPath(params.reusableObjectsFolder, kPrefsPathSize - 1, refused);
    if (refused || !CommonParamsAcceptable(common, false) || !RealAcceptable(width) || !RealAcceptable(height) ||
        !RealAcceptable(bleed))
        return kScriptedParamsRefused;

    ApplyCommon(common, false);
    PPMLSettings& ppml = GetDriverPrefs().ppmlCurrent;
    constexpr const char* kPaperItem = VSPD_KEY_PREFIX "kVSPDPPMLDialogSetupPanelPaperSelectionSizePopupItem";
    // Must come before the paper size, which reads the stored bleed to choose its pop-up item.
    if (bleed) {
        ppml.bleed.Set(PointsToFixed(*bleed));
        SetPrefsText(ppml.bleedText, FormatPoints(*bleed) + " pts");
    }
    // Width and height count only as a pair; one without the other changes nothing.
    if (width && height) {
        int32_t item;
        // One side of practically zero is enough to drop the custom size, and then both sides are
        // stored as 0.
        if (std::fabs(*width) < 1e-8 || std::fabs(*height) < 1e-8) {
            ppml.customPaperWidth.Set(0);
            ppml.customPaperHeight.Set(0);
            SetPrefsText(ppml.customPaperWidthText, "0 pts");
            SetPrefsText(ppml.customPaperHeightText, "0 pts");
            // Tests the stored bleed, so a bleed from an earlier request counts when this one
            // gives none: with 9 points the item is 2, with 0 it is 1.
            item = ppml.bleed.Get() != 0 ? 2 : 1;
        } else {
            ppml.customPaperWidth.Set(PointsToFixed(*width));
            ppml.customPaperHeight.Set(PointsToFixed(*height));
            SetPrefsText(ppml.customPaperWidthText, FormatPoints(*width) + " pts");
            SetPrefsText(ppml.customPaperHeightText, FormatPoints(*height) + " pts");
            item = 18;
        }
        ppml.paperSizeChoice.Set(item);
        // The label is built from the item just chosen, so number and text agree. A custom 612 by
        // 792 stores item 18, the texts "612 pts" and "792 pts", and the label of the key ending
        // in "18Key".
        SetPrefsText(ppml.paperSizeLabel, ScriptedTranslated(PopupItemKey(kPaperItem, item).c_str()));
    }
    if (auto v = ValueAt(params.createBooklets)) ppml.createBooklets = *v;
    if (auto v = ValueAt(params.downloadFonts)) ppml.downloadFonts = *v;
    if (auto v = ValueAt(params.createZipFile)) ppml.createZipFile = *v;
    // Follows the rule of the PDF request: 3 with a name, 1 for an empty one, and the old name
    // stays stored in the second case.
    if (const uint8_t* printer = params.printerName) {
        if (printer[0] != 0) {
            SetPrefsText(ppml.printerName, ScriptedParamTextView(printer));
            ppml.ppmlDestination.Set(3);
        } else {
            ppml.ppmlDestination.Set(1);
        }
    }
    ApplyOutputFolder(outputFolder);
    if (reusable) {
        constexpr const char* kReusableItem =
            VSPD_KEY_PREFIX "kVSPDPPMLDialogZipPanelReusableObjectsDestinationPopupItem";
        // An empty text selects item 1 and leaves the stored folder untouched; a path selects item
        // 2 and replaces it.
        const int32_t item = reusable->empty() ? 1 : 2;
        if (item == 2) SetPrefsPath(ppml.reusableObjectsFolder, *reusable);
        ppml.reusableObjectsDestination.Set(item);
        SetPrefsText(ppml.reusableObjectsDestinationLabel, ScriptedTranslated(PopupItemKey(kReusableItem, item).c_str()));
    }
    if (auto v = ValueAt(params.saveBackupCopy)) ppml.saveBackupCopy = *v;
    if (auto v = ValueAt(params.includePassThruImages)) ppml.includePassThruImages = *v;
    // Choice and label change together or not at all; a value out of range must not reach the key,
    // which is built from the number.
    if (auto v = ValueAt(params.ppmlElementsFormat); v && *v >= 1 && *v <= 2) {
        ppml.ppmlElementsFormat.Set(*v);
        SetPrefsText(ppml.ppmlElementsFormatLabel,
                     ScriptedTranslated(PopupItemKey(VSPD_KEY_PREFIX "kVSPDPPMLDialogOutputPanelPPMLElementsFormatPopupItem", *v).c_str()));
    }
    if (auto v = ValueAt(params.ppmlElementsOPI); v && *v >= 1 && *v <= 3) {
        ppml.ppmlElementsOPI.Set(*v);
        SetPrefsText(ppml.ppmlElementsOPILabel,
                     ScriptedTranslated(PopupItemKey(VSPD_KEY_PREFIX "kVSPDPPMLDialogOutputPanelPPMLElementsOPIPopupItem", *v).c_str()));
    }
    if (auto v = ValueAt(params.ppmlChoiceA); v && *v >= 1 && *v <= 2) ppml.ppmlChoiceA.Set(*v);
    if (auto v = ValueAt(params.ppmlChoiceB); v && *v >= 1 && *v <= 3) ppml.ppmlChoiceB.Set(*v);
    if (auto v = ValueAt(params.resolutionPreset); v && *v >= 1 && *v <= 3)
        SetPrefsText(ppml.resolutionPreset, kResolutionPresets[*v - 1]);
    if (auto v = ValueAt(params.printOptimization)) ppml.printOptimization = *v;
    if (auto v = ValueAt(params.zundraMode); v && *v >= 1 && *v <= 3) {
        ppml.zundraMode.Set(*v);
        SetPrefsText(ppml.zundraModeLabel,
                     ScriptedTranslated(PopupItemKey(VSPD_KEY_PREFIX "kVSPDPPMLDialogOptionsPanelPerformanceZundraPopupItem", *v).c_str()));
    }
    WriteDriverPrefsFile();
    return kScriptedParamsTaken;
}

// HandleScriptedOutputParams relies on this test, so a new selector has to be added here as well
// as to its switch.
bool IsScriptedOutputParamsSelector(int32_t selector)
{
    switch (static_cast<OutputDriverSelector>(selector)) {
    case OutputDriverSelector::kSetScriptedPPMLParams:
    case OutputDriverSelector::kSetScriptedPDFParams:
    case OutputDriverSelector::kSetScriptedPSParams:
    case OutputDriverSelector::kSetScriptedOptPSParams: return true;
    default: return false;
    }
}

int16_t HandleScriptedOutputParams(ModuleRequestBlock* block)
{
    // Null is tested first, as the selector is read from the block. Both refusals return before
    // the reply area is touched.
    if (block == nullptr || !IsScriptedOutputParamsSelector(block->selector)) return kScriptedParamsRefused;
    const ModuleRequestArgumentArea* area = block->argumentArea;
    int16_t result;
    switch (static_cast<OutputDriverSelector>(block->selector)) {
    case OutputDriverSelector::kSetScriptedPPMLParams:
        result = SetScriptedPPMLParams(DecodeScriptedPPMLParams(area));
        break;
    case OutputDriverSelector::kSetScriptedPDFParams:
        result = SetScriptedPDFParams(DecodeScriptedPDFParams(area));
        break;
    case OutputDriverSelector::kSetScriptedPSParams: result = SetScriptedPSParams(DecodeScriptedPSParams(area)); break;
    case OutputDriverSelector::kSetScriptedOptPSParams:
        result = SetScriptedOptPSParams(DecodeScriptedOptPSParams(area));
        break;
    // The test above has already turned other selectors away; returning here keeps result from
    // being used without a value.
    default: return kScriptedParamsRefused;
    }
    // A refusal by a setter is written to the reply as well, not only a success.
    if (block->replyArea != nullptr) SetAreaInt16(block->replyArea, kScriptedParamsResultOffset, result);
    return result;
}
