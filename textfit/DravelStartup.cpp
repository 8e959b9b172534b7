/*
 * Ties the plug-in to the host's life cycle: the service class at the end forwards the host's
 * start and stop calls to two free functions, which work on the shared DravelState. Its started
 * flag is set as the last step of a complete start-up and cleared at shutdown.
 */
#include "textfit/DravelStartup.h"

#include <cstdio>

#include "common/foundation/WorkingFolders.h"
#include "host/base/StringTables.h"
#include "host/doc/ErrorStringService.h"
#include "host/om/CPMUnknown.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "textfit/DravelPrefs.h"
#include "textfit/DravelPrefsData.h"
#include "textfit/DravelPlugIn.h"
#include "textfit/DravelState.h"

void StartDravelPlugIn()
{
    DravelState& state = GetDravelState();
    InterfacePtr<IDravelPrefsData> sessionPrefs(GetExecutionContextSession(), IID_IDRAVELSESSIONPREFS);
    // Leaving here keeps started false and installs no idle task.
    if (!sessionPrefs) return;
    sessionPrefs->SetRecord(nullptr);
    // The idle task is optional: when the session has none, the preferences are still read.
    if (InterfacePtr<IIdleTask> idleTask(GetExecutionContextSession(), IID_IDRAVELIDLETASK); idleTask)
        idleTask->InstallTask(0);
    DetectMakerFolderLocation();
    // The read must come before the write, or the default record in the state would replace the
    // saved preferences.
    ReadDravelPrefs();
    WriteDravelPrefs();
    state.started = true;
}

void ShutDownDravelPlugIn()
{
    DravelState& state = GetDravelState();
    if (InterfacePtr<IIdleTask> idleTask(GetExecutionContextSession(), IID_IDRAVELIDLETASK); idleTask)
        idleTask->UninstallTask();
    state.started = false;
}

namespace {

class DravelStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    explicit DravelStartupShutdown(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Startup() override { StartDravelPlugIn(); }
    void Shutdown() override { ShutDownDravelPlugIn(); }
};

// The host's error-string service over the plug-in's table of status texts.
class DravelErrorStringService : public CErrorStringService {
public:
    explicit DravelErrorStringService(IPMUnknown* boss)
        : CErrorStringService(boss, kDravelPluginID, kDravelErrorStringTableRsrc)
    {
    }
};

}  // namespace

CREATE_PMINTERFACE(DravelStartupShutdown, kDravelStartupShutdownImpl.Get())
CREATE_PMINTERFACE(DravelIdleTask, kDravelIdleTaskImpl.Get())
CREATE_PMINTERFACE(DravelErrorStringService, kDravelErrorStringServiceImpl.Get())
