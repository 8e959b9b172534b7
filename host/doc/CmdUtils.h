// Conveniences over the session's command processor for plug-in code: make a command by class, process or
// schedule it, begin and end command sequences. Without a running host they make nothing and answer
// kNoCommandProcessorError.
#pragma once

#include "host/doc/ErrorUtils.h"
#include "host/base/IDs.h"

class ICommand;
class ICommandSequence;

namespace CmdUtils {

// A new command of the class with one reference for the caller; nullptr for a class that serves no ICommand.
ICommand* CreateCommand(ClassID commandClass);
ErrorCode ProcessCommand(ICommand* command);
ErrorCode ScheduleCommand(ICommand* command);
// A new sequence with one reference for the caller, which EndCommandSequence takes back; nullptr when none can
// be begun.
ICommandSequence* BeginCommandSequence();
// The same: every sequence can be aborted. The name is the one plug-in code knows for a sequence it may abort.
ICommandSequence* BeginAbortableCmdSeq();
// Ends the sequence (rolling back its operation when the global error code is set) and answers the global error
// code; the caller's reference is released.
ErrorCode EndCommandSequence(ICommandSequence* sequence);
// Undoes what the sequence did (only it, when it is inside another sequence, which stays open) and answers
// kSuccess; the caller's reference is released. See ICommandProcessor::AbortCommandSequence.
ErrorCode AbortCommandSequence(ICommandSequence* sequence);

}  // namespace CmdUtils
