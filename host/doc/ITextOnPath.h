// Text on a path. A spline item may carry a story set along its path: its text-on-path data names the path's
// text object (kTOPFrameItemBoss), and that object's text-column interface names the story and, back, the
// spline. The path's text object stands outside the page-item tree: the spline owns it through this data.
#pragma once

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

// The numbers of text on a path. The plug-ins name the text-on-path data, the path text's column interface and
// the path text class by these numbers; the commands and implementations are the host's own (0x58D0 on).
constexpr InterfaceID IID_ITEXTONPATHDATA{0xB301};   // spline: its path's text object, if any
constexpr InterfaceID IID_ITEXTFRAMECOLUMN{0xCA13};  // a path's text object: its story and its spline
constexpr ClassID kTOPFrameItemBoss{45848};
constexpr ClassID kNewTextOnPathCmdBoss{0x58D0};     // the listed splines get text on their paths, each a new story
constexpr ClassID kDeleteTextOnPathCmdBoss{0x58D1};  // the listed splines lose their path text and its story
constexpr ImplementationID kTextOnPathDataImpl{0x58D2};
constexpr ImplementationID kTextFrameColumnImpl{0x58D3};
constexpr ImplementationID kNewTextOnPathCmdImpl{0x58D4};
constexpr ImplementationID kDeleteTextOnPathCmdImpl{0x58D5};

class ITextOnPathData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTONPATHDATA;
    // The path's text object (kTOPFrameItemBoss); kInvalidUID when the spline carries no text on its path.
    virtual UID GetPathTextFrame() const = 0;
    virtual void SetPathTextFrame(UID frame) = 0;
};

// The text-column interface of a path's text object.
class ITextFrameColumn : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTFRAMECOLUMN;
    // The story set along the path.
    virtual UID GetStoryUID() const = 0;
    // The spline whose path carries the text (it names this object back while the text is on it).
    virtual UID GetSplineUID() const = 0;
    virtual void Set(UID story, UID spline) = 0;
};
