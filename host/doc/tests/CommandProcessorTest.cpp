// The session's command processor: processing, undo and redo, command sequences rolled back by the global error
// code or aborted (an inner sequence alone), interceptors asked in install order at each of their four points, and commands scheduled for the idle
// loop.
#include "host/doc/ICommandProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/ICommandInterceptor.h"
#include "host/om/IIdleTask.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/UnownedObserver.h"
#include "host/om/Utils.h"
#include "host/om/shell/PlugInShell.h"
#include "host/testing/HostFixture.h"

namespace CommandProcessorTestFile {

namespace {

// A plug-in linked into the test: a command that sets one value, a command that processes such a command in its
// own Do, and two interceptors.
constexpr uint32_t kPrefix = 0x7C0000;
// The plug-in takes the bare prefix, and its classes, implementations and interface take offsets
// from 1, 0x11 and 0x21. The parent command's implementation is thus 0x7C0013. A new ID needs an
// offset not used yet in its group.
constexpr PluginID kTestPlugInID{kPrefix};
constexpr ClassID kSetValueCmdBoss{kPrefix + 1};
constexpr ClassID kOtherSetValueCmdBoss{kPrefix + 2};  // the same command under another class
constexpr ClassID kParentCmdBoss{kPrefix + 3};
constexpr ClassID kFirstInterceptorBoss{kPrefix + 4};
constexpr ClassID kSecondInterceptorBoss{kPrefix + 5};
constexpr ImplementationID kSetValueCmdImpl{kPrefix + 0x11};
constexpr ImplementationID kSetValueDataImpl{kPrefix + 0x12};
constexpr ImplementationID kParentCmdImpl{kPrefix + 0x13};
constexpr ImplementationID kFirstInterceptorImpl{kPrefix + 0x14};
constexpr ImplementationID kSecondInterceptorImpl{kPrefix + 0x15};
constexpr InterfaceID IID_ISETVALUEDATA{kPrefix + 0x21};

// What the commands change, and a line for each thing the commands and interceptors did.
struct World {
    // The commands and interceptors are created by the host from class IDs, so a test cannot hand
    // them a pointer to its own state. They share this one global instead, and a test reads from
    // it what happened and in which order.
    int32_t value = 0;
    std::vector<std::string> log;
    std::function<void()> onDo;  // run at the start of each set-value command's Do, when set
};
World gWorld;

// kAnswerError returns the error from Do, while kSetGlobalError returns kSuccess and reports the
// failure through the global error code. With kUndoError the command is done normally and fails
// later, when it is undone.
enum class Fail { kNone, kAnswerError, kSetGlobalError, kUndoError };

// The command's data, on the command's boss.
class ISetValueData : public IPMUnknown {
public:
    // Lets InterfacePtr<ISetValueData> be built from an object without naming the interface ID, as
    // the commands below do with this.
    static constexpr InterfaceID kDefaultIID = IID_ISETVALUEDATA;
    int32_t value = 0;
    Fail fail = Fail::kNone;
};
class SetValueData : public CPMUnknown<ISetValueData> {
public:
    explicit SetValueData(IPMUnknown* boss) : CPMUnknown(boss) {}
};
CREATE_PMINTERFACE(SetValueData, kSetValueDataImpl.Get())

class SetValueCmd : public Command {
public:
    explicit SetValueCmd(IPMUnknown* boss) : Command(boss, "Set value") {}

protected:
    // The callback runs first, then the failures are answered, and the value is changed last. A
    // failing command therefore leaves the value as it was and has nothing to undo; its log line
    // is "fail 7" and not "do 7".
    ErrorCode Do() override
    {
        InterfacePtr<ISetValueData> data(this);
        if (gWorld.onDo) {
            // The callback is taken out of the global before it is called because it may process
            // another set-value command, whose Do would otherwise call it again without end. The
            // slot is then set to null explicitly, as a moved-from std::function has no defined
            // content.
            auto onDo = std::move(gWorld.onDo);  // once
            gWorld.onDo = nullptr;
            onDo();
        }
        if (data->fail == Fail::kAnswerError) {
            gWorld.log.push_back("fail " + std::to_string(data->value));
            return kFailure;
        }
        if (data->fail == Fail::kSetGlobalError) {
            gWorld.log.push_back("fail " + std::to_string(data->value));
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return kSuccess;
        }
        // Read after the callback, so the value kept is the one just before this command's own
        // change. Commands which the callback processed and left in place are not wiped out by
        // this command's undo.
        fOld = gWorld.value;
        gWorld.value = data->value;
        gWorld.log.push_back("do " + std::to_string(data->value));
        return kSuccess;
    }
    // Puts back the remembered value, which is right only when later commands were undone first.
    // From 0, Set 5 keeps 0 and Set 9 keeps 5, so undoing 9 and then 5 gives 5 and then 0. The
    // other order would end at 5. The tests use this to catch a wrong undo order.
    ErrorCode Undo() override
    {
        InterfacePtr<ISetValueData> data(this);
        // Fails before touching the value or the log, so a failed undo leaves no line behind and
        // the command still counts as applied.
        if (data->fail == Fail::kUndoError) return kFailure;
        gWorld.value = fOld;
        gWorld.log.push_back("undo " + std::to_string(data->value));
        return kSuccess;
    }
    // The value lives outside documents: redo sets it again.
    ErrorCode Redo() override { return Do(); }

private:
    int32_t fOld = 0;
};
CREATE_PMINTERFACE(SetValueCmd, kSetValueCmdImpl.Get())

InterfacePtr<ICommand> MakeCommand(int32_t value, const char* name, Fail fail = Fail::kNone,
                                   ClassID commandClass = kSetValueCmdBoss)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    // Without a command there is no data to fill in. The null pointer goes back to the caller, and
    // the check keeps the next lines from using it.
    if (!command) return command;
    InterfacePtr<ISetValueData> data(command);
    data->value = value;
    data->fail = fail;
    // The name is what the undo and redo lists and the interceptors' log lines show, so the tests
    // tell commands apart by it.
    command->SetName(name);
    return command;
}

// Processes a set-value command ("child") for its own value in its Do, then answers its data's failure.
class ParentCmd : public Command {
public:
    explicit ParentCmd(IPMUnknown* boss) : Command(boss, "Parent") {}

protected:
    ErrorCode Do() override
    {
        InterfacePtr<ISetValueData> data(this);
        // The child gets the parent's value but no failure of its own, so with kAnswerError the
        // parent fails after its child has succeeded. That leaves a finished child for the
        // processor to take back.
        auto child = MakeCommand(data->value, "child");
        const ErrorCode childResult = CmdUtils::ProcessCommand(child);
        // A child's error is passed on as the parent's own answer, so the parent does not report
        // success for work that was not done.
        if (childResult != kSuccess) return childResult;
        return data->fail == Fail::kAnswerError ? kFailure : kSuccess;
    }
    // The parent changes nothing itself. Its child is undone as a command of the same step, and
    // putting the value back here as well would undo it twice.
    ErrorCode Undo() override { return kSuccess; }
    // The child is redone by the history.
    ErrorCode Redo() override { return kSuccess; }
};
CREATE_PMINTERFACE(ParentCmd, kParentCmdImpl.Get())

// An interceptor answers per command class as its test sets it (0 for classes not named) and logs each question.
struct InterceptorRule {
    ClassID commandClass;
    int32_t answer;
};
// Index 0 holds the rules of the first interceptor and index 1 those of the second. They are
// global for the same reason as gWorld: the host makes the interceptors and passes them nothing
// but their boss.
std::vector<InterceptorRule> gRules[2];

// One implementation serves both interceptors. The two subclasses below exist to fix the index,
// since an interface's constructor is given only the boss.
class TestInterceptor : public CPMUnknown<ICommandInterceptor> {
public:
    TestInterceptor(IPMUnknown* boss, int index) : CPMUnknown(boss), fIndex(index) {}
    int32_t InterceptProcessCommand(ICommand* command) override { return Answer("process", command); }
    int32_t InterceptScheduleCommand(ICommand* command) override { return Answer("schedule", command); }
    int32_t InterceptRunScheduledCommand(ICommand* command) override { return Answer("run", command); }
    void Install() override
    {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        if (processor) processor->InstallInterceptor(this);
    }
    void Deinstall() override
    {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        if (processor) processor->DeinstallInterceptor(this);
    }
    int32_t InterceptRedoCommand(ICommand* command) override { return Answer("redo", command); }

private:
    // Logs the question before looking for a rule, so the log also shows commands that were let
    // through. An interceptor missing from the log was not asked at all.
    int32_t Answer(const char* point, ICommand* command)
    {
        gWorld.log.push_back(std::string(fIndex == 0 ? "first " : "second ") + point + " " +
                             command->GetName().GetUTF8String());
        // The first rule with the command's exact class decides. A rule for kOtherSetValueCmdBoss
        // does not catch kSetValueCmdBoss, although the one is derived from the other, and this
        // lets a test refuse one command and pass its neighbours.
        for (const auto& rule : gRules[fIndex])
            if (rule.commandClass == command->GetCommandClass()) return rule.answer;
        return ICommandInterceptor::kLetCommandRun;
    }
    int fIndex;
};
class FirstInterceptor : public TestInterceptor {
public:
    explicit FirstInterceptor(IPMUnknown* boss) : TestInterceptor(boss, 0) {}
};
CREATE_PMINTERFACE(FirstInterceptor, kFirstInterceptorImpl.Get())
class SecondInterceptor : public TestInterceptor {
public:
    explicit SecondInterceptor(IPMUnknown* boss) : TestInterceptor(boss, 1) {}
};
CREATE_PMINTERFACE(SecondInterceptor, kSecondInterceptorImpl.Get())

constexpr InterfaceEntry kSetValueCmdInterfaces[] = {{IID_ICOMMAND, kSetValueCmdImpl},
                                                     {IID_ISETVALUEDATA, kSetValueDataImpl}};
constexpr InterfaceEntry kParentCmdInterfaces[] = {{IID_ICOMMAND, kParentCmdImpl}, {IID_ISETVALUEDATA, kSetValueDataImpl}};
constexpr InterfaceEntry kFirstInterceptorInterfaces[] = {{IID_ICOMMANDINTERCEPTOR, kFirstInterceptorImpl}};
constexpr InterfaceEntry kSecondInterceptorInterfaces[] = {{IID_ICOMMANDINTERCEPTOR, kSecondInterceptorImpl}};
// The second entry names kSetValueCmdBoss as its parent and lists no interfaces, so it gets the
// command and its data from there. Both classes run the same code and differ just in the class ID
// the interceptors see.
constexpr ClassDeclaration kClasses[] = {
    {kSetValueCmdBoss, ClassID(), kSetValueCmdInterfaces},
    {kOtherSetValueCmdBoss, kSetValueCmdBoss, {}},
    {kParentCmdBoss, ClassID(), kParentCmdInterfaces},
    {kFirstInterceptorBoss, ClassID(), kFirstInterceptorInterfaces},
    {kSecondInterceptorBoss, ClassID(), kSecondInterceptorInterfaces},
};
const PlugInResources kResources{kTestPlugInID, "CommandTestPlugIn", "1.0", kClasses, {}, {}};
// Linked into the host by address through the host options, so it has to outlive each host the
// fixture starts. As a global it does.
PlugInShell gPlugIn(kResources);

std::vector<std::string> Names(const std::vector<PMString>& names)
{
    std::vector<std::string> out;
    for (const auto& name : names) out.push_back(name.GetUTF8String());
    return out;
}

using Lines = std::vector<std::string>;

class CommandProcessorTest : public HostFixture {
protected:
    // The globals outlive a single test, so they are reset here. Otherwise values, log lines, a
    // callback not yet run or interceptor rules from one test would reach the next.
    void ConfigureHost(HostOptions& options) override
    {
        gWorld = World();
        gRules[0].clear();
        gRules[1].clear();
        options.linkedPlugIns = {&gPlugIn};
    }
    InterfacePtr<ICommandProcessor> Processor() const
    {
        return InterfacePtr<ICommandProcessor>(Session(), IID_ICOMMANDPROCESSOR);
    }
    // Makes the interceptor without installing it. The processor does not ask it until Install is
    // called, which lets a test choose the moment and the order.
    InterfacePtr<ICommandInterceptor> Interceptor(ClassID interceptorClass) const
    {
        return InterfacePtr<ICommandInterceptor>(
            static_cast<ICommandInterceptor*>(CreateObject(interceptorClass, IID_ICOMMANDINTERCEPTOR)));
    }
    // The newest step comes last. RedoNames has the step undone most recently last, so in both
    // lists the last name is the one the next Undo or Redo acts on.
    std::vector<std::string> UndoNames() const { return Names(Processor()->GetUndoNames()); }
    std::vector<std::string> RedoNames() const { return Names(Processor()->GetRedoNames()); }
};

TEST_F(CommandProcessorTest, ProcessUndoAndRedo)
{
    auto processor = Processor();
    ASSERT_TRUE(processor);
    auto set5 = MakeCommand(5, "Set 5");
    auto set9 = MakeCommand(9, "Set 9");
    ASSERT_TRUE(set5 && set9);
    EXPECT_EQ(set5->GetCommandClass(), kSetValueCmdBoss);
    EXPECT_EQ(set5->GetState(), ICommand::State::kNotDone);

    EXPECT_EQ(CmdUtils::ProcessCommand(set5), kSuccess);
    EXPECT_EQ(CmdUtils::ProcessCommand(set9), kSuccess);
    EXPECT_EQ(gWorld.value, 9);
    EXPECT_EQ(set9->GetState(), ICommand::State::kDone);
    EXPECT_EQ(UndoNames(), (Lines{"Set 5", "Set 9"}));
    EXPECT_TRUE(RedoNames().empty());
    // A command runs once.
    EXPECT_EQ(CmdUtils::ProcessCommand(set5), kCommandAlreadyUsedError);
    EXPECT_EQ(gWorld.value, 9);

    EXPECT_EQ(processor->Undo(), kSuccess);
    EXPECT_EQ(gWorld.value, 5);
    EXPECT_EQ(set9->GetState(), ICommand::State::kUndone);
    EXPECT_EQ(UndoNames(), (Lines{"Set 5"}));
    EXPECT_EQ(RedoNames(), (Lines{"Set 9"}));
    EXPECT_EQ(processor->Undo(), kSuccess);
    EXPECT_EQ(gWorld.value, 0);
    EXPECT_EQ(processor->Undo(), kNothingToUndoError);
    // Set 9 was undone first and Set 5 after it, so Set 5 stands last and is redone first. The
    // value then goes from 0 to 5 and on to 9.
    EXPECT_EQ(RedoNames(), (Lines{"Set 9", "Set 5"}));

    EXPECT_EQ(processor->Redo(), kSuccess);
    EXPECT_EQ(gWorld.value, 5);
    EXPECT_EQ(processor->Redo(), kSuccess);
    EXPECT_EQ(gWorld.value, 9);
    EXPECT_EQ(processor->Redo(), kNothingToUndoError);
    EXPECT_EQ(UndoNames(), (Lines{"Set 5", "Set 9"}));

    // A new command after an undo drops what could be redone.
    EXPECT_EQ(processor->Undo(), kSuccess);
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(3, "Set 3")), kSuccess);
    EXPECT_EQ(gWorld.value, 3);
    EXPECT_EQ(UndoNames(), (Lines{"Set 5", "Set 3"}));
    EXPECT_TRUE(RedoNames().empty());
    // The second attempt to process Set 5 left no line, so it was turned down before Do. A redo
    // shows as another "do" line because Redo calls Do.
    EXPECT_EQ(gWorld.log, (Lines{"do 5", "do 9", "undo 9", "undo 5", "do 5", "do 9", "undo 9", "do 3"}));
}

