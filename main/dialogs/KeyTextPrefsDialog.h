// The key-text options dialog of the pricing preferences: how key texts taken from tables and text are cleaned
// before they are looked up (keep digits, keep letters, prefix and suffix in three modes), how the table
// sequencing treats them, and how many table columns the variable-link panel offers. It starts from the
// session's preferences; OK copies the working copy into the opener's record (KeyTextPrefsSourceRecord, the
// main preferences dialog's working copy) and into the session's record, and saves the preferences file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kKeyTextPrefsDialogRsrc = 260;
constexpr ClassID kKeyTextPrefsDialogBoss{0x1B9EAA};
constexpr ImplementationID kKeyTextPrefsDialogControllerImpl{0x1B9EAA};
constexpr WidgetID kKeyTextPrefsDialogWidgetID{0x1DB690};

// The most columns the panel's column lists offer; a typed count that is not a whole number from 0 to this is
// stored as 0 (the lists then offer none), so that a mistyped count cannot make the panel build millions of
// items.
constexpr int32_t kMaxLinkPanelColumns = 9999;

constexpr WidgetID kKeepDigitsWidgetID{0x1DB691};          // 20881
constexpr WidgetID kKeepLettersWidgetID{0x1DB692};         // 20882
constexpr WidgetID kKeyOptionsForSelectionWidgetID{0x1DB693};  // 20883
constexpr WidgetID kKeyPrefixModeWidgetID{0x1DB694};       // 20884: add, remove, remove the longest of a list
constexpr WidgetID kKeyPrefixWidgetID{0x1DB695};           // 20886
constexpr WidgetID kKeySuffixModeWidgetID{0x1DB696};       // 21142
constexpr WidgetID kKeySuffixWidgetID{0x1DB697};           // 21144
constexpr WidgetID kIgnoreDollarWidgetID{0x1DB698};        // 21400
constexpr WidgetID kPriceTrimModeWidgetID{0x1DB699};       // 21402: modes 1 to 4
constexpr WidgetID kColumnCountWidgetID{0x1DB69A};         // 21404
constexpr WidgetID kSequencingModeWidgetID{0x1DB69B};      // 21408: modes 1 to 3
constexpr WidgetID kSequencingSwitchWidgetID{0x1DB69C};    // 21414
constexpr WidgetID kKeyTextHiddenWidgetID{0x1DB69F};       // a widget of the layout hidden at opening
