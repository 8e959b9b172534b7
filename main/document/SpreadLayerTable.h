// The spread-layer table: a document's variable page items by spread (ordinary spreads first, then master
// spreads) and, within a spread, by layer, with a visible flag per layer. A build-document run builds it once;
// every walk of the run visits the listed items layer by layer instead of the whole hierarchy, and the rules'
// Show Layer and Hide Layer actions change the flags for one record (a saved copy puts them back for the next).
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"

struct SpreadLayerCell {
    PMString layerName;  // read when the cell is made
    UID layer = kInvalidUID;
    int16_t visible = 1;
    std::vector<UID> items;  // in the order met
};

struct SpreadLayerRow {
    UID spread = kInvalidUID;
    int16_t master = 0;
    int16_t masterInUse = 0;  // a master spread applied to a page, directly or through masters based on it
    std::vector<SpreadLayerCell> cells;  // in the order the layers were first met
};

struct SpreadLayerTable {
    std::vector<SpreadLayerRow> rows;
};

// The working table and its saved copy of a build-document run. A member of the plug-in's state object.
struct SpreadLayerTableState {
    SpreadLayerTable working;
    SpreadLayerTable saved;
    void Reset()
    {
        working.rows.clear();
        saved.rows.clear();
    }
};
SpreadLayerTableState& GetSpreadLayerTableState();

// Appends the document's variable items (with assetFilter set, only those whose asset detail is set too);
// group members are listed under their own layer, groups themselves not. Answers 0.
int32_t BuildSpreadLayerTable(const UIDRef& document, SpreadLayerTable& table, int16_t assetFilter);
void ClearSpreadLayerTable(SpreadLayerTable& table);
// Appends a deep copy of the source's rows; a null table does nothing.
void CopySpreadLayerTable(const SpreadLayerTable* source, SpreadLayerTable* destination);
// The visible flag of the first cell of that layer name in each row, or of every cell when the name is null;
// a null table does nothing.
void SetLayerVisibleInTable(SpreadLayerTable* table, const PMString* layerName, int16_t visible);

// Steps of the build, also used on their own.
void AddSpreadToTable(const UIDRef& spread, SpreadLayerTable& table, int16_t master, int16_t assetFilter);
void AddItemToSpreadLayerTable(SpreadLayerTable& table, const UIDRef& item, UID spread, UID layer, int16_t master);

// The run's upkeep: at its start the working table is built (when empty) and saved; after each record the
// saved flags come back; at its end both go.
void StartSpreadLayerRun(const UIDRef& document, int16_t assetFilter);
void RestoreSpreadLayerTableForNextRecord();
void EndSpreadLayerRun();
