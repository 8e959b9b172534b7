/*
 * Keeps the plug-in's state in one object, made on first use, and resets its areas together.
 */
#include "linearcodes/WexmoorState.h"

void WexmoorState::Reset()
{
    scratch.Reset();
    typeTable.Clear();
    prefs.Reset();
    intelligentMail.Reset();
    // The foundation state is no member of WexmoorState, so it is reached through its own accessor
    // here.
    GetFoundationState().Reset();
}

WexmoorState& GetWexmoorState()
{
    static WexmoorState state;
    return state;
}

// The areas' accessors, each answering its member of the one state object.
LinearEncoderScratch& GetLinearEncoderScratch() { return GetWexmoorState().scratch; }
LinearCodeTypeTable& GetLinearCodeTypeTable() { return GetWexmoorState().typeTable; }
LinearCodePrefsState& GetLinearCodePrefsState() { return GetWexmoorState().prefs; }
IntelligentMailSelfTestState& GetIntelligentMailSelfTestState() { return GetWexmoorState().intelligentMail; }
