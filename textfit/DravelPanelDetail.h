// The copy-fit panel's detail levels (DravelCPDetailController): each level is a list of the panel's widgets,
// and showing a level makes the panel as large as the union of those widgets' frames (widgets outside it are
// simply cut off) and gives the detail button its icon: 259 at level 0, 260 at any other. The detail button
// steps to the previous level, from level 0 round to the last.
//
// Stored form, little-endian: int16 current level, int32 number of levels, per level an int32 count and that
// many int32 widget IDs, then the second int16 (kept as it was read, nothing else uses it).
//
// The panel serves it as its IPanelDetailController, persistent in this stored form: the host keeps it with the
// panel, so that the panel comes back at the level the user left it in. A kept form that cannot be read leaves
// the panel's own levels at level 0.
#pragma once

#include <cstdint>
#include <vector>

#include "host/om/HostIDs.h"
#include "host/ui/IControlView.h"

class IPanelControlData;

constexpr WidgetID kDravelDetailButton{0xF4B0B};
constexpr RsrcID kDravelDetailIconFull{259};
constexpr RsrcID kDravelDetailIconShort{260};

class DravelCPDetailController {
public:
    // The panel's own levels: 0 every widget, 1 the lists and the buttons above the rows.
    DravelCPDetailController();
    explicit DravelCPDetailController(std::vector<std::vector<WidgetID>> levels) : fLevels(std::move(levels)) {}

    // Each of these shows the level on the panel (none: only the level changes).
    void ShowPreviousLevel(IPanelControlData* panel);
    void ShowLevel(int16_t level, IPanelControlData* panel);
    void ShowFirstLevel(IPanelControlData* panel) { ShowLevel(0, panel); }
    void ShowLastLevel(IPanelControlData* panel) { ShowLevel(static_cast<int16_t>(CountLevels() - 1), panel); }
    // Shows the level only when it lies between 0 and the last level; answers whether it did.
    bool ShowLevelIfValid(int16_t level, IPanelControlData* panel);
    // The panel at its current width and a height of 0.
    static void CollapsePanel(IPanelControlData* panel);

    int16_t GetCurrentLevel() const { return fLevel; }
    int32_t CountLevels() const { return static_cast<int32_t>(fLevels.size()); }
    int16_t GetSecondValue() const { return fSecond; }

    std::vector<uint8_t> Encode() const;
    // False, with the controller unchanged, for bytes that are cut short, carry more than they describe, hold a
    // negative count or a current level outside the levels.
    bool Decode(const std::vector<uint8_t>& bytes);

private:
    std::vector<std::vector<WidgetID>> fLevels;
    int16_t fLevel = 0;
    int16_t fSecond = 0;
};
