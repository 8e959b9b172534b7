#include "driver/PDFExportOfJob.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "driver/DriverState.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentExport.h"

namespace {

PDFJobExportValues& JobExportValues() { return GetDriverState().pdfExport; }

int32_t FixedPoint(double value) { return static_cast<int32_t>(std::floor(value * 65536.0 + 0.5)); }

bool IsOutputDocument(const UIDRef& document)
{
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    return doc != nullptr;
}

}  // namespace

void ApplyPDFExportPreset(PDFExportPreferences& preferences, const std::string& name)
{
    std::string chosen = name;
    if (chosen.empty()) {
        const std::string lastUsed = preferences.GetLastUsedPresetName();
        const std::string modified = "(modified)";
        const ptrdiff_t at = static_cast<ptrdiff_t>(lastUsed.size()) - static_cast<ptrdiff_t>(modified.size());
        if (at > 0 && lastUsed.compare(static_cast<size_t>(at), modified.size(), modified) == 0) return;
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
    ExportReport report;
    const std::string path = outputFile.GetPath();
    const ErrorCode result = ExportPDF(document, settings, path, {}, &report);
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
