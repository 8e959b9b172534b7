// The adornments a page item carries: boss classes, usually of plug-ins, that draw marks on the item in the
// layout view (never in output). The item keeps only their class IDs, saved with it; the add-adornment and
// remove-adornment commands change the list (LayoutCmdUtils::AddAdornment, RemoveAdornment), and the layout view
// asks each class's IAdornmentShape to draw (host/ui/LayoutAdornments.h).
#pragma once

#include <vector>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IPageItemAdornmentList : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPAGEITEMADORNMENTLIST;
    // In the order they were added.
    virtual std::vector<ClassID> GetAdornments() const = 0;
    virtual bool HasAdornment(ClassID adornment) const = 0;
    // An adornment is listed once: adding one that is there, or removing one that is not, changes nothing.
    virtual void AddAdornment(ClassID adornment) = 0;
    virtual void RemoveAdornment(ClassID adornment) = 0;
};
