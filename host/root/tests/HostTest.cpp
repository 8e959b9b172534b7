/*
 * Runs a whole host against a small plug-in linked into the test program and checks start,
 * shutdown, idle tasks, utilities, string tables, cached data, the workspace file and plug-in
 * folders. The plug-in's services and its task append to one shared event list, which the tests
 * read back as the order of calls. The fixture gives each test an empty scratch folder, a virtual
 * clock and a host that is not started yet, so a test can still change the options before it calls
 * Start. Interface pointers must be released by the time the fixture tears down, because it then
 * expects no live boss.
 */
#include "host/root/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/base/HostClock.h"
#include "host/base/IPMStream.h"
#include "host/base/PMString.h"
#include "host/om/IIdleTask.h"
#include "host/om/HostContext.h"
#include "host/om/IServices.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/om/shell/PlugInShell.h"
#include "host/testing/ScratchFolder.h"

namespace HostTestFile {

namespace {

// A small plug-in linked into the test: two start-up services, an idle task and a persistent add-in to the
// session workspace.
constexpr uint32_t kPrefix = 0x7A0000;
constexpr PluginID kTestPlugInID{kPrefix};
constexpr ClassID kFirstStartupBoss{kPrefix + 1};
constexpr ClassID kSecondStartupBoss{kPrefix + 2};
constexpr ClassID kTaskBoss{kPrefix + 3};
constexpr ImplementationID kFirstStartupImpl{kPrefix + 0x11};
constexpr ImplementationID kSecondStartupImpl{kPrefix + 0x12};
constexpr ImplementationID kTaskImpl{kPrefix + 0x13};
constexpr ImplementationID kSettingsImpl{kPrefix + 0x14};
constexpr InterfaceID IID_ITESTSETTINGS{kPrefix + 0x21};

// Global because the object model creates the services and the task, so a test has no other handle
// on them; it outlives a test and is cleared in SetUp.
std::vector<std::string> gEvents;

class FirstStartup : public CPMUnknown<IStartupShutdownService> {
public:
    explicit FirstStartup(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Startup() override { gEvents.push_back("start 1"); }
    void Shutdown() override { gEvents.push_back("stop 1"); }
};
CREATE_PMINTERFACE(FirstStartup, kFirstStartupImpl.Get())

class SecondStartup : public CPMUnknown<IStartupShutdownService> {
public:
    explicit SecondStartup(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Startup() override { gEvents.push_back("start 2"); }
    void Shutdown() override { gEvents.push_back("stop 2"); }
};
CREATE_PMINTERFACE(SecondStartup, kSecondStartupImpl.Get())

// Runs every 500 ms and stops itself after its third run.
class CountingTask : public CIdleTask {
public:
    explicit CountingTask(IPMUnknown* boss) : CIdleTask(boss, "counting") {}
    uint32_t RunTask(uint32_t) override
    {
        gEvents.push_back("run at " + std::to_string(GetHostClock().MonotonicMilliseconds()));
        // The answer is the delay to the next run: the first and second run give 500, the third
        // makes fRuns 3 and gives kEndOfTime, which ends the task.
        return ++fRuns < 3 ? 500 : kEndOfTime;
    }

private:
    int fRuns = 0;
};
CREATE_PMINTERFACE(CountingTask, kTaskImpl.Get())

class ITestSettings : public IPMUnknown {
public:
    virtual int32_t Get() const = 0;
    virtual void Set(int32_t value) = 0;
};
class TestSettings : public CPMUnknown<ITestSettings> {
public:
    explicit TestSettings(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t Get() const override { return fValue; }
    void Set(int32_t value) override { fValue = value; }
    // The same transfer serves reading and writing, so the stored form is this one integer; a
    // field added here changes what older workspace files must hold.
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferInt32(fValue); }

private:
    // The tests take 7 as the sign that nothing was read from a workspace file.
    int32_t fValue = 7;
};
// The persistent form of the macro also registers ReadWrite; with the plain one the value would
// not reach the workspace file.
CREATE_PERSIST_PMINTERFACE(TestSettings, kSettingsImpl.Get())

constexpr InterfaceEntry kFirstStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl}, {IID_ISTARTUPSHUTDOWN, kFirstStartupImpl}};
constexpr InterfaceEntry kSecondStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl}, {IID_ISTARTUPSHUTDOWN, kSecondStartupImpl}};
constexpr InterfaceEntry kTaskInterfaces[] = {{IID_IIDLETASK, kTaskImpl}};
constexpr InterfaceEntry kWorkspaceAddIns[] = {{IID_ITESTSETTINGS, kSettingsImpl}};
constexpr ClassDeclaration kClasses[] = {
    {kFirstStartupBoss, ClassID(), kFirstStartupInterfaces},
    {kSecondStartupBoss, ClassID(), kSecondStartupInterfaces},
    {kTaskBoss, ClassID(), kTaskInterfaces},
};
constexpr InterfaceEntry kUtilsAddIns[] = {{IID_ITESTSETTINGS, kSettingsImpl}};
// One implementation is added to two bosses under the same interface ID, so the workspace and the
// utilities each have their own settings object.
constexpr AddInDeclaration kAddIns[] = {{kWorkspaceBoss, kWorkspaceAddIns}, {kUtilsBoss, kUtilsAddIns}};
const PlugInResources kResources{kTestPlugInID, "HostTestPlugIn", "1.0", kClasses, kAddIns, {}};

