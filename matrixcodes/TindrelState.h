// The matrix-symbol plug-in's engine state, in one object that tests reset: the preferences record of the
// session, the started flag, what the create and edit dialog works on while it is open, the counter that numbers EPS file names while the host runs and the generator
// that draws the marker bytes of each EPS file's parameter dictionary. The generator starts from a fixed seed,
// so a run of the host writes the same files every time.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "host/doc/UIDRef.h"
#include "matrixcodes/SymbolPrefs.h"

class TindrelState {
public:
    TindrelState() { ResetOwn(); }
    // The default preferences, not started, the counter and the generator at their start; the carried helpers'
    // state back to a freshly loaded plug-in's too.
    void Reset();

    SymbolPrefsRecord& Prefs() { return fPrefs; }
    bool IsStarted() const { return fStarted; }
    void SetStarted(bool started) { fStarted = started; }

    // The create and edit dialog: the frame it was opened for, the copy of the preferences it edits, and
    // whether the frame held a symbol when it opened.
    struct SymbolDialogSession {
        UIDRef target;
        SymbolPrefsRecord working;
        bool editing = false;
    };
    SymbolDialogSession& SymbolDialog() { return fSymbolDialog; }

    // 1 for the first name made after a reset, then 2, 3 ...
    uint32_t NextEPSNameNumber() { return ++fEPSNameCounter; }
    // Four bytes of which none is 0, 10, 13, 40, 41 or 92 (NUL, LF, CR, the parentheses and the backslash).
    std::array<uint8_t, 4> DrawMarkerBytes();

private:
    void ResetOwn();

    static constexpr uint32_t kMarkerSeed = 0x169B00;

    SymbolPrefsRecord fPrefs;
    bool fStarted = false;
    SymbolDialogSession fSymbolDialog;
    uint32_t fEPSNameCounter = 0;
    std::mt19937 fMarkerGenerator{kMarkerSeed};
};

TindrelState& GetTindrelState();
