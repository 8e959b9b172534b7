/*
 * Brings the object model, session, plug-ins and workspace up in a fixed order, runs idle tasks
 * and waiting dialogs in a loop, and takes everything down again. Host::Start registers the boss
 * classes, makes the session, loads plug-ins, reads the workspace and fills the service registry,
 * from which it then runs the start-up services. Idle tasks find their manager through the session
 * and its application, and RunIdleTasksUntil drives that manager between sleeps on the host clock.
 * The current host and the host context are shared by the whole process, so Start sets them early
 * and Shutdown clears them only near its end.
 */
#include "host/root/Host.h"

#include <algorithm>
#include <limits>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "host/base/FileUtils.h"
#include "host/base/HostClock.h"
#include "host/base/IDFile.h"
#include "host/base/IPMStream.h"
#include "host/base/StreamUtil.h"
#include "host/base/StringTables.h"
#include "host/doc/DocRegistration.h"
#include "host/text/TextRegistration.h"
#include "host/output/DocumentExport.h"
#include "host/output/EPSExportPreferences.h"
#include "host/output/IUsedFontList.h"
#include "host/output/place/PlaceRegistration.h"
#include "host/output/place/PlaceUtils.h"
#include "host/root/DocumentActions.h"
#include "host/root/LayoutWindows.h"
#include "host/script/ScriptRegistration.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostContext.h"
#include "host/om/HostImplementation.h"
#include "host/om/HostIDs.h"
#include "host/om/IIdleTask.h"
#include "host/om/IObjectModel.h"
#include "host/om/IServices.h"
#include "host/om/IWorkspaceNamedSetting.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/UIRegistration.h"

namespace {

// Not owned. Start sets it, and Shutdown or a failed session creation clears it; while it is set,
// another Start is refused.
Host* gCurrentHost = nullptr;

// Owns one reference each to the application and the workspace. Both are null before Make and
// after Drop, and the query methods then answer null.
class SessionImpl : public CPMUnknown<ISession> {
public:
    explicit SessionImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
    ~SessionImpl() override
    {
        if (fWorkspace) fWorkspace->Release();
        if (fApplication) fApplication->Release();
    }
    // Adds a reference that the caller must give back; the callers here hand the result to an
    // InterfacePtr for that.
    IApplication* QueryApplication() const override
    {
        if (fApplication) fApplication->AddRef();
        return fApplication;
    }
    IWorkspace* QueryWorkspace() const override
    {
        if (fWorkspace) fWorkspace->AddRef();
        return fWorkspace;
    }
    // Host::Start calls this right after the session object exists and before it loads plug-ins.
    // The members keep the references that CreateObject hands over, without a further AddRef.
    void Make(const ObjectModel& model)
    {
        fApplication = static_cast<IApplication*>(model.CreateObject(kApplicationBoss, IID_IAPPLICATION));
        fWorkspace = static_cast<IWorkspace*>(model.CreateObject(kWorkspaceBoss, IID_IWORKSPACE));
    }
    // The application and workspace go before the session, so that their implementations can still reach it.
    void Drop()
    {
        // The member is nulled before Release runs, so a query made during the workspace's
        // destruction answers null instead of a dying object, and the destructor finds nothing to
        // release twice.
        if (fWorkspace) std::exchange(fWorkspace, nullptr)->Release();
        if (fApplication) std::exchange(fApplication, nullptr)->Release();
    }

private:
    IApplication* fApplication = nullptr;
    IWorkspace* fWorkspace = nullptr;
};

class ApplicationImpl : public CPMUnknown<IApplication> {
public:
    explicit ApplicationImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
    std::string GetApplicationName() const override { return "Veldspinner"; }
    std::string GetVersionString() const override { return "0.1"; }
    // Reads the locale that Host::Start gave to the string tables, so there is no second copy to
    // keep in step.
    std::string GetUILocale() const override { return StringTables::Get().GetLocale(); }
};

class WorkspaceImpl : public CPMUnknown<IWorkspace> {
public:
    explicit WorkspaceImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
    void SetModified() override { fModified = true; }
    bool IsModified() const override { return fModified; }

private:
    // Goes from false to true only. Host::Shutdown writes the workspace without asking for it.
    bool fModified = false;
};

// The workspace's named setting, kept with the workspace: the name as UTF-8 with its byte length, then the number.
class WorkspaceNamedSettingImpl : public CPMUnknown<IWorkspaceNamedSetting> {
public:
    explicit WorkspaceNamedSettingImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
    PMString GetName() const override { return fName; }
    int32_t GetNumber() const override { return fNumber; }
    // Changes both values together, then marks the workspace that sits on the same boss as
    // modified.
    void Set(const PMString& name, int32_t number) override
    {
        fName = name;
        fNumber = number;
        InterfacePtr<IWorkspace> workspace(this, IID_IWORKSPACE);
        if (workspace) workspace->SetModified();
    }
    // One routine serves both directions, so the order of the transfers is the record's format.
    // The name "Draft" with number 7 is written as the length 5, five bytes and then 7; on
    // reading, the length replaces the local value and sizes the buffer before the bytes are
    // fetched.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        std::string utf8 = fName.GetUTF8String();
        int32_t length = static_cast<int32_t>(utf8.size());
        stream->XferInt32(length);
        if (stream->IsReading()) {
            // A length past what the record holds leaves the defaults.
            if (length < 0 || length > 4096) return;
            utf8.assign(static_cast<size_t>(length), '\0');
        }
        // A name cut short ends the transfer here, with both members still holding their earlier
        // values.
        if (stream->XferByte(reinterpret_cast<uint8_t*>(utf8.data()), utf8.size()) != utf8.size()) return;
        int32_t number = fNumber;
        stream->XferInt32(number);
        // The members are assigned only after the name and the number have both arrived, so a
        // damaged record cannot leave a new name beside an old number. When writing, they are not
        // touched.
        if (stream->IsReading() && stream->GetStreamState() != IPMStream::StreamState::kFailure) {
            fName = PMString(utf8);
            fNumber = number;
        }
    }

private:
    PMString fName;
    int32_t fNumber = 0;
};

