/*
 * Builds a separate world for each test and takes it down again. SetUp makes the folders, points
 * the environment at them, installs the virtual clock and the UI driver, and starts the host last;
 * TearDown undoes these steps in reverse. RestartHost repeats only the shutdown and the start, so
 * folders, environment, clock and driver carry over.
 */
#include "host/testing/HostFixture.h"

#include <cstdlib>
#include <random>

#include "host/base/HostSystem.h"

HostFixture::HostFixture() = default;

HostFixture::~HostFixture() = default;

void HostFixture::ConfigureHost(HostOptions&) {}

std::filesystem::path HostFixture::BuiltPlugIn(const std::string& name)
{
    return std::filesystem::path(VELDSPINNER_PLUGIN_DIR) / (name + ".so");
}

void HostFixture::SetEnvironment(const char* name, const std::string& value)
{
    const char* old = std::getenv(name);
    // Copied before setenv, which may invalidate the pointer from getenv. An empty optional marks
    // a variable that was not set, as distinct from one set to "".
    fSavedEnvironment.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value.c_str(), 1);
}

void HostFixture::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::random_device random;
    fTemp = std::filesystem::temp_directory_path() /
            ("veldspinner-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(random()));
    std::filesystem::remove_all(fTemp);
    fAppFolder = fTemp / "app";
    fRoamingFolder = fTemp / "roaming";
    std::filesystem::create_directories(fAppFolder / "Plug-Ins");
    std::filesystem::create_directories(fRoamingFolder);
    std::filesystem::create_directories(fTemp / "work");
    SetEnvironment("VELDSPINNER_APP_DIR", fAppFolder.string());
    SetEnvironment("XDG_CONFIG_HOME", fRoamingFolder.string());
    SetEnvironment("TZ", "UTC");

    HostSystem::Get().Reset();  // no clipboard text or keys held over from another test
    fPreviousClock = SetHostClock(&fClock);
    fUI = std::make_unique<TestUIDriver>();

    HostOptions options;
    ConfigureHost(options);
    // A failed start leaves SetUp here and skips the test body, but GoogleTest still calls
    // TearDown. Errors listed after a successful start fail the test without stopping it.
    ASSERT_TRUE(fHost.Start(options)) << (fHost.Errors().empty() ? std::string() : fHost.Errors().front());
    for (const auto& error : fHost.Errors()) ADD_FAILURE() << "host start: " << error;
}

void HostFixture::ShutdownHost()
{
    if (!fHost.IsRunning()) return;
    fHost.Shutdown();
    EXPECT_EQ(fHost.GetObjectModel().LiveBossCount(), 0) << "objects still referenced after shutdown";
}

bool HostFixture::RestartHost()
{
    ShutdownHost();
    HostOptions options;
    // Runs again for each start, so an override must name the same plug-ins each time it is
    // called.
    ConfigureHost(options);
    return fHost.Start(options);
}

void HostFixture::TearDown()
{
    ShutdownHost();
    if (fUI) {
        fUI->ExpectAllAnswered();
        fUI.reset();
    }
    SetHostClock(fPreviousClock);
    // Newest first, so that for a name set twice the value saved first, the one from before the
    // test, is written last.
    for (auto it = fSavedEnvironment.rbegin(); it != fSavedEnvironment.rend(); ++it) {
        if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
        else unsetenv(it->first.c_str());
    }
    fSavedEnvironment.clear();
    std::error_code error;
    std::filesystem::remove_all(fTemp, error);
}
