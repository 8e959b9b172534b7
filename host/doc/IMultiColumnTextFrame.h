// The column holder of a text frame: its columns (kFrameItemBoss children) and the gutter between them.
#pragma once

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IMultiColumnTextFrame : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IMULTICOLUMNTEXTFRAME;
    virtual int32_t GetColumnCount() const = 0;
    virtual double GetGutter() const = 0;
    virtual void SetGutter(double points) = 0;
    // The text frame (spline) that holds this column holder.
    virtual UID GetFrameUID() const = 0;
};

// One column of a text frame.
class ITextColumn : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTCOLUMN;
    // The column's index in its holder, and the text frame that owns it.
    virtual int32_t GetColumnIndex() const = 0;
    virtual UID GetFrameUID() const = 0;
};
