/*
 * Builds the plug-in's single shell on the first call.
 */
#include "http/urlservice/OstrevinPlugIn.h"

PlugInShell& OstrevinPlugIn()
{
    static PlugInShell plugIn(kOstrevinResources);
    return plugIn;
}
