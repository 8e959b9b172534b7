#include "host/ui/IActionComponent.h"

#include <gtest/gtest.h>

#include "host/ui/tests/UITestFixture.h"

namespace ActionManagerTestFile {

using namespace uitest;

namespace {

class ActionManagerTest : public UIFixture {};

TEST_F(ActionManagerTest, ActionsArePerformedOnlyWhenTheirComponentEnablesThem)
{
    InterfacePtr<IActionManager> actions(QueryActionManager());
    ASSERT_TRUE(actions);
    struct Case {
        ActionID action;
        bool valid;
        int32_t state;  // 0 disabled, 1 enabled, 3 enabled and checked
        const char* name;
        bool performed;
    };
    const Case kCases[] = {
        {kEnabledAction, true, 1, "Run", true},
        {kDisabledAction, true, 0, "Disabled", false},
        {kCheckedAction, true, 3, "Checked", true},
        {ActionID(kPrefix + 0x6F), false, 0, "", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        State().actions.clear();
        EXPECT_EQ(actions->IsValidAction(c.action), c.valid);
        const ActionState state = actions->GetActionState(c.action);
        EXPECT_EQ(state.StateValue(), c.state);
        EXPECT_EQ(state.name, PMString(c.name));
        EXPECT_EQ(actions->PerformAction(c.action), c.performed);
        EXPECT_EQ(State().actions.size(), c.performed ? 1u : 0u);
    }

    // Removed actions are gone; actions added at run time work like declared ones.
    EXPECT_TRUE(actions->RemoveAction(kEnabledAction));
    EXPECT_FALSE(actions->IsValidAction(kEnabledAction));
    EXPECT_FALSE(actions->PerformAction(kEnabledAction));
    EXPECT_FALSE(actions->RemoveAction(kEnabledAction));
    const ActionID added(kPrefix + 0x70);
    const ClassID component(kPrefix + 0x0A);  // the test plug-in's action component
    EXPECT_TRUE(actions->AddAction(added, component, PMString("Added")));
    EXPECT_FALSE(actions->AddAction(added, component, PMString("Twice")));
    EXPECT_FALSE(actions->AddAction(kCheckedAction, component, PMString("Declared")));
    State().actions.clear();
    EXPECT_TRUE(actions->PerformAction(added));
    EXPECT_EQ(State().actions, std::vector<std::string>{"0x7B0070"});
}

}  // namespace

namespace {

// A declared action that is removed, added again at run time (as a dynamic menu entry takes its ID) and removed
// once more stays removed: the declaration must not come back.
TEST_F(ActionManagerTest, ADeclaredActionReplacedAtRunTimeAndRemovedIsGone)
{
    InterfacePtr<IActionManager> actions(QueryActionManager());
    ASSERT_TRUE(actions);
    const ClassID component(kPrefix + 0x0A);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(actions->RemoveAction(kEnabledAction));
        EXPECT_FALSE(actions->IsValidAction(kEnabledAction));
        EXPECT_TRUE(actions->AddAction(kEnabledAction, component, PMString("Dynamic")));
        EXPECT_EQ(actions->GetActionState(kEnabledAction).name, PMString("Dynamic"));
        EXPECT_TRUE(actions->RemoveAction(kEnabledAction));
        EXPECT_FALSE(actions->IsValidAction(kEnabledAction));
        EXPECT_FALSE(actions->PerformAction(kEnabledAction));
        EXPECT_FALSE(actions->RemoveAction(kEnabledAction));
        // Added once more, it is the run-time entry that answers.
        EXPECT_TRUE(actions->AddAction(kEnabledAction, component, PMString("Again")));
        EXPECT_EQ(actions->GetActionState(kEnabledAction).name, PMString("Again"));
    }
}

}  // namespace

}  // namespace ActionManagerTestFile
