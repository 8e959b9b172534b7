// The driver's own frame-tag data: the data page items and documents can hold, its persistent form that travels
// with the document, and the undoable command that sets it on a list of items. The driver itself neither reads nor
// writes it; it is there so that documents that carry it keep it.
#pragma once

#include "driver/DriverBuild.h"

#include "host/om/HostIDs.h"

constexpr InterfaceID IID_IVSPDFRAMETAGDATA{kVSPDPrefix + 0x05};
constexpr ClassID kVSPDFrameTagSetDataCmdBoss{kVSPDPrefix + 0x06};  // its class is the change its notification sends
constexpr ImplementationID kVSPDFrameTagDataImpl{kVSPDPrefix + 0x08};
constexpr ImplementationID kVSPDFrameTagDataPersistImpl{kVSPDPrefix + 0x09};
constexpr ImplementationID kVSPDFrameTagSetDataCmdImpl{kVSPDPrefix + 0x0A};
constexpr const char* kVSPDFrameTagSetDataCmdKey = VSPD_KEY_PREFIX "kVSPDFrameTagSetDataCmdKey";
