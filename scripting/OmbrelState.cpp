/*
 * Keeps the engine's state in one function-local static object, built on the first GetOmbrelState
 * call. ResetOwn gives the fields their start values for both the constructor and Reset; Reset
 * then resets the separate foundation state too.
 */
#include "scripting/OmbrelState.h"

#include "common/foundation/FoundationState.h"

void OmbrelState::Reset()
{
    ResetOwn();
    GetFoundationState().Reset();
}

// The constructor runs this as well, so building the object leaves the foundation state alone.
void OmbrelState::ResetOwn()
{
    SetDefaultScriptingPrefs(prefs);
    scriptInputValue = PMString();
    scriptReturnValue = PMString();
    scriptInputValue.SetTranslatable(false);
    scriptReturnValue.SetTranslatable(false);
    commandInterceptSwitch = 0;
    scriptingDocument = UIDRef();
    scriptingProgress = BatchProgressState{};
    batchProgress = BatchProgressState{};
    batchProcessor = BatchProcessor("0x12d800kQVR");
    batchEditList = BatchEditList{};
    started = false;
}

OmbrelState& GetOmbrelState()
{
    static OmbrelState state;
    return state;
}
