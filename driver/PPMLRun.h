// The run values of a PPML run that do not depend on the host's state: the writer's settings snapshot taken from
// the driver's PPML settings, the scripted run's paper size, the job file's name, the warning of a page omitted by
// a page rule, and the clean-up of the run's tables and files.
#pragma once

#include <cstdint>
#include <string>

#include "driver/DriverPrefsValues.h"
#include "driver/PPMLPageOutput.h"
#include "driver/PPMLWriter.h"

// The settings of a job as the writer reads them: the platform's single-byte labels turned into UTF-8, paths as
// they are. jobSplitMode and pageSetsPerJob are the general settings'.
PPMLJobSettings PPMLJobSettingsFromPrefs(const PPMLSettings& prefs, const std::string& baseJobName,
                                         const std::string& presetName, std::optional<JobSplitMode> jobSplitMode,
                                         int32_t pageSetsPerJob);
// The page output switches of the settings (print optimization with its run-splitting and loose-matching
// options).
PPMLPageOutputOptions PPMLPageOutputOptionsFromPrefs(const PPMLSettings& prefs, int32_t pagesPerPageSet);

// A scripted run's paper: selection 1 the document's page, 2 the page with the bleed added once to each size;
// any other selection keeps the paper. The texts become the sizes in points followed by " pts".
void DerivePPMLPaperSize(PPMLSettings& prefs, int32_t pageWidth, int32_t pageHeight);

// The job file's name: the control-box name of the job, cleaned as every control-box file name is (so that "/"
// or ".." never lead out of the output folder), with ".ppml" appended unless it ends so (in any case); without a
// control-box name (or one that cleans to nothing) the name the main merge plug-in built. With the ZIP container
// on, characters above 127 become "_".
std::string PPMLJobFileName(const std::string& controlBoxName, const std::string& builtName, bool zipContainer);

// "Page 3, in job Letters was omitted."
std::string PPMLOmittedPageWarning(int32_t pageNumber, const std::string& baseJobName);

// The end of a run: the object table emptied; with deleteFiles its object files are deleted (never an item's own
// file). The collected font files are the run's list (FreeFontFileList).
void EndPPMLRunTables(PPMLJobTables& tables, bool deleteFiles);
// A cancelled run: the job's marks (their files kept) and pages emptied, the objects' counts back to 0.
void AbandonPPMLTables(PPMLJobTables& tables);
