// The driver's watch of documents: a responder to the host's document signals that attaches an observer of the
// application's document list when the first document is made or opened. The observer's update does nothing.
#pragma once

#include "host/om/HostIDs.h"

constexpr InterfaceID IID_IVSPDDOCWATCHOBSERVER{0x178C04};
constexpr ImplementationID kVSPDDocWatchServiceProviderImpl{0x178C05};
constexpr ImplementationID kVSPDDocWatchResponderImpl{0x178C06};
constexpr ImplementationID kVSPDDocWatchObserverImpl{0x178C07};
constexpr ClassID kVSPDDocWatchBoss{0x178C05};
