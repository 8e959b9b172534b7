// Lumenfield's text adornment: the boss of the data-tag underline and the attribute it draws over (the merge-mode
// data tag).
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "main/foundation/ProductModes.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/suites/DataTagTextAdornment.h"

namespace {

constexpr InterfaceEntry kDataTagAdornmentInterfaces[] = {{IID_ITEXTADORNMENT, kORVSDataTagTextAdornmentImpl}};
constexpr ClassDeclaration kClasses[] = {
    {kORVSDataTagTextAdornmentBoss, ClassID(), kDataTagAdornmentInterfaces},
};
constexpr TextAdornmentDeclaration kTextAdornments[] = {{kMergeTagAttributeBoss, kORVSDataTagTextAdornmentBoss}};

const PlugInResources kTextAdornmentResources{.pluginID = kLumenfieldPluginID, .classes = kClasses,
                                              .textAdornments = kTextAdornments};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(TextAdornments, kTextAdornmentResources)