// A flat list of service and provider pairs in the order they were found. Each entry holds its own
// reference, so a provider that serves two services appears twice and is released twice.
class ServiceRegistryImpl : public CPMUnknown<IK2ServiceRegistry> {
public:
    explicit ServiceRegistryImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
    ~ServiceRegistryImpl() override { Clear(); }

    int GetServiceProviderCount(ServiceID serviceID) const override
    {
        return static_cast<int>(std::count_if(fEntries.begin(), fEntries.end(),
                                              [&](const Entry& entry) { return entry.serviceID == serviceID; }));
    }
    // Counts n down over the matching entries only. With entries for services A, B, A and n = 1,
    // the first A lowers n to 0, B is skipped and the second A is answered. An n past the last
    // match answers null; otherwise the caller receives a reference of its own.
    IK2ServiceProvider* QueryNthServiceProvider(ServiceID serviceID, int n) const override
    {
        for (const auto& entry : fEntries) {
            if (entry.serviceID != serviceID) continue;
            if (n-- == 0) {
                entry.provider->AddRef();
                return entry.provider;
            }
        }
        return nullptr;
    }
    void Add(ServiceID serviceID, IK2ServiceProvider* provider)
    {
        provider->AddRef();
        fEntries.push_back({serviceID, provider});
    }
    void Clear()
    {
        // Providers are released in the reverse of the order they were found.
        while (!fEntries.empty()) {
            fEntries.back().provider->Release();
            fEntries.pop_back();
        }
    }

private:
    struct Entry {
        ServiceID serviceID;
        IK2ServiceProvider* provider;
    };
    std::vector<Entry> fEntries;
};

// Keeps one entry and one reference for each installed task, with its due time on the host's
// monotonic clock. The list is not sorted: RunDueTasks sorts a copy, and NextDueTime scans all
// entries.
class IdleTaskMgrImpl : public CPMUnknown<IIdleTaskMgr> {
public:
    explicit IdleTaskMgrImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
    ~IdleTaskMgrImpl() override { Clear(); }

