// The memory service's plug-in object.
#pragma once

#include "host/om/shell/PlugInShell.h"

extern const PlugInResources kSessionMemoryResources;
PlugInShell& SessionMemoryPlugIn();
