#include "main/plugin/ToolSession.h"

#include <utility>

#include "main/datasource/DataSourceSession.h"
#include "main/plugin/IdleTask.h"
#include "main/plugin/StartupShutdown.h"

ToolSession::ToolSession(IdleWait hostIdle)
    : fHostIdle(std::move(hostIdle)),
      fWait([this](const std::function<bool()>& done, uint32_t limitMs) {
          InstallLumenfieldIdleTask();
          return fHostIdle(done, limitMs);
      })
{
    RunEngineStartup();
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