    // Adding a task that is already installed only moves its due time; it takes no second
    // reference, so one RemoveTask is enough however often the task was added.
    void AddTask(IIdleTask* task, uint32_t delayMilliseconds) override
    {
        if (!task) return;
        const int64_t now = GetHostClock().MonotonicMilliseconds();
        // At clock time 1000 a delay of 250 gives a due time of 1250. The sum is made in 64 bits,
        // so a large 32-bit delay does not wrap round.
        const int64_t due = now + delayMilliseconds;
        for (auto& entry : fTasks) {
            if (entry.task == task) {
                entry.due = due;
                entry.askedDelay = delayMilliseconds;
                entry.askedAt = now;
                return;
            }
        }
        task->AddRef();
        fTasks.push_back({task, due, fNextSequence++, delayMilliseconds, now});
    }
    void RemoveTask(IIdleTask* task) override
    {
        const auto found = std::find_if(fTasks.begin(), fTasks.end(), [&](const Entry& e) { return e.task == task; });
        if (found == fTasks.end()) return;
        // The entry leaves the list before the release, because the release may destroy the task
        // and run code that comes back to this manager.
        IIdleTask* removed = found->task;
        fTasks.erase(found);
        removed->Release();
    }
    int RunDueTasks() override
    {
        // Read once for the whole pass. A task that asks for a delay of 0 is therefore run again
        // in the next call and not in this one, which keeps the pass finite.
        const int64_t now = GetHostClock().MonotonicMilliseconds();
        // The tasks due now, earliest first; a task that a running task removes is not run.
        std::vector<Entry> due;
        for (const auto& entry : fTasks)
            if (entry.due <= now) due.push_back(entry);
        // Tasks due at the same time run in the order they were first installed: with due times
        // 50, 40 and 50 and sequences 0, 1 and 2, the order is 1, 0, 2.
        std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        });
        int ran = 0;
        for (const auto& entry : due) {
            auto installed = std::find_if(fTasks.begin(), fTasks.end(), [&](const Entry& e) { return e.task == entry.task; });
            // The copied entry may be stale, since a task run earlier in this pass can have
            // removed this one or put it off to a later time.
            if (installed == fTasks.end() || installed->due > now) continue;
            IIdleTask* task = entry.task;
            task->AddRef();  // the task may uninstall itself while it runs
            const uint32_t delay = task->RunTask(0);
            ++ran;
            // RunTask may have added or removed tasks, which invalidates the earlier iterator, so
            // the entry is looked up again.
            installed = std::find_if(fTasks.begin(), fTasks.end(), [&](const Entry& e) { return e.task == task; });
            // A due time later than now means that the task was installed again while it ran; that
            // newer time is kept and the returned delay is ignored.
            if (installed != fTasks.end() && installed->due <= now) {
                if (delay == IIdleTask::kEndOfTime) {
                    RemoveTask(task);
                } else {
                    // The next run is counted from the end of this one, not from when it was due,
                    // so a slow task does not pile up overdue runs.
                    installed->due = GetHostClock().MonotonicMilliseconds() + delay;
                    installed->askedDelay = delay;
                    installed->askedAt = GetHostClock().MonotonicMilliseconds();
                }
            }
            // Balances the AddRef before the run and may destroy the task if it was removed
            // meanwhile.
            task->Release();
        }
        return ran;
    }
    // With no tasks this is the largest int64_t, which RunIdleTasksUntil cuts down to the end of
    // its span.
    int64_t NextDueTime() const override
    {
        int64_t next = std::numeric_limits<int64_t>::max();
        for (const auto& entry : fTasks) next = std::min(next, entry.due);
        return next;
    }
    int GetTaskCount() const override { return static_cast<int>(fTasks.size()); }
    // Answers the latest time at which a still installed task asked for a delay no longer than the
    // limit. With a limit of 100, a delay of 50 asked at 1000 counts and one of 500 asked at 2000
    // does not, so the answer is 1000. When no task qualifies, the answer is the smallest int64_t.
    int64_t LastBusyTime(uint32_t withinMilliseconds) const override
    {
        int64_t last = std::numeric_limits<int64_t>::min();
        for (const auto& entry : fTasks)
            if (entry.askedDelay <= withinMilliseconds)
                last = std::max(last, entry.askedAt);
        return last;
    }
    void Clear()
    {
        while (!fTasks.empty()) RemoveTask(fTasks.back().task);
    }

