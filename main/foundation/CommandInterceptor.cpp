#include "main/foundation/CommandInterceptor.h"

#include "host/doc/Command.h"
#include "host/doc/ICommandProcessor.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

void ORVSCommandInterceptor::Install()
{
    if (fInstalled) return;
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    if (!processor) return;
    // The flag follows the processor: it is set only when the processor took the interceptor.
    if (processor->InstallInterceptor(this)) fInstalled = 1;
}

void ORVSCommandInterceptor::Deinstall()
{
    if (!fInstalled) return;
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    if (!processor) return;
    processor->DeinstallInterceptor(this);
    fInstalled = 0;
}

int32_t ORVSCommandInterceptor::InterceptDecision(ICommand* command) const
{
    if (command && command->GetCommandClass() == kInterceptedHostCommandBoss) return ICommandInterceptor::kCommandRefused;
    return ICommandInterceptor::kLetCommandRun;
}

CREATE_PMINTERFACE(ORVSCommandInterceptor, kORVSCommandInterceptorImpl.Get())
