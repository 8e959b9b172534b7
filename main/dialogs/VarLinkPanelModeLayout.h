// The variable-link panel in the two product modes: which widgets it shows, where they sit, its title and size.
// The merge mode shows the link widgets (narrow layout for an English interface, wide for longer translated
// labels); the pricing mode (Cartavel) shows the catalogue widgets. A mode switch applies the new mode's layout
// while the panel is shown; otherwise the panel takes it when it next appears.
#pragma once

#include <cstdint>

#include "main/foundation/ProductModes.h"

// 1 while the host shows the variable-link panel.
bool IsVarLinkPanelShown();
// The layout of the mode (0 merge, 1 pricing): widgets shown or hidden (and enabled or disabled) and placed,
// their mode titles and the search key ("1" in merge mode, empty in pricing mode); the palette's title (the
// panel title followed by " VDP" or " Catalog"); the panel resizable in merge mode only when it is expanded; its
// size; then the panel is told to reload its lists. Widgets the panel lacks are passed over; nothing without the
// panel. Any other mode changes nothing.
void ApplyPanelModeLayout(ProductMode mode);
