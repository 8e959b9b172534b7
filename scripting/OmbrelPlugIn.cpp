/*
 * Hands out one shell over kOmbrelResources, built on first call.
 */
#include "scripting/OmbrelPlugIn.h"

PlugInShell& OmbrelPlugIn()
{
    static PlugInShell plugIn(kOmbrelResources);
    return plugIn;
}
