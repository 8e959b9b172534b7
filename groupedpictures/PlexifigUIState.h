// What Plexifig's dialogs and selection suite keep between one question and the next: the page choice handed to
// dialog 251, the name and answer of dialogs 252 and 253, and the master name the next place-by-name dialog
// proposes (empty at load, kept until the plug-in is unloaded). Part of PlexifigState, so tests reset it.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"

// The page choice of dialog 251: the document whose pages it lists and their count; the chosen index and the
// cancelled flag come back.
struct PXPageChoice {
    int32_t pageCount = 0;
    UIDRef document;
    int32_t chosen = 0;
    bool cancelled = false;
};

struct PlexifigUIState {
    PXPageChoice pageChoice;
    PMString masterName;        // dialog 252: the proposal, then what the user entered
    bool masterConfirmed = false;
    bool replaceConfirmed = false;  // dialog 253
    PMString rememberedMasterName;
};
