// The engine's session for a program that runs jobs over a started host (vsmerge): made, it runs the engine's
// start-up, keeps the user's record definitions, installs Lumenfield's idle task and gives it its first tick (as the
// application's idle loop does after its start-up, before a person can start a job); a job's wait steps the
// host's idle loop; gone, it uninstalls the task, closes the data sources, makes the user's sets current again and
// runs the engine's shutdown (which saves the current set to the user's record definitions file). The program
// itself writes none of the engine's state.
#pragma once

#include "main/jobs/JobRun.h"

struct RecordDefinitionSet;

class ToolSession {
public:
    // hostIdle: the host's idle loop, as IdleWait describes it.
    explicit ToolSession(IdleWait hostIdle);
    ~ToolSession();
    ToolSession(const ToolSession&) = delete;
    ToolSession& operator=(const ToolSession&) = delete;

    // The wait a job of the session runs with (Run of JobRun.h): the host's idle loop stepped.
    const IdleWait& Wait() const { return fWait; }

private:
    const IdleWait fHostIdle;
    const IdleWait fWait;
    RecordDefinitionSet* fUserSets = nullptr;
};
