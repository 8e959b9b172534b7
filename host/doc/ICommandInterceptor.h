// Command interceptors: objects that a plug-in installs with the session's command processor to see every
// command before the host runs it. The processor asks its interceptors in the order they were installed, at four
// points, and stops at the first that answers other than kLetCommandRun.
#pragma once

#include <cstdint>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class ICommand;

class ICommandInterceptor : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ICOMMANDINTERCEPTOR;

    // The answers of the intercept operations, as the host reads them.
    static constexpr int32_t kLetCommandRun = 0;     // not intercepted: the next interceptor is asked, then it runs
    static constexpr int32_t kCommandHandled = 1;    // the interceptor did the command's work: the host does not
                                                     // run it, counts it as done and keeps no undo step for it
    static constexpr int32_t kCommandRefused = 2;    // the command is not run (nor queued) and fails with
                                                     // kCommandRefusedError, which rolls back the open operation
    // Any other answer counts as kLetCommandRun.

    // A command processed now (ICommandProcessor::ProcessCommand).
    virtual int32_t InterceptProcessCommand(ICommand* command) = 0;
    // A command being scheduled (ICommandProcessor::ScheduleCommand), before it is queued.
    virtual int32_t InterceptScheduleCommand(ICommand* command) = 0;
    // A scheduled command that the idle loop is about to run.
    virtual int32_t InterceptRunScheduledCommand(ICommand* command) = 0;
    // Install and deinstall the interceptor with the session's command processor.
    virtual void Install() = 0;
    virtual void Deinstall() = 0;
    // A command about to be redone from the undo history.
    virtual int32_t InterceptRedoCommand(ICommand* command) = 0;
};
