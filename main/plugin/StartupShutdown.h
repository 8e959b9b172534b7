// Lumenfield's start-up and shutdown service (ORVSStartupShutdown). Start-up brings the merge engine into a
// defined state before any menu, dialog, script or other plug-in can reach it: the engine globals, the working
// folders and their write test, the merge lists, the preferences file, the data-source engine, the record
// definitions and the current one (whose rules go to the rules companion), the output driver table, the
// preferences saved, the UI language; then it installs the idle task. Each engine step passes the status of the
// one before, so after a failure the later steps do nothing and the first idle tick reports it. Shutdown frees
// what start-up and the engine acquired, in order.
#pragma once

#include <cstdint>
#include <memory>

#include "host/om/IServices.h"
#include "main/datasource/SecretStoreSink.h"

constexpr ClassID kORVSStartupShutdownBoss{0x1B9B0D};
constexpr ImplementationID kORVSStartupShutdownImpl{0x1B9B0D};

// The name of the PostScript entry that the rebuilt driver table holds.
constexpr const char* kPSDriverNotInstalledKey = "0x1B9D00kORVSVeldspinnerPSDriverNotInstalledKey";

// Where the passwords of record definitions go while the engine runs: made at start-up when the library set an
// opener, dropped at shutdown. A member of LumenfieldState.
struct StartupShutdownState {
    std::unique_ptr<SecretStoreSink> secrets;
    void Reset() { secrets.reset(); }
};
StartupShutdownState& GetStartupShutdownState();

// The engine part of start-up: the batch processor's owner (Lumenfield) when the session carries the
// processor, then steps 1 to 14 (without the check for ORVSAppPrefs and the idle task); the
// engine status afterwards is the first failing step's.
void RunEngineStartup();
// The engine part of shutdown: a changed record-definition set is written first (changes made since the last
// idle tick are not lost), then the sets, the data sources, the merge lists, the asset collection and the
// engine globals are freed, and the batch processor's owner is cleared.
void RunEngineShutdown();

// Clears the ten output driver entries and makes entry 0 the host's PostScript output (kind 1000).
void RebuildOutputDriverTable();

class ORVSStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    explicit ORVSStartupShutdown(IPMUnknown* boss) : CPMUnknown(boss) {}
    // Does nothing when the session workspace does not carry ORVSAppPrefs.
    void Startup() override;
    void Shutdown() override;

private:
    bool fStarted = false;
};