// A second table of the plug-in, from another area of its code: merged into the plug-in's resources.
constexpr StringTableEntry kFragmentStrings[] = {{"enUS", "0x7A0000kGreetingKey", "Hello ^0"}};
// Only the plug-in ID ties this table to kResources; the empty name and version must not replace
// those of the base table, which the merge test checks.
const PlugInResources kFragment{kTestPlugInID, "", "", {}, {}, kFragmentStrings};
REGISTER_RESOURCE_FRAGMENT(HostTestStrings, kFragment)
PlugInShell gPlugIn(kResources);

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gEvents.clear();
        // The test's name keeps tests of one run apart, and the seed helps to keep shuffled runs
        // apart.
        folder = std::filesystem::temp_directory_path() /
                 ("vs-host-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same folder name can come back in a later run, and a workspace left by a run that
        // broke off would change the defaults the tests expect.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Installed before any host starts, so that time moves only as the tests let it; the
        // earlier clock is kept for TearDown.
        previousClock = SetHostClock(&clock);
        options.workspaceFile = folder / "Workspace";
        options.linkedPlugIns = {&gPlugIn};
    }
    void TearDown() override
    {
        // Some tests shut the host down themselves or never start it.
        if (host.IsRunning()) host.Shutdown();
        // Counted after the shutdown, when the host's own bosses are gone too: a count above zero
        // means that some reference was not released.
        EXPECT_EQ(host.GetObjectModel().LiveBossCount(), 0);
        // The virtual clock is a member of the fixture and dies with it, so the global clock must
        // stop pointing at it here.
        SetHostClock(previousClock);
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    VirtualClock clock{1'700'000'000'000};
    HostClock* previousClock = nullptr;
    HostOptions options;
    Host host;
};

TEST_F(HostTest, StartupServicesRunInLoadOrderAndShutdownInReverse)
{
    ASSERT_TRUE(host.Start(options)) << (host.Errors().empty() ? "" : host.Errors().front());
    EXPECT_EQ(GetExecutionContextSession(), host.GetSession());
    EXPECT_EQ(gEvents, (std::vector<std::string>{"start 1", "start 2"}));
    // The four are the two services, the task and the settings; the settings count once although
    // two bosses use them.
    EXPECT_EQ(host.GetObjectModel().ImplementationsOf(kTestPlugInID).size(), 4u);
    host.Shutdown();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"start 1", "start 2", "stop 2", "stop 1"}));
    EXPECT_EQ(GetExecutionContextSession(), nullptr);
    // Nothing of the plug-in stays registered.
    EXPECT_TRUE(host.GetObjectModel().ImplementationsOf(kTestPlugInID).empty());
}

TEST_F(HostTest, EveryNodeOfThePlugInsListReachesTheObjectModelOnce)
{
    ASSERT_TRUE(host.Start(options));
    std::vector<ImplementationID> listed;
    for (const ImplementationRegistration* node = GetImplementationList(); node; node = node->next)
        listed.push_back(node->implementationID);
    // The list's order is that of registration, while the object model's answer is compared in
    // ascending order. A node registered twice or left out would make the two differ.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, host.GetObjectModel().ImplementationsOf(kTestPlugInID));
    // Only the persistent implementation carries a read/write operation.
    for (const auto id : listed) {
        SCOPED_TRACE(id.Get());
        EXPECT_EQ(host.GetObjectModel().FindRegistration(id)->readWrite != nullptr, id == kSettingsImpl);
    }
    // Registering the same plug-in object again is refused by ID, and leaves the first registration alone.
    EXPECT_FALSE(host.GetPlugInManager().AddPlugIn(&gPlugIn));
    // The refused second registration must not have taken the implementations away from the
    // plug-in.
    EXPECT_EQ(host.GetObjectModel().OwnerOf(kTaskImpl), kTestPlugInID);
}

