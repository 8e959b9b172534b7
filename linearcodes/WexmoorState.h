// Wexmoor's state, in one object: the scratch strings of the encoders, the type table, the session's
// preferences and the Intelligent Mail self-test. Each area keeps its state type and the declaration of its
// accessor in its own header; the accessors are defined here and answer the members of this one object, so
// nothing of the plug-in lives in a static of its own.
//
// Reset() puts the plug-in back into the state of a freshly loaded library, the carried helpers' state
// (FoundationState) included. The test kit's WexmoorFixture resets it before and after each test.
#pragma once

#include "common/foundation/FoundationState.h"
#include "linearcodes/IntelligentMailEncoder.h"
#include "linearcodes/LinearCodeModule.h"
#include "linearcodes/LinearCodePrefs.h"
#include "linearcodes/LinearEncoderHelpers.h"

struct WexmoorState {
    LinearEncoderScratch scratch;
    LinearCodeTypeTable typeTable;
    LinearCodePrefsState prefs;
    IntelligentMailSelfTestState intelligentMail;

    void Reset();
};
WexmoorState& GetWexmoorState();
