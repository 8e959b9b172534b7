// Lumenfield's plug-in object: the standard shell over the plug-in's resources and its implementation list. Both
// are defined with the resources (main/resources/LumenfieldResources.cpp), which lie above the plug-in's code.
#pragma once

#include "host/om/shell/PlugInShell.h"
#include "main/foundation/LumenfieldIDs.h"

extern const PlugInResources kLumenfieldResources;
PlugInShell& LumenfieldPlugIn();
