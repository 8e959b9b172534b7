/*
 * Builds the plug-in's one shell object on the first call and returns that same object afterwards.
 */
#include "groupedpictures/PlexifigPlugIn.h"

PlugInShell& PlexifigPlugIn()
{
    static PlugInShell plugIn(kPlexifigResources);
    return plugIn;
}
