// Every widget serves IControlView: its widget ID, enabled and shown states, frame and frame binding, the
// picture resource it shows, drawing, and the counts of invalidations and forced redraws (nothing is drawn on
// a screen; tests read the counts).
#pragma once

#include <cstdint>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "host/ui/PMRect.h"

class IGraphicsPort;

using RsrcID = int32_t;

// Which sides of a widget follow the sides of its parent when the parent is resized.
enum FrameBinding : uint32_t {
    kBindNone = 0,
    kBindLeft = 1,
    kBindTop = 2,
    kBindRight = 4,
    kBindBottom = 8,
    kBindAll = 15,
};

class IControlView : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ICONTROLVIEW;

    virtual WidgetID GetWidgetID() const = 0;
    virtual void SetWidgetID(WidgetID widgetID) = 0;

    virtual void Enable(bool enable = true, bool invalidate = true) = 0;
    virtual void Disable(bool invalidate = true) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void Show(bool show = true) = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;

    virtual PMRect GetFrame() const = 0;
    virtual void SetFrame(const PMRect& frame, bool invalidate = true) = 0;
    virtual uint32_t GetFrameBinding() const = 0;
    virtual void SetFrameBinding(uint32_t binding) = 0;

    // The picture or icon the widget shows, a resource number of the plug-in that made the widget.
    virtual RsrcID GetRsrcID() const = 0;
    virtual void SetRsrcID(RsrcID rsrcID) = 0;
    virtual PluginID GetRsrcPluginID() const = 0;
    virtual void SetRsrcPluginID(PluginID pluginID) = 0;

    // Draws the widget; a null port draws nothing.
    virtual void Draw(IGraphicsPort* port) = 0;
    virtual void Invalidate() = 0;
    virtual void ForceRedraw() = 0;
    virtual int32_t GetInvalidateCount() const = 0;
    virtual int32_t GetForcedRedrawCount() const = 0;
};
