/*
 * Builds the plug-in object at the first call and shares it.
 */
#include "platform/memory/SessionMemoryPlugIn.h"

PlugInShell& SessionMemoryPlugIn()
{
    static PlugInShell plugIn(kSessionMemoryResources);
    return plugIn;
}
