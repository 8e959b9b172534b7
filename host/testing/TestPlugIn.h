// A plug-in object for tests of code that every plug-in carries (common/): the standard shell over the
// implementations compiled into the test program, with no resources but its plug-in ID.
#pragma once

#include "host/om/shell/PlugInShell.h"

constexpr PluginID kCarriedTestPluginID{0x7E5F00};

inline PlugInShell& CarriedTestPlugIn()
{
    static const PlugInResources resources{.pluginID = kCarriedTestPluginID};
    static PlugInShell plugIn(resources);
    return plugIn;
}
