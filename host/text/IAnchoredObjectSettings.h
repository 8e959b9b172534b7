// How an item anchored in text is placed: inline in the line, above the line, or at a custom position given by
// the item's reference point and offsets from the anchor. Every page item carries the settings (saved with the
// document, changed undoably inside commands); they count while the item is anchored in a story. The host's
// composer places anchored items inline whatever they say; the settings travel with the item for those that
// copy and read them.
#pragma once

#include <cstdint>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

struct AnchoredObjectSettings {
    enum Position : int32_t { kInline = 0, kAboveLine = 1, kCustom = 2 };
    int32_t position = kInline;
    int32_t anchorPoint = 0;  // the item's reference point, 0-8 in rows of three from the top-left corner
    double xOffset = 0;       // points from the anchor to the reference point
    double yOffset = 0;
    bool operator==(const AnchoredObjectSettings&) const = default;
};

class IAnchoredObjectSettings : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IANCHOREDOBJECTSETTINGS;
    virtual AnchoredObjectSettings Get() const = 0;
    virtual void Set(const AnchoredObjectSettings& settings) = 0;
    // Gives another item's settings these settings.
    void CopyTo(IAnchoredObjectSettings& other) const { other.Set(Get()); }
};

class ObjectModel;
void RegisterAnchoredObjectSettings(ObjectModel& model);
