// The command interceptor: installed by the start-up, refusing its three host command classes only while the
// switch is on, and removed at shutdown.
#include "scripting/ScriptingCommandInterceptor.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/ICommandProcessor.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/StandInCommands.h"
#include "scripting/ScriptingStartup.h"
#include "scripting/tests/OmbrelFixture.h"

namespace ScriptingCommandInterceptorTestFile {

namespace {

// Stand-ins for host commands of the classes the interceptor knows, and one it does not.
constexpr PluginID kStandInPluginID{0x7D0100};
constexpr ImplementationID kStandInCommandImpl{0x7D0101};

class ScriptingCommandInterceptorTest : public OmbrelFixture {
protected:
    // The base set-up has to run first, because the registration goes through the object model of
    // the host it provides. Four classes are registered: the three the interceptor refuses, and
    // 0xAF0E as a control that must keep running.
    void SetUp() override
    {
        OmbrelFixture::SetUp();
        RegisterStandInCommands(GetHost().GetObjectModel(), kStandInPluginID, kStandInCommandImpl,
                                {0x162u, 0xAF0Du, 0x20611u, 0xAF0Eu});
    }

    // Whether a command of the class ran.
    bool Runs(uint32_t commandClass)
    {
        // False means either that no command could be created or that it was processed without
        // running. The case table tells these apart: with the switch off the same class must run,
        // so a later false comes from the switch.
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(ClassID(commandClass)));
        if (!command) return false;
        StandInCommandsDone().clear();
        CmdUtils::ProcessCommand(command.get());
        return StandInCommandsDone().size() == 1 && StandInCommandsDone()[0] == commandClass;
    }
};

TEST_F(ScriptingCommandInterceptorTest, TheStartUpInstallsTheInterceptorAndShutdownRemovesIt)
{
    InterfacePtr<ICommandInterceptor> interceptor = QueryScriptingCommandInterceptor();
    ASSERT_TRUE(interceptor);
    EXPECT_TRUE(static_cast<QVRCommandInterceptor*>(interceptor.get())->IsInstalled());
    InterfacePtr<ICommandProcessor> processor(Session(), IID_ICOMMANDPROCESSOR);
    // The count is compared only with itself less one, so other interceptors do not matter.
    const int installed = processor->GetInterceptorCount();
    ShutDownOmbrelPlugIn();
    EXPECT_EQ(processor->GetInterceptorCount(), installed - 1);
    EXPECT_FALSE(static_cast<QVRCommandInterceptor*>(interceptor.get())->IsInstalled());
}

TEST_F(ScriptingCommandInterceptorTest, TheSwitchBlocksTheThreeHostCommandsAndNothingElse)
{
    struct Case {
        uint32_t commandClass;
        bool runsWithSwitchOn;
    };
    const Case cases[] = {{0x162, false}, {0xAF0D, false}, {0x20611, false}, {0xAF0E, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandClass);
        SetCommandInterceptSwitch(0);
        EXPECT_TRUE(Runs(c.commandClass)) << "the switch is off";
        SetCommandInterceptSwitch(1);
        EXPECT_EQ(Runs(c.commandClass), c.runsWithSwitchOn);
    }
    // A class refused a moment ago runs again, so the switch works in both directions and is left
    // off.
    SetCommandInterceptSwitch(0);
    EXPECT_TRUE(Runs(0xAF0D));
}

}  // namespace

}  // namespace ScriptingCommandInterceptorTestFile
