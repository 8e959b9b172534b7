// Whether a page item is hidden. A hidden item stays in the document, and is neither drawn nor exported (nor is
// anything under it) until it is shown again; the visibility of its layer is a setting of its own.
#pragma once

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IPageItemVisibility : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPAGEITEMVISIBILITY;
    virtual bool IsHidden() const = 0;
    virtual void SetHidden(bool hidden) = 0;
};
