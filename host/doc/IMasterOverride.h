// A page item's master-item data. On an item made by overriding a master item on a document page: which master
// item it stands for. On an item of a master page: whether document pages may override it (an item kept from
// overrides stays on its master: overriding the master items of a page leaves it out).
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
    virtual bool IsKeptFromOverride() const = 0;
    virtual void SetKeptFromOverride(bool kept) = 0;
};
