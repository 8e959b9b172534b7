/*
 * Each function looks the processor up afresh through the execution context's session and forwards
 * to it, so nothing is kept here between calls.
 */
#include "host/doc/CmdUtils.h"

#include "host/doc/Command.h"
#include "host/doc/ICommandProcessor.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"

namespace {

InterfacePtr<ICommandProcessor> SessionProcessor()
{
    return InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
}

}  // namespace

namespace CmdUtils {

ICommand* CreateCommand(ClassID commandClass)
{
    // The cast relies on CreateObject having been asked for IID_ICOMMAND; the two must change
    // together.
    return static_cast<ICommand*>(CreateObject(commandClass, IID_ICOMMAND));
}

ErrorCode ProcessCommand(ICommand* command)
{
    auto processor = SessionProcessor();
    // The processor gives the same error code for a null command, so it does not by itself prove
    // that no host runs.
    return processor ? processor->ProcessCommand(command) : kNoCommandProcessorError;
}

ErrorCode ScheduleCommand(ICommand* command)
{
    auto processor = SessionProcessor();
    return processor ? processor->ScheduleCommand(command) : kNoCommandProcessorError;
}

ICommandSequence* BeginCommandSequence()
{
    auto processor = SessionProcessor();
    return processor ? processor->BeginCommandSequence() : nullptr;
}

ICommandSequence* BeginAbortableCmdSeq() { return BeginCommandSequence(); }

ErrorCode AbortCommandSequence(ICommandSequence* sequence)
{
    auto processor = SessionProcessor();
    if (processor) return processor->AbortCommandSequence(sequence);
    // The caller hands its reference over even when no processor can take it; without this release
    // the sequence would leak.
    if (sequence) sequence->Release();
    return kNoCommandProcessorError;
}

ErrorCode EndCommandSequence(ICommandSequence* sequence)
{
    auto processor = SessionProcessor();
    if (processor) return processor->EndCommandSequence(sequence);
    if (sequence) sequence->Release();
    return kNoCommandProcessorError;
}

}  // namespace CmdUtils