// History observers hear each change of the steps Undo and Redo act on, and nothing else: a command that fails
// leaves no step, a sequence is one step however many commands it holds.
TEST_F(CommandProcessorTest, HistoryObserversHearEveryChangeOfTheSteps)
{
    // Records the number of undo steps at the moment it is told. The first command gives 1 and not
    // 0, which shows that observers are told after the history has changed and may read it from
    // inside Update.
    class HistoryLog final : public UnownedObserver {
    public:
        void Update(ClassID change, ISubject* subject, InterfaceID protocol, void* changedBy) override
        {
            EXPECT_EQ(change, kUndoHistoryChangedMessage);
            EXPECT_EQ(subject, nullptr);
            EXPECT_EQ(protocol, IID_ICOMMANDPROCESSOR);
            EXPECT_EQ(changedBy, nullptr);
            heard.push_back(Names(processor->GetUndoNames()).size());
            // Detaching from inside the notification checks that the processor can lose an
            // observer while it is telling them of a change.
            if (detachFrom) detachFrom->DetachHistoryObserver(this);
        }
        ICommandProcessor* processor = nullptr;
        // Null for an observer that stays attached. The processor pointer above must be set before
        // attaching, since Update uses it without a check.
        ICommandProcessor* detachFrom = nullptr;
        std::vector<size_t> heard;  // the number of steps to undo, each time
    };
    auto processor = Processor();
    HistoryLog log, detaching;
    log.processor = detaching.processor = processor.get();
    detaching.detachFrom = processor.get();
    processor->AttachHistoryObserver(&log);
    // Attached a second time on purpose. If the processor kept it twice, the first command would
    // be heard as {1, 1} and not {1}.
    processor->AttachHistoryObserver(&log);  // once
    processor->AttachHistoryObserver(&detaching);
    struct Step {
        const char* why;
        std::function<void()> run;
        std::vector<size_t> want;  // what the log heard, in all
    };
    // The steps run in this order on one history, and the log is not cleared between them, so want
    // grows. The failing command and the redo with nothing to redo repeat the previous row because
    // they must not be heard.
    const Step kSteps[] = {
        {"a command leaves a step", [] { CmdUtils::ProcessCommand(MakeCommand(1, "Set 1")); }, {1}},
        {"a failing command leaves none", [] { CmdUtils::ProcessCommand(MakeCommand(2, "Fail", Fail::kAnswerError)); }, {1}},
        {"a sequence of two commands is one step",
         [] {
             ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
             CmdUtils::ProcessCommand(MakeCommand(3, "Set 3"));
             CmdUtils::ProcessCommand(MakeCommand(4, "Set 4"));
             CmdUtils::EndCommandSequence(sequence);
         },
         {1, 2}},
        {"an undo", [&] { processor->Undo(); }, {1, 2, 1}},
        {"a redo", [&] { processor->Redo(); }, {1, 2, 1, 2}},
        {"nothing to redo changes nothing", [&] { processor->Redo(); }, {1, 2, 1, 2}},
    };
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.why);
        s.run();
        EXPECT_EQ(log.heard, s.want);
    }
    EXPECT_EQ(detaching.heard, (std::vector<size_t>{1})) << "it detached itself while hearing";
    // The observers live on this test's stack and the processor does not own them, so the log has
    // to be detached before the test returns. The undo that follows would add a fifth entry if it
    // were still attached.
    processor->DetachHistoryObserver(&log);
    EXPECT_EQ(processor->Undo(), kSuccess);
    EXPECT_EQ(log.heard.size(), 4u);
}

