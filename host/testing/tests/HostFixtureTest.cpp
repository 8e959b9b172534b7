/*
 * Checks what the fixture gives each test: a running host with its own session, folders, virtual
 * clock and UI driver. The host is up before the test body starts, so the tests use Session(),
 * Clock() and UI() at once. ShutdownHost ends it early, and no session is current after that.
 */
#include "host/testing/HostFixture.h"

#include <gtest/gtest-spi.h>

#include <cstdlib>

#include "host/base/CAlert.h"
#include "host/base/FileUtils.h"

namespace HostFixtureTestFile {

namespace {

class HostFixtureTest : public HostFixture {};

TEST_F(HostFixtureTest, RunsTheHostInItsOwnFoldersOnAVirtualClock)
{
    ASSERT_NE(Session(), nullptr);
    EXPECT_EQ(GetExecutionContextSession(), Session());
    EXPECT_EQ(std::string(std::getenv("VELDSPINNER_APP_DIR")), AppFolder().string());
    EXPECT_EQ(FileUtils::GetUserRoamingFolder().GetPath(), RoamingFolder().string());
    EXPECT_EQ(&GetHostClock(), &Clock());
    const int64_t before = GetHostClock().MonotonicMilliseconds();
    Clock().Advance(250);
    EXPECT_EQ(GetHostClock().MonotonicMilliseconds(), before + 250);
}

TEST_F(HostFixtureTest, AnAlertNoTestExpectedFailsTheTest)
{
    // The macro catches the failure that the alert raises, so this test passes only if the
    // unexpected alert does fail.
    EXPECT_NONFATAL_FAILURE(CAlert::ErrorAlert(PMString("Disk on fire")), "Disk on fire");
    ASSERT_EQ(UI().Alerts().size(), 1u);
    EXPECT_FALSE(UI().Alerts().front().expected);
}

TEST_F(HostFixtureTest, ShutdownLeavesNoObjectAlive)
{
    ShutdownHost();
    EXPECT_EQ(GetExecutionContextSession(), nullptr);
    EXPECT_EQ(GetHost().GetObjectModel().LiveBossCount(), 0);
    // The session workspace went to the roaming folder of this test.
    EXPECT_TRUE(std::filesystem::exists(RoamingFolder() / "Veldspinner" / "Workspace"));
}

}  // namespace

}  // namespace HostFixtureTestFile
