#include "driver/DriverShell.h"

#include "driver/DriverBuild.h"

#include <cstring>
#include <string>

#include "common/bus/OutputDriverWire.h"
#include "common/foundation/WorkingFolders.h"
#include "driver/DriverAlerts.h"
#include "driver/DriverHelpers.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverPrinters.h"
#include "driver/DriverState.h"
#include "driver/OutputNames.h"
#include "driver/OutputRunMachine.h"
#include "driver/QuorrelPlugIn.h"
#include "driver/VSPDPrefsData.h"
#include "host/base/FileUtils.h"
#include "host/base/StringTables.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "platform/os/Spooler.h"

namespace {

// The receivers the driver sends to.
constexpr ModuleRoute kDriverRoutes[] = {
    BusRoute(kMergeModuleCode),         // the main merge plug-in
    BusRoute(kCopyFitModuleCode),        // copy fitting
    BusRoute(kRulesModuleCode),          // the rules companion
    BusRoute(kScriptingModuleCode),     // the scripting plug-in
    BusRoute(kOptimizerModuleCode),     // the output optimizer
    BusRoute(kStatusServiceModuleCode), // the status service, outside the suite
};

DriverShellValues& Shell() { return GetDriverState().shell; }

// ---- Registration.

constexpr uint32_t kRegistrationNameRoom = sizeof(OutputDriverRegistration::displayName) - 1;

constexpr const char* kMergeProductNameKey = VSPD_KEY_PREFIX "kVSPDMergeProductNameKey";
std::string MergeProductName() { return TranslateKey(kMergeProductNameKey).GetPlatformString(); }

void ShowRegistrationAlert(const std::string& text)
{
    uint8_t message[256];
    const size_t length = std::min<size_t>(text.size(), 255);
    message[0] = static_cast<uint8_t>(length);
    std::memcpy(message + 1, text.data(), length);
    (void)ShowAlertAndLog(message, kAlertOK);
}

int16_t NotRunning(const std::string& name)
{
    ShowRegistrationAlert("Error adding the " + name + " driver. " + MergeProductName() + " may not be running.");
    return kDriverRequestNotAnswered;
}

int16_t VersionRefused(const std::string& name)
{
    ShowRegistrationAlert("This version of the " + name + " driver works only with " + MergeProductName() + " " +
                          "5.12 and above.");
    return kDriverVersionRefused;
}

// ---- Numbered texts.

std::string MakeTableKey(const char* stem, int n)
{
    // Entry 8 of both tables carries a key ending in "Keyy"; the string tables keep it so.
    return std::string(stem) + std::to_string(n) + (n == 8 ? "Keyy" : "Key");
}

template <int Count>
struct KeyTable {
    std::string keys[Count + 1];
    explicit KeyTable(const char* stem)
    {
        for (int n = 1; n <= Count; ++n) keys[n] = MakeTableKey(stem, n);
    }
};

const KeyTable<kDriverMessageCount>& MessageKeys()
{
    static const KeyTable<kDriverMessageCount> table(VSPD_KEY_PREFIX "kVSPDMsgStr");
    return table;
}
const KeyTable<kPaperSizeCount>& PaperSizeKeys()
{
    static const KeyTable<kPaperSizeCount> table(VSPD_KEY_PREFIX "kVSPDSizeStr");
    return table;
}

uint8_t* FillTranslated(uint8_t* buffer, const char* key)
{
    if (!buffer) return buffer;
    buffer[0] = 0;
    if (!key || !*key) return buffer;
    const std::string text = TranslateKey(key).GetPlatformString();
    const size_t length = std::min<size_t>(text.size(), 255);
    buffer[0] = static_cast<uint8_t>(length);
    std::memcpy(buffer + 1, text.data(), length);
    return buffer;
}

void RecordInterfaceLanguage()
{
    PMString language;
    Shell().englishInterface = GetUILanguageName(language) == 0 && language.GetUTF8String() == "English";
}

void CreateImpositionFolder()
{
    IDFile makerFolder;
    GetMakerFolder(makerFolder);
    (void)FileUtils::CreateFolder(makerFolder.Append("Imposition"), true);
}

}  // namespace

// ---- Router.

std::span<const ModuleRoute> GetDriverModuleRoutes() { return kDriverRoutes; }

int32_t RouteDriverRequest(int32_t code, int32_t /*reserved*/, ModuleRequestBlock* block)
{
    return RouteModuleRequest(kDriverRoutes, code, block);
}

void SetDriverRouterCode() { Shell().moduleCode = kDriverOwnModuleCode; }
ModuleCode GetDriverModuleCode() { return Shell().moduleCode; }

// ---- Start-up and shutdown.

