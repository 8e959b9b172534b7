// The session's command processor, its command sequences and the idle task that runs scheduled commands.

#include "host/doc/ICommandProcessor.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>

#include "host/doc/ChangeJournal.h"
#include "host/doc/Command.h"
#include "host/doc/Database.h"
#include "host/doc/DocRegistration.h"
#include "host/doc/ICommandInterceptor.h"
#include "host/om/IIdleTask.h"
#include "host/om/IObserver.h"
#include "host/om/ISubject.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/om/Utils.h"
#include "host/om/HostImplementation.h"

// Defined outside an anonymous namespace: ICommand names it as the one class that runs commands.
class CommandProcessor : public CPMUnknown<ICommandProcessor> {
public:
    explicit CommandProcessor(IPMUnknown* boss) : CPMUnknown(boss) {}
    ~CommandProcessor() override
    {
        // Commands and interceptors that are still held go with the session, newest first.
        fRedo.clear();
        while (!fUndo.empty()) fUndo.pop_back();
        fStep = {};
        fJournal.EndStep();
        fQueue.clear();
        fSequences.clear();
        fStepSequence.reset();
        while (!fInterceptors.empty()) fInterceptors.pop_back();
    }

    ErrorCode ProcessCommand(ICommand* command) override
    {
        if (!command) return kNoCommandProcessorError;
        if (IsQueued(command)) return kCommandAlreadyUsedError;
        return Run(command, Point::kProcess);
    }

    ErrorCode ScheduleCommand(ICommand* command) override
    {
        if (!command) return kNoCommandProcessorError;
        if (command->GetState() != ICommand::State::kNotDone || IsQueued(command)) return kCommandAlreadyUsedError;
        switch (Ask(Point::kSchedule, command)) {
        case ICommandInterceptor::kCommandHandled:
            command->SetResult(kSuccess, ICommand::State::kDone);
            return kSuccess;
        case ICommandInterceptor::kCommandRefused:
            command->SetResult(kCommandRefusedError, ICommand::State::kNotDone);
            return kCommandRefusedError;
        default:
            break;
        }
        command->AddRef();
        fQueue.emplace_back(command);
        InstallScheduler();
        return kSuccess;
    }

    int RunScheduledCommands() override
    {
        // Scheduled commands are operations of their own: they wait while another operation is open.
        if (OperationOpen()) return 0;
        std::deque<InterfacePtr<ICommand>> batch;
        batch.swap(fQueue);
        for (const auto& command : batch) Run(command.get(), Point::kRunScheduled);
        return static_cast<int>(batch.size());
    }

    int GetScheduledCommandCount() const override { return static_cast<int>(fQueue.size()); }

    bool InstallInterceptor(ICommandInterceptor* interceptor) override
    {
        if (!interceptor || IsInstalled(interceptor)) return false;
        interceptor->AddRef();
        fInterceptors.emplace_back(interceptor);
        return true;
    }

    bool DeinstallInterceptor(ICommandInterceptor* interceptor) override
    {
        const auto found = std::find_if(fInterceptors.begin(), fInterceptors.end(),
                                        [&](const auto& installed) { return installed.get() == interceptor; });
        if (found == fInterceptors.end()) return false;
        InterfacePtr<ICommandInterceptor> removed = std::move(*found);  // released after the list is whole again
        fInterceptors.erase(found);
        return true;
    }

    int GetInterceptorCount() const override { return static_cast<int>(fInterceptors.size()); }

    ErrorCode GetGlobalErrorCode() const override { return fGlobalError; }
    void SetGlobalErrorCode(ErrorCode code) override { fGlobalError = code; }

    ICommandSequence* BeginCommandSequence() override
    {
        if (fReplaying) return nullptr;
        InterfacePtr<ICommandSequence> sequence(
            static_cast<ICommandSequence*>(CreateObject(kCommandSequenceBoss, IID_ICOMMANDSEQUENCE)));
        if (!sequence) return nullptr;
        OpenSequence open;
        open.sequence = sequence;
        if (!OperationOpen()) {
            BeginOperation(PMString());
            fStepSequence = sequence;
            open.beganOperation = true;
        } else {
            // Inside an operation the sequence keeps its own record, so that aborting it undoes only its work.
            fJournal.BeginNested();
        }
        open.commandMark = fStep.commands.size();
        open.errorAtBegin = fGlobalError;
        open.firstCommandName = fFirstCommandName;
        open.runDepth = fDepth;
        fSequences.push_back(std::move(open));
        return sequence.forget();  // the list keeps its own reference
    }

