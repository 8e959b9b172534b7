// The driver's engine state, in one object that tests reset: the shell's driver-wide values, the values of the
// output run, the preferences record, the job files and report lists of the run, and the PDF export of the
// current job with its form reuse. Each part is a plain struct of its own header, reset by assigning a fresh one.
#pragma once

#include "driver/DriverShellValues.h"
#include "driver/FormReuseValues.h"
#include "driver/GetNameDialog.h"
#include "driver/ImpositionScripts.h"
#include "driver/JobFileValues.h"
#include "driver/JobStatusReports.h"
#include "driver/OptPSPrint.h"
#include "driver/OutputRun.h"
#include "driver/PPMLDialog.h"
#include "driver/PDFJobExportValues.h"
#include "driver/PrintHooks.h"
#include "driver/DriverPrefsValues.h"

class DriverState {
public:
    DriverState() = default;
    // As freshly loaded: every part back to its initial values, and the carried helpers' state
    // (FoundationState) back to a freshly loaded plug-in's too.
    void Reset();

    DriverShellValues shell;
    OutputRun run;
    DriverPrefsValues prefs;
    JobFileValues jobFiles;
    PDFJobExportValues pdfExport;
    FormReuseValues formReuse;
    JobStatusValues jobStatus;
    ImpositionValues imposition;
    PrintHookValues printHooks;
    OptPSValues optPS;
    PPMLDialogValues ppmlDialog;
    GetNameRequest getName;  // the get-name dialog's request while it is open
};

DriverState& GetDriverState();

// Frees the memory-layer blocks that the state holds (the run's paths and report lists, the kept report folder)
// and forgets them. Called at shutdown, while the memory service is still there.
void ReleaseDriverMemoryBlocks();