void StartQuorrelPlugIn()
{
    DriverShellValues& shell = Shell();
    InterfacePtr<IVSPDSessionPrefs> prefs(GetExecutionContextSession(), IID_IVSPDSESSIONPREFS);
    if (!prefs) return;
    prefs->Initialise(0);
    ResetDriverGlobals();
    // Printers: CUPS, or the folder spool the environment names.
    InstallSpoolerFromEnvironment();
    SetDriverRouterCode();
    ClearTempFilesFolder();
    DetectMakerFolderLocation();
    shell.makerFolderInPlugIns = GetWorkingFoldersState().makerFolderBesideApplication;
    ReadDriverPrefsAtStartup();
    shell.started = true;
    RecordInterfaceLanguage();
    CreateImpositionFolder();
    if (InterfacePtr<IIdleTask> idleTask{GetExecutionContextSession(), IID_IVSPDIDLETASK})
        idleTask->InstallTask(0);
}

void ShutDownQuorrelPlugIn()
{
    DriverShellValues& shell = Shell();
    shell.moduleCode = 0;
    if (InterfacePtr<IIdleTask> idleTask{GetExecutionContextSession(), IID_IVSPDIDLETASK}) idleTask->UninstallTask();
    if (InterfacePtr<IVSPDSessionPrefs> prefs{GetExecutionContextSession(), IID_IVSPDSESSIONPREFS}) prefs->Close();
    ReleaseDriverMemoryBlocks();
    shell.started = false;
}

uint32_t RunDriverIdleTask()
{
    DriverShellValues& shell = Shell();
    if (shell.inIdleTask) return kDriverIdleDelayActive;
    shell.inIdleTask = true;
    RegisterDriverOnce();
    RunOutputStateMachine();
    shell.inIdleTask = false;
    return DriverIdleDelayFor(GetDriverState().run.state);
}

uint32_t DriverIdleDelayFor(int32_t runState)
{
    switch (runState) {
    case kJobIdle:
        return kDriverIdleDelayIdle;
    // The states whose step always moves the run: it sends a request (and waits), or goes to another state (the
    // output dialog's step and the report's step of this build never leave the run where it was).
    case kJobOutputDialog:
    case kJobRememberSource:
    case kJobPrepareRun:
    case kJobSaveCopyWithFonts:
    case kJobCloseCopy:
    case kJobOpenCopy:
    case kJobCollectFiles:
    case kJobOptimizeAndPreprocess:
    case kJobSaveCopyThenCancel:
    case kJobSaveCopy:
    case kJobCloseCopyAgain:
    case kJobReopenCopy:
    case kJobExportNextJob:
    case kJobJobExported:
    case kJobFinishJob:
    case kJobExportDone:
    case kJobKeepRangeAndCloseCopy:
    case kJobReopenSource:
    case kJobShowReport:
    case kJobRunComplete:
    case kJobCancel:
    case kJobEnd:
        return kDriverIdleDelayReady;
    // The record-range loop's states have steps only in the PPML build, the PostScript loop's only in the optimized
    // PostScript build; each of those steps sends a request or goes on (a merge the range loop takes waits only
    // for its font collection, which would otherwise hold every record of a run for one idle interval).
    case kJobNextRecordRange:
    case kJobOpenCopyForRange:
    case kJobMergeRecords:
    case kJobCollectRangeFiles:
    case kJobCountPageSets:
    case kJobOutputPages:
    case kJobPageSetsDone:
    case kJobRollBackRange:
        return kThisDriverBuild.kind == DriverBuildKind::kPPML ? kDriverIdleDelayReady : kDriverIdleDelayActive;
    case kJobReopenCopyPS:
    case kJobPrintNextJobPS:
    case kJobJobPrintedPS:
    case kJobFinishJobPS:
    case kJobPrintDonePS:
        return kThisDriverBuild.kind == DriverBuildKind::kOptPS ? kDriverIdleDelayReady : kDriverIdleDelayActive;
    default:
        return kDriverIdleDelayActive;
    }
}

void WakeDriverIdleTask()
{
    // Inside the driver's own pass the pass's answer decides the next call; a driver that is not started (or
    // shut down) has no task to move, and must not install one.
    if (Shell().inIdleTask || !Shell().started) return;
    ISession* session = GetExecutionContextSession();
    if (!session) return;
    if (InterfacePtr<IIdleTask> idleTask{session, IID_IVSPDIDLETASK}) idleTask->InstallTask(kDriverIdleDelayReady);
}

// ---- Registration.

void RegisterDriverOnce()
{
    DriverShellValues& shell = Shell();
    if (shell.registered || !shell.started) return;
    shell.registered = true;
    char name[kRegistrationNameRoom + 1];
    GetDriverDisplayName(name, sizeof name);
    (void)RegisterDriver(name, kDriverOutputKind, 0);
}