    ErrorCode EndCommandSequence(ICommandSequence* sequence) override
    {
        if (!sequence) return kSequenceNotOpenError;
        const auto found = FindSequence(sequence);
        if (found == fSequences.end()) {
            sequence->Release();
            return kSequenceNotOpenError;
        }
        // Sequences opened inside this one end with it; what they recorded becomes part of the sequence around.
        CloseSequencesFrom(found);
        const ErrorCode result = FinishOperationIfDone();
        sequence->Release();
        return result;
    }

    ErrorCode AbortCommandSequence(ICommandSequence* sequence) override
    {
        if (!sequence) return kSequenceNotOpenError;
        const auto found = FindSequence(sequence);
        if (found == fSequences.end()) {
            sequence->Release();
            return kSequenceNotOpenError;
        }
        // A command cannot take back the sequence it runs in: its own work is not finished.
        if (found->runDepth != fDepth || fReplaying) return kOperationOpenError;
        if (found->beganOperation) {
            CloseSequencesFrom(found);
            fAborting = true;
            FinishOperationIfDone();
            fAborting = false;
            sequence->Release();
            return kSuccess;
        }
        // An inner sequence: the commands it did are undone, newest first, then what it changed in documents
        // (sequences opened inside it included); the sequence around it stays open with its own work.
        const size_t mark = found->commandMark;
        const ErrorCode errorAtBegin = found->errorAtBegin;
        const PMString firstCommandName = found->firstCommandName;
        const size_t levels = static_cast<size_t>(std::count_if(
            found, fSequences.end(), [](const OpenSequence& open) { return !open.beganOperation; }));
        for (size_t i = 1; i < levels; ++i) fJournal.EndNested();
        std::unique_ptr<JournalStep> journal = fJournal.TakeNested();
        fSequences.erase(found, fSequences.end());
        std::vector<InterfacePtr<ICommand>> undone(fStep.commands.begin() + static_cast<std::ptrdiff_t>(mark),
                                                   fStep.commands.end());
        fStep.commands.resize(mark);
        RollBack(undone, journal.get());
        fGlobalError = errorAtBegin;
        fFirstCommandName = firstCommandName;
        sequence->Release();
        return kSuccess;
    }

    int GetSequenceDepth() const override { return static_cast<int>(fSequences.size()); }

    std::vector<PMString> GetUndoNames() const override { return NamesOf(fUndo); }
    void SetUndoLimit(size_t steps) override
    {
        fUndoLimit = std::max<size_t>(steps, 1);
        TrimUndo();
    }
    size_t GetUndoLimit() const override { return fUndoLimit; }
    std::vector<PMString> GetRedoNames() const override { return NamesOf(fRedo); }

    ErrorCode Undo() override
    {
        if (OperationOpen()) return kOperationOpenError;
        if (fUndo.empty()) return kNothingToUndoError;
        fGlobalError = kSuccess;
        auto& commands = fUndo.back().commands;
        fReplaying = true;
        const ErrorCode result = UndoCommands(commands, commands.size());
        if (result == kSuccess) {
            if (fUndo.back().journal) fUndo.back().journal->Undo();
            NotifyCommands(commands);
        }
        fReplaying = false;
        if (result != kSuccess) {
            fGlobalError = result;
            return result;
        }
        fRedo.push_back(std::move(fUndo.back()));
        fUndo.pop_back();
        TellHistoryChanged();
        return kSuccess;
    }