TEST_F(CommandProcessorTest, TheHistoryKeepsTheNewestStepsUpToItsLimit)
{
    auto processor = Processor();
    EXPECT_EQ(processor->GetUndoLimit(), ICommandProcessor::kDefaultUndoLimit);
    // Runs five steps past the limit, with the values 1, 2, 3 and so on. The history must then
    // hold exactly the limit, so the oldest five are gone.
    for (int32_t i = 1; i <= static_cast<int32_t>(ICommandProcessor::kDefaultUndoLimit) + 5; ++i)
        ASSERT_EQ(CmdUtils::ProcessCommand(MakeCommand(i, "Set")), kSuccess);
    EXPECT_EQ(UndoNames().size(), ICommandProcessor::kDefaultUndoLimit);

    // A smaller limit lets the oldest steps go at once; what is left still undoes in order.
    processor->SetUndoLimit(3);
    EXPECT_EQ(UndoNames().size(), 3u);
    ASSERT_EQ(CmdUtils::ProcessCommand(MakeCommand(500, "Set 500")), kSuccess);
    ASSERT_EQ(CmdUtils::ProcessCommand(MakeCommand(600, "Set 600")), kSuccess);
    // Lowering the limit left three steps named "Set". Each of the two new commands pushed out the
    // oldest of them, so one remains, the one that set the value last.
    EXPECT_EQ(UndoNames(), (Lines{"Set", "Set 500", "Set 600"}));
    const int32_t last = static_cast<int32_t>(ICommandProcessor::kDefaultUndoLimit) + 5;
    EXPECT_EQ(processor->Undo(), kSuccess);
    EXPECT_EQ(processor->Undo(), kSuccess);
    // Undoing Set 600 and Set 500 returns to the value set by the end of the loop. The third undo
    // takes back that last "Set" and gives the value before it, last - 1.
    EXPECT_EQ(gWorld.value, last);
    EXPECT_EQ(processor->Undo(), kSuccess);
    EXPECT_EQ(gWorld.value, last - 1);
    EXPECT_EQ(processor->Undo(), kNothingToUndoError) << "older steps were let go";
    // The undone steps have moved to the redo list. Those dropped because of the limit are in
    // neither list.
    EXPECT_EQ(RedoNames().size(), 3u);

    processor->SetUndoLimit(0);
    EXPECT_EQ(processor->GetUndoLimit(), 1u) << "at least one step is kept";
}

