// The library's entry: the exported GetPlugIn, and the module path recorded when the library is loaded.
#include "platform/memory/SessionMemoryPlugIn.h"

namespace {
__attribute__((constructor)) void RecordModulePath()
{
    SessionMemoryPlugIn().SetModulePath(ModulePathOfAddress(reinterpret_cast<const void*>(&RecordModulePath)));
}
}  // namespace

VELDSPINNER_EXPORT IPlugIn* GetPlugIn() { return &SessionMemoryPlugIn(); }
