// The output drivers as Lumenfield knows them and the output runs it hands to them. Drivers are separate
// plug-ins: each registers its output kind over the bus on its first idle tick (302 or 305), and Lumenfield keeps
// what they announce in the ten driver entries of its preferences (written with every registration). A run of
// type output run is started in the driver registered for the selected kind with request 306, carrying a snapshot
// of the run; from then on the driver drives the run and asks for each step, and Lumenfield polls it with 307 on
// its idle ticks until it reports the run no longer active.
//
// The wire layouts of 305, 306 and 307 are common/bus/OutputDriverWire.h.
#pragma once

#include <cstdint>
#include <string>

#include "common/bus/OutputDriverWire.h"

struct MergePrefsRecord;
struct RunContext;

// The names under which registrations of outside drivers are kept.
constexpr const char* kVippDriverName = "Xerox VIPP (Database Mode)";
constexpr const char* kPrintStreamerDriverName = "Xeikon PrintStreamer";

// The output run in the driver, while Lumenfield waits for it.
struct OutputDriverRunState {
    bool started = false;     // 306 went out for the current run
    bool active = false;      // the driver reported the run active at the last poll
    int32_t outputKind = 0;   // the kind the run was started with
    int16_t startStatus = 0;  // what the driver answered 306
    void Reset() { *this = OutputDriverRunState{}; }
};
OutputDriverRunState& GetOutputDriverRunState();

// 302 and 305: stores the driver's registration (the request's reply area) in the driver table and saves the
// preferences. Answers the output kind that gets an output menu entry in merge mode, or 0. A null record
// changes nothing.
int32_t RegisterOutputDriver(const OutputDriverRegistration* registration);

// The first entry of the preferences' driver table of the kind with a module code, or -1.
int FindRegisteredOutputDriver(const MergePrefsRecord& prefs, int32_t outputKind);
// Whether any of the ten entries holds the kind.
bool IsOutputKindRegistered(int32_t outputKind);
// The kind of the first entry whose display name equals the length-prefixed name byte for byte; 0 for none.
int32_t FindOutputKindByName(const uint8_t* name);

// What StartOutputRun sends: the run request record and its argument area, filled from the run's context (its
// run state, the plug-in's preferences and the merge session). The data file's path lives in dataFilePath, which the record points to.
struct OutputRunStart {
    OutputRunRequest record{};
    uint8_t argument[kArgumentAreaSize] = {};
    std::string dataFilePath;
};
void FillOutputRunStart(const RunContext& ctx, int32_t moduleCode, OutputRunStart& start);

// Sends 306 to the driver registered for the kind in the plug-in's preferences: -1 when no entry of the kind has a
// module code or the driver is not reachable; otherwise the status the driver wrote (0 started).
int16_t StartOutputRun(const RunContext& ctx, int32_t outputKind);

// One status query (307) of the run in the driver registered for the kind, passing on a cancel request of the
// run. Answers whether the driver still reports the run active; a driver that does not answer any more is taken
// as done.
bool PollOutputRun(RunContext& ctx, int32_t outputKind);
