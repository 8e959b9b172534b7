/*
 * Builds the plug-in's single shell on first use.
 */
#include "http/NettickPlugIn.h"

PlugInShell& NettickPlugIn()
{
    static PlugInShell plugIn(kNettickResources);
    return plugIn;
}
