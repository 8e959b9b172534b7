/*
 * Refuses a fixed set of host commands while a switch in the shared plug-in state is on. The
 * process, schedule, scheduled-run and redo hooks lead to InterceptCommand, which reads the switch
 * on each call, so a change takes effect without reinstalling.
 */
#include "scripting/ScriptingCommandInterceptor.h"

#include "host/doc/Command.h"
#include "host/doc/ICommandProcessor.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "scripting/OmbrelPlugIn.h"
#include "scripting/OmbrelState.h"

QVRCommandInterceptor::QVRCommandInterceptor(IPMUnknown* boss) : CPMUnknown(boss)
{
    GetOmbrelState().commandInterceptSwitch = 0;
}

void QVRCommandInterceptor::Install()
{
    if (fInstalled) return;
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    if (!processor) return;
    // The flag is set only when the processor accepts the interceptor, so a later Install can try
    // again after a refusal.
    if (processor->InstallInterceptor(this)) fInstalled = 1;
}

void QVRCommandInterceptor::Deinstall()
{
    if (!fInstalled) return;
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    // The flag stays set here, so a later Deinstall still tries to remove the interceptor.
    if (!processor) return;
    processor->DeinstallInterceptor(this);
    fInstalled = 0;
}

int32_t QVRCommandInterceptor::InterceptCommand(ICommand* command) const
{
    if (!command || GetOmbrelState().commandInterceptSwitch == 0) return ICommandInterceptor::kLetCommandRun;
    const uint32_t commandClass = command->GetCommandClass().Get();
    for (const uint32_t blocked : kInterceptedCommandClasses) {
        if (commandClass == blocked) return ICommandInterceptor::kCommandRefused;
    }
    return ICommandInterceptor::kLetCommandRun;
}

// Any value other than 0 blocks, since InterceptCommand only compares with 0.
int16_t SetCommandInterceptSwitch(int16_t value)
{
    GetOmbrelState().commandInterceptSwitch = value;
    return 0;
}

CREATE_PMINTERFACE(QVRCommandInterceptor, kQVRCommandInterceptorImpl.Get())
