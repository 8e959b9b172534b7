// The host's control view, the implementation of IControlView that every host widget class serves. A
// plug-in's custom view derives from it and overrides Draw (and nothing else it does not need).
#pragma once

#include "host/om/CPMUnknown.h"
#include "host/ui/IControlView.h"

class IPMStream;

class DVControlView : public CPMUnknown<IControlView> {
public:
    explicit DVControlView(IPMUnknown* boss) : CPMUnknown(boss) {}

    WidgetID GetWidgetID() const override { return fWidgetID; }
    void SetWidgetID(WidgetID widgetID) override { fWidgetID = widgetID; }
    void Enable(bool enable = true, bool invalidate = true) override;
    void Disable(bool invalidate = true) override { Enable(false, invalidate); }
    bool IsEnabled() const override { return fEnabled; }
    void Show(bool show = true) override;
    void Hide() override { Show(false); }
    bool IsVisible() const override { return fVisible; }
    PMRect GetFrame() const override { return fFrame; }
    void SetFrame(const PMRect& frame, bool invalidate = true) override;
    uint32_t GetFrameBinding() const override { return fBinding; }
    void SetFrameBinding(uint32_t binding) override { fBinding = binding; }
    RsrcID GetRsrcID() const override { return fRsrcID; }
    void SetRsrcID(RsrcID rsrcID) override;
    PluginID GetRsrcPluginID() const override { return fRsrcPluginID; }
    void SetRsrcPluginID(PluginID pluginID) override { fRsrcPluginID = pluginID; }
    // The host's widgets draw nothing: there is no screen.
    void Draw(IGraphicsPort*) override {}
    void Invalidate() override { ++fInvalidations; }
    void ForceRedraw() override { ++fRedraws; }
    int32_t GetInvalidateCount() const override { return fInvalidations; }
    int32_t GetForcedRedrawCount() const override { return fRedraws; }

    // Reads or writes the widget's ID, frame, binding, picture and states (big-endian).
    void ReadWrite(IPMStream* stream, ImplementationID implementationID);

private:
    WidgetID fWidgetID;
    PMRect fFrame;
    uint32_t fBinding = kBindNone;
    RsrcID fRsrcID = 0;
    PluginID fRsrcPluginID;
    bool fEnabled = true;
    bool fVisible = true;
    int32_t fInvalidations = 0;
    int32_t fRedraws = 0;
};
using DVHostedWidgetView = DVControlView;
