// The driver's frame inside the host: its start-up and shutdown service, the idle task that steps every output
// run, the one-time registration with the main merge plug-in, its own end of the module message bus (the router
// and its own module code) and the two numbered text tables (driver messages, paper-size names).
//
// Start-up, in order: asks the session for the driver's session preferences (without them nothing else runs and
// the driver never registers) and initialises them; resets the run's values and sets the own module code; empties
// the main merge plug-in's TempFiles folder; decides where the maker folder lies; reads the preferences file and
// writes it back; sets the started flag; records whether the host's interface is English; creates the maker
// folder's "Imposition" folder; installs the idle task. Shutdown sets the own module code back to 0, uninstalls the
// idle task and closes the session preferences.
//
// The idle task calls RegisterDriverOnce and one pass of the run machine. While a run is active it asks to be
// called again after 50 ms when the run waits (for the completion of a step it asked the main merge plug-in for,
// or for a person in a dialog), and at the host's next idle moment when the run has its next step ready (a
// completion that came while the pass ran, the next job file): the pass still ends there, so the host and the
// other idle tasks have their turn between passes, but no run sits out a fixed pause per step. Without a run it
// asks for 500 ms. A call that arrives while a pass runs (a nested host loop inside a request) returns 50 at once
// without touching the run. A run that is accepted and a completion that arrives outside the driver's own pass
// wake the idle task for the host's next idle moment (WakeDriverIdleTask).
#pragma once

#include "driver/DriverBuild.h"

#include <cstdint>
#include <span>

#include "common/foundation/ModuleRequestBus.h"
#include "host/base/PMString.h"
#include "host/om/IIdleTask.h"

constexpr uint32_t kDriverIdleDelayActive = 50;
constexpr uint32_t kDriverIdleDelayIdle = 500;
constexpr uint32_t kDriverIdleDelayReady = 0;
constexpr const char* kDriverIdleTaskNameKey = VSPD_KEY_PREFIX "kVSPDIdleTaskKey";

// Codes the driver's router knows, each bound to one interface ID on the session.
std::span<const ModuleRoute> GetDriverModuleRoutes();
// The driver's sending side of the bus: hands the block to the receiver of the code through the driver's own
// table. 0 when the receiver was called; -1 for an unknown code or an absent receiver (the block is then left as
// it was). The second argument is reserved (0).
int32_t RouteDriverRequest(int32_t code, int32_t reserved, ModuleRequestBlock* block);
// The own module code to the build's ('RozF').
void SetDriverRouterCode();
// The own module code: 0 before start-up and after shutdown.
ModuleCode GetDriverModuleCode();

// Start-up and shutdown of the plug-in.
void StartQuorrelPlugIn();
void ShutDownQuorrelPlugIn();
// One call of the idle task; answers the delay until the next.
uint32_t RunDriverIdleTask();
// The delay the idle task asks for after a pass that left the run in this state: 500 when idle, 0 when the
// state has a step that moves the run on, else (a waiting state, a dialog, a state of another build) 50.
uint32_t DriverIdleDelayFor(int32_t runState);
// Moves the idle task's next call to the host's next idle moment (nothing when it is not installed).
void WakeDriverIdleTask();

// Registers the driver once after start-up (the registered flag is set before the attempt, so a failed
// registration is not retried).
void RegisterDriverOnce();
// The version handshake (401) and the registration (305) with the main merge plug-in: 0 registered; -1050 the
// main merge plug-in is older than 5.12; -1708 it did not answer; another code the registration was refused with.
// Each failure is shown (ShowAlertAndLog, OK alert).
int16_t RegisterDriver(const char* driverName, int32_t outputKind, int32_t reserved);
constexpr int16_t kDriverVersionRefused = -1050;

// Driver messages 1 to 68 and paper sizes 1 to 32.
constexpr int kDriverMessageCount = 68;
constexpr int kPaperSizeCount = 32;
// The key of message n (1 to 68), "" for any other n.
const char* GetDriverMessageKeyName(int n);
// The key of paper size n (1 to 32), "" for any other n.
const char* GetPaperSizeKeyName(int n);
// Fills the 256-byte buffer with message n's translated text as a length-prefixed string (at most 255 bytes, in
// the platform's 8-bit encoding); empty for n outside 1 to 68. Answers the buffer.
uint8_t* GetDriverMessage(uint8_t* buffer, int n);
// Clears the string and sets message n's key into it, to be translated when shown; empty for other n.
void SetDriverMessageKey(PMString& text, int n);
// As GetDriverMessage over the paper-size texts (a number of points).
uint8_t* GetPaperSizeName(uint8_t* buffer, int n);

// The host's idle task of the driver.
class VSPDIdleTask : public CIdleTask {
public:
    explicit VSPDIdleTask(IPMUnknown* boss) : CIdleTask(boss, kDriverIdleTaskNameKey) {}
    uint32_t RunTask(uint32_t) override { return RunDriverIdleTask(); }
};

// The driver's session preferences interface (the session carries it under 0x178C01): start-up initialises it
// (with 0), shutdown closes it, and a run status query that carries the reset request clears it.
constexpr InterfaceID IID_IVSPDSESSIONPREFS{kVSPDPrefix + 0x01};
constexpr ImplementationID kVSPDStartupShutdownImpl{kVSPDPrefix + 0x02};
constexpr ImplementationID kVSPDIdleTaskImpl{kVSPDPrefix + 0x03};
constexpr ImplementationID kVSPDSessionPrefsImpl{kVSPDPrefix + 0x28};
constexpr InterfaceID IID_IVSPDIDLETASK{kVSPDPrefix + 0x03};
constexpr ClassID kVSPDStartupShutdownBoss{kVSPDPrefix + 0x02};
class IVSPDSessionPrefs : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IVSPDSESSIONPREFS;
    virtual void Initialise(int32_t value) = 0;
    virtual void Close() = 0;
    virtual void Clear() = 0;
};
