#include "main/foundation/ProductModes.h"

#include <cstring>

#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"

namespace {

// The four active switches, in the order of the saved sets.
uint8_t* ActiveSwitch(MergePrefsRecord& record, int i)
{
    uint8_t* switches[] = {&record.useDocumentDefinition, &record.trimPlaceholderKeys, &record.framesFirst,
                           &record.skipOffPageItems};
    return switches[i];
}

void SaveActiveInto(MergePrefsRecord& record, uint8_t* set)
{
    for (int i = 0; i < 4; ++i) set[i] = *ActiveSwitch(record, i);
}

void LoadActiveFrom(MergePrefsRecord& record, const uint8_t* set)
{
    for (int i = 0; i < 4; ++i) *ActiveSwitch(record, i) = set[i];
}

}  // namespace

int16_t SwitchProductMode(ProductMode mode, int16_t skipIfSame)
{
    MergePrefsState& state = GetMergePrefsState();
    if (skipIfSame && mode == state.productMode) return 0;
    MergePrefsRecord& record = state.record;
    const ProductMode stored = ProductModeFromNumber(record.savedProductMode.Get());
    if (mode == ProductMode::kPricing && stored != ProductMode::kPricing) {
        if (stored == ProductMode::kMerge) SaveActiveInto(record, record.mergeModeSwitches);
        LoadActiveFrom(record, record.pricingModeSwitches);
    } else if (mode == ProductMode::kMerge && stored != ProductMode::kMerge) {
        if (stored == ProductMode::kPricing) SaveActiveInto(record, record.pricingModeSwitches);
        LoadActiveFrom(record, record.mergeModeSwitches);
    }
    record.savedProductMode.Set(ProductModeNumber(mode));
    SaveMergePrefs();
    ProductModeState& modeState = GetProductModeState();
    const ProductModeHooks hooks = modeState.hooks;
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