    ErrorCode Redo() override
    {
        if (OperationOpen()) return kOperationOpenError;
        if (fRedo.empty()) return kNothingToUndoError;
        fGlobalError = kSuccess;
        auto& commands = fRedo.back().commands;
        // Commands processed by an interceptor while it is asked would change the history: none run now.
        fReplaying = true;
        std::vector<bool> handled(commands.size(), false);
        for (size_t i = 0; i < commands.size(); ++i) {
            const int32_t answer = Ask(Point::kRedo, commands[i].get());
            if (answer == ICommandInterceptor::kCommandRefused) {
                fReplaying = false;
                commands[i]->SetResult(kCommandRefusedError, ICommand::State::kUndone);
                fGlobalError = kCommandRefusedError;
                return kCommandRefusedError;
            }
            handled[i] = answer == ICommandInterceptor::kCommandHandled;
        }
        ErrorCode result = kSuccess;
        size_t redone = 0;
        JournalStep* journal = fRedo.back().journal.get();
        if (journal) journal->Redo();
        for (; redone < commands.size(); ++redone) {
            ICommand* command = commands[redone].get();
            if (handled[redone]) {
                command->SetResult(kSuccess, ICommand::State::kDone);
                continue;
            }
            result = command->RedoCommand();
            if (result == kSuccess) result = fGlobalError;
            if (result != kSuccess) {
                command->SetResult(result, ICommand::State::kUndone);
                break;
            }
            command->SetResult(kSuccess, ICommand::State::kDone);
        }
        if (result != kSuccess) {
            // The step stays undone: the commands redone so far are undone again, newest first (those that an
            // interceptor handled were not redone by the host and count as undone again).
            fGlobalError = kSuccess;
            for (size_t i = redone; i-- > 0;) {
                ICommand* command = commands[i].get();
                const ErrorCode undone = handled[i] ? kSuccess : command->UndoCommand();
                command->SetResult(undone, undone == kSuccess ? ICommand::State::kUndone : ICommand::State::kDone);
            }
            if (journal) journal->Undo();
            fReplaying = false;
            fGlobalError = result;
            return result;
        }
        NotifyCommands(commands);
        fReplaying = false;
        fUndo.push_back(std::move(fRedo.back()));
        fRedo.pop_back();
        TellHistoryChanged();
        return kSuccess;
    }

    void AttachHistoryObserver(IObserver* observer) override
    {
        if (observer && std::find(fHistoryObservers.begin(), fHistoryObservers.end(), observer) == fHistoryObservers.end())
            fHistoryObservers.push_back(observer);
    }
    void DetachHistoryObserver(IObserver* observer) override
    {
        fHistoryObservers.erase(std::remove(fHistoryObservers.begin(), fHistoryObservers.end(), observer),
                                fHistoryObservers.end());
    }

private:
    enum class Point { kProcess, kSchedule, kRunScheduled, kRedo };
    struct Step {
        PMString name;
        std::vector<InterfacePtr<ICommand>> commands;  // in the order they were done
        std::unique_ptr<JournalStep> journal;          // what the step changed in documents, or null
    };

public:
    ChangeJournal& Journal() { return fJournal; }

    // Drops the steps that changed the database (a closing document) from the history, and its records from
    // the operation that is open.
    void ForgetDatabase(const Database* db)
    {
        const auto touches = [&](const Step& step) { return step.journal && step.journal->Touches(db); };
        const size_t before = fUndo.size() + fRedo.size();
        std::erase_if(fUndo, touches);
        std::erase_if(fRedo, touches);
        if (fUndo.size() + fRedo.size() != before) TellHistoryChanged();
        for (JournalStep* open : fJournal.OpenSteps()) open->Forget(db);
    }

private:
    // An observer may detach itself (or another) while it hears the change.
    void TellHistoryChanged()
    {
        const std::vector<IObserver*> observers = fHistoryObservers;
        for (IObserver* observer : observers)
            if (std::find(fHistoryObservers.begin(), fHistoryObservers.end(), observer) != fHistoryObservers.end())
                observer->Update(kUndoHistoryChangedMessage, nullptr, IID_ICOMMANDPROCESSOR, nullptr);
    }

    // The oldest steps beyond the limit go, with what they held for undo.
    void TrimUndo()
    {
        if (fUndo.size() <= fUndoLimit) return;
        fUndo.erase(fUndo.begin(), fUndo.begin() + static_cast<std::ptrdiff_t>(fUndo.size() - fUndoLimit));
    }

    // Commands run, sequences are open, or the history is being replayed.
    bool OperationOpen() const { return fDepth > 0 || !fSequences.empty() || fReplaying; }

