// What happens to each job file after the host has written it (its final name, delivery by move, ZIP archive or
// copy to a folder, registration with the main merge plug-in), and the three report lists of a run.
//
// A job file is never lost: when its delivery fails (the move, the archive or the copy), the file stays where it
// is, the failure is alerted and listed in the errors list, and the file is not registered or counted as
// written. A file already at a final path is replaced only by a complete new file, in one rename.
#pragma once

#include <cstdint>
#include <string>

#include "common/foundation/MemoryLayer.h"

// The trimmed files list keeps the first three files, this line, and the three newest.
constexpr const char* kFilesListEllipsisLine = "\t...\r";

// Appends a line (a tab, the text, a carriage return) to a report list; the files list is kept short.
// The text is length-prefixed. Nothing for a null list or text.
void AddToFilesList(Handle list, const uint8_t* text);
void AddToMessageList(Handle list, const uint8_t* text);
// The bytes up to and including the n-th carriage return of the list, or its whole length when it holds fewer
// lines; 0 for a null list.
int32_t MeasureLeadingLines(Handle list, int32_t lineCount);

// The run's three lists: created empty when a run is reset (the job numbering of the run starts again with
// them), freed when it ends.
void CreateReportLists();
void DisposeReportLists();
// The job condition codes (1223) of a run's errors: an imposition that failed, and a run whose errors list took a
// line (whatever the line says), so that the main merge plug-in's caller knows the run listed errors.
constexpr int32_t kImpositionFailedCondition = 7;
constexpr int32_t kRunListedErrorsCondition = 8;

// Appends a line to the run's errors or warnings list (UTF-8 text, cut at 4,096 bytes). A line for the errors list
// while the run's lists exist also records kRunListedErrorsCondition with the main merge plug-in (1223).
void AddRunError(const char* text);
void AddRunWarning(const char* text);
// The run's errors and warnings as they stand: their lines, each a tab, the text and a carriage return.
std::string RunErrorsText();
std::string RunWarningsText();

// The end of each job file: its final name, post-processing and delivery, NotifyJobDone (621), the files
// list, the next job's number and start time.
void FinishJobFile();
// Finishes the job file: split mode 5 cuts it into a file per page set (PDFPostProcessing.h); an optimized job
// of several pages per page set is written to its final name without its omitted pages; any other is renamed to
// its final name (over a file already there, in one step) and given its VDP info record. A finished file is
// delivered. Answers 0 when the job's file was delivered, else a non-zero status (the failure alerted and listed,
// the job's file kept).
int16_t PostProcessJobFile();
// Delivers the final file: into an archive, by a move into the output folder, or in place; then the
// after-output copy to a folder; then registers it (1252). 0 when delivered.
int16_t DeliverJobOutput();
// Packs the final file into the archive at the archive path. 0, or the archive's failure (alerted and listed).
int16_t ZipJobOutput();
