// The data of the host's layout commands. A command boss of the host (kNewPageItemCmdBoss ...) serves ICommand
// and one of these; the caller fills the data and the command's item list, processes the command, and reads
// what it made from the item list afterwards. LayoutCmdUtils wraps each command in one call.
#pragma once

#include <optional>
#include <vector>

#include "host/base/PMRect.h"
#include "host/base/PMString.h"
#include "host/doc/IFrameFittingSettings.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/ISwatch.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

// The arguments of the layout commands; each command reads the fields its line in LayoutCmdUtils.h names.
class ILayoutCmdData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ILAYOUTCMDDATA;

    UIDRef target;        // where the command acts: a parent, page, spread, layer or the document
    UIDRef other;         // a second object: a master spread to apply or to base on
    ClassID itemClass = kSplineItemBoss;
    IGraphicFrameData::FrameType frameType = IGraphicFrameData::FrameType::kGraphicFrame;
    int32_t count = 1;    // pages of a spread, columns of a text frame
    int32_t index = -1;   // a place in a list or among children; -1 the end (in front)
    int32_t option = 0;   // a choice that the command names
    PMRect bounds;
    PMPoint point;        // an offset or a centre
    double angle = 0;     // degrees, counter-clockwise
    bool flag = false;
    PMString name;
    PMString prefix;
    int32_t visible = -1;    // layer states to set; -1 leaves the state as it is
    int32_t locked = -1;
    int32_t printable = -1;
    ISwatch::Kind swatchKind = ISwatch::Kind::kProcess;
    ISwatch::Space swatchSpace = ISwatch::Space::kCMYK;
    std::vector<double> values;
};

// The apply-master command's data: the master spread for the listed pages, kInvalidUID for none.
class IApplyMasterCmdData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IAPPLYMASTERCMDDATA;
    UID masterSpread = kInvalidUID;
    int32_t option = 0;  // kept for the callers that set it; the host applies the master the same way
};

// Graphic attributes to set; those left empty stay as they are.
struct GraphicAttributeChanges {
    std::optional<UID> fillSwatch;
    std::optional<UID> strokeSwatch;
    std::optional<double> fillTint;
    std::optional<double> strokeTint;
    std::optional<double> strokeWeight;
    std::optional<ClassID> strokeType;
    std::optional<bool> nonPrinting;
};

// The apply-attributes command's data: the attributes to set on the listed items.
class IApplyAttributesCmdData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IAPPLYATTRIBUTESCMDDATA;
    GraphicAttributeChanges changes;
};

// The frame fitting settings command's data: the settings the listed frames take.
class IFrameFittingCmdData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IFRAMEFITTINGCMDDATA;
    FrameFittingSettings settings;
};
