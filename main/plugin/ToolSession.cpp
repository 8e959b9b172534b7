#include "main/plugin/ToolSession.h"

#include <utility>

#include "main/datasource/DataSourceSession.h"
#include "main/plugin/IdleTask.h"
#include "main/plugin/StartupShutdown.h"

ToolSession::ToolSession(IdleWait hostIdle)
    : fHostIdle(std::move(hostIdle)),
      fWait([this](const std::function<bool()>& done, uint32_t limitMs) { return fHostIdle(done, limitMs); })
{
    RunEngineStartup();
    // As in the application, the idle task's first tick comes after the start-up and before any job: that tick
    // asks whether the copy-fitting plug-in answers, which a job's run reads from the preferences it starts with.
    InstallLumenfieldIdleTask();
    (void)fHostIdle([] { return true; }, 0);
    // The user's record definitions are the current set after the start-up; a DDF file read for a job becomes the
    // current set while the jobs run (AddJobDefinitionSet).
    fUserSets = CurrentDefinitionSets();
}

ToolSession::~ToolSession()
{
    UninstallLumenfieldIdleTask();
    CloseAllDataSources(0);
    RestoreDefinitionSets(fUserSets);
    RunEngineShutdown();
}
