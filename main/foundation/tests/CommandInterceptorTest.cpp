// Lumenfield's command interceptor: install and deinstall through the session's command processor, and the
// refusal of command class 0xAF0D (and of no other) whichever way the host runs a command.
#include "main/foundation/CommandInterceptor.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/ICommandProcessor.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/testing/HostFixture.h"
#include "host/testing/StandInCommands.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace CommandInterceptorTestFile {

namespace {

// Stand-ins for host commands: the host has no command of these classes yet, so the test declares them with a
// command that records its class when done and forgets it when undone.
constexpr PluginID kStandInPluginID{0x7D0000};
constexpr ImplementationID kStandInCommandImpl{0x7D0001};

class CommandInterceptorTest : public LumenfieldHostTest {
protected:
    void SetUp() override
    {
        // The host has to be up first, because the registration below goes into the object model
        // it owns.
        HostFixture::SetUp();
        // The refused class is registered like the others, so a refusal can only come from the
        // interceptor and not from a class the host cannot create.
        RegisterStandInCommands(GetHost().GetObjectModel(), kStandInPluginID, kStandInCommandImpl,
                                {0xAF0Cu, 0xAF0Du, 0xAF0Eu, 0x7D0010u});
    }

    InterfacePtr<ICommandProcessor> Processor() const
    {
        return InterfacePtr<ICommandProcessor>(Session(), IID_ICOMMANDPROCESSOR);
    }
    static InterfacePtr<ICommandInterceptor> MakeInterceptor()
    {
        return CreateObject2<ICommandInterceptor>(kORVSCommandInterceptorBoss, IID_ICOMMANDINTERCEPTOR);
    }
    static InterfacePtr<ICommand> MakeCommand(uint32_t commandClass)
    {
        return InterfacePtr<ICommand>(CmdUtils::CreateCommand(ClassID(commandClass)));
    }
};

TEST_F(CommandInterceptorTest, InstallAndDeinstallAreIdempotent)
{
    auto processor = Processor();
    ASSERT_TRUE(processor);
    // Nothing in the plug-in installs the interceptor.
    EXPECT_EQ(processor->GetInterceptorCount(), 0);

    auto interceptor = MakeInterceptor();
    ASSERT_TRUE(interceptor);
    // IsInstalled belongs to the implementation and not to the interface. The cast is unchecked,
    // so it holds only while this boss implements the interface with ORVSCommandInterceptor.
    auto* orvs = static_cast<ORVSCommandInterceptor*>(interceptor.get());
    EXPECT_FALSE(orvs->IsInstalled());

    // Two calls in a row must leave one registration: the count below would be 2 if Install did
    // not notice its own earlier call.
    interceptor->Install();
    interceptor->Install();
    EXPECT_TRUE(orvs->IsInstalled());
    EXPECT_EQ(processor->GetInterceptorCount(), 1);

    interceptor->Deinstall();
    EXPECT_FALSE(orvs->IsInstalled());
    EXPECT_EQ(processor->GetInterceptorCount(), 0);
    // A Deinstall with nothing installed has to leave the count at 0 and the flag false.
    interceptor->Deinstall();
    EXPECT_FALSE(orvs->IsInstalled());
    EXPECT_EQ(processor->GetInterceptorCount(), 0);

    // The same object can be installed again after a Deinstall, so neither call uses it up.
    interceptor->Install();
    EXPECT_EQ(processor->GetInterceptorCount(), 1);
    interceptor->Deinstall();
    EXPECT_EQ(processor->GetInterceptorCount(), 0);
}

TEST_F(CommandInterceptorTest, RefusesClassAF0DWhenProcessedOrScheduled)
{
    struct Case {
        const char* why;
        uint32_t commandClass;
        bool refused;
    };
    // 0xAF0D is 44800 + 13 = 44813. Its neighbours on both sides show that the test is for
    // equality: a range or a masked comparison would refuse one of them too.
    const Case kCases[] = {
        {"the class the interceptor claims, 44813", 0xAF0D, true},
        {"the class below it", 0xAF0C, false},
        {"the class above it", 0xAF0E, false},
        {"a command class of another plug-in", 0x7D0010, false},
    };
    auto interceptor = MakeInterceptor();
    interceptor->Install();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const ErrorCode want = c.refused ? kCommandRefusedError : kSuccess;
        // The record is shared by all the cases and by both halves of each, so it is emptied
        // before each run. Otherwise the processed command would still be listed when the
        // scheduled one is checked.
        StandInCommandsDone().clear();

        auto processed = MakeCommand(c.commandClass);
        ASSERT_TRUE(processed);
        EXPECT_EQ(CmdUtils::ProcessCommand(processed), want);
        EXPECT_EQ(StandInCommandsDone(), c.refused ? std::vector<uint32_t>{} : std::vector<uint32_t>{c.commandClass});

        StandInCommandsDone().clear();
        auto scheduled = MakeCommand(c.commandClass);
        // The refusal comes at the time of scheduling: the caller gets the error at once and
        // nothing enters the queue.
        EXPECT_EQ(CmdUtils::ScheduleCommand(scheduled), want);
        // Read before the idle tasks run, since they take the accepted command off the queue by
        // doing it.
        EXPECT_EQ(Processor()->GetScheduledCommandCount(), c.refused ? 0 : 1);
        GetHost().RunIdleTasks(0);
        EXPECT_EQ(StandInCommandsDone(), c.refused ? std::vector<uint32_t>{} : std::vector<uint32_t>{c.commandClass});
        EXPECT_EQ(scheduled->GetState(), c.refused ? ICommand::State::kNotDone : ICommand::State::kDone);
    }
    // With no command there is no class to compare, and the answer is to let it run.
    EXPECT_EQ(static_cast<ORVSCommandInterceptor*>(interceptor.get())->InterceptDecision(nullptr),
              ICommandInterceptor::kLetCommandRun);
    interceptor->Deinstall();

