// Resources that only Lumenfield's library brings: the application preferences on the session workspace, and
// the platform's secret store for the passwords of record definitions. The add-in's presence on the session is
// what lets the start-up service run, so code of the plug-in linked into a test without its library (and
// without this add-in) starts nothing.
#include "host/om/HostIDs.h"
#include "main/datasource/SecretStoreSink.h"
#include "main/foundation/AppPrefs.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "platform/credentials/SecretStore.h"

namespace {

constexpr InterfaceEntry kWorkspaceAddIns[] = {
    {IID_IORVSAPPPREFS, kORVSAppPrefsImpl},
};
constexpr AddInDeclaration kLibraryAddIns[] = {
    {kWorkspaceBoss, kWorkspaceAddIns},
};
const PlugInResources kLibraryResources{kLumenfieldPluginID, "", "", {}, kLibraryAddIns, {}};

[[maybe_unused]] const bool gSecretStoreOpenerSet = [] {
    GetSecretStoreOpenerState().opener = &OpenSecretStore;
    return true;
}();

}  // namespace

REGISTER_RESOURCE_FRAGMENT(LumenfieldLibrary, kLibraryResources)
