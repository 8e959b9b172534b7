// Idle tasks: work that the host runs from its loop, each at the delay it last asked for. There are no threads:
// long work is cut into idle-task steps.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "host/om/CPMUnknown.h"
#include "host/om/HostIDs.h"

class IIdleTask : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IIDLETASK;
    static constexpr uint32_t kEndOfTime = 0xFFFFFFFF;  // a task that answers this is uninstalled

    // Runs one step; answers the delay in milliseconds until the next run.
    virtual uint32_t RunTask(uint32_t appFlags) = 0;
    virtual std::string TaskName() const = 0;
    virtual void InstallTask(uint32_t delayMilliseconds) = 0;
    virtual void UninstallTask() = 0;
};

class IIdleTaskMgr : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IIDLETASKMGR;
    // Installs a task (keeping a reference) to run after the delay; installing it again moves its time.
    virtual void AddTask(IIdleTask* task, uint32_t delayMilliseconds) = 0;
    virtual void RemoveTask(IIdleTask* task) = 0;
    // Runs every task that is due now, in order of due time; answers how many ran.
    virtual int RunDueTasks() = 0;
    // The host clock's monotonic milliseconds at which the next task is due; INT64_MAX when none is installed.
    virtual int64_t NextDueTime() const = 0;
    virtual int GetTaskCount() const = 0;
    // The host clock's monotonic milliseconds at which a task last asked to run again within `withinMilliseconds`
    // (work in progress steps on at once or soon; a periodic tick asks for its period); INT64_MIN when none has.
    virtual int64_t LastBusyTime(uint32_t withinMilliseconds) const = 0;
};

// Base of a plug-in's idle task: installing and uninstalling go through the application's manager.
class CIdleTask : public CPMUnknown<IIdleTask> {
public:
    CIdleTask(IPMUnknown* boss, std::string name) : CPMUnknown(boss), fName(std::move(name)) {}
    std::string TaskName() const override { return fName; }
    void InstallTask(uint32_t delayMilliseconds) override;
    void UninstallTask() override;

private:
    std::string fName;
};
