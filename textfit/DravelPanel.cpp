/*
 * Moves fit parameters between the panel's widgets and a prm, and holds the front window's drawing
 * while a fit runs. ReadPanelPrm and LoadPanelPrm mirror each other through DravelRowFactor and
 * 16.16 fixed-point values, so a change to the scaling has to be made in both. The panel is looked
 * up afresh on each call, and without one the field and list functions return their failure value.
 */
#include "textfit/DravelPanel.h"

#include <cmath>
#include <cstring>

#include "common/foundation/WidgetAccessors.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IPanelMgr.h"
#include "textfit/DravelState.h"

double DravelRowFactor(int row)
{
    if (row == 0) return 1000;
    if (row == 1) return 100;
    return 1;
}

IPanelControlData* QueryDravelPanel()
{
    InterfacePtr<IPanelMgr> manager(QueryPanelMgr());
    IControlView* view = manager ? manager->GetPanelFromWidgetID(kDravelPanelWidgetID) : nullptr;
    // The reference QueryInterface adds passes to the caller; the callers here hand it to an
    // InterfacePtr, which releases it.
    return view ? static_cast<IPanelControlData*>(view->QueryInterface(IID_IPANELCONTROLDATA)) : nullptr;
}

bool IsDravelPanelShown()
{
    InterfacePtr<IPanelMgr> manager(QueryPanelMgr());
    return manager && manager->IsPanelWithWidgetIDShown(kDravelPanelWidgetID);
}

void SetDravelPanelShown(bool shown)
{
    InterfacePtr<IPanelMgr> manager(QueryPanelMgr());
    if (!manager) return;
    if (shown)
        manager->ShowPanelByWidgetID(kDravelPanelWidgetID);
    else
        manager->HidePanelByWidgetID(kDravelPanelWidgetID);
}

int16_t ReadPanelPrm(prm& out)
{
    InterfacePtr<IPanelControlData> panel(QueryDravelPanel());
    if (!panel) return 0;
    // Cleared only once the panel is found, so without one the caller's prm keeps its contents.
    out = prm{};
    for (int row = 0; row < kFitBlockCount; ++row) {
        FitParameterBlock& block = out.blocks[row];
        const double factor = DravelRowFactor(row);
        block.enabled = GetCheckBoxState(panel.get(), DravelRowEnabledWidget(row)) == 2 ? 1 : 0;
        PMString order;
        GetWidgetText(panel.get(), DravelRowOrderWidget(row), order);
        bool ok = false;
        const double orderValue = order.GetAsDouble(&ok);
        // Text that is no number, or is 1e9 or more in size, gives order 0; the bound keeps the
        // cast within int32. Fractions are cut towards zero: 2.7 gives 2.
        block.order = ok && std::isfinite(orderValue) && std::abs(orderValue) < 1e9 ? static_cast<int32_t>(std::trunc(orderValue)) : 0;
        block.kind = static_cast<int16_t>(row + 1);
        block.panelFlag = row < 3 ? 1 : 0;
        // In row 0 a field showing 20 holds 1310720; divided by 65536 that is 20, and by the
        // factor 1000 it is stored as 0.02.
        block.minimum = GetWidgetFixedValue(panel.get(), DravelRowMinimumWidget(row)) / 65536.0 / factor;
        block.maximum = GetWidgetFixedValue(panel.get(), DravelRowMaximumWidget(row)) / 65536.0 / factor;
        block.step = GetWidgetFixedValue(panel.get(), DravelRowStepWidget(row)) / 65536.0 / factor;
        // No field shows the scale, so a prm loaded and read back has 1.0 here whatever it held.
        block.scale = 1.0;
    }
    // With no item selected the index is -1, so the mode is 0.
    out.fitMode = static_cast<int16_t>(GetSelectedListIndex(panel.get(), kDravelModeListWidgetID) + 1);
    out.steppingPolicy = static_cast<int16_t>(GetSelectedListIndex(panel.get(), kDravelPolicyListWidgetID) + 1);
    return 1;
}

bool LoadPanelPrm(const prm& parameters)
{
    InterfacePtr<IPanelControlData> panel(QueryDravelPanel());
    if (!panel) return false;
    for (int row = 0; row < kFitBlockCount; ++row) {
        const FitParameterBlock& block = parameters.blocks[row];
        const double factor = DravelRowFactor(row);
        SetCheckBoxState(panel.get(), DravelRowEnabledWidget(row), block.enabled ? 2 : 0);
        // Rounds, because a product just below a whole unit would lose that unit if it were cut
        // off.
        SetWidgetFixedValue(panel.get(), DravelRowMinimumWidget(row), static_cast<int32_t>(std::lround(block.minimum * factor * 65536)));
        SetWidgetFixedValue(panel.get(), DravelRowMaximumWidget(row), static_cast<int32_t>(std::lround(block.maximum * factor * 65536)));
        SetWidgetFixedValue(panel.get(), DravelRowStepWidget(row), static_cast<int32_t>(std::lround(block.step * factor * 65536)));
        PMString order;
        order.AppendNumber(block.order);
        SetWidgetText(panel.get(), DravelRowOrderWidget(row), order);
    }
    SelectListIndex(panel.get(), kDravelModeListWidgetID, parameters.fitMode - 1);
    SelectListIndex(panel.get(), kDravelPolicyListWidgetID, parameters.steppingPolicy - 1);
    return true;
}

int16_t BuildPanelSlug(dravelslug& out)
{
    prm parameters;
    if (ReadPanelPrm(parameters) == 0) return 0;
    out = MakeDravelSlug(parameters, GetDravelState().prefs.currentPreset);
    return 1;
}

bool SelectPanelListItem(WidgetID list, int32_t index)
{
    InterfacePtr<IPanelControlData> panel(QueryDravelPanel());
    if (!panel) return false;
    SelectListIndex(panel.get(), list, index);
    return true;
}

int32_t GetPanelListSelection(WidgetID list)
{
    InterfacePtr<IPanelControlData> panel(QueryDravelPanel());
    return panel ? GetSelectedListIndex(panel.get(), list) : -1;
}

BracketFitDisplay::BracketFitDisplay()
{
    InterfacePtr<IPMUnknown> window(QueryFrontWindow());
    InterfacePtr<IWindowUpdateHold> hold(window, IID_IWINDOWUPDATEHOLD);
    // Kept only when the begin succeeded, so End acts on this same window even if another has come
    // to the front since.
    if (hold && hold->BeginHold()) fHold = std::move(hold);
}

void BracketFitDisplay::End()
{
    if (!fHold) return;
    fHold->EndHold();
    // Clearing the pointer makes a second End, such as the destructor's, do nothing.
    fHold = InterfacePtr<IWindowUpdateHold>();
}
