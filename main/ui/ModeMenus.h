// The menus of the two product modes. Lumenfield's main menu ("Main:&0x1B9B00kORVSMainMenuKey", M below) and the
// menu of its variable-link panel (P) hold, besides what the plug-in's resources declare, entries that only the
// merge mode or only the pricing mode shows; each mode also registers its own actions with the host while it is
// the current mode. A mode switch takes both modes' entries and actions away and adds the new mode's, so exactly
// one mode's entries are present afterwards.
//
// In the merge mode the panel's menu also has one entry per registered output driver (AddOutputKindMenuEntry):
// output kind 11011 (optimized PostScript), 11007 (PDF), 11001 (PPML), 11003 (VPS); other kinds add none.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "main/foundation/ProductModes.h"

constexpr ClassID kORVSActionComponentBoss{0x1B9B00};

constexpr const char* kMainMenuPath = "Main:&0x1B9B00kORVSMainMenuKey";
constexpr const char* kPanelMenuPath = "0x1B9B00kORVSInternalPopupMenuNameKey";

// Register the mode's actions with the host's action manager (an action it knows already is left as it is), and
// take them away again.
void RegisterPricingActions();
void RegisterMergeActions();
void RemovePricingActions();
void RemoveMergeActions();

// Register the mode's actions, then add its entries (the merge mode: its entries of M and its submenus, one output
// entry per driver of the preferences' driver table, then its entries of P).
void AddPricingMenus();
void AddMergeMenus();
// Remove every entry the Add operation adds, with the path and action ID it was added with, then the mode's
// actions. The merge mode's removal also takes the four output entries of P (whether there or not) and the
// label sort entry of the Utilities menu, whose action is removed with the merge actions.
void RemovePricingMenus();
void RemoveMergeMenus();

void AddOutputKindMenuEntry(int32_t outputKind);

// The menus of the mode (0 merge, 1 pricing): the other mode's and the mode's own entries are removed, then the
// mode's are added; the shortcut set that was current is current again afterwards. Any other mode changes
// nothing.
void RebuildMenusForMode(ProductMode mode);
