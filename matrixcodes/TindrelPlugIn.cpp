/*
 * Builds the plug-in's one shell over its resources on the first call.
 */
#include "matrixcodes/TindrelPlugIn.h"

PlugInShell& TindrelPlugIn()
{
    static PlugInShell plugIn(kTindrelResources);
    return plugIn;
}
