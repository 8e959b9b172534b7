/*
 * Hands out the plug-in's one shell object, built on first call.
 */
#include "rules/CorvalePlugIn.h"

PlugInShell& CorvalePlugIn()
{
    static PlugInShell plugIn(kCorvaleResources);
    return plugIn;
}
