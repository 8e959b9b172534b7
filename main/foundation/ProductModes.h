// The product modes: merge mode (0, variable-data documents) and pricing mode (1, catalogue and price work).
// Four switches of the merge preferences (bytes 3129, 3133, 3144 and 3156) have a value per mode: the record
// keeps a saved set for each mode (merge mode's at 20429, pricing mode's at 20433) and, at 19908, the mode
// whose values are in the four active switches (-1 when none yet). Switching the mode stores the active values
// into the set of the mode that had them, loads the other set, and saves the preferences, so a switch a user
// changes in one mode comes back when that mode is selected again.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

// The product modes, which choose some defaults (int16: the number kept at 19908, keyed into frame-tag data and
// answered to requests).
enum class ProductMode : int16_t {
    kMerge = 0,    // variable-data documents
    kPricing = 1,  // catalogue and price work
};
// The mode of a stored or requested number. A number other than 0 and 1 is kept as it is: it is neither mode, so
// no mode's switches, defaults or owner apply to it.
constexpr ProductMode ProductModeFromNumber(int16_t number) { return static_cast<ProductMode>(number); }
constexpr int16_t ProductModeNumber(ProductMode mode) { return static_cast<int16_t>(mode); }

// The menus and the main panel as a mode switch reaches them. The menus and panels install these when they are
// loaded; a switch skips what is not installed.
struct ProductModeHooks {
    void (*buildMenusForMode)(ProductMode mode) = nullptr;
    bool (*isMainPanelShown)() = nullptr;
    void (*switchMainPanelToMode)(ProductMode mode) = nullptr;
};

// Kept for the session with the merge preferences' state (and reset with it).
struct ProductModeState {
    ProductModeHooks hooks;
    // Set once the main panel has been switched to the session's product mode.
    uint8_t mainPanelInMode = 0;
    void Reset() { *this = ProductModeState{}; }
};
ProductModeState& GetProductModeState();

// Makes the mode current: with skipIfSame and the mode current already nothing happens. Otherwise the switches
// are swapped as above (a mode other than 0 and 1 changes no switch), the mode is stored at 19908, the
// preferences are saved, the menus are built for the mode, and the session's product mode becomes the mode;
// a main panel that is shown is switched to the mode at once, else it is marked as not in the mode (the panel
// switches itself when it next appears); the rules companion is told that its rules changed. Answers 0.
int16_t SwitchProductMode(ProductMode mode, int16_t skipIfSame);

// The product word of the session's mode: "Cartavel" in every mode other than 0, else "Veldspinner".
const char* GetProductModeName();
// The data-tag attribute class of the session's mode: 0xACE06 in every mode other than 0, else 0xC3906.
constexpr ClassID kMergeTagAttributeBoss{0xC3906};
constexpr ClassID kPricingTagAttributeBoss{0xACE06};
void GetTagAttributeBossID(ClassID& boss);
