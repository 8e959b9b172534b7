// The record duplication dialog: how many copies of each record the next merge run makes — none, a fixed
// number, or as many as a variable link's value says for each record — and whether the run asks this at all
// (the switch at 27440). It edits a working copy of the preferences (the last choice at 27444, the number at
// 27448, the link's name at 27452, at most 254 bytes) that OK stores and saves; the run reads the choice from DialogGlobals
// (duplicationCopies: 1 none, 2 or more a fixed number, 0 from the link named by duplicationLinkName) and stops
// when duplicationCancelled is set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDs.h"
#include "main/foundation/MergePrefs.h"

constexpr int32_t kRecordDuplicationDialogRsrc = 315;
constexpr ClassID kRecordDuplicationDialogBoss{0x1B9EBE};
constexpr ImplementationID kRecordDuplicationDialogControllerImpl{0x1B9EBE};
constexpr ImplementationID kRecordDuplicationDialogObserverImpl{0x1B9EBF};
constexpr WidgetID kRecordDuplicationDialogWidgetID{0x1DB7D0};

// The dialog's fields of the preferences record: recordDuplicationOn, duplicationSource, duplicationCopies and
// duplicationLinkName (MergePrefs.h names and places them).
constexpr size_t kDuplicationLinkSize = sizeof(MergePrefsRecord::duplicationLinkName);

// Items 0 none and 1 a fixed number; with links, item 2 is a separator (which cannot be chosen) and the links
// follow.
constexpr WidgetID kCopiesSourceWidgetID{0x1DB7D1};
constexpr WidgetID kCopiesWidgetID{0x1DB7D2};
constexpr WidgetID kDuplicationOnWidgetID{0x1DB7D3};

constexpr const char* kInvalidCopiesKey = "0x1B9E00kORVSErrorRecordDuplicationDialogInvalidCopies";
