// A resource of a plug-in by locale, plug-in, type and number, and the making of widgets from the plug-in's
// 'VIEW' resources.
#pragma once

#include <cstdint>
#include <string>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "host/om/PlugInResources.h"

struct RsrcSpec {
    std::string locale;  // the views of a plug-in are the same in every locale
    PluginID pluginID;
    uint32_t type = kViewRsrcType;
    int32_t number = 0;
};

// The user interface's locale ("enUS").
class WLocaleSetting {
public:
    static std::string GetLocale();
};

// The 'VIEW' resource, or nullptr when no loaded plug-in has it. The host's own views are found under
// kHostPluginID.
const ViewResource* FindViewResource(PluginID pluginID, int32_t number);

// Makes the widget tree of a 'VIEW' resource (a dialog, a panel, a list row) and answers the interface of its
// top widget with one reference; nullptr when the resource is unknown, a class is missing or the top widget
// does not serve the interface. Widgets are filled silently: no observer hears of the initial values.
IPMUnknown* CreateObject(const RsrcSpec& rsrcSpec, InterfaceID interfaceID);
// Makes one widget (and its children) from its table entry.
IPMUnknown* CreateWidgetFromTable(const ViewWidget& widget, PluginID pluginID, InterfaceID interfaceID);
