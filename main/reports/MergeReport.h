// The merge report of process-document and batch runs: a plain-text file with a header written when the run
// begins, one section per processed document, and, when asked, the data-file keys that no link used. The
// sections read the link entries that the merge passes record (main/merge/LinkReportLists.h). Format 1 writes
// the placeholder list; formats 2 and 3 the merged-data export (MergedDataExport.h), which shares the file and
// the entries.
//
// The report goes to a new file beside the chosen one and takes its place when the run closes the report, so a
// report that could not be written whole leaves an older file of that name as it was.
//
// Texts are bytes as they stand: literals are ASCII, messages and names the bytes of their length-prefixed
// forms, values the bytes the merge recorded. Lines end in CR LF.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "main/merge/LinkReportLists.h"
#include "main/reports/ReportFile.h"
#include "main/reports/ReportSettings.h"
#include "main/reports/ReportStatus.h"

class BatchProcessor;

// A frame entry's status or secondary code that stands for a missing picture.
constexpr int16_t kMissingPictureCode = 20000;

// Texts of the report.
constexpr const char* kReportSaveTitleKey = "0x1B9E00kORReportSaveFileDialogTitleKey";
constexpr const char* kReportDefaultFileNameKey = "0x1B9E00kORReportDefaultFilenameKey";
constexpr const char* kReportTextItemsOnlyKey = "0x1B9E00kORVSReportIncludesTextItemsOnly";
constexpr const char* kReportPicturesOnlyKey = "0x1B9E00kORVSReportContainsPicturesOnly";
constexpr const char* kReportTextAndPicturesKey = "0x1B9E00kORVSReportContainsTextAndPictures";
constexpr const char* kReportWritingListKey = "0x1B9E00kORVSRepoertStatusWritingPlaceholderList";
constexpr const char* kReportPictureHeadingKey = "0x1B9E00kORVSPictureReportString";
constexpr const char* kReportDeletedKey = "0x1B9E00kORVSReportStatusDeleted";
constexpr const char* kReportWritingUnassignedKey = "0x1B9E00kORVSReportStatusWritingExceptionList";
constexpr const char* kReportUnassignedTitleKey = "0x1B9E00kORVSReportTitleUnassignedKeys";
constexpr const char* kReportNoneKey = "0x1B9E00kORVSDefaultNoneString";

// One entry with its document's names, as GetMergeReportRow hands it out.
struct MergeReportRow {
    LinkReportEntry entry;
    std::string documentName;
    std::string definitionName;
};

// The report of the running run. A member of the plug-in's state object.
struct MergeReportState {
    bool wanted = false;                    // the run wants a report (set by the run before BeginMergeReport)
    bool showProgress = true;               // the run shows progress
    const BatchProcessor* batch = nullptr;  // the running batch, for the header and section lines
    std::unique_ptr<ReportFile> file;
    std::string path;         // UTF-8
    std::string givenPath;    // a job's report file, given before it begins: no chooser is shown (UTF-8)
    ReportSettings settings;  // read when the report begins
    ReportFormat format{};  // none before a report begins
    // The cursor of GetMergeReportRow: the entry last reached, its index, and the list size it was taken at.
    std::list<LinkReportEntry>::iterator cursor;
    int32_t cursorIndex = -1;
    size_t cursorListSize = 0;
    // Progress of the writers.
    int32_t progressTotal = 0;
    int32_t progressDone = 0;
    int16_t progressShown = 0;
    std::string progressMessage;  // length-prefixed
    void Reset()
    {
        wanted = false;
        showProgress = true;
        batch = nullptr;
        file.reset();
        path.clear();
        givenPath.clear();
        settings = ReportSettings();
        format = ReportFormat{};
        cursorIndex = -1;
        cursorListSize = 0;
        progressTotal = progressDone = 0;
        progressShown = 0;
        progressMessage.clear();
    }
};
MergeReportState& GetMergeReportState();

// 1 while a document's entries are being recorded (a current document list exists).
int16_t IsMergeReportCollecting();
// Frees every document list and its entries and resets the cursor and the current document.
void ClearMergeReportDocuments();

// At the start of a run that wants a report: reads the settings, opens the file and writes what comes before
// the first section; *cancelled is 1 when the user cancelled the save dialog. 0 without a report.
int16_t BeginMergeReport(int16_t* cancelled);
// The save dialog and the file (72 when it cannot be made). A cancel sets *cancelled and answers 0.
int16_t ChooseMergeReportFile(int16_t* cancelled, int16_t status);
// The placeholder list's header (chooses the file first).
int16_t WriteMergeReportHeader(int16_t* cancelled);
// The section of one document. count: the document run's signed count (negative when its record definition
// was not found); resultCode: an error-string number for the document's outcome (0 none); detail, definitionName,
// documentName: length-prefixed, or null.
int16_t WriteMergeReportDocument(int16_t count, int16_t resultCode, const uint8_t* detail,
                                 const uint8_t* definitionName, const uint8_t* documentName);
// The unassigned-key list, when the report is open and asks for it.
int16_t WriteUnassignedKeysSection(int16_t status);
// Its worker: the data keys of each document's record definition that no entry used (142 on a failed write).
int16_t WriteUnassignedKeys(ReportFile* file, LinkReportSortKind sortSetting, const std::string& title, int16_t status);
// Ends the report: puts the file in the target's place, or, when writing it failed, removes it and leaves the
// target as it was. True when the target now holds the report.
bool CloseMergeReportFile();

// Sequential access, in list order (0-based).
int16_t CountMergeReportEntries(int32_t* count, int16_t status);
int16_t GetMergeReportRow(int32_t index, MergeReportRow* row, int16_t* found, int16_t status);
// The i-th document list in list order (the oldest first), or null.
const DocumentLinkList* GetDocumentLinkListAt(int32_t index);

// ---- Shared with the merged-data export

// The translated text of a string key in the platform's encoding, at most 255 bytes.
std::string ReportKeyText(const char* key);
std::string ReportMessageText(int32_t n);
std::string ReportErrorText(int32_t n);
// A length-prefixed string's bytes ("" for null), and the bytes as a length-prefixed string in 256 bytes (cut at
// 255).
std::string ReportPString(const uint8_t* text);
std::vector<uint8_t> ReportPStringOf(const std::string& bytes);
// The bytes with a to z made upper case.
std::string ReportUpperASCII(std::string text);
// The entries in list order.
template <typename Visit>
void ForEachReportEntry(Visit visit)
{
    std::list<LinkReportEntry>& entries = GetLinkReportListState().entries;
    for (auto at = entries.rbegin(); at != entries.rend(); ++at) visit(*at);
}
// Progress of a writer: 0 opens it with the key's text, percent moves it (when it moved by more than 9 points),
// -1 closes it.
void ReportProgressStart(const char* key, int32_t total);
void ReportProgressStep();
// Shows 100 percent.
void ReportProgressComplete();
void ReportProgressEnd();
