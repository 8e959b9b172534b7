// A draw-event handler that leaves out placed content of the kinds it is told to: placed EPS, placed PDF, bitmaps.
// Installed around an export whose preferences omit such content.
#pragma once

#include "host/doc/IDataBase.h"
#include "host/om/HostIDs.h"
#include "host/output/OutputHooks.h"

struct OmittedContentFilter : IDrwEvtHandler {
    bool eps = false, pdf = false, bitmaps = false;
    IPMUnknown* QueryInterface(InterfaceID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    bool HandleEvent(int32_t eventID, DrawEventData& data) override
    {
        if (eventID != kDrawItemEvent || !data.item.GetDataBase()) return false;
        const ClassID kind = data.item.GetDataBase()->GetClass(data.item.GetUID());
        return (eps && kind == kEPSItemBoss) || (pdf && kind == kPlacedPDFItemBoss) || (bitmaps && kind == kImageItemBoss);
    }
};
