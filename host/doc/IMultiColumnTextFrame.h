// The column holder of a text frame: its columns (kFrameItemBoss children), the gutter between them and the
// frame's vertical justification (where the composer places the lines of each column).
#pragma once

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IMultiColumnTextFrame : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IMULTICOLUMNTEXTFRAME;
    // Where the lines of a column sit in its height: at the top (as set line by line), centred, at the bottom,
    // or spread so that the first line keeps its place and the last line ends at the bottom.
    enum class VerticalJustification : int32_t { kTop = 0, kCenter = 1, kBottom = 2, kJustify = 3 };
    virtual int32_t GetColumnCount() const = 0;
    virtual double GetGutter() const = 0;
    virtual void SetGutter(double points) = 0;
    virtual VerticalJustification GetVerticalJustification() const = 0;
    virtual void SetVerticalJustification(VerticalJustification justification) = 0;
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
