// The imposition and tray-break scripts of a PDF output run. The driver hands each script a JSON request as a
// named script argument, has the scripting plug-in run it, and reads the JSON text it returns: the imposition
// script imposes each finished job file by the template of the PDF settings (and may let the user adjust the
// template before the run), the tray-break script gives the record ranges whose sizes the jobs of job split
// mode 6 take. The scripts are looked up in the maker folder's Options/VDP, then Options/Custom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/base/IDFile.h"

// One range of the tray-break answer: the job holds endRecord - startRecord + 1 page sets.
struct TrayBreakRange {
    std::string name;
    int32_t startRecord = 0;
    int32_t endRecord = 0;
};

// What the scripts' steps keep between the start of a run and its jobs.
struct ImpositionValues {
    std::string workingTemplatePath;        // the template the imposition requests name
    std::vector<TrayBreakRange> trayBreakRanges;
    size_t trayBreakJob = 0;                // the next job that takes its size from a range
};

constexpr const char* kImpositionScriptName = "QVR Strevan UI.jsxbin";
constexpr const char* kTrayBreakScriptName = "QVR Tray Break Utility.jsxbin";
constexpr const char* kImposeFilesCommand = "kPDFImposeFiles";
constexpr const char* kAdjustSettingsCommand = "kPDFAdjustSettings";

// Creates the maker folder and its Imposition folder when missing; answers the Imposition folder.
IDFile GetImpositionFolder();
// Whether the PDF carries imposition template data (its embedded "QVRIMPOSITION" holds a "[").
bool IsImpositionTemplatePDF(const std::string& pdfPath);
// 0 with the folder (and name, when the plain ".jsx" beside a ".jsxbin" name won) of the first script found; 2
// when none is there.
int32_t FindOptionsScript(std::string& name, IDFile& folder);
// Empties Imposition/TempFiles and copies the template there; answers the copy's path.
std::string CopyTemplateToTempFiles(const std::string& templatePath);

// The requests. files: (file name, full path) pairs, only for the impose command.
std::string BuildImpositionRequest(const std::string& workingTemplatePath, const char* command,
                                   const std::vector<std::pair<std::string, std::string>>* files);
std::string BuildTrayBreakRequest();
// The script's text without the pair of double quotes that encloses a returned string (a text that is not
// enclosed is taken as it is).
std::string_view UnquoteScriptResult(std::string_view text);

// Parses the tray-break answer: 0 ranges taken, 1 error or nothing taken (the ranges as they were), 2 the user
// cancelled. Count is bounded by the RangeInfo array; a range that ends before it starts refuses the answer.
int32_t ParseTrayBreakAnswer(const char* text, size_t length);

// The steps of a run: the tray-break step and the template step at the start of the run (either may change the
// run's state: a cancelled adjustment goes back to the output dialog where the run has one to show, else it ends
// the run), the imposition of one finished job file (the imposed file's path into *imposedPath when asked).
void RunTrayBreakScript();
void AdjustImpositionSettings();
int16_t RunImpositionScript(const std::string& pdfPath, std::string* imposedPath);
// The page sets of the next job of job split mode 6: the next range's size, or the previous job's size after the
// last range.
int32_t NextTrayBreakJobSize(int32_t previousSize);
