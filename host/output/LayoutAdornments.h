// Adornments in the layout view: marks that plug-ins draw on page items for the designer (a tag, a variable
// mark, the page of a PDF to place), never part of output. A page item lists the adornment classes it carries
// (IPageItemAdornmentList); each class is a boss serving IAdornmentShape, made afresh for every drawing, so an
// adornment keeps no state and decides what to draw from the item's data at each redraw.
//
// There is no screen: the layout view draws a spread into a graphics port (RecordingGraphicsPort in tests and
// for `veldspinner`'s view of a document).
#pragma once

#include <cstdint>

#include "host/base/PMRect.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IGraphicsPort;

class IAdornmentShape : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IADORNMENTSHAPE;
    // Adornments of one item are drawn in rising priority (equal ones in the order they were added).
    virtual int32_t GetDrawPriority() const = 0;
    // Draws on the item; bounds are the item's in spread coordinates.
    virtual void Draw(const UIDRef& item, const PMRect& spreadBounds, IGraphicsPort& port) = 0;
};

// Draws the adornments of the spread's page items (groups' members and the content of frames included; items on
// hidden layers left out), back to front, each between gsave and grestore. Classes that no loaded plug-in
// serves are passed over. Answers how many adornments drew.
int32_t DrawSpreadAdornments(const UIDRef& spread, IGraphicsPort& port);