private:
    struct Entry {
        IIdleTask* task;
        int64_t due;
        // Given at the first installation and kept when the task is added again, so rescheduling
        // does not change its place among tasks due at the same time.
        uint64_t sequence;
        uint32_t askedDelay;  // the delay the task last asked for, and when
        int64_t askedAt;
    };
    std::vector<Entry> fTasks;
    uint64_t fNextSequence = 0;
};

// Lets code that reaches the object model through the session register implementations with the
// running host's model. Without a current host it answers false.
class ObjectModelImpl : public CPMUnknown<IObjectModel> {
public:
    explicit ObjectModelImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
    bool RegisterImplementation(PluginID pluginID, ImplementationID implementationID, CreateImplementationProc create,
                                DestroyImplementationProc destroy, SizeOfImplementationProc sizeOf,
                                ReadWriteImplementationProc readWrite, void* reserved1, void* reserved2) override
    {
        Host* host = Host::Current();
        if (!host) return false;
        ImplementationRegistration registration{implementationID, create, destroy, sizeOf, readWrite,
                                                reserved1, reserved2, nullptr};
        return host->GetObjectModel().RegisterImplementation(pluginID, registration);
    }
};

// Hands the base the ID under which Host::Start later looks up the services to start.
class StartupShutdownProvider : public CServiceProvider {
public:
    explicit StartupShutdownProvider(IPMUnknown* boss) : CServiceProvider(boss, kStartupShutdownService) {}
};

class ErrorStringServiceProvider : public CServiceProvider {
public:
    explicit ErrorStringServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kErrorStringService) {}
};

// The registry and the object model sit on the session's boss, so a holder of the session reaches
// both through QueryInterface.
constexpr InterfaceEntry kSessionInterfaces[] = {
    {IID_ISESSION, kSessionImpl},
    {IID_IK2SERVICEREGISTRY, kServiceRegistryImpl},
    {IID_IOBJECTMODEL, kObjectModelImpl},
};
constexpr InterfaceEntry kApplicationInterfaces[] = {
    {IID_IAPPLICATION, kApplicationImpl},
    {IID_IIDLETASKMGR, kIdleTaskMgrImpl},
};
constexpr InterfaceEntry kWorkspaceInterfaces[] = {
    {IID_IWORKSPACE, kWorkspaceImpl},
    {IID_IWORKSPACENAMEDSETTING, kWorkspaceNamedSettingImpl},
};

}  // namespace

// Goes from the session to the application and on to its idle task manager. Without a session or a
// manager the task is silently not installed.
void CIdleTask::InstallTask(uint32_t delayMilliseconds)
{
    ISession* session = GetExecutionContextSession();
    if (!session) return;
    InterfacePtr<IApplication> application(session->QueryApplication());
    InterfacePtr<IIdleTaskMgr> manager(application, IID_IIDLETASKMGR);
    if (manager) manager->AddTask(this, delayMilliseconds);
}

// Does nothing when the session is already gone, so a task may call it late in the shutdown.
// RemoveTask ignores a task that is not installed.
void CIdleTask::UninstallTask()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return;
    InterfacePtr<IApplication> application(session->QueryApplication());
    InterfacePtr<IIdleTaskMgr> manager(application, IID_IIDLETASKMGR);
    if (manager) manager->RemoveTask(this);
}

Host::Host() = default;

Host::~Host()
{
    // Nothing may leave a destructor: what the shutdown throws (memory running out while a program unwinds) ends
    // only the shutdown.
    try {
        if (fRunning) Shutdown();
    } catch (...) {
    }
}

Host* Host::Current() { return gCurrentHost; }

