/*
 * Puts the plug-in's shared state into a known condition when the host starts it, and takes the
 * command hook out again when the host stops it. The startup-shutdown service only forwards to two
 * free functions, which share the OmbrelState record and one lookup that reaches the interceptor
 * through the session and its workspace. The folder state is reset before the maker folder is
 * detected, and the preferences are read only after that.
 */
#include "scripting/ScriptingStartup.h"

#include "common/foundation/WorkingFolders.h"
#include "host/doc/ErrorStringService.h"
#include "host/doc/ICommandInterceptor.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/shell/PlugInShell.h"
#include "scripting/OmbrelPlugIn.h"
#include "scripting/OmbrelState.h"
#include "scripting/ScriptingPrefs.h"

InterfacePtr<ICommandInterceptor> QueryScriptingCommandInterceptor()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return InterfacePtr<ICommandInterceptor>();
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    if (!workspace) return InterfacePtr<ICommandInterceptor>();
    return InterfacePtr<ICommandInterceptor>(workspace.get(), IID_IQVRCOMMANDINTERCEPTOR);
}

void StartOmbrelPlugIn()
{
    OmbrelState& state = GetOmbrelState();
    state.scriptInputValue = PMString();
    state.scriptReturnValue = PMString();
    state.scriptInputValue.SetTranslatable(false);
    state.scriptReturnValue.SetTranslatable(false);
    GetWorkingFoldersState().Reset();
    DetectMakerFolderLocation();
    ReadScriptingPrefs();
    WriteScriptingPrefs();
    // Without a session, workspace or interceptor the installation is skipped, and start-up still
    // completes with started set to true.
    if (InterfacePtr<ICommandInterceptor> interceptor = QueryScriptingCommandInterceptor()) interceptor->Install();
    state.started = true;
}

void ShutDownOmbrelPlugIn()
{
    // Looked up afresh, since start-up keeps no pointer; if the lookup gives null, only the flag
    // is cleared.
    if (InterfacePtr<ICommandInterceptor> interceptor = QueryScriptingCommandInterceptor()) interceptor->Deinstall();
    GetOmbrelState().started = false;
}

namespace {

class QVRScriptingStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    explicit QVRScriptingStartupShutdown(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Startup() override { StartOmbrelPlugIn(); }
    void Shutdown() override { ShutDownOmbrelPlugIn(); }
};

// The host's error-string service over the plug-in's error-string table.
class QVRScriptingErrorStringService : public CErrorStringService {
public:
    explicit QVRScriptingErrorStringService(IPMUnknown* boss)
        : CErrorStringService(boss, kOmbrelPluginID, kQVRScriptingErrorStringTableRsrc)
    {
    }
};

}  // namespace

CREATE_PMINTERFACE(QVRScriptingStartupShutdown, kQVRScriptingStartupShutdownImpl.Get())
CREATE_PMINTERFACE(QVRScriptingErrorStringService, kQVRScriptingErrorStringServiceImpl.Get())
