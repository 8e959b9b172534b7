/*
 * Queries and frees the shared per-record asset lists; ending without a collection changes
 * nothing.
 */
#include "main/reports/AssetCollection.h"

int16_t IsAssetCollectionActive() { return GetAssetCollectionState().perRecordAssets ? 1 : 0; }

int16_t EndAssetCollection(int16_t status)
{
    GetAssetCollectionState().perRecordAssets.reset();
    return status;
}
