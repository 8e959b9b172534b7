// Dravel's engine state, in one object that tests reset: the preferences record, the module service's working
// parameter set, the batch's progress bar and cancel flag, the request-in-progress and busy flags and the batch
// counters.
#pragma once

#include <cstdint>

#include "textfit/DravelPrefs.h"
#include "textfit/FitRecords.h"

class TaskProgressBar;

// The counters of the last batch, cleared when a batch starts: texts still overset after their fit, texts that
// fit although their fit hit a limit or met automatic leading (counted only while a module request is served),
// a third counter that nothing counts, and texts from which characters were cut.
struct FitBatchCounters {
    int32_t overset = 0;
    int32_t limit = 0;
    int32_t third = 0;
    int32_t truncated = 0;
};

class DravelState {
public:
    DravelState() { ResetOwn(); }
    // As freshly loaded; the carried helpers' state (FoundationState) too.
    void Reset();

    // Empty (all defaults, no name) until start-up or the panel reads the file.
    DravelPrefsRecord prefs;
    // The module service's own parameter set: all zero until request 907 or 913 sets it.
    prm workingSet{};
    // The progress bar of the running batch (not owned), and the cancel flag a fit sets when it sees cancel.
    TaskProgressBar* progress = nullptr;
    bool cancelFlag = false;
    // A module request is being served.
    bool requestInProgress = false;
    // A fit or batch runs: fits never overlap.
    bool busy = false;
    FitBatchCounters counters;
    bool started = false;
    // Whether the copy-fit panel is shown.
    bool panelShown = false;

private:
    void ResetOwn();
};

DravelState& GetDravelState();
