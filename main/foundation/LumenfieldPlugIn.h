// Lumenfield's plug-in object: the standard shell over the plug-in's resources and its implementation list.
#pragma once

#include "host/om/shell/PlugInShell.h"

constexpr uint32_t kLumenfieldPrefix = 0x1B9B00;
constexpr PluginID kLumenfieldPluginID{kLumenfieldPrefix};

extern const PlugInResources kLumenfieldResources;
PlugInShell& LumenfieldPlugIn();
