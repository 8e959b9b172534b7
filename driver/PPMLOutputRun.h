// The PPML build's output run (Brindel): the run's steps that make PPML job files where the PDF build exports
// PDF files. The job loop is the core's record-range loop (RecordRanges.h): each merge of the working copy is
// walked pass by pass, a pass holding at most what the current job still takes; every page of a pass that goes
// out becomes the page's marks and reusable objects (PPMLPageOutput.h), and the job's marks are written as one
// job file when the job is full or its records are done (PPMLJobFile.h).
//
// The user's EPS and PDF export preferences are kept when the run is set up and put back at its end; between the
// two the page output sets them for each page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/OutputNames.h"
#include "driver/PPMLTables.h"
#include "driver/PPMLWriter.h"

// The run set-up of the build (at the run's reset): the export preferences kept, the job settings, the page output
// switches and the object settings taken from the PPML settings, the tables emptied, the object counter at 1.
void SetUpPPMLRun();
// The output path: scripted runs without a user interface keep the proposed path; destination 1 ("Prompt for
// Folder") or a backup copy asks the user with the PPML save dialog; destinations 2 and 3 write into the main merge
// plug-in's TempFiles folder and deliver from there. False when the user cancelled.
bool AskPPMLOutputPath(PathHandle path);
// The folder the run's destination must be able to take files in besides the output folder (destination 2's
// folder), or empty.
std::string PPMLDestinationFolderToTest();
// The folder the run's object files and collected fonts go to: TempFiles with the ZIP container or internal data,
// else the output folder. Set once the output path is known.
void SetPPMLCollectFolder(const std::string& outputFolder);

// The folder the run's object files and collected fonts go to (empty before the output path is known).
std::string PPMLCollectFolder();

// The page-set steps of the record-range loop: the pass's page bookkeeping (state 33); the pass's pages, each
// page that goes out output as marks and objects, the run then at 35, or at 43 when the output was cancelled
// (state 34); the pass's page lists freed (state 35).
void PreparePPMLPageSetPages();
void OutputPageSetPages();
void EndPPMLPageSetPages();

// The fonts collected for the run (CollectOutputFiles), in the order of the list, each with its file in the
// collect folder; a font whose file is not there is left out.
std::vector<PPMLFontFile> CollectedFontFiles();
// Walks the run's list of collected font files, deleting each file when asked, frees the list and sets its
// count to 0.
void FreeFontFileList(bool deleteFiles);

// The job's file: named (the control-box name with ".ppml", or the name the main merge plug-in builds), written,
// delivered and listed; the next job starts after its records.
void FinishPPMLJobFile();
// A cancelled run: the job's marks and pages go (their files kept for the run's end).
void AbandonPPMLOutput();
// The run's end: the object table and collected fonts emptied (their files deleted with the ZIP container or
// internal data), the user's export preferences put back. Nothing when no PPML run was set up.
void EndPPMLRun();

// What the last job of the run held (for the run's tests and report): its pages and the object entries.
struct PPMLRunFigures {
    int32_t pagesOutput = 0;     // over the run
    int32_t jobFilesWritten = 0;
};
PPMLRunFigures GetPPMLRunFigures();
