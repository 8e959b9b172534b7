// The two steps of the run around the driver's PDF export: the export set-up once per run, and the export of
// one job file, with the run's values handed to the export provider before and its counters taken back after.
#include <algorithm>
#include <filesystem>

#include "driver/DriverPrefs.h"
#include "driver/DriverState.h"
#include "driver/JobFiles.h"
#include "driver/OptPSPrint.h"
#include "driver/PDFExportOfJob.h"
#include "driver/RunSteps.h"
#include "host/base/IDFile.h"

namespace {

OutputRun& ExportRun() { return GetDriverState().run; }

// A job counts as exported only when its file is there and holds something.
bool JobFileWritten(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0;
}

// The run's values that the export provider reads and moves on while it merges the job's records.
void HandRunToExport(const OutputRun& run, PDFExportRunValues& values)
{
    const DriverPrefsRecord& prefs = GetDriverPrefs();
    values.document = run.request.document;
    values.currentRecord = run.firstRecord;
    values.endRecord = run.endRecord;
    values.lastRecordLimit = run.request.recordBound;
    values.recordRanges.clear();
    for (const OutputRecordRange& range : run.recordRanges) values.recordRanges.push_back({range.start, range.end});
    values.nextRange = run.rangePosition;
    values.recordsPerPageSet = run.request.recordsPerPageSet;
    values.mergeMethod = run.request.mergeMethod;
    values.pageSetsPerJob = run.jobPageSets;
    values.pageSetsInJob = 0;
    values.pagesPerPageSet = std::max(run.pagesPerPageSet, 1);
    values.recordsDone = run.recordsDone;
    values.recordsTotal = run.totalRecords;
    values.percentComplete = run.percentComplete;
    // A stored value that is no mode never starts a run (it gives no page sets per job).
    values.jobSplitMode = JobSplitModeSetting(prefs.general).value_or(JobSplitMode::kAllInOneJob);
    values.optimizerActive = prefs.pdfCurrent.optimizerActive != 0;
    values.pdfVTOutput = prefs.pdfCurrent.pdfVTOutput != 0;
    values.pdfDocumentParts = prefs.pdfCurrent.pdfDocumentParts != 0;
    values.mergeOptions[0] = run.mergeOption1;
    values.mergeOptions[1] = run.mergeOption2;
    values.showSubProgress = run.request.showSubProgress;
    const int32_t passValues[9] = {run.customPaperWidth, run.customPaperHeight, run.bleeds[0], run.bleeds[1],
                                   run.bleeds[2], run.bleeds[3], GetDriverState().jobFiles.filesWritten,
                                   run.jobNumber, run.jobCount};
    std::copy(std::begin(passValues), std::end(passValues), values.passValues);
    values.pageSetsOutputInJob = 0;
    values.controlBoxText.clear();
    values.errors.clear();
}

// What the export moved on: the record position, the page-set counters, the report lines, the control box.
void TakeRunFromExport(OutputRun& run, const PDFExportRunValues& values, int32_t pageSetsExported)
{
    run.firstRecord = values.currentRecord;
    run.endRecord = values.endRecord;
    run.rangePosition = values.nextRange;
    run.recordsDone = values.recordsDone;
    run.percentComplete = values.percentComplete;
    run.pageSetsSkipped = values.pageSetsOmitted;
    run.pageSetsOutput = values.pageSetsPrinted;
    for (const std::string& line : values.errors) AddRunError(line.c_str());
    if (!values.controlBoxText.empty()) run.controlBoxText = values.controlBoxText;
    run.pageSetsDone += pageSetsExported;
    run.pageSetsInJob = pageSetsExported;
    const int32_t slots = run.pagesPerPageSet > 0 ? CountOutputDocumentPages() / run.pagesPerPageSet : 0;
    if (slots > 0) run.nextSlot = (run.nextSlot + pageSetsExported) % slots;
}

}  // namespace