TEST_F(CommandProcessorTest, FailingCommandSetsTheGlobalErrorAndLeavesNoStep)
{
    struct Case {
        const char* why;
        Fail fail;
    };
    const Case kCases[] = {
        {"the command answers an error", Fail::kAnswerError},
        {"the command sets the global error code itself", Fail::kSetGlobalError},
    };
    auto processor = Processor();
    ASSERT_EQ(CmdUtils::ProcessCommand(MakeCommand(4, "Set 4")), kSuccess);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        auto failing = MakeCommand(7, "Fail 7", c.fail);
        // Both cases answer kFailure, though with kSetGlobalError the command's Do returned
        // kSuccess. The processor must look at the global error code after Do and not rely on the
        // returned value alone.
        EXPECT_EQ(CmdUtils::ProcessCommand(failing), kFailure);
        EXPECT_EQ(failing->GetErrorCode(), kFailure);
        EXPECT_EQ(failing->GetState(), ICommand::State::kNotDone);
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);  // left for the caller to read
        // Still 4, because a failing Do returns before it writes the value. The step of Set 4 is
        // left alone too.
        EXPECT_EQ(gWorld.value, 4);
        EXPECT_EQ(UndoNames(), (Lines{"Set 4"}));
    }
    // The next operation begins with the error cleared.
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(6, "Set 6")), kSuccess);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(gWorld.value, 6);
}

TEST_F(CommandProcessorTest, SequenceIsOneUndoStep)
{
    auto processor = Processor();
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ASSERT_NE(sequence, nullptr);
    sequence->SetName("Two changes");
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(5, "Set 5")), kSuccess);
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(9, "Set 9")), kSuccess);
    EXPECT_TRUE(UndoNames().empty());  // nothing is a step until the sequence ends
    // Refused while the sequence is open. The log checked below has no "undo" line from this call,
    // so nothing was undone before it was refused.
    EXPECT_EQ(processor->Undo(), kOperationOpenError);
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    EXPECT_EQ(UndoNames(), (Lines{"Two changes"}));

    EXPECT_EQ(processor->Undo(), kSuccess);
    EXPECT_EQ(gWorld.value, 0);
    EXPECT_EQ(processor->Redo(), kSuccess);
    EXPECT_EQ(gWorld.value, 9);
    // One Undo takes back the commands of the sequence in reverse order, and one Redo runs them
    // forward again. Undoing 5 before 9 would leave the value at 5.
    EXPECT_EQ(gWorld.log, (Lines{"do 5", "do 9", "undo 9", "undo 5", "do 5", "do 9"}));

    // Unnamed: the step takes its first command's name. Empty: no step.
    sequence = CmdUtils::BeginCommandSequence();
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(1, "Set 1")), kSuccess);
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(2, "Set 2")), kSuccess);
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    // Opened and ended at once. This is a success and not an error, but the name list below shows
    // that it added no step.
    EXPECT_EQ(CmdUtils::EndCommandSequence(CmdUtils::BeginCommandSequence()), kSuccess);
    EXPECT_EQ(UndoNames(), (Lines{"Two changes", "Set 1"}));
}

TEST_F(CommandProcessorTest, NestedSequencesEndWithTheOutermost)
{
    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    outer->SetName("Outer");
    ICommandSequence* inner = CmdUtils::BeginCommandSequence();
    inner->SetName("Inner");
    EXPECT_EQ(Processor()->GetSequenceDepth(), 2);
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(5, "Set 5")), kSuccess);
    // Ending a sequence gives back the caller's reference, so the pointer could be dangling
    // afterwards. The extra reference keeps it usable for the second end below, which gives that
    // reference back although it answers an error.
    inner->AddRef();  // kept to end it again below
    EXPECT_EQ(CmdUtils::EndCommandSequence(inner), kSuccess);
    // Ending the inner sequence makes no step of its own, since its commands now belong to the
    // outer one. Its name is dropped, and the finished step is called "Outer".
    EXPECT_TRUE(UndoNames().empty());
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(9, "Set 9")), kSuccess);
    EXPECT_EQ(CmdUtils::EndCommandSequence(outer), kSuccess);
    EXPECT_EQ(UndoNames(), (Lines{"Outer"}));
    EXPECT_EQ(CmdUtils::EndCommandSequence(inner), kSequenceNotOpenError);

    // Ending the outer sequence also ends one still open inside it.
    outer = CmdUtils::BeginCommandSequence();
    inner = CmdUtils::BeginCommandSequence();
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(3, "Set 3")), kSuccess);
    EXPECT_EQ(CmdUtils::EndCommandSequence(outer), kSuccess);
    EXPECT_EQ(Processor()->GetSequenceDepth(), 0);
    EXPECT_EQ(UndoNames(), (Lines{"Outer", "Set 3"}));
    // The outer end has closed this sequence, but its caller still holds a reference. Ending it is
    // still needed to give that back, and the error merely reports that there was nothing left to
    // end.
    EXPECT_EQ(CmdUtils::EndCommandSequence(inner), kSequenceNotOpenError);
    EXPECT_EQ(gWorld.value, 3);
}

