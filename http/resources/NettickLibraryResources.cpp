// Resources that only Nettick's library brings: the application preferences on the session workspace, whose
// presence lets the start-up service run, and the platform's secret store for the passwords of data sources.
// Code of the plug-in linked into a test without this file starts nothing and finds no passwords.
#include "host/om/HostIDs.h"
#include "http/NettickPlugIn.h"
#include "http/NettickState.h"
#include "platform/credentials/SecretStore.h"

namespace {

constexpr InterfaceEntry kWorkspaceAddIns[] = {
    {IID_IHTTPAPPPREFS, kHTTPAppPrefsImpl},
};
constexpr AddInDeclaration kLibraryAddIns[] = {
    {kWorkspaceBoss, kWorkspaceAddIns},
};
const PlugInResources kLibraryResources{kNettickPluginID, "", "", {}, kLibraryAddIns, {}};

[[maybe_unused]] const bool gSecretStoreOpenerSet = [] {
    GetNettickState().secretStoreOpener = &OpenSecretStore;
    return true;
}();

}  // namespace

REGISTER_RESOURCE_FRAGMENT(NettickLibrary, kLibraryResources)
