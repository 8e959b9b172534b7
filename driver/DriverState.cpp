/*
 * Keeps the driver's single state object, hands out a reference to it, and either returns it to
 * its start values or frees the memory-layer blocks it points to.
 */
#include "driver/DriverState.h"

#include "common/foundation/FoundationState.h"
#include "common/foundation/MemoryLayer.h"

namespace {
DriverState gDriverState;
}  // namespace

void DriverState::Reset()
{
    shell = DriverShellValues{};
    run = OutputRun{};
    prefs = DriverPrefsValues{};
    // Assigning a fresh struct calls no dispose function: blocks still held have to go through
    // ReleaseDriverMemoryBlocks first.
    jobFiles = JobFileValues{};
    pdfExport = PDFJobExportValues{};
    formReuse = FormReuseValues{};
    jobStatus = JobStatusValues{};
    imposition = ImpositionValues{};
    printHooks = PrintHookValues{};
    optPS = OptPSValues{};
    ppmlDialog = PPMLDialogValues{};
    getName = GetNameRequest{};
    GetFoundationState().Reset();
}

DriverState& GetDriverState() { return gDriverState; }

void ReleaseDriverMemoryBlocks()
{
    JobFileValues& files = GetDriverState().jobFiles;
    // Goes over the fields' addresses, so that the null lands in the state and not in a copy.
    for (Ptr* block : {&files.outputFolder, &files.jobFile, &files.finalFile, &files.archivePath,
                       &files.controlBoxFileName, &files.collectedFolder, &files.reportFolder}) {
        MemDisposePtr(*block);
        *block = nullptr;
    }
    for (Handle* list : {&files.filesList, &files.errorsList, &files.warningsList}) {
        if (*list) MemDisposeHandle(*list);
        *list = nullptr;
    }
}