    void BeginOperation(const PMString& name)
    {
        fGlobalError = kSuccess;
        fStep = {};
        fStep.name = name;
        fJournal.BeginStep();
        fFirstCommandName.Clear();
        fOperationActive = true;
    }

    // Ends the operation once nothing of it is open any more: rolls it back when the global error code is set,
    // else keeps it as an undo step. Answers the global error code.
    ErrorCode FinishOperationIfDone()
    {
        if (!fOperationActive || OperationOpen()) return fGlobalError;
        fOperationActive = false;
        Step step = std::move(fStep);
        fStep = {};
        step.journal = fJournal.EndStep();
        if (fStepSequence) {
            const PMString name = fStepSequence->GetName();
            if (!name.IsEmpty()) step.name = name;
            fStepSequence.reset();
        }
        if (fAborting) {
            // Aborted: everything goes back and the operation begins afresh next time, with no error left.
            RollBack(step.commands, step.journal.get());
            fGlobalError = kSuccess;
            return kSuccess;
        }
        if (fGlobalError != kSuccess) {
            const ErrorCode error = fGlobalError;
            RollBack(step.commands, step.journal.get());
            fGlobalError = error;
            return error;
        }
        if (!step.commands.empty() || step.journal) {
            if (step.name.IsEmpty()) step.name = fFirstCommandName;
            fUndo.push_back(std::move(step));
            fRedo.clear();
            TrimUndo();
            TellHistoryChanged();
        }
        return kSuccess;
    }

    // Undoes the commands, newest first, then what the journal recorded. Leaves the global error code cleared.
    void RollBack(std::vector<InterfacePtr<ICommand>>& commands, JournalStep* journal)
    {
        fReplaying = true;
        fGlobalError = kSuccess;
        // Nothing more can be done about a command that cannot be undone here; the rest are undone.
        for (size_t i = commands.size(); i-- > 0;) {
            ICommand* command = commands[i].get();
            const ErrorCode undone = command->UndoCommand();
            command->SetResult(command->GetErrorCode(),
                               undone == kSuccess ? ICommand::State::kUndone : ICommand::State::kDone);
        }
        // What was changed in documents goes back too, commands that failed half-way included.
        if (journal) journal->Undo();
        fReplaying = false;
        fGlobalError = kSuccess;
    }

    struct OpenSequence {
        InterfacePtr<ICommandSequence> sequence;
        bool beganOperation = false;   // the outermost sequence of its operation (else it has a nested record)
        size_t commandMark = 0;        // commands of the operation done before it began
        ErrorCode errorAtBegin = kSuccess;
        PMString firstCommandName;     // the operation's first command name when it began
        int runDepth = 0;              // commands being run when it began
    };

    std::vector<OpenSequence>::iterator FindSequence(const ICommandSequence* sequence)
    {
        return std::find_if(fSequences.begin(), fSequences.end(),
                            [&](const OpenSequence& open) { return open.sequence.get() == sequence; });
    }

    // Ends the sequence and those opened inside it, innermost first: their records join the one around them.
    void CloseSequencesFrom(std::vector<OpenSequence>::iterator first)
    {
        for (auto open = fSequences.end(); open != first;) {
            --open;
            if (!open->beganOperation) fJournal.EndNested();
        }
        fSequences.erase(first, fSequences.end());
    }

    ErrorCode Run(ICommand* command, Point point)
    {
        if (fReplaying) return kOperationOpenError;
        if (command->GetState() != ICommand::State::kNotDone) return kCommandAlreadyUsedError;
        InterfacePtr<ICommand> hold(command, IID_ICOMMAND);  // the command may lose its other owners meanwhile
        if (!OperationOpen()) {
            BeginOperation(command->GetName());
            if (Database* db = ItemDataBase(command)) db->TakeHierarchyChanges();
        } else if (fGlobalError != kSuccess) {
            command->SetResult(fGlobalError, ICommand::State::kNotDone);
            return fGlobalError;
        }
        if (fFirstCommandName.IsEmpty()) fFirstCommandName = command->GetName();

        ++fDepth;
        ErrorCode result = kSuccess;
        const int32_t answer = Ask(point, command);
        if (answer == ICommandInterceptor::kCommandHandled) {
            command->SetResult(kSuccess, ICommand::State::kDone);
        } else if (answer == ICommandInterceptor::kCommandRefused) {
            result = kCommandRefusedError;
            command->SetResult(result, ICommand::State::kNotDone);
            fGlobalError = result;
        } else {
            result = command->DoCommand();
            // A command may also fail by setting the global error code itself.
            if (result == kSuccess) result = fGlobalError;
            if (result == kSuccess) {
                command->SetResult(kSuccess, ICommand::State::kDone);
                fStep.commands.push_back(hold);
                command->DoNotifyCommand();
                TellHierarchyObservers(command);
            } else {
                command->SetResult(result, ICommand::State::kNotDone);
                fGlobalError = result;
            }
        }
        --fDepth;
        FinishOperationIfDone();
        return result;
    }

