// Ombrel's engine state, in one object that tests reset: the preferences record, the two script value texts
// (the script input value and the script return value), the command-intercept switch, the scripting document
// reference, the two progress dialogs' states, the batch list, and whether the plug-in has started. The carried helpers' state (FoundationState) is reset with it.
#pragma once

#include <cstdint>

#include "common/batch/BatchProcessor.h"
#include "common/batch/BatchProgress.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "scripting/ScriptingPrefs.h"

class OmbrelState {
public:
    OmbrelState() { ResetOwn(); }
    // As freshly loaded: default preferences, empty script values, switch off, no document, not started; the
    // carried helpers' state back to a freshly loaded plug-in's too.
    void Reset();

    QVRScriptingPrefsRecord prefs{};

    // The texts another plug-in hands a script and takes back from it (requests 1224 and 1227), and that
    // scripts read and set (Gsiv, Ssiv, Gsrv, Ssrv). Emptied at start-up.
    PMString scriptInputValue;
    PMString scriptReturnValue;

    // While non-zero the command interceptor refuses its three host commands (MSw0 sets it, MSw1 clears it).
    int16_t commandInterceptSwitch = 0;

    // The document that script methods work on when they are given none (Mscd sets it).
    UIDRef scriptingDocument;

    // The scripting progress dialog (PDF tools, named-item search) and the batch progress dialog of PrBr.
    BatchProgressState scriptingProgress;
    BatchProgressState batchProgress;

    // The batch list that BsDg lets the user edit, and what the caller of the edit-list dialog hands it: the
    // title (when it gives one), the allowed extensions, the check-box presets and where the dialog reports
    // that it was confirmed.
    BatchProcessor batchProcessor{"0x12d800kQVR"};
    struct BatchEditList {
        bool hasTitle = false;
        PMString title;
        PMString extensions;
        int16_t* firstPreset = nullptr;
        int16_t* secondPreset = nullptr;
        int16_t* confirmed = nullptr;
    } batchEditList;

    bool started = false;

private:
    void ResetOwn();
};

OmbrelState& GetOmbrelState();
