/*
 * Builds the plug-in shell on the first call and hands out that same object afterwards.
 */
#include "main/plugin/LumenfieldPlugIn.h"

PlugInShell& LumenfieldPlugIn()
{
    static PlugInShell plugIn(kLumenfieldResources);
    return plugIn;
}
