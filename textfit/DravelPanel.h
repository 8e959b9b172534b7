// The copy-fit panel's widgets as the rest of the plug-in reaches them: the panel shows one prm of the
// preferences in its fields (row r + 1 edits the block of kind r + 1; minimum, maximum and step shown times
// 1000, 100, 1, 1, 1, 1 by row), its fit scope, its preset list and the fit mode and stepping policy pop-ups
// (item = value - 1). Every operation answers that there is no panel when the host has none of that widget ID.
#pragma once

#include <cstdint>

#include "host/om/HostIDs.h"
#include "host/om/IObserver.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IWindowMgr.h"
#include "textfit/DravelPlugIn.h"
#include "textfit/FitRecords.h"

class IPanelControlData;

constexpr WidgetID kDravelPanelWidgetID{0xF4B00};
constexpr WidgetID kDravelScopeListWidgetID{0xF4B03};
constexpr WidgetID kDravelPresetListWidgetID{0xF4B05};
constexpr WidgetID kDravelModeListWidgetID{0xF4B54};
constexpr WidgetID kDravelPolicyListWidgetID{0xF4B56};
// Row r (0 to 5): enabled check box, minimum, maximum, step and order fields.
constexpr WidgetID DravelRowEnabledWidget(int row) { return WidgetID(0xF4B24 + 8 * static_cast<uint32_t>(row)); }
constexpr WidgetID DravelRowMinimumWidget(int row) { return WidgetID(0xF4B25 + 8 * static_cast<uint32_t>(row)); }
constexpr WidgetID DravelRowMaximumWidget(int row) { return WidgetID(0xF4B26 + 8 * static_cast<uint32_t>(row)); }
constexpr WidgetID DravelRowStepWidget(int row) { return WidgetID(0xF4B27 + 8 * static_cast<uint32_t>(row)); }
constexpr WidgetID DravelRowOrderWidget(int row) { return WidgetID(0xF4B28 + 8 * static_cast<uint32_t>(row)); }
// What a row's number fields show per stored unit.
double DravelRowFactor(int row);

// The panel's widget container; null when there is no panel.
IPanelControlData* QueryDravelPanel();
bool IsDravelPanelShown();
void SetDravelPanelShown(bool shown);

// The fields as a prm (1), or 0 without a panel.
int16_t ReadPanelPrm(prm& out);
// Shows the prm in the fields; false without a panel.
bool LoadPanelPrm(const prm& parameters);
// A tag of the fields (version 6, preset number = current preset + 1); 0 without a panel.
int16_t BuildPanelSlug(dravelslug& out);
// Selects an item of one of the panel's lists; false without a panel.
bool SelectPanelListItem(WidgetID list, int32_t index);
// The selected item of a list; -1 for none or without a panel.
int32_t GetPanelListSelection(WidgetID list);

// The enable rules of the panel's buttons (after the selection, the front document, the suspend flag and the
// undo history), and the undo button's rule alone. Nothing without a panel.
void RefreshPanelEnables();
void RefreshPanelUndoEnable();

// The panel's selection observer (on the panel's boss): attached with the panel, it runs the enable rules as the
// selection, the copy-fitting suite's data, the Fit button's label, the fit mode and the undo history change.
class IDravelCPSelectionObserver : public IObserver {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDRAVELCPSELECTIONOBSERVER;
};

// A fit from the panel runs between a begin and an end on the application's front window, when that window holds
// its draws (IWindowUpdateHold): made, the bracket begins (the window draws nothing while the fit changes the
// document step by step) and reports whether that took effect; going, it ends the hold only when the begin took
// effect, so that a fit that ends early ends it too, and the window then draws what the fit changed once.
class BracketFitDisplay {
public:
    BracketFitDisplay();
    ~BracketFitDisplay() { End(); }
    BracketFitDisplay(const BracketFitDisplay&) = delete;
    BracketFitDisplay& operator=(const BracketFitDisplay&) = delete;
    bool TookEffect() const { return static_cast<bool>(fHold); }
    // Ends the hold before the bracket goes (once).
    void End();

private:
    InterfacePtr<IWindowUpdateHold> fHold;  // the window whose begin took effect
};
