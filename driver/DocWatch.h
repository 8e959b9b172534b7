// The driver's watch of documents: a responder to the host's document signals that attaches an observer of the
// application's document list when the first document is made or opened. The observer's update does nothing.
#pragma once

#include "driver/DriverBuild.h"

#include "host/om/HostIDs.h"

constexpr InterfaceID IID_IVSPDDOCWATCHOBSERVER{kVSPDPrefix + 0x04};
constexpr ImplementationID kVSPDDocWatchServiceProviderImpl{kVSPDPrefix + 0x05};
constexpr ImplementationID kVSPDDocWatchResponderImpl{kVSPDPrefix + 0x06};
constexpr ImplementationID kVSPDDocWatchObserverImpl{kVSPDPrefix + 0x07};
constexpr ClassID kVSPDDocWatchBoss{kVSPDPrefix + 0x05};
