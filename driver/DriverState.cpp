#include "driver/DriverState.h"

#include "common/foundation/FoundationState.h"

namespace {
DriverState gDriverState;
}  // namespace

void DriverState::Reset()
{
    shell = DriverShellValues{};
    run = OutputRun{};
    prefs = DriverPrefsValues{};
    jobFiles = JobFileValues{};
    pdfExport = PDFJobExportValues{};
    GetFoundationState().Reset();
}

DriverState& GetDriverState() { return gDriverState; }