TEST_F(CommandProcessorTest, GlobalErrorRollsTheSequenceBack)
{
    struct Case {
        const char* why;
        // The first four fields say how the error comes about, and want is the code expected
        // everywhere afterwards: from the third command, from the end of the sequence and from the
        // global error code.
        Fail fail;           // of the second command
        ErrorCode callerSets;  // set by the caller after the second command, when not kSuccess
        bool refuse;         // an interceptor refuses the second command's class
        ErrorCode want;
    };
    const Case kCases[] = {
        {"a command answers an error", Fail::kAnswerError, kSuccess, false, kFailure},
        {"a command sets the global error code", Fail::kSetGlobalError, kSuccess, false, kFailure},
        {"the caller cancels the sequence", Fail::kNone, kCancel, false, kCancel},
        {"an interceptor refuses a command", Fail::kNone, kSuccess, true, kCommandRefusedError},
    };
    auto processor = Processor();
    auto interceptor = Interceptor(kFirstInterceptorBoss);
    interceptor->Install();
    // The rule names the other class alone, so Set 1, Set 5 and the cases that do not refuse pass
    // the interceptor. It is asked in those cases too, which is why "first process" lines stand in
    // each expected log.
    gRules[0] = {{kOtherSetValueCmdBoss, ICommandInterceptor::kCommandRefused}};
    ASSERT_EQ(CmdUtils::ProcessCommand(MakeCommand(1, "Set 1")), kSuccess);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        gWorld.log.clear();
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        ASSERT_NE(sequence, nullptr);
        sequence->SetName("Rolled back");
        EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(5, "Set 5")), kSuccess);
        auto second = MakeCommand(7, "Second", c.fail, c.refuse ? kOtherSetValueCmdBoss : kSetValueCmdBoss);
        // The result is not checked because it differs by case: where the caller cancels, this
        // command succeeds and the error comes afterwards.
        CmdUtils::ProcessCommand(second);
        if (c.callerSets != kSuccess) ErrorUtils::PMSetGlobalErrorCode(c.callerSets);
        // While the error is set, later commands of the sequence are not run.
        auto third = MakeCommand(9, "Set 9");
        // The third command answers the error already set, not one of its own. The expected logs
        // have no "first process Set 9", so it is turned down before the interceptors are asked.
        EXPECT_EQ(CmdUtils::ProcessCommand(third), c.want);
        EXPECT_EQ(third->GetState(), ICommand::State::kNotDone);
        EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), c.want);
        // The error outlives the sequence so that the caller can read it. The next case starts
        // with it still set, and its Set 5 succeeds because beginning a new outermost sequence
        // clears it.
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), c.want);
        // The rollback stops at the start of the sequence. Set 5 had kept 1, the value of the
        // finished step before it, so undoing it gives 1 and not 0.
        EXPECT_EQ(gWorld.value, 1);
        EXPECT_EQ(UndoNames(), (Lines{"Set 1"}));
        // Only commands that were done are undone. A failed or refused second command has no "undo
        // 7" line, while in the cancelled case it had succeeded, so 7 is undone first and then 5.
        if (c.fail != Fail::kNone) EXPECT_EQ(gWorld.log, (Lines{"first process Set 5", "do 5", "first process Second",
                                                               "fail 7", "undo 5"}));
        else if (c.refuse) EXPECT_EQ(gWorld.log, (Lines{"first process Set 5", "do 5", "first process Second", "undo 5"}));
        else EXPECT_EQ(gWorld.log, (Lines{"first process Set 5", "do 5", "first process Second", "do 7", "undo 7",
                                          "undo 5"}));
    }
    interceptor->Deinstall();
}

// Set 1 in the outer sequence, then an inner sequence with Set 2, a second command and Set 3, ended or aborted,
// then Set 4 in the outer sequence, which is ended or aborted; then undo and redo of what is left.
TEST_F(CommandProcessorTest, AbortingAnInnerSequenceUndoesOnlyItsWork)
{
    struct Case {
        const char* why;
        Fail innerFail;  // of the inner sequence's second command
        bool abortInner;
        bool abortOuter;
        ErrorCode outerEnd;  // answered by the outer end (or abort)
        int32_t value;       // afterwards
        Lines log;           // of the sequences
        Lines undoNames;
        Lines undoLog;  // of Undo then Redo, when a step is left
    };
    // In the first case the value goes 1, 2, 7, 3, the abort takes it back through 7 and 2 to 1,
    // and Set 4 makes it 4. Undo and redo then see just 1 and 4. Where a failure happens inside,
    // "do 3" is missing because the error stops Set 3, and "do 4" appears only if an inner abort
    // cleared the error.
    const Case kCases[] = {
        {"inner abort, outer end", Fail::kNone, true, false, kSuccess, 4,
         {"do 1", "do 2", "do 7", "do 3", "undo 3", "undo 7", "undo 2", "do 4"}, {"Outer"},
         {"undo 4", "undo 1", "do 1", "do 4"}},
        {"inner abort, outer abort", Fail::kNone, true, true, kSuccess, 0,
         {"do 1", "do 2", "do 7", "do 3", "undo 3", "undo 7", "undo 2", "do 4", "undo 4", "undo 1"}, {}, {}},
        {"inner end, outer abort: the inner work goes too", Fail::kNone, false, true, kSuccess, 0,
         {"do 1", "do 2", "do 7", "do 3", "do 4", "undo 4", "undo 3", "undo 7", "undo 2", "undo 1"}, {}, {}},
        {"inner end, outer end", Fail::kNone, false, false, kSuccess, 4, {"do 1", "do 2", "do 7", "do 3", "do 4"},
         {"Outer"}, {"undo 4", "undo 3", "undo 7", "undo 2", "undo 1", "do 1", "do 2", "do 7", "do 3", "do 4"}},
        {"a failure inside, inner abort: the error goes with it and the outer goes on", Fail::kSetGlobalError, true,
         false, kSuccess, 4, {"do 1", "do 2", "fail 7", "undo 2", "do 4"}, {"Outer"},
         {"undo 4", "undo 1", "do 1", "do 4"}},
        {"a failure inside, inner end: the error rolls everything back", Fail::kAnswerError, false, false, kFailure,
         0, {"do 1", "do 2", "fail 7", "undo 2", "undo 1"}, {}, {}},
        {"a failure inside, inner end, outer abort", Fail::kAnswerError, false, true, kSuccess, 0,
         {"do 1", "do 2", "fail 7", "undo 2", "undo 1"}, {}, {}},
    };
    auto processor = Processor();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Takes back what the previous case left until there is nothing more to undo. This has to
        // come before gWorld is replaced, or a later undo of an old step would bring a value of
        // the previous case into this one.
        while (processor->Undo() == kSuccess) {}
        ASSERT_EQ(gWorld.value, 0);
        gWorld = World();
        ASSERT_TRUE(UndoNames().empty());
        ICommandSequence* outer = CmdUtils::BeginAbortableCmdSeq();
        ASSERT_NE(outer, nullptr);
        outer->SetName("Outer");
        EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(1, "Set 1")), kSuccess);
        ICommandSequence* inner = CmdUtils::BeginAbortableCmdSeq();
        ASSERT_NE(inner, nullptr);
        inner->SetName("Inner");
        EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(2, "Set 2")), kSuccess);
        // The results of this command and the next are not checked, as they depend on the case.
        // The log compared at the end shows which of them ran.
        CmdUtils::ProcessCommand(MakeCommand(7, "Second", c.innerFail));
        CmdUtils::ProcessCommand(MakeCommand(3, "Set 3"));
        if (c.abortInner) {
            EXPECT_EQ(CmdUtils::AbortCommandSequence(inner), kSuccess);
            // Aborting is a deliberate way out and clears the error raised inside the sequence, so
            // the outer sequence can go on with Set 4. Ending the inner sequence instead leaves
            // the error set.
            EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
            EXPECT_EQ(processor->GetSequenceDepth(), 1) << "the outer sequence stays open";
            EXPECT_EQ(gWorld.value, 1) << "the outer sequence's own work stays";
        } else {
            // Not checked because the answer depends on whether the second command failed. The
            // outer end and the log show the effect.
            CmdUtils::EndCommandSequence(inner);
        }
        CmdUtils::ProcessCommand(MakeCommand(4, "Set 4"));
        EXPECT_TRUE(UndoNames().empty()) << "nothing is a step while the outer sequence is open";
        const ErrorCode end = c.abortOuter ? CmdUtils::AbortCommandSequence(outer) : CmdUtils::EndCommandSequence(outer);
        EXPECT_EQ(end, c.outerEnd);
        // The global error code must agree with the answer. An outer abort gives kSuccess even
        // after a failure inside, while an outer end passes that failure on.
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), c.outerEnd);
        EXPECT_EQ(processor->GetSequenceDepth(), 0);
        EXPECT_EQ(gWorld.value, c.value);
        EXPECT_EQ(gWorld.log, c.log);
        EXPECT_EQ(UndoNames(), c.undoNames);
        if (c.undoNames.empty()) continue;
        gWorld.log.clear();
        EXPECT_EQ(processor->Undo(), kSuccess);
        EXPECT_EQ(gWorld.value, 0);
        EXPECT_EQ(processor->Redo(), kSuccess);
        EXPECT_EQ(gWorld.value, c.value);
        // The log was cleared before the undo, so these lines come from the finished step alone.
        // Commands aborted with the inner sequence must not turn up here, or a redo would bring
        // back work the user never kept.
        EXPECT_EQ(gWorld.log, c.undoLog);
        EXPECT_EQ(UndoNames(), c.undoNames);
    }
}

