// The change keys dialog: one key, typed by the user, becomes the key of every variable link in the current
// selection: in the selected text, in the selected table cells or on the selected page items (and everything
// they hold). In merge mode the selection's links can be proofed right afterwards; whether they are is a
// preference that OK keeps.
//
// The opener hands the address of its changed flag in DialogGlobals (changeKeysOpenerFlag); the dialog ORs its
// own flag into it on OK. The scope is decided when the dialog opens, from the suites the selection offers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDs.h"
#include "main/dialogs/DialogStatus.h"

constexpr int32_t kChangeKeysDialogRsrc = 275;
constexpr ClassID kChangeKeysDialogBoss{0x1B9D1A};
constexpr ImplementationID kChangeKeysDialogControllerImpl{0x1B9D1A};
constexpr ImplementationID kChangeKeysDialogObserverImpl{0x1B9D1B};
constexpr WidgetID kChangeKeysDialogWidgetID{0x1B9D94};

constexpr WidgetID kChangeKeysKeyTitleWidgetID{0x1B9D95};
constexpr WidgetID kChangeKeysKeyWidgetID{0x1B9D96};
constexpr WidgetID kChangeKeysScopeWidgetID{0x1B9D97};
constexpr WidgetID kChangeKeysProofWidgetID{0x1B9D98};

// The longest key a link holds.
constexpr int32_t kChangeKeysMaxKeyLength = 64;
// How long the hint stays in an empty key box (half a second).
constexpr uint32_t kChangeKeysHintTicks = 30;
// The proof option is keyChange.proofAfterChange of the merge preferences (0 or 1).

// What the selection offers, decided when the dialog opens.
enum : int16_t {
    kChangeKeysScopeNone = 1,
    kChangeKeysScopeText = 2,
    kChangeKeysScopeCells = 3,
    kChangeKeysScopeItemsOlder = 4,  // handled as kChangeKeysScopeItems
    kChangeKeysScopeItems = 5,
};

constexpr const char* kChangeKeysTitleKey = "0x1B9D00kORVSChangeKeysDialogTitleKey";
constexpr const char* kChangeKeysPricingTitleKey = "0x1B9D00kORChangeKeysDialogTitleKey";
constexpr const char* kChangeKeysKeyFieldTitleKey = "0x1B9D00kORVSChangeKeysKeyFieldTitleKey";
constexpr const char* kChangeKeysPricingKeyFieldTitleKey = "0x1B9D00kORChangeKeysKeyFieldTitleKey";
constexpr const char* kChangeKeysScopeTextKey = "0x1B9D00kORVSChangeKeysScopeTextSelectionKey";
constexpr const char* kChangeKeysScopeTableKey = "0x1B9D00kORVSChangeKeysScopeTableSelectionKey";
constexpr const char* kChangeKeysScopeFrameKey = "0x1B9D00kORVSChangeKeysScopeFrameSelectionKey";
constexpr const char* kChangeKeysSelectAKeyKey = "0x1B9D00kORVSChangeKeysSelectAKeyTextKey";
constexpr const char* kChangeKeysProofKey = "0x1B9D00kORVSChangeKeysProofKey";
