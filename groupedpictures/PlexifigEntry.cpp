// The library's entry. On load it records the library's own file for the host's resource access; the host
// finds the plug-in object through the exported GetPlugIn.
#include "groupedpictures/PlexifigPlugIn.h"

namespace {
__attribute__((constructor)) void RecordModulePath()
{
    PlexifigPlugIn().SetModulePath(ModulePathOfAddress(reinterpret_cast<const void*>(&RecordModulePath)));
}
}  // namespace

VELDSPINNER_EXPORT IPlugIn* GetPlugIn() { return &PlexifigPlugIn(); }
