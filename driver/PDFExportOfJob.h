// The driver's use of the host's PDF export: the set-up once per run (the host's export preferences brought into
// the state the run wants, with the run's preset), and the export of one job file over a page plan in which the
// working copy's template pages repeat once per page set, while the export provider merges the records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"

class PDFExportPreferences;
struct PDFExportSettings;

// The settings' compatibility level as the export's warnings count it: 10 + the PDF version's minor number
// (PDF 1.3 is level 13; the host writes 1.4 to 1.7).
int32_t PDFCompatibilityLevel(const PDFExportSettings& settings);

// Loads a host PDF preset into the preferences. An empty name takes the last used preset: when that is shown as
// modified ("<name> (modified)"), the current settings stay. A name that no preset has, or an empty one, takes
// the first preset.
void ApplyPDFExportPreset(PDFExportPreferences& preferences, const std::string& name);

// What the set-up reports to the run.
struct PDFExportSetUp {
    int32_t bleeds[4] = {};  // top, bottom, left, right, 16.16 fixed point (floor(value * 65536 + 0.5))
    int16_t alwaysZero = 0;
    int16_t layersOption = 0;  // whether the export makes layers
    int16_t cancelled = 1;
};

// Once per run before the first job: the session's PDF export preferences take the run's preset
// (ScriptedPDFPresetName; empty: the last used one). The host runs without an export dialog, so interactive runs
// take the same road, and a run that shows its interface is asked to confirm settings that make PDF 1.3 files
// or layers above PDF 1.4 ("No" cancels). Answers the settings the run hands on; cancelled stays 1 when the
// document is missing or a question was answered "No".
PDFExportSetUp SetUpPDFExport(const UIDRef& document, const IDFile& outputFile);

// Exports one job file: the page plan (document page indices, template pages repeated per page set) of the
// working copy into outputFile with the session's current PDF export settings, the export provider merging the
// records as the pages go. failed is ORed with 1 when the export failed for any reason: a missing document or
// page plan, a failed host export, an export ended early, or no file written. Answers the host's result
// (kFailure for a missing document or plan).
ErrorCode ExportPagesToPDF(const UIDRef& document, const std::vector<int32_t>* pagePlan, const IDFile& outputFile,
                           int16_t value, bool formReuse, uint8_t* failed, std::string* message = nullptr);

// The run's call for one job: exports the plan's page sets to outputPath, the run values of the export
// (GetDriverState().pdfExport.run) set before and their counters advanced as the records are merged; the exported
// page list describes the file's pages afterwards. plannedPageCount becomes the plan's size. Answers kSuccess only
// when the file was written with every planned page.
ErrorCode ExportJobToPDF(const std::vector<int32_t>& pagePlan, const std::string& outputPath, bool formReuse,
                         std::string* message = nullptr);
