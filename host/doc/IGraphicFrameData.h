// What a spline item is: a plain path, a graphic frame (which holds a picture or is meant to), or a text frame
// (whose child is its column holder).
#pragma once

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IGraphicFrameData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IGRAPHICFRAMEDATA;
    enum class FrameType : int32_t { kPath = 0, kGraphicFrame = 1, kTextFrame = 2 };

    virtual FrameType GetFrameType() const = 0;
    virtual void SetFrameType(FrameType type) = 0;
    bool IsGraphicFrame() const { return GetFrameType() == FrameType::kGraphicFrame; }
    bool IsTextFrame() const { return GetFrameType() == FrameType::kTextFrame; }
    // A text frame's column holder (kMultiColumnItemBoss), kInvalidUID for other frames.
    virtual UID GetTextContentUID() const = 0;
};
