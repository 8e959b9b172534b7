// VSPDModule: the driver's receiving end of the module message bus, on the session under the driver's module
// interface. It starts output runs (306), reports them and takes cancel requests (307), answers the version
// handshake (401), takes the completions of the run's asynchronous steps (402) and hands scripted output
// settings (1215, 1245, 1247, 1249) to their handlers and stamps text onto finished PDF files (1295). The
// requests and their slots are OutputDriverSelector's of common/bus/OutputDriverRequests.h.
#pragma once

#include "driver/DriverBuild.h"

#include <cstdint>

#include "common/bus/OutputDriverRequests.h"
#include "host/base/IDs.h"

constexpr InterfaceID IID_IVSPDMODULE{kVSPDPrefix + 0x06};
constexpr ImplementationID kVSPDModuleImpl{kVSPDPrefix + 0x0B};

class IVSPDModule : public IModuleRequestHandler {
public:
    static constexpr InterfaceID kDefaultIID = IID_IVSPDMODULE;
};

// Dispatches one request (what VSPDModule::HandleModuleRequest does).
void HandleDriverModuleRequest(ModuleRequestBlock* block);

// 306: starts a run from the record and the argument area. Refused (false, the run's values untouched) while a
// run is active, for a missing record, for a run without records (end record <= first record) and in a build
// whose output run is not built yet.
bool StartOutputRun(const uint8_t* record, const uint8_t* argumentArea);
// 307: reports the run through the pointer slots of the argument area (null area or slots are skipped).
void ReportOutputRun(uint8_t* argumentArea);
// 402: moves the machine that waits for the finished step: the page-export sub-machine when active, else the
// PostScript one, else the main machine. A completion whose selector is not the one that machine awaits is
// ignored. A sub-machine that sets its awaitedSelector is held to it the same way.
void HandleRequestCompletion(const uint8_t* completion);

// The selector of the asynchronous request that a waiting state awaits; 0 for a state that awaits none.
int32_t AwaitedSelector(int32_t waitingState);