    // Asks the installed interceptors in order; the first answer that claims the command counts.
    int32_t Ask(Point point, ICommand* command)
    {
        const auto interceptors = fInterceptors;  // an interceptor may install or deinstall others
        for (const auto& interceptor : interceptors) {
            if (!IsInstalled(interceptor.get())) continue;
            int32_t answer = ICommandInterceptor::kLetCommandRun;
            switch (point) {
            case Point::kProcess: answer = interceptor->InterceptProcessCommand(command); break;
            case Point::kSchedule: answer = interceptor->InterceptScheduleCommand(command); break;
            case Point::kRunScheduled: answer = interceptor->InterceptRunScheduledCommand(command); break;
            case Point::kRedo: answer = interceptor->InterceptRedoCommand(command); break;
            }
            if (answer == ICommandInterceptor::kCommandHandled || answer == ICommandInterceptor::kCommandRefused)
                return answer;
        }
        return ICommandInterceptor::kLetCommandRun;
    }

    // Undoes the first count commands, newest first. When one fails, those undone are redone and its error is
    // answered.
    ErrorCode UndoCommands(std::vector<InterfacePtr<ICommand>>& commands, size_t count)
    {
        size_t i = count;
        while (i-- > 0) {
            ICommand* command = commands[i].get();
            ErrorCode result = command->UndoCommand();
            if (result == kSuccess) result = fGlobalError;
            if (result != kSuccess) {
                command->SetResult(result, ICommand::State::kDone);
                fGlobalError = kSuccess;
                for (size_t j = i + 1; j < count; ++j) {
                    const ErrorCode redone = commands[j]->RedoCommand();
                    commands[j]->SetResult(redone, redone == kSuccess ? ICommand::State::kDone : ICommand::State::kUndone);
                }
                return result;
            }
            command->SetResult(kSuccess, ICommand::State::kUndone);
        }
        return kSuccess;
    }

    static Database* ItemDataBase(ICommand* command)
    {
        const UIDList* items = command->GetItemList();
        return items ? static_cast<Database*>(items->GetDataBase()) : nullptr;
    }

    // Tells the observers of the document of the command's items what the command did to its page-item trees
    // (IID_IHIERARCHY_DOCUMENT), with the command as the cause.
    static void TellHierarchyObservers(ICommand* command)
    {
        Database* db = ItemDataBase(command);
        const uint32_t changes = db ? db->TakeHierarchyChanges() : 0;
        if (changes == 0) return;
        InterfacePtr<ISubject> subject(db, db->GetRootUID(), IID_ISUBJECT);
        if (!subject) return;
        if (changes & Database::kItemsCreated) subject->Change(kNewPageItemMessage, IID_IHIERARCHY_DOCUMENT, command);
        if (changes & Database::kItemsRemoved) subject->Change(kRemoveFromHierarchyMessage, IID_IHIERARCHY_DOCUMENT, command);
        if (changes & Database::kItemsInserted) subject->Change(kAddToHierarchyMessage, IID_IHIERARCHY_DOCUMENT, command);
    }

    static void NotifyCommands(const std::vector<InterfacePtr<ICommand>>& commands)
    {
        for (const auto& command : commands) command->DoNotifyCommand();
    }

    bool IsInstalled(const ICommandInterceptor* interceptor) const
    {
        return std::any_of(fInterceptors.begin(), fInterceptors.end(),
                           [&](const auto& installed) { return installed.get() == interceptor; });
    }
    bool IsQueued(const ICommand* command) const
    {
        return std::any_of(fQueue.begin(), fQueue.end(), [&](const auto& queued) { return queued.get() == command; });
    }

