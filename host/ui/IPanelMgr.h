// Palettes: the application's panel manager knows every palette panel of the loaded plug-ins (their 'VIEW'
// resources of kind kPalettePanel) by the panel's widget ID. A panel's widgets are made when it is first
// asked for; showing it attaches its observers, hiding it detaches them.
//
// A panel keeps its state from one session to the next: the persistent interfaces of the panel's own boss (a
// plug-in's panel class adds them, as the copy-fit panel adds its detail levels) are kept in the session
// workspace (IPanelStates) when the panel is hidden and when the host shuts down, and are read back into the
// panel when it is made again.
#pragma once

#include <cstdint>
#include <vector>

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
    // Keeps the state of every panel made so far in the session workspace.
    virtual void SavePanelStates() = 0;
};

// The kept states of the palette panels (on the session workspace, persistent): for each panel by widget ID the
// records of its boss's persistent interfaces, as the object model writes a boss.
class IPanelStates : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPANELSTATES;
    // The panel's kept bytes, nullptr when none are kept.
    virtual const std::vector<uint8_t>* GetPanelState(WidgetID panelWidgetID) const = 0;
    virtual void SetPanelState(WidgetID panelWidgetID, std::vector<uint8_t> bytes) = 0;
};

// A panel's detail levels: each level shows some of its widgets, and showing a level sizes the panel to them.
// The copy-fit panel serves it (persistent, so that the level the user left is the one the panel comes back in).
class IPanelDetailController : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPANELDETAILCONTROLLER;
    // From level 0 round to the last.
    virtual void ShowPreviousLevel() = 0;
    virtual void ShowLevel(int16_t level) = 0;
    // Shows the level only when it lies between 0 and the last level; answers whether it did.
    virtual bool ShowLevelIfValid(int16_t level) = 0;
    virtual int16_t GetCurrentLevel() const = 0;
    virtual int32_t CountLevels() const = 0;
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
