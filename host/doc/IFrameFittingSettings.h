// The fitting settings of a frame: the reference point that fitting works from, how far placed content is cut
// at each side, the fitting that content placed into the empty frame gets, and whether it is fitted again when
// the frame changes size. They are kept with the frame (saved with the document, changed by the frame fitting
// settings command, undoable) for those that set and read them; the host's own placing does not consult them.
#pragma once

#include <cstdint>

#include "host/base/PMRect.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

struct FrameFittingSettings {
    int32_t referencePoint = 0;      // 0-8, in rows of three from the top-left corner (4 the centre)
    PMRect cropAmounts;              // left, top, right and bottom, in points
    int32_t emptyFrameFitting = 0;   // 0 none
    int32_t autoFit = 0;             // 0 off
    bool operator==(const FrameFittingSettings&) const = default;
};

class IFrameFittingSettings : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IFRAMEFITTINGSETTINGS;
    virtual FrameFittingSettings Get() const = 0;
    virtual void Set(const FrameFittingSettings& settings) = 0;
};
