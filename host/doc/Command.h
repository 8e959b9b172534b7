// Commands: the undoable steps through which documents and settings change. A command is a boss serving
// ICommand; a plug-in makes its own command classes from the Command base. Only the session's command processor
// runs a command's Do, Undo and Redo (ICommandProcessor, CmdUtils), so that every change passes its interceptors
// and enters its undo history.
//
// What a command changes in documents needs no Undo of its own: the database records each object before it
// changes (IPMPersist::PreDirty) in the change journal of the command's operation, and undo and redo put the
// recorded data back. A command overrides Undo and Redo only for what it keeps outside documents.
#pragma once

#include <utility>

#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostIDs.h"

class ICommand : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ICOMMAND;
    enum class State {
        kNotDone,  // made, not processed (also after an interceptor refused it or its Do failed)
        kDone,     // done, or redone; also when an interceptor handled it in its place
        kUndone,
    };

    // The class of the command's boss: what interceptors tell commands apart by.
    virtual ClassID GetCommandClass() const = 0;
    // The name the undo history shows (a string key, or a text).
    virtual PMString GetName() const = 0;
    virtual void SetName(const PMString& name) = 0;
    // The answer of the command's last Do, Undo or Redo (kSuccess before any), or kCommandRefusedError.
    virtual ErrorCode GetErrorCode() const = 0;
    virtual State GetState() const = 0;
    // The objects the command acts on (page items, pages, layers ...); commands that make objects answer them
    // here after Do.
    virtual void SetItemList(const UIDList& items) = 0;
    virtual const UIDList* GetItemList() const = 0;

protected:
    friend class CommandProcessor;
    // Each answers kSuccess or an error code; a command that fails leaves things as they were before the call.
    virtual ErrorCode DoCommand() = 0;
    virtual ErrorCode UndoCommand() = 0;
    virtual ErrorCode RedoCommand() = 0;
    // Tells observers about the change, after a successful Do, Undo or Redo.
    virtual void DoNotifyCommand() = 0;
    virtual void SetResult(ErrorCode code, State state) = 0;
};

// Base of command implementations: a subclass makes the change in Do. Undo and Redo do nothing unless
// overridden: the change journal takes back and puts back what Do changed in documents, and the history undoes
// and redoes the commands that Do processed itself. A command that changes something outside documents takes
// that back in Undo and makes it again in Redo.
class Command : public CPMUnknown<ICommand> {
public:
    Command(IPMUnknown* boss, PMString name) : CPMUnknown(boss), fName(std::move(name)) {}

    ClassID GetCommandClass() const override;
    PMString GetName() const override { return fName; }
    void SetName(const PMString& name) override { fName = name; }
    ErrorCode GetErrorCode() const override { return fErrorCode; }
    State GetState() const override { return fState; }
    void SetItemList(const UIDList& items) override { fItems = items; }
    const UIDList* GetItemList() const override { return &fItems; }

protected:
    virtual ErrorCode Do() = 0;
    virtual ErrorCode Undo() { return kSuccess; }
    virtual ErrorCode Redo() { return kSuccess; }
    virtual void DoNotify() {}

    UIDList fItems;

private:
    ErrorCode DoCommand() override { return Do(); }
    ErrorCode UndoCommand() override { return Undo(); }
    ErrorCode RedoCommand() override { return Redo(); }
    void DoNotifyCommand() override { DoNotify(); }
    void SetResult(ErrorCode code, State state) override
    {
        fErrorCode = code;
        fState = state;
    }

    PMString fName;
    ErrorCode fErrorCode = kSuccess;
    State fState = State::kNotDone;
};
