// The PPML build's output run (Brindel): the run's steps that make PPML job files where the PDF build exports
// PDF files. The job loop is the PDF build's page machine (PDFExportProvider.h): for each page of a job's plan it
// merges the next records into the working copy when the merged page sets are used up and says whether the page
// goes out; every page that goes out becomes the page's marks and reusable objects (PPMLPageOutput.h), and the
// job's marks are written as one job file when the job is complete (PPMLJobFile.h).
//
// The user's EPS and PDF export preferences are kept when the run is set up and put back at its end; between the
// two the page output sets them for each page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/OutputNames.h"
#include "driver/PPMLTables.h"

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

// The pages of one job: the page machine run over the plan (indices in the working copy), each page that goes out
// output as marks. Answers the pages output, or -1 when the page output was cancelled.
int32_t OutputPPMLJobPages(const std::vector<int32_t>& pagePlan, std::string* message);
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