    // Deinstalled, it refuses nothing.
    StandInCommandsDone().clear();
    // The class refused in the loop now succeeds, so the refusal lasts only as long as the
    // installation.
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(0xAF0D)), kSuccess);
    EXPECT_EQ(StandInCommandsDone(), std::vector<uint32_t>{0xAF0D});
}

TEST_F(CommandInterceptorTest, RefusesClassAF0DWhenItsTurnComesOrItIsRedone)
{
    auto processor = Processor();
    // Both were accepted before the interceptor was installed.
    EXPECT_EQ(CmdUtils::ProcessCommand(MakeCommand(0xAF0D)), kSuccess);
    EXPECT_EQ(processor->Undo(), kSuccess);
    auto scheduled = MakeCommand(0xAF0D);
    EXPECT_EQ(CmdUtils::ScheduleCommand(scheduled), kSuccess);
    EXPECT_TRUE(StandInCommandsDone().empty());

    auto interceptor = MakeInterceptor();
    interceptor->Install();
    // The waiting command gets its turn here, with the interceptor now installed. Having been
    // accepted earlier does not exempt it, and the refusal shows in the command's own error code
    // because no caller is waiting for a result.
    GetHost().RunIdleTasks(0);
    EXPECT_EQ(scheduled->GetErrorCode(), kCommandRefusedError);
    EXPECT_EQ(processor->Redo(), kCommandRefusedError);
    EXPECT_TRUE(StandInCommandsDone().empty());
    interceptor->Deinstall();
}

// A boss of one interface that is not in any host: the interceptor finds no session and so no processor.
class LoneBoss : public IPMUnknown {
public:
    IPMUnknown* QueryInterface(InterfaceID) const override { return nullptr; }
    // Counting does nothing because the boss lives on the test's stack, where a release must not
    // delete it.
    void AddRef() const override {}
    void Release() const override {}
};

TEST(CommandInterceptorWithoutHost, InstallChangesNothing)
{
    // Declared before the interceptor that points to it, so it is destroyed after it.
    LoneBoss boss;
    ORVSCommandInterceptor interceptor(&boss);
    // The flag must follow the registration and not the call: with no processor to register with,
    // Install leaves it false.
    interceptor.Install();
    EXPECT_FALSE(interceptor.IsInstalled());
}

}  // namespace

}  // namespace CommandInterceptorTestFile
