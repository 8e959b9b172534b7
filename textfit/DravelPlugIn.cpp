/*
 * Builds the plug-in's shell on the first call and shares it afterwards.
 */
#include "textfit/DravelPlugIn.h"

PlugInShell& DravelPlugIn()
{
    static PlugInShell plugIn(kDravelResources);
    return plugIn;
}
