// The interface every persistent object of a document serves: which database holds it under which UID, and
// the call that its implementations make before they change (see IDataBase::PreDirty).
#pragma once

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IPMPersist : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPMPERSIST;
    virtual UID GetUID() const = 0;
    virtual IDataBase* GetDataBase() const = 0;
    // Before an implementation of this object changes its persistent data. An invalid implementation ID stands
    // for every persistent implementation of the object. Does nothing for an object outside a database.
    virtual void PreDirty(ImplementationID implementationID = ImplementationID()) = 0;
};
