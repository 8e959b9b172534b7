#include "driver/PDFExportOfJob.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "driver/DriverAlerts.h"
#include "driver/DriverState.h"
#include "driver/SourceDocumentName.h"
#include "host/base/StringTables.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentExport.h"
#include "host/ui/TaskProgressBar.h"

namespace {

PDFJobExportValues& JobExportValues() { return GetDriverState().pdfExport; }

constexpr const char* kCompatibilityWarningKey = VSPD_KEY_PREFIX "kVSPDPDFExportAcrobatCompatibilityWarning";
constexpr const char* kLayerWarningKey = VSPD_KEY_PREFIX "kVSPDPDFExportAcrobatLayerWarning";
constexpr const char* kExportingPDFProgressKey = VSPD_KEY_PREFIX "kVSPDExportingPDFProgressKey";
// The host's name of export settings that were never saved as a preset.
constexpr const char* kCustomPresetNameKey = "GenStlEdtCustomName";
// The progress bar of an export moves this far for each page.
constexpr int32_t kProgressStepsPerPage = 10;
// Alert icon of the two questions.
constexpr int16_t kWarningIcon = 2;

int32_t FixedPoint(double value) { return static_cast<int32_t>(std::floor(value * 65536.0 + 0.5)); }

bool IsOutputDocument(const UIDRef& document)
{
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    return doc != nullptr;
}

}  // namespace

int32_t PDFCompatibilityLevel(const PDFExportSettings& settings) { return 10 + settings.pdfVersionMinor; }

void ApplyPDFExportPreset(PDFExportPreferences& preferences, const std::string& name)
{
    std::string chosen = name;
    if (chosen.empty()) {
        const std::string lastUsed = preferences.GetLastUsedPresetName();
        const std::string modified = "(modified)";
        const ptrdiff_t at = static_cast<ptrdiff_t>(lastUsed.size()) - static_cast<ptrdiff_t>(modified.size());
        if (at > 0 && lastUsed.compare(static_cast<size_t>(at), modified.size(), modified) == 0) return;
        // Settings the user never saved as a preset stay as they are too.
        if (!lastUsed.empty() && lastUsed == TranslateKey(kCustomPresetNameKey).GetUTF8String()) return;
        chosen = lastUsed;
    }
    const std::vector<std::string> names = preferences.GetPresets().GetNames();
    if (names.empty()) return;
    if (chosen.empty() || preferences.GetPresets().IndexOf(chosen) < 0) chosen = names.front();
    preferences.ChoosePreset(chosen);
}

PDFExportSetUp SetUpPDFExport(const UIDRef& document, const IDFile& outputFile)
{
    PDFJobExportValues& values = JobExportValues();
    PDFExportSetUp result;
    values.exportActive = 1;
    values.firstExportPending = 1;
    values.exportFailed = 1;
    values.exportOutputFile = outputFile;
    if (!IsOutputDocument(document)) {
        values.exportActive = 0;
        return result;
    }
    PDFExportPreferences& preferences = GetSessionPDFExportPreferences();
    ApplyPDFExportPreset(preferences, values.scriptedPresetName);
    const PDFExportSettings& settings = preferences.GetCurrent();
    // A run that shows its interface confirms the settings it exports with (the host has no export dialog of
    // its own: the current settings are the confirmed ones); a "No" cancels the run.
    if (RunShowsAlerts()) {
        const int32_t level = PDFCompatibilityLevel(settings);
        if (level == 13 && !AskYesNoByKey(kCompatibilityWarningKey, kWarningIcon)) {
            values.exportActive = 0;
            return result;
        }
        if (level > 14 && settings.createLayers && !AskYesNoByKey(kLayerWarningKey, kWarningIcon)) {
            values.exportActive = 0;
            return result;
        }
    }
    const double bleeds[4] = {settings.bleedTop, settings.bleedBottom, settings.bleedLeft, settings.bleedRight};
    for (int i = 0; i < 4; ++i) result.bleeds[i] = FixedPoint(bleeds[i]);
    result.layersOption = settings.createLayers ? 1 : 0;
    result.cancelled = 0;
    values.exportFailed = 0;
    values.exportActive = 0;
    return result;
}

ErrorCode ExportPagesToPDF(const UIDRef& document, const std::vector<int32_t>* pagePlan, const IDFile& outputFile,
                           int16_t value, bool formReuse, uint8_t* failed, std::string* message)
{
    PDFJobExportValues& values = JobExportValues();
    const auto fail = [&](ErrorCode code, const std::string& why) {
        values.exportFailed = 1;
        if (failed) *failed |= 1;
        if (message) *message = why;
        values.formReuseActive = 0;
        values.exportActive = 0;
        return code;
    };
    values.exportActive = 1;
    // A job never counts as done without its file: a missing plan or document fails the job.
    if (!pagePlan || pagePlan->empty()) return fail(kFailure, "the job has no pages to export");
    values.firstExportPending = 0;
    values.exportFailed = 0;
    values.exportPageList = pagePlan;
    values.exportOptionValue = value;
    values.exportOutputFile = outputFile;
    // The host reuses unchanged items as forms within each file through the form provider; it needs no
    // collection pass before the first job.
    values.formReuseActive = formReuse ? 1 : 0;
    if (!IsOutputDocument(document)) return fail(kFailure, "the output document is gone");

    PDFExportSettings settings = GetSessionPDFExportPreferences().GetCurrent();
    settings.pageList = *pagePlan;
    // The job file's title names the user's document, not the run's working copy.
    if (settings.title.empty()) settings.title = RunSourceDocumentName();
    ExportReport report;
    const std::string path = outputFile.GetPath();
    // The export's own progress: ten steps a page, moved by the export provider as the pages go.
    TaskProgressBar progress(PMString(kExportingPDFProgressKey),
                             static_cast<int32_t>(std::min<size_t>(pagePlan->size(), INT32_MAX / kProgressStepsPerPage)) *
                                 kProgressStepsPerPage);
    values.exportProgress = &progress;
    progress.SetPosition(0);
    const ErrorCode result = ExportPDF(document, settings, path, {}, &report);
    values.exportProgress = nullptr;
    values.exportPageList = nullptr;
    if (result != kSuccess) return fail(result, report.message);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return fail(kFailure, "the job file was not written");
    if (values.exportFailed != 0) {
        // The provider ended the job early (records used up, a failed merge, a cancel): the file is there but
        // the job is not complete.
        if (failed) *failed |= 1;
        if (message) *message = "the job's records ran out or their merge failed before its last page";
        values.formReuseActive = 0;
        values.exportActive = 0;
        return kFailure;
    }
    values.formReuseActive = 0;
    values.exportActive = 0;
    return kSuccess;
}

ErrorCode ExportJobToPDF(const std::vector<int32_t>& pagePlan, const std::string& outputPath, bool formReuse,
                         std::string* message)
{
    PDFJobExportValues& values = JobExportValues();
    values.plannedPageCount = static_cast<int32_t>(pagePlan.size());
    values.pageExportState = kPageExportStart;
    uint8_t failed = 0;
    return ExportPagesToPDF(values.run.document, &pagePlan, IDFile(outputPath), 1, formReuse, &failed, message);
}