    void InstallScheduler()
    {
        if (!fScheduler)
            fScheduler.reset(static_cast<IIdleTask*>(CreateObject(kCommandSchedulerBoss, IID_IIDLETASK)));
        if (fScheduler) fScheduler->InstallTask(0);
    }

    template <typename Steps>
    static std::vector<PMString> NamesOf(const Steps& steps)
    {
        std::vector<PMString> names;
        names.reserve(steps.size());
        for (const Step& step : steps) names.push_back(step.name);
        return names;
    }

    ChangeJournal fJournal;
    std::vector<InterfacePtr<ICommandInterceptor>> fInterceptors;
    std::deque<InterfacePtr<ICommand>> fQueue;
    std::vector<OpenSequence> fSequences;                    // outermost first
    InterfacePtr<ICommandSequence> fStepSequence;            // the sequence that began the open operation
    InterfacePtr<IIdleTask> fScheduler;
    Step fStep;  // the commands done so far by the open operation
    PMString fFirstCommandName;
    std::deque<Step> fUndo;  // the oldest steps leave at the front once the limit is reached
    std::vector<Step> fRedo;
    size_t fUndoLimit = kDefaultUndoLimit;
    std::vector<IObserver*> fHistoryObservers;
    ErrorCode fGlobalError = kSuccess;
    int fDepth = 0;            // commands being run (or shown to interceptors) now
    bool fReplaying = false;   // undoing or redoing: no command may be processed
    bool fOperationActive = false;
    bool fAborting = false;    // the outermost sequence is being aborted
};

namespace {

CommandProcessor* SessionCommandProcessor()
{
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    return static_cast<CommandProcessor*>(processor.get());
}

}  // namespace

ChangeJournal* GetSessionChangeJournal()
{
    CommandProcessor* processor = SessionCommandProcessor();
    return processor ? &processor->Journal() : nullptr;
}

void ForgetDatabaseInSessionHistory(const Database* db)
{
    if (CommandProcessor* processor = SessionCommandProcessor()) processor->ForgetDatabase(db);
}

namespace {

class CommandSequence : public CPMUnknown<ICommandSequence> {
public:
    explicit CommandSequence(IPMUnknown* boss) : CPMUnknown(boss) {}
    void SetName(const PMString& name) override { fName = name; }
    PMString GetName() const override { return fName; }

private:
    PMString fName;
};

// Runs the scheduled commands from the host's idle loop; uninstalls itself when the queue is empty.
class CommandSchedulerTask : public CIdleTask {
public:
    static constexpr uint32_t kWaitDelay = 100;  // while another operation is open

    explicit CommandSchedulerTask(IPMUnknown* boss) : CIdleTask(boss, "Scheduled commands") {}
    uint32_t RunTask(uint32_t) override
    {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        if (!processor) return kEndOfTime;
        const int ran = processor->RunScheduledCommands();
        if (processor->GetScheduledCommandCount() == 0) return kEndOfTime;
        return ran > 0 ? 0 : kWaitDelay;
    }
};

constexpr InterfaceEntry kCommandProcessorAddIns[] = {{IID_ICOMMANDPROCESSOR, kCommandProcessorImpl}};
constexpr InterfaceEntry kCommandSequenceInterfaces[] = {{IID_ICOMMANDSEQUENCE, kCommandSequenceImpl}};
constexpr InterfaceEntry kCommandSchedulerInterfaces[] = {{IID_IIDLETASK, kCommandSchedulerTaskImpl}};

}  // namespace

void RegisterCommandImplementations(ObjectModel& model)
{
    RegisterHostImplementation<CommandProcessor>(model, kCommandProcessorImpl);
    RegisterHostImplementation<CommandSequence>(model, kCommandSequenceImpl);
    RegisterHostImplementation<CommandSchedulerTask>(model, kCommandSchedulerTaskImpl);
    model.AddClass(kHostPluginID, kCommandSequenceBoss, ClassID(), kCommandSequenceInterfaces);
    model.AddClass(kHostPluginID, kCommandSchedulerBoss, ClassID(), kCommandSchedulerInterfaces);
    model.AddAddIn(kHostPluginID, kSessionBoss, kCommandProcessorAddIns);
}