void RunPDFExportSettings(bool /*showDialog*/, std::string& outputPath, PDFExportSettingsResults& results)
{
    OutputRun& run = ExportRun();
    results = PDFExportSettingsResults{};
    // The host preset a script named for its run; interactive runs take the last used one.
    const uint8_t* preset = GetDriverState().prefs.scripted.exportPresetName;
    const bool scripted = run.request.scripted && !run.request.scriptedWithUI;
    GetDriverState().pdfExport.scriptedPresetName =
        scripted ? std::string(reinterpret_cast<const char*>(preset + 1), preset[0]) : std::string();
    const PDFExportSetUp setUp = SetUpPDFExport(run.request.document, IDFile(outputPath));
    // The set-up may have moved the output file: the run goes on with the file it kept, unless that is empty.
    // (An output path the set-up kept as it came stays in the caller's spelling.)
    const std::string kept = GetDriverState().pdfExport.exportOutputFile.GetPath();
    if (!kept.empty() && kept != IDFile(outputPath).GetPath()) outputPath = kept;
    std::copy(std::begin(setUp.bleeds), std::end(setUp.bleeds), results.bleeds);
    results.alwaysZeroFlag = setUp.alwaysZero == 1;
    results.workspaceOption = setUp.layersOption == 1;
    results.cancelled = setUp.cancelled == 1;
    if (results.cancelled) run.cancelFlag |= 1;
}

int32_t PageSetsOfNextMerge()
{
    OutputRun& run = ExportRun();
    PDFJobExportValues& exportValues = GetDriverState().pdfExport;
    if (!exportValues.steps.mergeRecords) return 0;
    HandRunToExport(run, exportValues.run);
    const PDFExportRunValues& values = exportValues.run;
    if (values.currentRecord >= values.endRecord) return 0;
    // The count pass of the merge step, as the export's merge of the job asks it first.
    MergeRecordsArguments arguments;
    arguments.pass = 0;
    arguments.option1 = values.mergeOptions[0];
    arguments.option2 = values.mergeOptions[1];
    arguments.showSecondProgress = values.showSubProgress;
    arguments.firstRecord = values.currentRecord;
    arguments.endRecord = values.endRecord;
    arguments.recordsPerPageSet = values.recordsPerPageSet;
    arguments.mergeMethod = values.mergeMethod;
    int32_t counted = 0;
    if (exportValues.steps.mergeRecords(values.document, arguments, &counted) != 0 || counted <= 0) return 0;
    const int32_t perPageSet = values.mergeMethod == MergeMethod::kStepBy ? std::max(values.recordsPerPageSet, 1) : 1;
    return static_cast<int32_t>((int64_t{counted} + perPageSet - 1) / perPageSet);
}

void ExportNextPDFJob(int32_t n, const std::string& outputPath, uint8_t /*flag*/, uint8_t* cancelFlag)
{
    OutputRun& run = ExportRun();
    PDFJobExportValues& exportValues = GetDriverState().pdfExport;
    const std::vector<int32_t> plan = BuildPageSetPageList(n);
    HandRunToExport(run, exportValues.run);
    std::string message;
    const bool exported = !plan.empty() &&
                          ExportJobToPDF(plan, outputPath, GetDriverPrefs().pdfCurrent.pdfVTOutput != 0, &message) ==
                              kSuccess;
    // A job never counts as done without its file.
    const bool done = exported && JobFileWritten(outputPath);
    TakeRunFromExport(run, exportValues.run, done ? n : 0);
    if (!done) AddRunError(("The job file " + outputPath + " could not be exported" +
                            (message.empty() ? std::string(".") : ": " + message + "."))
                               .c_str());
    if (cancelFlag) *cancelFlag = done ? 0 : 1;
}

void PrintNextPSJob(int32_t n, const std::string& outputPath, uint8_t* cancelFlag)
{
    OutputRun& run = ExportRun();
    PDFJobExportValues& exportValues = GetDriverState().pdfExport;
    const std::vector<int32_t> plan = BuildPageSetPageList(n);
    HandRunToExport(run, exportValues.run);
    std::string message;
    const int32_t pages = PrintJobDocument(plan, outputPath, &message);
    // A print that went through has taken its page sets, also when none of its pages went out.
    const bool printed = pages >= 0;
    TakeRunFromExport(run, exportValues.run, printed ? n : 0);
    if (!printed)
        AddRunError(("The job file " + outputPath + " could not be printed" +
                     (message.empty() ? std::string(".") : ": " + message + "."))
                        .c_str());
    if (cancelFlag) *cancelFlag = printed ? 0 : 1;
}