TEST_F(HostTest, UtilitiesAreMadeFromTheUtilsBossWhileAHostRuns)
{
    EXPECT_FALSE(Utils<ITestSettings>(IID_ITESTSETTINGS));  // no host yet
    ASSERT_TRUE(host.Start(options));
    {
        // The inner scope releases the utility while the host still runs.
        Utils<ITestSettings> utilities(IID_ITESTSETTINGS);
        ASSERT_TRUE(utilities);
        EXPECT_EQ(utilities->Get(), 7);
    }
    // No class was declared with this ID, so creation answers null instead of failing harder.
    EXPECT_EQ(CreateObject(ClassID(0x7A00FF), IID_ITESTSETTINGS), nullptr);
}

TEST_F(HostTest, ResourceFragmentsAreMergedWithTheBaseTables)
{
    // Read before any host starts: the merge does not depend on a running host.
    const PlugInResources& merged = gPlugIn.GetResources();
    EXPECT_EQ(merged.pluginID, kTestPlugInID);
    EXPECT_STREQ(merged.name, "HostTestPlugIn");
    EXPECT_EQ(merged.classes.size(), std::size(kClasses));
    EXPECT_EQ(merged.addIns.size(), std::size(kAddIns));
    ASSERT_EQ(merged.strings.size(), 1u);
    ASSERT_TRUE(host.Start(options));
    // The fragment's string table reached the host with the plug-in.
    PMString greeting("0x7A0000kGreetingKey");
    // Translation comes first, because the key itself has no placeholder: the key becomes "Hello
    // ^0", and then ^0 becomes "there".
    greeting.Translate();
    greeting.SetReplaceStrings(PMString("there"));
    EXPECT_EQ(greeting.GetUTF8String(), "Hello there");
}

TEST_F(HostTest, WhatTheAreasCachedForAHostGoesWhenItStops)
{
    // The cache is looked up by type, so a type local to this test cannot meet an entry of other
    // code.
    struct Cached {
        std::string text;
    };
    ASSERT_TRUE(host.Start(options));
    EXPECT_EQ(CurrentHostContext().model, &host.GetObjectModel());
    CurrentHostContext().caches.Get<Cached>().text = "made by the first host";
    host.Shutdown();
    EXPECT_EQ(CurrentHostContext().model, nullptr);
    // Asking again after the shutdown makes a fresh, empty entry, which shows that the old one was
    // dropped.
    EXPECT_TRUE(CurrentHostContext().caches.Get<Cached>().text.empty());

    // A cache filled while no host runs is kept for the host that starts next.
    CurrentHostContext().caches.Get<Cached>().text = "made before the start";
    // The same Host object can be started again after a shutdown.
    ASSERT_TRUE(host.Start(options));
    EXPECT_EQ(CurrentHostContext().caches.Get<Cached>().text, "made before the start");
}

TEST_F(HostTest, OnlyOneHostRunsAtATime)
{
    ASSERT_TRUE(host.Start(options));
    Host second;
    // The refusal must leave the first host's session in place, as the last check shows.
    EXPECT_FALSE(second.Start(HostOptions{}));
    ASSERT_FALSE(second.Errors().empty());
    EXPECT_EQ(GetExecutionContextSession(), host.GetSession());
}

TEST_F(HostTest, IdleTasksRunAtTheDelayTheyAnswerUntilTheyStop)
{
    ASSERT_TRUE(host.Start(options));
    // Drops the two start events, so that only the task's runs are compared.
    gEvents.clear();
    const int64_t start = clock.MonotonicMilliseconds();
    InterfacePtr<IIdleTask> task(static_cast<IIdleTask*>(host.GetObjectModel().CreateObject(kTaskBoss, IID_IIDLETASK)));
    ASSERT_TRUE(task);
    task->InstallTask(100);
    task.reset();  // the manager keeps the task alive while it is installed

    // Moves the clock to start + 99, one millisecond before the task is due.
    EXPECT_EQ(host.RunIdleTasks(99), 0);
    // The window reaches start + 5099. The task runs at start + 100, 600 and 1100 and then stops,
    // hence three runs and not ten.
    EXPECT_EQ(host.RunIdleTasks(5000), 3);
    // Each run sees the time at which it was due, so the clock has to advance from one due time to
    // the next rather than jump to the end of the window.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"run at " + std::to_string(start + 100),
                                                 "run at " + std::to_string(start + 600),
                                                 "run at " + std::to_string(start + 1100)}));
    // After its last run the task is uninstalled and its boss is gone (only the host's own bosses live).
    InterfacePtr<IApplication> application(host.GetSession()->QueryApplication());
    InterfacePtr<IIdleTaskMgr> manager(application, IID_IIDLETASKMGR);
    EXPECT_EQ(manager->GetTaskCount(), 0);
}

