// The two pictures of a picture button: the one it shows when not selected and the one when selected
// (0: none). The picture shown is the control view's resource ID.
#pragma once

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "host/ui/IControlView.h"

class IPictureResourceData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPICTURERSRCDATA;
    virtual RsrcID GetRsrcID() const = 0;
    virtual void SetRsrcID(RsrcID rsrcID) = 0;
    virtual RsrcID GetSelectedRsrcID() const = 0;
    virtual void SetSelectedRsrcID(RsrcID rsrcID) = 0;
};
