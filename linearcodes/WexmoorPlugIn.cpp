/*
 * Creates the plug-in's one shell on first call, over kWexmoorResources.
 */
#include "linearcodes/WexmoorPlugIn.h"

PlugInShell& WexmoorPlugIn()
{
    static PlugInShell plugIn(kWexmoorResources);
    return plugIn;
}