TEST_F(CommandProcessorTest, AbortingASequenceAlsoAbortsTheOnesOpenedInsideIt)
{
    auto processor = Processor();
    ICommandSequence* outer = CmdUtils::BeginAbortableCmdSeq();
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(1, "Set 1")), kSuccess);
    ICommandSequence* middle = CmdUtils::BeginAbortableCmdSeq();
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(2, "Set 2")), kSuccess);
    ICommandSequence* ended = CmdUtils::BeginAbortableCmdSeq();
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(3, "Set 3")), kSuccess);
    // Ended, but not final. Its work now belongs to the middle sequence and is taken back when
    // that one is aborted.
    EXPECT_EQ(CmdUtils::EndCommandSequence(ended), kSuccess);
    ICommandSequence* open = CmdUtils::BeginAbortableCmdSeq();
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(5, "Set 5")), kSuccess);
    EXPECT_EQ(processor->GetSequenceDepth(), 3);
    // The depth of 3 counted outer, middle and open. Aborting middle closes open as well, which
    // leaves 1. The value falls back from 5 through 3 and 2 to 1, the work of outer.
    EXPECT_EQ(CmdUtils::AbortCommandSequence(middle), kSuccess);
    EXPECT_EQ(processor->GetSequenceDepth(), 1);
    EXPECT_EQ(gWorld.value, 1);
    EXPECT_EQ(CmdUtils::AbortCommandSequence(open), kSequenceNotOpenError);  // the caller's reference goes back
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(8, "Set 8")), kSuccess);
    EXPECT_EQ(CmdUtils::EndCommandSequence(outer), kSuccess);
    // Unnamed: the step is named after the first command that is left.
    EXPECT_EQ(UndoNames(), (Lines{"Set 1"}));
    // The "undo 3" line comes from the sequence that had already ended inside middle. Set 8 runs
    // afterwards as a normal command of outer.
    EXPECT_EQ(gWorld.log, (Lines{"do 1", "do 2", "do 3", "do 5", "undo 5", "undo 3", "undo 2", "do 8"}));

    // An unnamed sequence whose first command was aborted with an inner sequence takes the next one's name.
    ICommandSequence* unnamed = CmdUtils::BeginAbortableCmdSeq();
    ICommandSequence* first = CmdUtils::BeginAbortableCmdSeq();
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(10, "Set 10")), kSuccess);
    // This takes back Set 10, the first command processed while unnamed was open. The step must
    // not keep that name, so it is called "Set 11".
    EXPECT_EQ(CmdUtils::AbortCommandSequence(first), kSuccess);
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(11, "Set 11")), kSuccess);
    EXPECT_EQ(CmdUtils::EndCommandSequence(unnamed), kSuccess);
    EXPECT_EQ(UndoNames(), (Lines{"Set 1", "Set 11"}));
    // An inner sequence with nothing in it: aborting changes nothing; no step without commands.
    unnamed = CmdUtils::BeginAbortableCmdSeq();
    EXPECT_EQ(CmdUtils::AbortCommandSequence(CmdUtils::BeginAbortableCmdSeq()), kSuccess);
    EXPECT_EQ(CmdUtils::AbortCommandSequence(unnamed), kSuccess);
    EXPECT_EQ(UndoNames(), (Lines{"Set 1", "Set 11"}));
    // The value is still that of Set 11. Aborting the two empty sequences did not reach into the
    // finished steps before them.
    EXPECT_EQ(gWorld.value, 11);
}

TEST_F(CommandProcessorTest, ACommandAbortsOnlySequencesItOpened)
{
    auto processor = Processor();
    // Inside a command's Do: a sequence it opens can be aborted, and the command itself goes on.
    gWorld.onDo = [] {
        // Opened while Set 5 is still in its Do. The processor has to tell this sequence, which
        // may be aborted, from the command around it, which must go on.
        ICommandSequence* own = CmdUtils::BeginAbortableCmdSeq();
        EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(20, "Set 20")), kSuccess);
        EXPECT_EQ(CmdUtils::AbortCommandSequence(own), kSuccess);
    };
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(5, "Set 5")), kSuccess);
    EXPECT_EQ(gWorld.value, 5);
    // The callback runs before Set 5's own change, so "do 5" comes last. By then the abort has put
    // the value back to 0, and Set 5 remembers 0; this is why undoing it gives 0 and not 20.
    EXPECT_EQ(gWorld.log, (Lines{"do 20", "undo 20", "do 5"}));
    EXPECT_EQ(UndoNames(), (Lines{"Set 5"}));
    EXPECT_EQ(processor->Undo(), kSuccess);
    EXPECT_EQ(gWorld.value, 0);

    // The sequence the command runs in cannot be aborted from inside it: nothing changes, it stays open.
    gWorld.log.clear();
    ICommandSequence* outer = CmdUtils::BeginAbortableCmdSeq();
    outer->SetName("Outer");
    ErrorCode fromInside = kSuccess;
    // The answer is stored in a local and checked after the command, so the command itself still
    // succeeds. Capturing by reference is fine because the callback runs before this test function
    // returns.
    gWorld.onDo = [&] { fromInside = CmdUtils::AbortCommandSequence(outer); };
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(6, "Set 6")), kSuccess);
    EXPECT_EQ(fromInside, kOperationOpenError);
    // The refused abort left the sequence open, so it can be ended in the normal way and makes its
    // step with Set 6 in it.
    EXPECT_EQ(processor->GetSequenceDepth(), 1);
    EXPECT_EQ(CmdUtils::EndCommandSequence(outer), kSuccess);
    EXPECT_EQ(UndoNames(), (Lines{"Outer"}));
    EXPECT_EQ(gWorld.value, 6);
}

