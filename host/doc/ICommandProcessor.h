// The session's command processor: runs commands now or from the idle loop, asks the installed interceptors
// first, keeps the global error code, groups commands into command sequences and keeps the undo history.
//
// An operation is a command processed outside any sequence, or an outermost command sequence with everything
// processed inside it (commands that a command's Do processes belong to the operation too). An operation begins
// with the global error code cleared. While the code is set, commands processed in the operation are not run and
// answer the code. When the operation ends with the code set, every command it did is undone, newest first, and
// the operation leaves no undo step; otherwise it becomes one undo step, named after its outermost sequence (or,
// unnamed, its first command), and the steps that could be redone are dropped. There is one history for the
// session.
//
// A sequence can also be aborted. Aborting the outermost one rolls the whole operation back as the error code
// does, but leaves the code cleared. Aborting a sequence opened inside another undoes only what was done since it
// began (commands newest first, then the document changes, those of the sequences opened inside it included),
// puts the global error code back to what it was then, and leaves the sequences around it open with their own
// work: a step of a long run can be taken back without losing the run. A sequence that ends inside another
// becomes part of it, and is undone with it when that one is aborted or rolled back.
#pragma once

#include <vector>

#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class ICommand;
class ICommandInterceptor;
class IObserver;

// A command sequence: the name under which its commands form one undo step.
class ICommandSequence : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ICOMMANDSEQUENCE;
    virtual void SetName(const PMString& name) = 0;
    virtual PMString GetName() const = 0;
};

class ICommandProcessor : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ICOMMANDPROCESSOR;

    // Asks the interceptors (InterceptProcessCommand) and runs the command's Do. Answers kSuccess or the error
    // code, which the command also keeps. A command is done once: one that is done, undone or queued answers
    // kCommandAlreadyUsedError (one that failed or was refused may be processed again). The caller keeps its
    // reference; the history takes its own.
    virtual ErrorCode ProcessCommand(ICommand* command) = 0;
    // Asks the interceptors (InterceptScheduleCommand) and queues the command to run from the host's idle loop,
    // where each is processed as ProcessCommand does after InterceptRunScheduledCommand. The queue keeps a
    // reference. Answers kSuccess when queued or handled by an interceptor, else the error code.
    virtual ErrorCode ScheduleCommand(ICommand* command) = 0;
    // Runs the commands queued now, in order; answers how many were taken from the queue. The idle loop calls it.
    virtual int RunScheduledCommands() = 0;
    virtual int GetScheduledCommandCount() const = 0;

    // Interceptors are asked in the order they were installed. Installing keeps a reference until deinstalled
    // (or the session ends). Installing one that is installed, or deinstalling one that is not, answers false.
    virtual bool InstallInterceptor(ICommandInterceptor* interceptor) = 0;
    virtual bool DeinstallInterceptor(ICommandInterceptor* interceptor) = 0;
    virtual int GetInterceptorCount() const = 0;

    virtual ErrorCode GetGlobalErrorCode() const = 0;
    virtual void SetGlobalErrorCode(ErrorCode code) = 0;

    // Opens a sequence (the outermost one begins an operation); answers it with one reference for the caller,
    // or nullptr. Ending a sequence hands that reference back and also ends the sequences opened inside it; the
    // outermost end finishes the operation. Answers the global error code (kSuccess, or the error that rolled
    // the operation back), or kSequenceNotOpenError for a sequence that is not open.
    virtual ICommandSequence* BeginCommandSequence() = 0;
    virtual ErrorCode EndCommandSequence(ICommandSequence* sequence) = 0;
    // Aborts the sequence (and the sequences opened inside it) as described above and takes back the caller's
    // reference: kSuccess, or kSequenceNotOpenError for a sequence that is not open (its reference is taken back
    // too). A command cannot abort a sequence it runs inside: kOperationOpenError, and nothing changes (the
    // sequence stays open and the caller keeps its reference).
    virtual ErrorCode AbortCommandSequence(ICommandSequence* sequence) = 0;
    virtual int GetSequenceDepth() const = 0;

    // The undo history, oldest step first: the last name is the step that Undo (or Redo) acts on next. It keeps
    // the newest kDefaultUndoLimit steps unless told otherwise (at least 1): a long run of commands, a merge of
    // thousands of records say, does not keep every step it made; the oldest steps are let go.
    static constexpr size_t kDefaultUndoLimit = 100;
    virtual std::vector<PMString> GetUndoNames() const = 0;
    virtual void SetUndoLimit(size_t steps) = 0;
    virtual size_t GetUndoLimit() const = 0;
    virtual std::vector<PMString> GetRedoNames() const = 0;
    // Undo the last done step (its commands newest first), or redo the last undone one (its commands in order,
    // each first shown to the interceptors' InterceptRedoCommand). When a command fails, the commands of the step
    // already undone (or redone) are put back and the step stays where it was. Each is an operation of its own:
    // it begins with the global error code cleared and a failing command's error (or kCommandRefusedError) is
    // answered and left in it. kNothingToUndoError with no step, kOperationOpenError while another operation
    // is open; neither touches the global error code. Commands cannot be processed while a step is replayed.
    virtual ErrorCode Undo() = 0;
    virtual ErrorCode Redo() = 0;

    // Observers of the undo history (a panel whose undo button follows it): each hears kUndoHistoryChangedMessage
    // under the protocol IID_ICOMMANDPROCESSOR, with no subject and nothing passed, whenever the steps change: an
    // operation left a step, a step was undone or redone, or a closing document took its steps along. Attaching
    // adds no reference; attaching twice attaches once; an observer may detach while it hears the change.
    virtual void AttachHistoryObserver(IObserver*) {}
    virtual void DetachHistoryObserver(IObserver*) {}
};
