// What the place tool's side of Plexifig keeps with a document (on the document boss, persistent): whether a
// grouped picture imported through the import provider is still held by the place tool (armed), whether the
// import provider is importing right now (the import command then leaves the target frame alone), the grouped
// picture it placed last (not kept in the file) and a point kept with the document.
#pragma once

#include <cstdint>

#include "groupedpictures/PlexifigPlugIn.h"
#include "host/base/PMRect.h"
#include "host/om/IPMUnknown.h"

class IPlexifigSnapshotData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPLEXIFIGSNAPSHOTDATA;
    virtual void SetArmed(int16_t armed) = 0;
    virtual int16_t GetArmed() const = 0;
    virtual void SetImporting(int16_t importing) = 0;
    virtual int16_t GetImporting() const = 0;
    virtual void SetPlacedItem(int32_t uid) = 0;
    virtual int32_t GetPlacedItem() const = 0;
    virtual void SetSavedPoint(const PMPoint& point) = 0;
    virtual PMPoint GetSavedPoint() const = 0;
};
