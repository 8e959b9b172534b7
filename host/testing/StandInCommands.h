// Stand-ins for host commands of classes the host does not have: each class gets a command that records its class
// in the log when done and takes it off when undone, so a test sees which commands ran.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "host/doc/Command.h"
#include "host/om/ObjectModel.h"
#include "host/om/shell/PlugInShell.h"

// The classes of the stand-in commands that are done, in the order they were done.
inline std::vector<uint32_t>& StandInCommandsDone()
{
    static std::vector<uint32_t> done;
    return done;
}

class StandInCommand : public Command {
public:
    explicit StandInCommand(IPMUnknown* boss) : Command(boss, "Stand-in") {}

protected:
    ErrorCode Do() override
    {
        StandInCommandsDone().push_back(GetCommandClass().Get());
        return kSuccess;
    }
    ErrorCode Undo() override
    {
        StandInCommandsDone().pop_back();
        return kSuccess;
    }
};

// Registers the stand-in command as `implementation` of `plugin` and one command class per entry of `classes`, and
// empties the log; a test fails when the object model refuses.
inline void RegisterStandInCommands(ObjectModel& model, PluginID plugin, ImplementationID implementation,
                                    std::initializer_list<uint32_t> classes)
{
    StandInCommandsDone().clear();
    const InterfaceEntry interfaces[] = {{IID_ICOMMAND, implementation}};
    ASSERT_TRUE(model.RegisterImplementation(plugin, MakeImplementationRegistration<StandInCommand>(implementation)));
    for (const uint32_t commandClass : classes)
        ASSERT_TRUE(model.AddClass(plugin, ClassID(commandClass), ClassID(), interfaces));
}
