// The system's printers for the output dialogs and the end of a run: the default printer, the printer list of a
// dialog, and sending a finished job file to a printer. Also the reset of the driver's run values at start-up.
// The printers come from the spooler in force (platform/os/Spooler.h), installed by the driver's start-up.
#pragma once

#include <cstdint>

#include "driver/DriverRequests.h"
#include "host/base/IDs.h"

class IPanelControlData;

// The default printer's name with its terminator into the buffer of *size characters: 1 with *size set to the
// name's length + 1; 0 when there is no default printer, or when it does not fit (*size then holds the size the
// name needs, terminator included).
int32_t GetDefaultPrinterName(char* buffer, uint32_t* size);
// Empties the list widget and fills it with the printers' names (each cut to 255 bytes); answers the default
// printer's position in the list, or -1 when there is none, it is not listed, or the printers cannot be listed.
int32_t FillPrinterList(IPanelControlData* panel, WidgetID listWidget);
// Spools the file to the printer (length-prefixed name) under the job name (length-prefixed; null: the file's name),
// as raw data when asked: 0 when the whole file was spooled, 1 otherwise (an unknown printer, a document the
// spooler refused, a file that cannot be opened or read to its end, a write the spooler did not take).
uint16_t SendFileToPrinter(PathHandle file, const uint8_t* jobName, const uint8_t* printerName, bool raw);

// The run values back to those of a freshly loaded driver (start-up, before the preferences are read).
void ResetDriverGlobals();