TEST_F(CommandProcessorTest, CommandsProcessedInsideACommandBelongToItsStep)
{
    auto processor = Processor();
    // The parent class carries the same data interface as the set-value command, so MakeCommand
    // can fill it in as well.
    auto parent = MakeCommand(8, "Parent", Fail::kNone, kParentCmdBoss);
    EXPECT_EQ(CmdUtils::ProcessCommand(parent), kSuccess);
    EXPECT_EQ(gWorld.value, 8);
    EXPECT_EQ(UndoNames(), (Lines{"Parent"}));
    EXPECT_EQ(processor->Undo(), kSuccess);
    // ParentCmd::Undo does nothing, so the return to 0 shows that the child was undone as part of
    // the step. The redo to 8 shows the same for the way forward.
    EXPECT_EQ(gWorld.value, 0);
    EXPECT_EQ(processor->Redo(), kSuccess);
    EXPECT_EQ(gWorld.value, 8);

    // The parent fails after its child was done: the child is undone with it.
    gWorld.log.clear();
    auto failing = MakeCommand(3, "Failing parent", Fail::kAnswerError, kParentCmdBoss);
    EXPECT_EQ(CmdUtils::ProcessCommand(failing), kFailure);
    // The child had set 3 before the parent failed. Undoing it puts back the 8 it had remembered,
    // the value left by the first, successful parent.
    EXPECT_EQ(gWorld.value, 8);
    EXPECT_EQ(gWorld.log, (Lines{"do 3", "undo 3"}));
    EXPECT_EQ(UndoNames(), (Lines{"Parent"}));
}

TEST_F(CommandProcessorTest, FailedUndoPutsTheStepBack)
{
    auto processor = Processor();
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    sequence->SetName("Pair");
    // The failure affects just Undo, so this command is done normally and the sequence ends as a
    // good step.
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(5, "Stuck 5", Fail::kUndoError)), kSuccess);
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(9, "Set 9")), kSuccess);
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    // Set 9 is undone first; Stuck 5 fails, so Set 9 is redone and the step stays done.
    EXPECT_EQ(processor->Undo(), kFailure);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
    EXPECT_EQ(gWorld.value, 9);
    EXPECT_EQ(UndoNames(), (Lines{"Pair"}));
    EXPECT_TRUE(RedoNames().empty());
    // "undo 9" followed by a second "do 9" is the repair. Without it the step would be half
    // undone, with the value at 5 while the history still listed the step as done. Stuck 5 leaves
    // no line because its Undo fails before logging.
    EXPECT_EQ(gWorld.log, (Lines{"do 5", "do 9", "undo 9", "do 9"}));
}

TEST_F(CommandProcessorTest, InterceptorsAreAskedInInstallOrder)
{
    struct Case {
        const char* why;
        int32_t firstAnswer;   // for the other class
        int32_t secondAnswer;  // for the other class
        ErrorCode want;
        bool ran;
        Lines asked;
    };
    // An answer of 0 lets the command run, 1 says the interceptor has handled it and 2 refuses it;
    // 3 and -1 have no meaning to the host and count like 0. The first 1 or 2 ends the questions,
    // so a handled command answers kSuccess even though the second interceptor would have refused
    // it.
    const Case kCases[] = {
        {"neither claims the command", 0, 0, kSuccess, true, {"first process Other", "second process Other"}},
        {"the second refuses the class", 0, 2, kCommandRefusedError, false,
         {"first process Other", "second process Other"}},
        {"the first handles it: the second is not asked", 1, 2, kSuccess, false, {"first process Other"}},
        {"the first refuses it: the second is not asked", 2, 0, kCommandRefusedError, false, {"first process Other"}},
        {"an answer the host does not know lets it run", 3, -1, kSuccess, true,
         {"first process Other", "second process Other"}},
    };
    auto processor = Processor();
    auto first = Interceptor(kFirstInterceptorBoss);
    auto second = Interceptor(kSecondInterceptorBoss);
    // The order of these two calls is the order in which they are asked, whatever their class IDs
    // are.
    first->Install();
    second->Install();
    EXPECT_EQ(processor->GetInterceptorCount(), 2);
    EXPECT_FALSE(processor->InstallInterceptor(first));  // installed already

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        gRules[0] = {{kOtherSetValueCmdBoss, c.firstAnswer}};
        gRules[1] = {{kOtherSetValueCmdBoss, c.secondAnswer}};
        // Commands of other classes pass both.
        gWorld.log.clear();
        // Set 4 then makes the value 4, so the value after the second command tells whether that
        // one ran: 6 if it did, 4 if not.
        gWorld.value = 0;
        EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(4, "Set 4")), kSuccess);
        EXPECT_EQ(gWorld.log, (Lines{"first process Set 4", "second process Set 4", "do 4"}));

        gWorld.log.clear();
        // Counted after Set 4 has added its own step, so the difference checked below is due to
        // the other command alone.
        const size_t steps = UndoNames().size();
        auto other = MakeCommand(6, "Other", Fail::kNone, kOtherSetValueCmdBoss);
        EXPECT_EQ(CmdUtils::ProcessCommand(other), c.want);
        EXPECT_EQ(other->GetErrorCode(), c.want);
        Lines expectedLog = c.asked;
        if (c.ran) expectedLog.push_back("do 6");
        EXPECT_EQ(gWorld.log, expectedLog);
        EXPECT_EQ(gWorld.value, c.ran ? 6 : 4);
        // A handled command counts as done but leaves no undo step; a refused one is not done.
        EXPECT_EQ(other->GetState(), c.want == kSuccess ? ICommand::State::kDone : ICommand::State::kNotDone);
        EXPECT_EQ(UndoNames().size(), steps + (c.ran ? 1 : 0));
    }

    // Deinstalled, an interceptor is no longer asked.
    first->Deinstall();
    EXPECT_FALSE(processor->DeinstallInterceptor(first));
    // Drops the rule left from the last case, so the second interceptor lets commands through
    // because it has no rule for them.
    gRules[1] = {};
    gWorld.log.clear();
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(2, "Set 2")), kSuccess);
    EXPECT_EQ(gWorld.log, (Lines{"second process Set 2", "do 2"}));
    second->Deinstall();
    EXPECT_EQ(processor->GetInterceptorCount(), 0);
}

TEST_F(CommandProcessorTest, RedoIsShownToInterceptors)
{
    auto processor = Processor();
    // Done and undone before the interceptor is installed, so the log holds nothing but the
    // questions asked about the redo.
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(6, "Other", Fail::kNone, kOtherSetValueCmdBoss)), kSuccess);
    EXPECT_EQ(processor->Undo(), kSuccess);
    auto interceptor = Interceptor(kFirstInterceptorBoss);
    interceptor->Install();
    gRules[0] = {{kOtherSetValueCmdBoss, ICommandInterceptor::kCommandRefused}};
    gWorld.log.clear();
    EXPECT_EQ(processor->Redo(), kCommandRefusedError);
    EXPECT_EQ(gWorld.value, 0);
    // A refused redo leaves the step where it was, so it can be tried again. Below, the same step
    // is redone once the rule is gone.
    EXPECT_EQ(RedoNames(), (Lines{"Other"}));
    EXPECT_EQ(gWorld.log, (Lines{"first redo Other"}));

    gRules[0] = {};
    EXPECT_EQ(processor->Redo(), kSuccess);
    EXPECT_EQ(gWorld.value, 6);
    interceptor->Deinstall();
}

