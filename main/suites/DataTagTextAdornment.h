// ORVSDataTagTextAdornment (an ITextAdornment, made from its boss kORVSDataTagTextAdornmentBoss): the line the layout view draws under text that carries a merge-mode data tag, in the
// colour of the variable link (green by default, red when the link or its definition is locked, the definition's
// own colour when it has one), with two thinner lines below when the link names a rule or a price style. The host
// asks it for every run carrying the merge-mode tag attribute (0xC3906, declared in the plug-in's resources);
// it keeps no state and reads the tag, the current record definition and the preferences at every redraw.
//
// Preferences read (MergePrefsRecord): display.dataTags (data tags shown, toggled from the menu),
// display.tagEndMarks (the rule and style lines shown, toggled from the menu), dataTagAdornments (the
// link's colour used; on by default) and dataTagAdornmentSwitch (tags drawn in a drawing for output, flag 0x200;
// off by default).
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "main/suites/TagTextAdornments.h"

struct TextAdornmentRun;

constexpr ImplementationID kORVSDataTagTextAdornmentImpl{0x1B9B06};
constexpr ClassID kORVSDataTagTextAdornmentBoss{0x1B9B06};

// Colours of the tag lines.
constexpr TagLineColor kTagGreen{0.06, 1, 0.06};
constexpr TagLineColor kTagLockRed{1, 0, 0};
constexpr TagLineColor kTagPriceStyleBlue{0.0088, 0.669, 0.918};

// Drawing flags the adornment reads (the host's): a drawing for output, and the preview mode of the view.
constexpr uint32_t kTagDrawFlagOutput = 0x200;
constexpr uint32_t kTagDrawFlagPreview = 0x1000;

// How a run's data tag is drawn.
struct DataTagDrawStyle {
    TagLineColor color = kTagGreen;
    bool hasRule = false;   // the link names a rule
    bool hasStyle = false;  // the link names a price style
};

// The style of the run's merge-mode data tag: tag green and no marks unless the run's text carries the tag
// attribute (0xC3906) owned by "Veldspinner" and holds no anchored item, its data decodes into a link, and the
// current record definition holds the link's variable link. Then the rule and style marks follow the link, and
// with the link-colour preference on, a locked link or definition is lock red and a definition with its own
// colour gives that colour. Any failure keeps what was found so far.
DataTagDrawStyle GetDataTagDrawStyle(const TextAdornmentRun& run);

