// After a preflight run: the found assets verified by test placement, the HTTP assets that the run only checked
// downloaded, all found assets copied into one package folder with the log "Assets.xml", and the preflight
// report written as a tab-separated text. Everything works on the asset lists (AssetLists.h).
//
// The log and the report are written through a file beside the target that takes the target's place only when
// every write went through. Two assets of one file name get distinct names in the package (the second and later
// as "name-2.ext", "name-3.ext", ...), and an asset named like the log is copied under such a name too, so no copy
// overwrites another and the log overwrites none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/PMString.h"
#include "host/ui/SDKFileChoosers.h"

class ReportFile;

// Report encodings.
constexpr int16_t kPreflightReportASCII = 0;    // the platform's 8-bit encoding
constexpr int16_t kPreflightReportUTF8 = 1;
constexpr int16_t kPreflightReportUTF8BOM = 2;  // EF BB BF, then UTF-8

// Results of the savers.
constexpr int16_t kPreflightReportCannotCreate = 72;
constexpr int16_t kPreflightReportCannotOpen = 73;

// Test-places every found asset and records verified or damaged in its status; 0.
int16_t VerifyAssets();

// Downloads checked HTTP assets (download non-zero; zero checks them again), copies the found assets into the
// log's folder and writes the log there (with an empty log path nothing is copied or logged), verifies with the
// verify flag. 0; -1 when the log cannot be made or its head not written; -2 when a later log write or the final
// rename failed (the log is then not left in place).
int16_t CopyAssetsAndWriteLog(const char* logPathUTF8, int16_t download, int16_t verify, int16_t progressType);

// One line of the log: name, src, dest and status ("MISSING" without src, "OK" when the copy succeeded, else
// "IOERROR"). Control characters in the texts become U+FFFD so that the log stays well-formed. false when the
// write failed.
bool WriteAssetLogLine(ReportFile& file, const std::string& reference, const std::string& source,
                       const std::string& destination, const bool* copied);

// Appends the report's rows (not the header) to the text.
void BuildPreflightReportText(PMString& text);

// Writes the header and the rows in the encoding: the write status (0 when every write went through), -1 when
// the text cannot be encoded. A pending status is answered unchanged.
int16_t WritePreflightReport(ReportFile& file, int16_t status, int16_t encoding);

// Writes the report into the file at the path (UTF-8) in the encoding: 0, or the failure (the file that was there
// stays when writing fails).
int16_t WritePreflightReportFile(const char* pathUTF8, int16_t encoding);

// The save chooser's filters for the report, one per encoding in encoding order: text files ('TEXT') of the
// text editor's creator ('R*ch'), extension "txt".
std::vector<SDKFileFilter> PreflightReportSaveFilters();

// The save chooser for the report with the filters "ASCII", "UTF-8" and "UTF-8 BOM" (the filter is the
// encoding); on OK the report is written and saved set to 1. 72 when the file cannot be made, 73 when it
// cannot be written. A pending status is answered unchanged.
int16_t SavePreflightReportAs(int16_t* saved, int16_t status);

// Installs the writers into the hooks of the runs below the reports (AssetLists.h).
void InstallAssetPackagingHooks();
