// The test kit's host fixture: a running host in temporary application and roaming folders, on a virtual
// clock, with the test UI driver answering alerts. A test names the plug-ins it needs: libraries from the
// build's plug-in folder and plug-in objects linked into the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/base/HostClock.h"
#include "host/root/Host.h"
#include "host/testing/TestUIDriver.h"

class HostFixture : public ::testing::Test {
protected:
    HostFixture();
    ~HostFixture() override;

    // Called before the host starts: name plug-ins here.
    virtual void ConfigureHost(HostOptions& options);
    void SetUp() override;
    void TearDown() override;

    // Loads a plug-in library of the build's plug-in folder by its name ("SessionMemory").
    static std::filesystem::path BuiltPlugIn(const std::string& name);

    Host& GetHost() { return fHost; }
    ISession* Session() const { return fHost.GetSession(); }
    VirtualClock& Clock() { return fClock; }
    TestUIDriver& UI() { return *fUI; }
    // A fresh folder of this test, removed when the test ends.
    const std::filesystem::path& TempFolder() const { return fTemp; }
    const std::filesystem::path& AppFolder() const { return fAppFolder; }
    const std::filesystem::path& RoamingFolder() const { return fRoamingFolder; }

    // Shuts the host down (tests of shutdown); TearDown then does nothing more to it.
    void ShutdownHost();
    // Shuts the host down and starts it again with the same plug-ins and folders, as the next session of the
    // user would: what the host keeps between sessions (the session workspace, files in the roaming folder)
    // is read back. False when the host did not start again (its errors say why).
    bool RestartHost();

private:
    void SetEnvironment(const char* name, const std::string& value);

    Host fHost;
    VirtualClock fClock{1'767'225'600'000};  // 2026-01-01 00:00:00 UTC
    HostClock* fPreviousClock = nullptr;
    std::unique_ptr<TestUIDriver> fUI;
    std::filesystem::path fTemp;
    std::filesystem::path fAppFolder;
    std::filesystem::path fRoamingFolder;
    std::vector<std::pair<std::string, std::optional<std::string>>> fSavedEnvironment;
};
