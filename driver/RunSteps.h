// The steps between the run machine and the PDF export: the page list of the next page sets of a job and its
// export, the export-settings step around the host's PDF export set-up, the run's first step (output dialog or
// scripted set-up) and its report step, and two values of the output document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The document pages of the next n page sets, from the run's next slot on, each listed once per copy (a page
// set with 0 copies is left out). Sets the run's planned page count. The slot and the page sets done are
// advanced by the export hooks as the pages go out, not here.
std::vector<int32_t> BuildPageSetPageList(int32_t n);
// The same page list for an explicit plan (pages per page set, slots, next slot, page sets done, copies).
std::vector<int32_t> BuildPageSetPageList(int32_t n, int32_t pagesPerPageSet, int32_t slots, int32_t nextSlot,
                                          int32_t pageSetsDone, const std::vector<int32_t>* copies,
                                          int32_t* plannedPageCount);

// Exports the next n page sets to outputPath through the host's PDF export (the export provider merges the
// records page set by page set). cancelFlag becomes 1 when the export failed or wrote no file, else 0.
void ExportNextPDFJob(int32_t n, const std::string& outputPath, uint8_t flag, uint8_t* cancelFlag);
// The optimized PostScript build's job: prints the next n page sets to the PostScript file, the records merged
// page by page; the cancel flag is set when the print failed.
void PrintNextPSJob(int32_t n, const std::string& outputPath, uint8_t* cancelFlag);
// The page sets that the next merge of the working copy takes (the main merge plug-in's count of the records it
// will merge from the run's record position), or 0 when it does not tell: the size of a job of the automatic
// split, one merge a job.
int32_t PageSetsOfNextMerge();

// Results of the export-settings step.
struct PDFExportSettingsResults {
    int32_t bleeds[4] = {};  // 16.16 fixed point
    bool firstFlag = false;
    bool alwaysZeroFlag = false;
    bool workspaceOption = false;
    bool cancelled = false;
};
// Runs the host's PDF export set-up for the output document with outputPath (it may change it); a cancel sets
// bit 0 of the run's cancel flag.
void RunPDFExportSettings(bool showDialog, std::string& outputPath, PDFExportSettingsResults& results);

// The step of state 2: the output dialog of interactive runs, or the scripted settings; then, once the run
// moved to preparation, the tray-break and imposition steps.
void OutputDialogStep();
// The step of state 41: the report dialog of interactive runs, or the report into the merge log; then the end.
void ShowReportStep();

// The output document's page width and height in points, 16.16 fixed point; false when it is gone.
bool GetDocumentPageSize(int32_t* width, int32_t* height);
// The output document's page count; 0 when it is gone.
int32_t CountOutputDocumentPages();