// Must run before Start creates the session, because the session, application and workspace bosses
// are made from the classes added here.
void Host::RegisterHostClasses()
{
    RegisterHostImplementation<SessionImpl>(fModel, kSessionImpl);
    RegisterHostImplementation<ApplicationImpl>(fModel, kApplicationImpl);
    RegisterHostImplementation<WorkspaceImpl>(fModel, kWorkspaceImpl);
    RegisterHostImplementation<ServiceRegistryImpl>(fModel, kServiceRegistryImpl);
    RegisterHostImplementation<IdleTaskMgrImpl>(fModel, kIdleTaskMgrImpl);
    RegisterHostImplementation<ObjectModelImpl>(fModel, kObjectModelImpl);
    RegisterHostImplementation<StartupShutdownProvider>(fModel, kStartupShutdownProviderImpl);
    RegisterHostImplementation<ErrorStringServiceProvider>(fModel, kErrorStringServiceProviderImpl);
    RegisterHostImplementation<WorkspaceNamedSettingImpl, true>(fModel, kWorkspaceNamedSettingImpl);
    fModel.AddClass(kHostPluginID, kSessionBoss, ClassID(), kSessionInterfaces);
    fModel.AddClass(kHostPluginID, kApplicationBoss, ClassID(), kApplicationInterfaces);
    fModel.AddClass(kHostPluginID, kWorkspaceBoss, ClassID(), kWorkspaceInterfaces);
    fModel.AddClass(kHostPluginID, kUtilsBoss, ClassID(), {});
    RegisterUIClasses(fModel);
    RegisterDocClasses(fModel);
    RegisterTextClasses(fModel);
    RegisterPlaceClasses(fModel);
    RegisterUsedFontList(fModel);
    RegisterScriptClasses(fModel);
    RegisterDocumentActions(fModel);
    RegisterLayoutWindowImplementations(fModel);
}

bool Host::Start(const HostOptions& options)
{
    fErrors.clear();
    if (gCurrentHost) {
        fErrors.push_back("another host is running in this process");
        return false;
    }
    // Set before any plug-in is loaded: ObjectModelImpl and the free CreateObject find the model
    // through the current host, and would answer false or null without it.
    gCurrentHost = this;
    CurrentHostContext().SetRunning(&fModel, &fPlugIns);
    ResetSessionPDFExportPreferences();
    ResetSessionEPSExportPreferences();
    StringTables::Get().SetLocale(options.uiLocale);
    RegisterHostClasses();
    fSession = static_cast<ISession*>(fModel.CreateObject(kSessionBoss, IID_ISESSION));
    if (!fSession) {
        fErrors.push_back("the session could not be made");
        // Takes back the process-wide state, so that this failed start does not block another
        // host.
        gCurrentHost = nullptr;
        CurrentHostContext().SetRunning(nullptr, nullptr);
        return false;
    }
    // The cast relies on kSessionInterfaces, which binds IID_ISESSION to the implementation
    // registered as SessionImpl.
    static_cast<SessionImpl*>(fSession)->Make(fModel);
    CurrentHostContext().session = fSession;

    if (!options.pluginFolder.empty()) fPlugIns.LoadFolder(options.pluginFolder, options.linkedInsteadOfLibraries);
    for (const auto& library : options.pluginLibraries) fPlugIns.LoadLibrary(library);
    for (IPlugIn* plugIn : options.linkedPlugIns) fPlugIns.AddPlugIn(plugIn);
    // Plug-in errors are reported through Errors() but do not stop the start.
    fErrors.insert(fErrors.end(), fPlugIns.Errors().begin(), fPlugIns.Errors().end());

    fWorkspaceFile = options.workspaceFile.empty()
                         ? std::filesystem::path(FileUtils::GetUserRoamingFolder().GetPath()) / "Veldspinner" / "Workspace"
                         : options.workspaceFile;
    ReadWorkspace();
    // Each host starts with the default PDF place preferences and empty place guns.
    PlaceUtils::ResetPlaceState();
    // Set before the services are started, so that if one of them throws, the destructor still
    // runs Shutdown for what has been built.
    fRunning = true;
    BuildServiceTable();

    InterfacePtr<IK2ServiceRegistry> registry(fSession, IID_IK2SERVICEREGISTRY);
    // Providers are started in registry order, and a provider without the start-up interface is
    // passed over.
    const int count = registry->GetServiceProviderCount(kStartupShutdownService);
    for (int i = 0; i < count; ++i) {
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kStartupShutdownService, i));
        InterfacePtr<IStartupShutdownService> service(provider, IID_ISTARTUPSHUTDOWN);
        if (!service) continue;
        service->Startup();
        // The reference taken here keeps the boss alive until Shutdown releases it. It is recorded
        // after Startup returns, so a service whose Startup throws is not asked to shut down.
        IPMUnknown* boss = service->QueryInterface(IID_IUNKNOWN);
        fStartedServices.push_back(boss);
    }
    return true;
}

