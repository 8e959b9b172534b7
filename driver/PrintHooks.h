// The hooks the driver serves to the host's drawing and print while the host prints or exports the driver's pages:
// a print setup provider that gives the print job the driver's output file, pages and items and notes the page
// being printed; a draw-event handler that keeps items outside the job's item list out of the output; and a
// PostScript provider that writes the driver's comment markers into the stream. Each does nothing unless a driver
// export or print is in progress (ExportActive), so the user's own prints are left alone.
#pragma once

#include "driver/DriverBuild.h"

#include <cstdint>
#include <string>
#include <vector>

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/output/OutputHooks.h"

// The print state of the hooks that the driver's export and print set before a host export or print.
struct PrintHookValues {
    UIDList exportItemList;         // empty: every item belongs to the job
    int16_t printOptionValue = 0;
    int16_t printSetupPending = 0;
    int32_t currentPageNumber = 0;  // the page the host last reported
};

constexpr ImplementationID kVSPDPrintSetupServiceImpl{kVSPDPrefix + 0x18};
constexpr ImplementationID kVSPDPrintSetupProviderImpl{kVSPDPrefix + 0x19};
constexpr ImplementationID kVSPDPrintInsertPSProcProviderImpl{kVSPDPrefix + 0x1A};
constexpr ImplementationID kVSPDDrawHandlerImpl{kVSPDPrefix + 0x1B};
// The service providers that announce the draw handler and the PostScript provider, and the hooks' bosses.
constexpr ImplementationID kVSPDDrawHandlerServiceImpl{kVSPDPrefix + 0x1C};
constexpr ImplementationID kVSPDPrintInsertPSProcServiceImpl{kVSPDPrefix + 0x2E};
constexpr ClassID kVSPDPrintSetupBoss{kVSPDPrefix + 0x18};
constexpr ClassID kVSPDDrawHandlerBoss{kVSPDPrefix + 0x1B};
constexpr ClassID kVSPDPrintInsertPSProcBoss{kVSPDPrefix + 0x1A};

// The draw-event rule: true (the item is not drawn) only for an item about to be drawn into output during a driver
// export or print, when the job names its items and this one is not among them.
bool DriverDrawHandlerHandles(int32_t eventID, DrawEventData& data);
// The driver's marker for a PostScript position; empty outside a driver export or print and for unknown positions.
std::string DriverPostScriptMarker(PSInsertPosition position, bool atEnd);
