/*
 * Creates the plug-in's single shell on first call, then returns it.
 */
#include "main/foundation/LumenfieldPlugIn.h"

PlugInShell& LumenfieldPlugIn()
{
    static PlugInShell plugIn(kLumenfieldResources);
    return plugIn;
}