// Makes one object of each class in the model that offers a service provider and enters it under
// every service ID it names. The local pointer lets go at the end of each round, which leaves the
// registry's references to keep the provider alive.
void Host::BuildServiceTable()
{
    auto* registry = static_cast<ServiceRegistryImpl*>(
        static_cast<IK2ServiceRegistry*>(fSession->QueryInterface(IID_IK2SERVICEREGISTRY)));
    for (const ClassID classID : fModel.ClassesServing(IID_IK2SERVICEPROVIDER)) {
        // These three bosses already have their one object, made at the start; creating them here
        // would make a second session, application or workspace.
        if (classID == kSessionBoss || classID == kApplicationBoss || classID == kWorkspaceBoss) continue;
        InterfacePtr<IK2ServiceProvider> provider(
            static_cast<IK2ServiceProvider*>(fModel.CreateObject(classID, IID_IK2SERVICEPROVIDER)));
        if (!provider) continue;
        std::vector<ServiceID> serviceIDs;
        provider->GetServiceIDs(serviceIDs);
        for (const ServiceID serviceID : serviceIDs) registry->Add(serviceID, provider);
    }
    // Balances the QueryInterface above, whose result is held in a plain pointer.
    registry->Release();
}

void Host::Shutdown()
{
    if (!fRunning) return;
    // Shutdown services in the reverse of the start-up order.
    while (!fStartedServices.empty()) {
        IPMUnknown* boss = fStartedServices.back();
        // Taken off the list before it is called, so the loop moves on whatever the service does.
        fStartedServices.pop_back();
        InterfacePtr<IStartupShutdownService> service(boss, IID_ISTARTUPSHUTDOWN);
        // A service that fails (memory running out) does not keep the others from shutting down.
        try {
            if (service) service->Shutdown();
        } catch (const std::exception& failure) {
            NoteError(std::string("a plug-in's shutdown failed: ") + failure.what());
        }
        boss->Release();
    }
    bool written = false;
    try {
        written = WriteWorkspace();
    } catch (const std::bad_alloc&) {
        // The stream is dropped unfinished: the old workspace file stays as it was.
    }
    if (!written) NoteError("the session workspace could not be written to " + fWorkspaceFile.string());
    {
        // The inner scope matters: these pointers hold references to the application, its task
        // manager and the registry, and must let go before the session drops its own below.
        InterfacePtr<IApplication> application(fSession->QueryApplication());
        InterfacePtr<IIdleTaskMgr> manager(application, IID_IIDLETASKMGR);
        // Tasks and providers can be plug-in objects, so they are released while the session and
        // the plug-ins' code are still there.
        if (manager) static_cast<IdleTaskMgrImpl*>(manager.get())->Clear();
        InterfacePtr<IK2ServiceRegistry> registry(fSession, IID_IK2SERVICEREGISTRY);
        if (registry) static_cast<ServiceRegistryImpl*>(registry.get())->Clear();
    }
    static_cast<SessionImpl*>(fSession)->Drop();
    CurrentHostContext().session = nullptr;
    // The session goes before the plug-ins are unloaded, since releasing an object after its
    // library has gone would call code that is no longer mapped.
    std::exchange(fSession, nullptr)->Release();
    fPlugIns.UnloadAll();
    // Takes out the host's own classes, which a later Start on this object registers again.
    fModel.RemovePlugIn(kHostPluginID);
    fRunning = false;
    gCurrentHost = nullptr;
    CurrentHostContext().SetRunning(nullptr, nullptr);
    // What the areas kept for this host (decoded pictures, resolved fonts, font numbers) goes with it.
    CurrentHostContext().caches.ResetAll();
}

void Host::NoteError(const std::string& error) noexcept
{
    try {
        fErrors.push_back(error);
    } catch (const std::bad_alloc&) {
    }
}

