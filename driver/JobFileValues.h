// the run's job file, final file, output folder and report lists.
//
// Paths are held as memory-layer blocks (a zero-terminated UTF-8 path, null for an empty path); the address of
// one of these members is the driver's PathHandle. The report lists are memory-layer handles of UTF-8 text, one
// line per entry (a tab, the text, a carriage return); null while no run has created them.
#pragma once

#include <cstdint>
#include <string>

#include "common/foundation/MemoryLayer.h"

struct JobFileValues {
    // Names and places of the current run and job.
    Ptr outputFolder = nullptr;           // where delivered job files go
    Ptr jobFile = nullptr;                // the job's temporary output file
    Ptr finalFile = nullptr;              // the job file's final name and place
    Ptr archivePath = nullptr;            // the ZIP archive or the delivered copy of the job file
    Ptr controlBoxFileName = nullptr;     // the name the current job's control box gives; null when none
    uint8_t baseJobName[256] = {};        // length-prefixed
    uint32_t runStartTime = 0;            // seconds since 1970, stamped when the run is prepared
    uint32_t jobStartTime = 0;            // stamped at the end of each job
    uint32_t runEndTime = 0;              // stamped at the end of the run or on cancel
    int32_t filesWritten = 0;             // job files delivered in this run
    int32_t jobFirstRecord = 0;           // the current job's first record position; 0: the run's first record

    // Counter of temporary job file names: starts at 1 when the plug-in loads, never reset by a run.
    int32_t tempJobFileCounter = 1;

    // The run's report lists.
    Handle filesList = nullptr;
    Handle errorsList = nullptr;
    Handle warningsList = nullptr;

    // The file-output collection list of the run (request 572): its head and entry count, and the folder it was
    // collected from.
    void* collectedFiles = nullptr;  // CollectedOutputFileEntry list
    int32_t collectedFileCount = 0;
    Ptr collectedFolder = nullptr;

    // The report: the folder of the last saved report (up to and including its last separator), kept while the
    // plug-in is loaded, and the report text as last built (UTF-8).
    Ptr reportFolder = nullptr;
    std::string reportText[3];  // by ReportKind
};
