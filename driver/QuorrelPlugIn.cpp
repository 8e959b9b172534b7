/*
 * Makes the plug-in shell on first use and returns that object.
 */
#include "driver/QuorrelPlugIn.h"

PlugInShell& QuorrelPlugIn()
{
    static PlugInShell plugIn(kQuorrelResources);
    return plugIn;
}