TEST_F(CommandProcessorTest, ScheduledCommandsRunFromTheIdleLoop)
{
    auto processor = Processor();
    InterfacePtr<IApplication> application(Session()->QueryApplication());
    InterfacePtr<IIdleTaskMgr> tasks(application, IID_IIDLETASKMGR);
    // The host may have idle tasks of its own, so the test compares with this number and does not
    // expect a fixed count.
    const int tasksBefore = tasks->GetTaskCount();
    auto interceptor = Interceptor(kFirstInterceptorBoss);
    interceptor->Install();

    auto set5 = MakeCommand(5, "Set 5");
    EXPECT_EQ(CmdUtils::ScheduleCommand(set5), kSuccess);
    EXPECT_EQ(CmdUtils::ScheduleCommand(set5), kCommandAlreadyUsedError);
    EXPECT_EQ(CmdUtils::ProcessCommand(set5), kCommandAlreadyUsedError);  // queued: it runs from the queue only
    EXPECT_EQ(processor->GetScheduledCommandCount(), 1);
    EXPECT_EQ(gWorld.value, 0);
    // Queuing a command puts one task into the idle loop. It is the link between the queue and
    // RunIdleTasks, and the command does not run until that loop does.
    EXPECT_EQ(tasks->GetTaskCount(), tasksBefore + 1);

    GetHost().RunIdleTasks(0);
    EXPECT_EQ(gWorld.value, 5);
    EXPECT_EQ(set5->GetState(), ICommand::State::kDone);
    EXPECT_EQ(processor->GetScheduledCommandCount(), 0);
    EXPECT_EQ(UndoNames(), (Lines{"Set 5"}));
    // A scheduled command is shown to interceptors twice, when it is queued and when its turn
    // comes. There is no "first process" line, so an interceptor that answers just the process
    // question does not stop it.
    EXPECT_EQ(gWorld.log, (Lines{"first schedule Set 5", "first run Set 5", "do 5"}));
    EXPECT_EQ(tasks->GetTaskCount(), tasksBefore);  // the scheduler leaves when its queue is empty

    // While a sequence is open, scheduled commands wait.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // Scheduling is allowed while the sequence is open; running is not. Otherwise an unrelated
    // command would become part of the open sequence and be undone or rolled back with it.
    EXPECT_EQ(CmdUtils::ScheduleCommand(MakeCommand(9, "Set 9")), kSuccess);
    GetHost().RunIdleTasks(300);
    EXPECT_EQ(gWorld.value, 5);
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    GetHost().RunIdleTasks(300);
    EXPECT_EQ(gWorld.value, 9);
    // Set 9 is a step of its own since it ran after the sequence had ended. The sequence had no
    // commands and left no step.
    EXPECT_EQ(UndoNames(), (Lines{"Set 5", "Set 9"}));

    // Refused when scheduled: not queued. Refused when its turn comes: not run.
    gRules[0] = {{kOtherSetValueCmdBoss, ICommandInterceptor::kCommandRefused}};
    auto refusedNow = MakeCommand(1, "Other now", Fail::kNone, kOtherSetValueCmdBoss);
    EXPECT_EQ(CmdUtils::ScheduleCommand(refusedNow), kCommandRefusedError);
    EXPECT_EQ(processor->GetScheduledCommandCount(), 0);
    // The rule is lifted so that the command gets into the queue, and is set again before the idle
    // loop runs. This separates the refusal at the command's turn from the one at scheduling.
    gRules[0] = {};
    auto refusedLater = MakeCommand(2, "Other later", Fail::kNone, kOtherSetValueCmdBoss);
    EXPECT_EQ(CmdUtils::ScheduleCommand(refusedLater), kSuccess);
    gRules[0] = {{kOtherSetValueCmdBoss, ICommandInterceptor::kCommandRefused}};
    GetHost().RunIdleTasks(0);
    // Nobody waits for the result of a scheduled command, so its refusal can be read only from the
    // command. The test keeps its own pointer to it for that.
    EXPECT_EQ(refusedLater->GetErrorCode(), kCommandRefusedError);
    EXPECT_EQ(refusedLater->GetState(), ICommand::State::kNotDone);
    EXPECT_EQ(gWorld.value, 9);
    interceptor->Deinstall();
}

TEST_F(CommandProcessorTest, ShutdownReleasesWhatTheProcessorHolds)
{
    // An installed interceptor, a queued command, an open sequence and history steps: the fixture checks that
    // no object outlives the host.
    auto interceptor = Interceptor(kFirstInterceptorBoss);
    interceptor->Install();
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(5, "Set 5")), kSuccess);
    EXPECT_EQ(Processor()->Undo(), kSuccess);
    // This new command drops the undone Set 5 from the redo list, so at shutdown the history has
    // already let go of one step and holds another.
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(6, "Set 6")), kSuccess);
    EXPECT_EQ(CmdUtils::ScheduleCommand(MakeCommand(7, "Set 7")), kSuccess);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(8, "Set 8")), kSuccess);
    sequence->Release();  // dropped by its caller without ending it: the processor still holds it open
    EXPECT_EQ(Processor()->GetSequenceDepth(), 1);
    // Gives up the test's own reference while the interceptor is still installed. What is left of
    // it is held by the processor, so the shutdown has to release it.
    interceptor.reset();
    ShutdownHost();
}

// A plain TEST without the fixture, so no host is started. Plug-in code may call these functions
// before the host is up or after it has gone, and must get an answer instead of a crash.
TEST(CommandProcessorWithoutHost, AnswersNoProcessor)
{
    EXPECT_EQ(CmdUtils::CreateCommand(kSetValueCmdBoss), nullptr);
    // The missing processor is reported even for a null command, so it is looked for before the
    // argument is used.
    EXPECT_EQ(CmdUtils::ProcessCommand(nullptr), kNoCommandProcessorError);
    EXPECT_EQ(CmdUtils::ScheduleCommand(nullptr), kNoCommandProcessorError);
    EXPECT_EQ(CmdUtils::BeginCommandSequence(), nullptr);
    EXPECT_EQ(CmdUtils::EndCommandSequence(nullptr), kNoCommandProcessorError);
    EXPECT_EQ(CmdUtils::AbortCommandSequence(nullptr), kNoCommandProcessorError);
    // The code that was set is not kept, as there is no host to hold it, and reading it answers
    // kSuccess. An error set while no host runs thus does not leak into a host started later.
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

}  // namespace

}  // namespace CommandProcessorTestFile
