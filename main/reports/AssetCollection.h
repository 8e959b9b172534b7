// The asset collection of preflight and package runs: one list of assets per record, alive while a run
// collects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AssetCollectionState {
    std::unique_ptr<std::vector<std::vector<std::string>>> perRecordAssets;
    void Reset() { perRecordAssets.reset(); }
};
AssetCollectionState& GetAssetCollectionState();

// 1 while an asset collection exists.
int16_t IsAssetCollectionActive();
// Frees the per-record lists when a collection exists and forgets it; answers the status unchanged.
int16_t EndAssetCollection(int16_t status);
