// Lumenfield's idle task (ORVSIdleTask): the plug-in's main loop. Every 500 ms the host runs one tick, which
// refreshes menus and panels, performs a requested layout redraw, writes a changed record-definition set back,
// deletes queued index files, reports and clears a non-zero engine status, advances the current merge run and
// the job queue by one step, and on the first tick only asks the copy-fitting companion whether it is there.
// A tick entered while another runs returns at once.
#pragma once

#include <cstdint>
#include <string>

#include "host/om/IIdleTask.h"
#include "main/jobs/MergeJobQueue.h"

constexpr ClassID kORVSIdleTaskBoss{0x1B9B0E};
constexpr ImplementationID kORVSIdleTaskImpl{0x1B9B0E};
constexpr uint32_t kIdleTaskPeriod = 500;
constexpr const char* kIdleTaskNameKey = "0x1B9B00kORVSIdleTaskKey";

// The installed task, held from start-up to shutdown. A member of LumenfieldState; resetting it forgets the task
// without releasing it.
struct IdleTaskState {
    IIdleTask* task = nullptr;
    // Set once the menus of the session's product mode have been built.
    uint8_t menusBuilt = 0;
    void Reset() { *this = IdleTaskState{}; }
};
IdleTaskState& GetIdleTaskState();

// ReportEngineStatus and the engine steps of a tick are the job queue's (MergeJobQueue.h).

// One tick; answers the delay until the next: always 500.
uint32_t RunIdleTick();

// One step of the installed task, through its interface, with no options; nothing when none is installed. A step
// asked for from inside a tick does nothing (see RunIdleTick).
void RunIdleTaskStep();

// Makes the idle task and installs it to run at the host's next idle moment, and makes its step the refresh of
// the run statistics; uninstalls and releases it, and the refresh runs nothing any more.
void InstallLumenfieldIdleTask();
void UninstallLumenfieldIdleTask();

class ORVSIdleTask : public CIdleTask {
public:
    explicit ORVSIdleTask(IPMUnknown* boss) : CIdleTask(boss, kIdleTaskNameKey) {}
    uint32_t RunTask(uint32_t) override { return RunIdleTick(); }
};