int16_t RegisterDriver(const char* driverName, int32_t outputKind, int32_t /*reserved*/)
{
    const std::string name = driverName ? driverName : "";

    // The version handshake: an answer writes the version into the argument area and the status to 0.
    ShortModuleRequestWithArguments<kShortReplyAreaSize> handshake;
    handshake.Prepare(kVersionHandshakeSelector, kHandshakeUnansweredStatus);
    handshake.block.replyArea = nullptr;
    RouteDriverRequest(kMergeModuleCode, 0, &handshake.block);
    if (handshake.block.status == kHandshakeUnansweredStatus) return NotRunning(name);
    const auto major = static_cast<uint32_t>(GetAreaInt32(handshake.argument, kHandshakeMajorOffset));
    const auto minor = static_cast<uint32_t>(GetAreaInt32(handshake.argument, kHandshakeMinorOffset));
    if (!IsSupportedMergeVersion(major, minor)) return VersionRefused(name);

    ShortModuleRequest<kOutputRunRecordSize> registration;
    registration.Prepare(kRegisterOutputKindSelector, NoModuleForCode);
    OutputDriverRegistration record{};
    record.outputKind = outputKind;
    record.driverValue1 = 0;
    const size_t length = std::min<size_t>(name.size(), kRegistrationNameRoom);
    record.displayName[0] = static_cast<uint8_t>(length);
    std::memcpy(record.displayName + 1, name.data(), length);
    record.moduleCode = GetDriverModuleCode();
    WriteWireRecord(registration.reply, record);
    RouteDriverRequest(kMergeModuleCode, 0, &registration.block);
    if (registration.block.status != RequestHandled) return NotRunning(name);

    const int16_t result = ReadWireRecord<OutputDriverRegistration>(registration.reply).result;
    if (result == 0) return 0;
    if (result == kDriverVersionRefused) return VersionRefused(name);
    if (result == kDriverRequestNotAnswered) return NotRunning(name);
    ShowRegistrationAlert("Error adding the " + name + " driver. " + MergeProductName() +
                          " reported error code: " + std::to_string(result));
    return result;
}

// ---- Numbered texts.

const char* GetDriverMessageKeyName(int n)
{
    return n >= 1 && n <= kDriverMessageCount ? MessageKeys().keys[n].c_str() : "";
}

const char* GetPaperSizeKeyName(int n) { return n >= 1 && n <= kPaperSizeCount ? PaperSizeKeys().keys[n].c_str() : ""; }

uint8_t* GetDriverMessage(uint8_t* buffer, int n) { return FillTranslated(buffer, GetDriverMessageKeyName(n)); }

void SetDriverMessageKey(PMString& text, int n)
{
    text.Clear();
    const char* key = GetDriverMessageKeyName(n);
    if (!*key) return;
    text = PMString(key);
    text.SetTranslatable(true);
}

uint8_t* GetPaperSizeName(uint8_t* buffer, int n) { return FillTranslated(buffer, GetPaperSizeKeyName(n)); }

// ---- The host's objects of the shell.

namespace {

class VSPDStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    explicit VSPDStartupShutdown(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Startup() override { StartQuorrelPlugIn(); }
    void Shutdown() override { ShutDownQuorrelPlugIn(); }
};

// The session side of the driver's preferences. The record itself is read and written back by start-up (the
// preferences file) and needs nothing here; what a run's reset request clears is the block the driver keeps with
// the session workspace's settings (VSPDAppPrefs), so that the next session starts without it.
class VSPDSessionPrefs : public CPMUnknown<IVSPDSessionPrefs> {
public:
    explicit VSPDSessionPrefs(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Initialise(int32_t) override {}
    void Close() override {}
    void Clear() override
    {
        ISession* session = GetExecutionContextSession();
        if (!session) return;
        InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
        if (!workspace) return;
        InterfacePtr<IVSPDAppPrefs> block(workspace, IID_IVSPDAPPPREFS);
        if (!block) return;
        // Only a block that is there is cleared, so that a reset without one leaves the workspace unchanged.
        if (Ptr held = block->GetData()) {
            MemDisposePtr(held);
            block->SetData(nullptr);
        }
    }
};

}  // namespace

CREATE_PMINTERFACE(VSPDStartupShutdown, kVSPDStartupShutdownImpl.Get())
CREATE_PMINTERFACE(VSPDIdleTask, kVSPDIdleTaskImpl.Get())
CREATE_PMINTERFACE(VSPDSessionPrefs, kVSPDSessionPrefsImpl.Get())
