// A page item that was made by overriding a master item on a document page: which master item it stands for.
#pragma once

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IMasterOverride : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IMASTEROVERRIDE;
    // kInvalidUID for an item that overrides nothing.
    virtual UID GetMasterItemUID() const = 0;
    virtual void SetMasterItemUID(UID masterItem) = 0;
};
