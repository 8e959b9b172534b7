/*
 * Answers printer questions for the driver's dialogs, spools a job file and puts the driver's run
 * state back to its defaults. The printer calls go through the object that GetSpooler answers, and
 * no printer name is cached here. Filling the list builds on the default printer query, while
 * sending checks the printer, starts a spooler document, copies the file into it block by block
 * and ends it.
 */
#include "driver/DriverPrinters.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/foundation/FileLayer.h"
#include "common/foundation/WidgetAccessors.h"
#include "driver/DriverHelpers.h"
#include "driver/DriverState.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IStringListControlData.h"
#include "platform/os/Spooler.h"

namespace {

// Bytes asked for in one read. A read that brings fewer is taken as the end of the file, so the
// buffer and the loop's tests must share this value.
constexpr int32_t kSpoolChunkSize = 16384;

std::string TextOfPString(const uint8_t* pstring)
{
    // The first byte holds the length, so the bytes 3, 'a', 'b', 'c' give "abc"; a null pointer
    // gives an empty name.
    return pstring ? std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]) : std::string();
}

}  // namespace

int32_t GetDefaultPrinterName(char* buffer, uint32_t* size)
{
    if (!size) return 0;
    std::string name;
    if (!GetSpooler().DefaultPrinterName(name)) return 0;
    const uint64_t needed = static_cast<uint64_t>(name.size()) + 1;
    // The terminator counts: a name of 5 characters needs 6, so a size of 5 fails and comes back
    // as 6.
    if (!buffer || needed > *size) {
        *size = static_cast<uint32_t>(std::min<uint64_t>(needed, UINT32_MAX));
        return 0;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<uint32_t>(needed);
    return 1;
}

int32_t FillPrinterList(IPanelControlData* panel, WidgetID listWidget)
{
    InterfacePtr<IStringListControlData> list(FindPanelWidgetByID(panel, listWidget), IID_ISTRINGLISTCONTROLDATA);
    // Cleared before the printers are asked for, so a failed query leaves an empty list instead of
    // old names. Without the widget the position is still worked out.
    if (list) list->Clear(false, false);
    std::vector<std::string> printers;
    if (!GetSpooler().PrinterNames(printers) || printers.empty()) return -1;

    // The default printer's name: a first buffer of 256 characters, a larger one when the name needs it.
    std::vector<char> buffer(256);
    uint32_t size = static_cast<uint32_t>(buffer.size());
    std::string defaultName;
    if (GetDefaultPrinterName(buffer.data(), &size) == 1) {
        defaultName = buffer.data();
    } else if (size > buffer.size()) {
        // Only a name that did not fit raises size above 256; with no default printer size stays
        // as it was and no second try follows.
        buffer.assign(size, 0);
        if (GetDefaultPrinterName(buffer.data(), &size) == 1) defaultName = buffer.data();
    }

    int32_t position = -1;
    int32_t index = -1;  // the printer's place in the emptied list
    for (const std::string& printer : printers) {
        ++index;
        // Compared at full length, before the cut to 255 below; the first match wins.
        if (!defaultName.empty() && position < 0 && printer == defaultName) position = index;
        if (list) list->AddString(PMString(std::string_view(printer).substr(0, 255)), IStringListControlData::kEnd,
                                  false, false);
    }
    return position;
}

uint16_t SendFileToPrinter(PathHandle file, const uint8_t* jobName, const uint8_t* printerName, bool raw)
{
    Spooler& spooler = GetSpooler();
    // The name goes to the spooler as given: it is never part of a command line or a path of ours.
    const std::string printer = TextOfPString(printerName);
    if (!spooler.HasPrinter(printer)) return 1;

    std::string documentName;
    if (jobName) {
        documentName = TextOfPString(jobName);
    } else if (file && *file) {
        char name[256] = {};
        (void)FileNameFromPath(name, sizeof name, *file);
        documentName = name;
    }
    std::unique_ptr<SpoolDocument> document = spooler.StartDocument(printer, documentName, raw);
    if (!document) return 1;

    int descriptor = -1;
    if (OpenPathFile(file, 1, &descriptor) != 0 || descriptor < 0) return 1;  // the document is withdrawn
    std::vector<char> chunk(kSpoolChunkSize);
    bool complete = true;
    for (;;) {
        int32_t count = kSpoolChunkSize;
        int16_t systemError = 0;
        const FileLayerStatus status = ReadFileBytes(descriptor, chunk.data(), &count, &systemError, 0);
        if (status != 0) {
            // A read error cuts the job short: what reached the spooler is not the file, so the job is withdrawn
            // and reported as failed.
            complete = false;
            break;
        }
        // A file of 40000 bytes arrives as 16384, 16384 and 7232, and the short block ends the
        // loop. One of 32768 bytes needs a third read, which brings nothing and stops here.
        if (count <= 0) break;
        if (!document->Write(chunk.data(), static_cast<size_t>(count))) {
            complete = false;
            break;
        }
        if (count < kSpoolChunkSize) break;
    }
    CloseFileHandle(descriptor);
    if (!complete) return 1;
    return document->End() ? 0 : 1;
}

void ResetDriverGlobals()
{
    DriverState& state = GetDriverState();
    // The new OutputRun also drops the progress dialogs' pointers, last values and cancel flag
    // address, which live inside the run.
    state.run = OutputRun{};
    state.shell.makerFolderInPlugIns = false;
    std::memset(state.jobFiles.baseJobName, 0, sizeof state.jobFiles.baseJobName);
}
