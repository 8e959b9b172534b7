// The driver's own frame-tag data: the data page items and documents can hold, its persistent form that travels
// with the document, and the undoable command that sets it on a list of items. The driver itself neither reads nor
// writes it; it is there so that documents that carry it keep it.
#pragma once

#include "host/om/HostIDs.h"

constexpr InterfaceID IID_IVSPDFRAMETAGDATA{0x178C05};
constexpr ClassID kVSPDFrameTagSetDataCmdBoss{0x178C06};  // its class is the change its notification sends
constexpr ImplementationID kVSPDFrameTagDataImpl{0x178C08};
constexpr ImplementationID kVSPDFrameTagDataPersistImpl{0x178C09};
constexpr ImplementationID kVSPDFrameTagSetDataCmdImpl{0x178C0A};
constexpr const char* kVSPDFrameTagSetDataCmdKey = "0x178C00kVSPDFrameTagSetDataCmdKey";
