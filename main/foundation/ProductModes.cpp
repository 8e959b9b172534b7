/*
 * Swaps four preference switches between two per-mode sets when the product mode changes, then
 * passes the new mode to the menus, the main panel and the rules companion. The record's stored
 * mode tells whose values the active switches hold, while the session's mode drives the early
 * exit, the product word and the tag attribute class, so the two are kept apart.
 */
#include "main/foundation/ProductModes.h"

#include <cstring>

#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"

namespace {

// The four switches that follow the product mode, saved into the set of the mode being left.
void SaveActiveInto(const MergePrefsRecord& record, ProductModeSwitches& set)
{
    set.useDocumentDefinition = record.useDocumentDefinition;
    set.trimPlaceholderKeys = record.trimPlaceholderKeys;
    set.framesFirst = record.framesFirst;
    set.skipOffPageItems = record.skipOffPageItems;
}

void LoadActiveFrom(MergePrefsRecord& record, const ProductModeSwitches& set)
{
    record.useDocumentDefinition = set.useDocumentDefinition;
    record.trimPlaceholderKeys = set.trimPlaceholderKeys;
    record.framesFirst = set.framesFirst;
    record.skipOffPageItems = set.skipOffPageItems;
}

}  // namespace

int16_t SwitchProductMode(ProductMode mode, int16_t skipIfSame)
{
    MergePrefsState& state = GetMergePrefsState();
    if (skipIfSame && mode == state.productMode) return 0;
    MergePrefsRecord& record = state.record;
    // The stored mode, not the session's, decides the swap. With -1 stored, a switch to pricing
    // saves nothing and loads pricing's set over the active switches; with pricing already stored,
    // the active values stay.
    const ProductMode stored = ProductModeFromNumber(record.savedProductMode.Get());
    if (mode == ProductMode::kPricing && stored != ProductMode::kPricing) {
        if (stored == ProductMode::kMerge) SaveActiveInto(record, record.savedMergeMode);
        LoadActiveFrom(record, record.savedPricingMode);
    } else if (mode == ProductMode::kMerge && stored != ProductMode::kMerge) {
        if (stored == ProductMode::kPricing) SaveActiveInto(record, record.savedPricingMode);
        LoadActiveFrom(record, record.savedMergeMode);
    }
    record.savedProductMode.Set(ProductModeNumber(mode));
    SaveMergePrefs();
    ProductModeState& modeState = GetProductModeState();
    const ProductModeHooks hooks = modeState.hooks;
    // The menu hook runs while the session still reports the old mode, so it has to work from its
    // argument; the panel hook runs after the change.
    if (hooks.buildMenusForMode) hooks.buildMenusForMode(mode);
    state.productMode = mode;
    if (hooks.isMainPanelShown && hooks.switchMainPanelToMode && hooks.isMainPanelShown()) {
        hooks.switchMainPanelToMode(mode);
        modeState.mainPanelInMode = 1;
    } else {
        modeState.mainPanelInMode = 0;
    }
    (void)MarkRulesChanged();
    return 0;
}

ProductModeState& GetProductModeState()
{
    static ProductModeState state;
    return state;
}

const char* GetProductModeName()
{
    return GetMergePrefsState().productMode != ProductMode::kMerge ? "Cartavel" : "Veldspinner";
}

void GetTagAttributeBossID(ClassID& boss)
{
    boss = GetMergePrefsState().productMode != ProductMode::kMerge ? kPricingTagAttributeBoss : kMergeTagAttributeBoss;
}