TEST_F(HostTest, RunUntilStopsWhenDoneHolds)
{
    ASSERT_TRUE(host.Start(options));
    InterfacePtr<IIdleTask> task(static_cast<IIdleTask*>(host.GetObjectModel().CreateObject(kTaskBoss, IID_IIDLETASK)));
    task->InstallTask(0);
    // Needed for the condition below: the two start events would already make the size 2, and it
    // would hold before the task had run.
    gEvents.clear();
    EXPECT_TRUE(host.RunIdleTasksUntil([] { return gEvents.size() == 2; }, 10'000));
    EXPECT_EQ(gEvents.size(), 2u);
    // The third run is still 500 ms away, so the 100 ms pass without a run and the call answers
    // false. The task stays installed, and the shutdown in TearDown has to release it.
    EXPECT_FALSE(host.RunIdleTasksUntil([] { return false; }, 100));
}

TEST_F(HostTest, WorkspaceIsKeptAcrossRuns)
{
    ASSERT_TRUE(host.Start(options));
    {
        InterfacePtr<IWorkspace> workspace(host.GetSession()->QueryWorkspace());
        InterfacePtr<ITestSettings> settings(workspace, IID_ITESTSETTINGS);
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->Get(), 7);
        settings->Set(-123456);
    }
    // The changed value has to be in the file by the time this returns.
    host.Shutdown();
    ASSERT_TRUE(std::filesystem::exists(options.workspaceFile));

    // A separate Host object, so the value can come only from the file.
    Host next;
    ASSERT_TRUE(next.Start(options));
    {
        InterfacePtr<IWorkspace> workspace(next.GetSession()->QueryWorkspace());
        InterfacePtr<ITestSettings> settings(workspace, IID_ITESTSETTINGS);
        EXPECT_EQ(settings->Get(), -123456);
    }
    // TearDown looks after the fixture's host only, so this one is shut down here.
    next.Shutdown();
}

TEST_F(HostTest, DamagedWorkspaceGivesDefaultsAndSaysSo)
{
    struct Case {
        const char* why;
        std::string bytes;
    };
    // The explicit lengths keep the zero bytes, at which a plain C string would end.
    const Case cases[] = {
        {"record count far past the data", std::string("\x7f\xff\xff\xff", 4)},
        {"record length past the end", std::string("\0\0\0\1\0\x7a\0\x14\0\0\x10\0", 12)},
        {"negative record length", std::string("\0\0\0\1\0\x7a\0\x14\xff\xff\xff\xff", 12)},
        {"record length of 2 GiB in a short file", std::string("\0\0\0\1\0\x7a\0\x14\x7f\xff\xff\xff\0\0\0\1", 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Written anew for each case, since the host of the case before used the same file.
        WriteWholeFile(options.workspaceFile, c.bytes);
        Host damaged;
        ASSERT_TRUE(damaged.Start(options));
        // Start succeeds in spite of the damage, so the error list is the only sign of it.
        EXPECT_FALSE(damaged.Errors().empty());
        InterfacePtr<IWorkspace> workspace(damaged.GetSession()->QueryWorkspace());
        InterfacePtr<ITestSettings> settings(workspace, IID_ITESTSETTINGS);
        EXPECT_EQ(settings->Get(), 7);
        // Both pointers go before the shutdown; their scope would otherwise end only after it.
        settings.reset();
        workspace.reset();
        damaged.Shutdown();
    }
}

TEST_F(HostTest, FilesThatAreNotPlugInsAreSkippedWithAMessage)
{
    const auto plugins = folder / "plugins";
    std::filesystem::create_directories(plugins);
    WriteWholeFile(plugins / "broken.so", "not a library");
    WriteWholeFile(plugins / "readme.txt", "ignored");
    options.pluginFolder = plugins;
    ASSERT_TRUE(host.Start(options));
    // Exactly one message: the text file is passed over silently. The assertion also guards the
    // call of front() that follows.
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_NE(host.Errors().front().find("broken.so"), std::string::npos);
    EXPECT_EQ(host.GetPlugInManager().PlugIns().size(), 1u);  // the linked test plug-in
}

TEST_F(HostTest, AFolderLibraryWhoseCodeTheProgramLinksIsNotLoaded)
{
    // A program that links a plug-in's code names its library: the folder's copy is never opened (here it would
    // fail to load and say so), the other libraries of the folder are.
    const auto plugins = folder / "plugins";
    std::filesystem::create_directories(plugins);
    WriteWholeFile(plugins / "Linked.so", "not a library");
    WriteWholeFile(plugins / "other.so", "not a library either");
    options.pluginFolder = plugins;
    // Matched by file name; were the entry not honoured, there would be two messages instead of
    // one.
    options.linkedInsteadOfLibraries = {"Linked.so"};
    ASSERT_TRUE(host.Start(options));
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_NE(host.Errors().front().find("other.so"), std::string::npos);
    EXPECT_EQ(host.Errors().front().find("Linked.so"), std::string::npos);
    EXPECT_EQ(host.GetPlugInManager().PlugIns().size(), 1u);  // the linked test plug-in
}

}  // namespace

}  // namespace HostTestFile
