// Palettes: the application's panel manager knows every palette panel of the loaded plug-ins (their 'VIEW'
// resources of kind kPalettePanel) by the panel's widget ID. A panel's widgets are made when it is first
// asked for; showing it attaches its observers, hiding it detaches them.
#pragma once

#include "host/base/PMString.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IControlView;

class IPanelMgr : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPANELMGR;
    // The panel, without a reference added; nullptr when no plug-in declares it.
    virtual IControlView* GetPanelFromWidgetID(WidgetID panelWidgetID) = 0;
    // The second argument (bring to front) has no effect on a headless host.
    virtual bool ShowPanelByWidgetID(WidgetID panelWidgetID, bool bringToFront = true) = 0;
    virtual bool HidePanelByWidgetID(WidgetID panelWidgetID) = 0;
    virtual bool IsPanelWithWidgetIDShown(WidgetID panelWidgetID) const = 0;
    // Whether the user may resize the panel (on when it is made).
    virtual void SetPanelResizabilityByWidgetID(WidgetID panelWidgetID, bool resizable) = 0;
    virtual bool IsPanelResizable(WidgetID panelWidgetID) const = 0;
    // The label of the palette that holds the panel (the panel's own text at first).
    virtual bool SetPaletteLabel(WidgetID panelWidgetID, const PMString& label) = 0;
    virtual PMString GetPaletteLabel(WidgetID panelWidgetID) const = 0;
};

// The application's panel manager with a reference added, nullptr without a running host.
IPanelMgr* QueryPanelMgr();

// Utilities on palette panels (served by the utilities boss under IID_IPALETTEPANELUTILS).
class IPalettePanelUtils : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPALETTEPANELUTILS;
    // The widget inside the palette panel at any depth (the panel itself for its own ID), without a reference
    // added; nullptr when the panel or the widget does not exist.
    virtual IControlView* FindWidgetInPanel(WidgetID panelWidgetID, WidgetID widgetID) = 0;
};

class PaletteRefUtils {
public:
    // Sets the label of the palette that holds the panel; false when the panel does not exist.
    static bool SetPaletteLabel(WidgetID panelWidgetID, const PMString& label);
};
