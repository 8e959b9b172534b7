/*
 * Stores a name and a number, shuts the host down and expects a second host to give both back.
 */
#include "main/foundation/WorkspaceSettings.h"

#include <gtest/gtest.h>

#include "host/testing/HostFixture.h"

namespace WorkspaceSettingsTestFile {

namespace {

class WorkspaceSettingsTest : public HostFixture {};

TEST_F(WorkspaceSettingsTest, NameAndNumberOutliveTheSession)
{
    // Starting values other than empty and 0 show that an unset setting overwrites both outputs.
    PMString name("left over");
    int32_t number = 99;
    GetWorkspaceNamedSetting(name, number);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(number, 0);

    SetWorkspaceNamedSetting(PMString("Options \xC3\xA9t\xC3\xA9"), -42);
    ShutdownHost();
    // Without a session the setting answers empty, and setting it does nothing.
    GetWorkspaceNamedSetting(name, number);
    EXPECT_TRUE(name.IsEmpty());
    SetWorkspaceNamedSetting(PMString("lost"), 1);

    // Must still find the first pair, not "lost", which was set without a session.
    Host next;
    ASSERT_TRUE(next.Start(HostOptions{}));
    GetWorkspaceNamedSetting(name, number);
    EXPECT_EQ(name.GetUTF8String(), "Options \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(number, -42);
    next.Shutdown();
}

}  // namespace

}  // namespace WorkspaceSettingsTestFile