void Host::ReadWorkspace()
{
    std::error_code error;
    // A missing file is the normal first run and is not an error. The error_code form keeps a
    // failed file system query from throwing.
    if (!std::filesystem::exists(fWorkspaceFile, error)) return;
    auto stream = StreamUtil::CreateFileStreamRead(IDFile(fWorkspaceFile.string()));
    if (!stream) {
        fErrors.push_back("the session workspace could not be read from " + fWorkspaceFile.string());
        return;
    }
    InterfacePtr<IWorkspace> workspace(fSession->QueryWorkspace());
    // A failed read is noted and the start goes on.
    if (!fModel.ReadWriteBoss(workspace, *stream))
        fErrors.push_back("the session workspace in " + fWorkspaceFile.string() + " is damaged; defaults are used");
}

bool Host::WriteWorkspace()
{
    InterfacePtr<IWorkspace> workspace(fSession->QueryWorkspace());
    // With no workspace there is nothing to write, which counts as success and raises no error in
    // Shutdown.
    if (!workspace) return true;
    std::error_code error;
    // The result is not looked at here, because a folder that could not be made shows up when the
    // stream cannot be opened.
    std::filesystem::create_directories(fWorkspaceFile.parent_path(), error);
    auto stream = StreamUtil::CreateFileStreamWrite(IDFile(fWorkspaceFile.string()));
    if (!stream) return false;
    if (!fModel.ReadWriteBoss(workspace, *stream)) {
        // A failed write stream leaves the old workspace file as it was.
        stream->SetStreamState(IPMStream::StreamState::kFailure);
        stream->Close();
        return false;
    }
    // The outcome of Close decides the answer, so an error that appears only on closing is still
    // reported.
    return stream->Close();
}

int Host::RunIdleTasks(uint32_t milliseconds)
{
    int runs = 0;
    // The condition never holds, so the loop uses up the whole span.
    RunIdleTasksUntil([] { return false; }, milliseconds, &runs);
    return runs;
}

// Makes at least one pass, even for a span of 0. The number of runs is added to *runs, so the
// caller sets the starting value. Without a session it answers done() at once, with no waiting.
bool Host::RunIdleTasksUntil(const std::function<bool()>& done, uint32_t milliseconds, int* runs)
{
    if (!fSession) return done();
    InterfacePtr<IApplication> application(fSession->QueryApplication());
    InterfacePtr<IIdleTaskMgr> manager(application, IID_IIDLETASKMGR);
    HostClock& clock = GetHostClock();
    const int64_t end = clock.MonotonicMilliseconds() + milliseconds;
    while (true) {
        RunWaitingModalDialogs();
        const int ran = manager->RunDueTasks();
        if (runs) *runs += ran;
        // Checked before the time, so a condition met by the last pass is answered as true even
        // when the span is over.
        if (done()) return true;
        const int64_t now = clock.MonotonicMilliseconds();
        if (now >= end) return false;
        // From clock time 1000 with a span of 100, a task due at 1040 gives a sleep of 40; with no
        // task due before the end, the sleep is 100.
        const int64_t next = std::min(manager->NextDueTime(), end);
        clock.Sleep(next > now ? next - now : 0);
    }
}

void Host::RunWaitingModalDialogs()
{
    // A modal dialog that was opened without its opener waiting for it (an action that opens a dialog and
    // returns) is run by the application's loop, as a desktop application's event loop would run it.
    InterfacePtr<IDialogMgr> dialogs(QueryDialogMgr());
    if (!dialogs) return;
    // Each round runs one dialog and then searches the list afresh, since a dialog may open or
    // close others while it runs. The limit of 64 rounds keeps dialogs that keep opening new ones
    // from holding up the idle tasks for good.
    for (int guard = 0; guard < 64; ++guard) {
        InterfacePtr<IDialog> waiting;
        for (int32_t n = 0; n < dialogs->GetOpenDialogCount(); ++n) {
            IDialog* dialog = dialogs->GetNthOpenDialog(n);
            if (dialog && dialog->IsModal()) {
                // GetNthOpenDialog's result is used without being released, so a reference is
                // added for the InterfacePtr, which also keeps the dialog alive while it is waited
                // for.
                dialog->AddRef();
                waiting.reset(dialog);
                break;
            }
        }
        if (!waiting) return;
        waiting->WaitForDialog();
    }
}

// Creates from the current host's model, and answers null when no host is running.
IPMUnknown* CreateObject(ClassID classID, InterfaceID interfaceID)
{
    Host* host = Host::Current();
    return host ? host->GetObjectModel().CreateObject(classID, interfaceID) : nullptr;
}
