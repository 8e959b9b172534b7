/*
 * Sorts a document's variable page items into rows by spread and cells by layer, and keeps the two
 * copies a run works with. Starting a run fills the working table spread by spread, each item
 * finding or making its row and cell, and then saves a copy. Layer flags are changed in the
 * working table only, and restoring replaces it with the saved copy between records. A run must be
 * ended before another document's run starts, because a start leaves a filled working table as it
 * is.
 */
#include "main/document/SpreadLayerTable.h"

#include "host/doc/IDataBase.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/document/PageInfo.h"
#include "main/document/PageItemCollections.h"

namespace {

SpreadLayerCell MakeLayerCell(IDataBase* db, UID layer)
{
    SpreadLayerCell cell;
    cell.layer = layer;
    // Name and visibility are a snapshot taken when the cell is made. A layer without this
    // interface keeps the defaults, an empty name and visible 1.
    InterfacePtr<IDocumentLayer> documentLayer(UIDRef(db, layer), IID_IDOCUMENTLAYER);
    if (documentLayer) {
        cell.layerName = documentLayer->GetName();
        cell.visible = documentLayer->IsVisible() ? 1 : 0;
    }
    return cell;
}

}  // namespace

void AddItemToSpreadLayerTable(SpreadLayerTable& table, const UIDRef& item, UID spread, UID layer, int16_t master)
{
    IDataBase* db = item.GetDataBase();
    SpreadLayerRow* row = nullptr;
    for (SpreadLayerRow& candidate : table.rows) {
        if (candidate.spread == spread) {
            row = &candidate;
            break;
        }
    }
    if (!row) {
        SpreadLayerRow made;
        made.spread = spread;
        made.master = master;
        // Asked once, when the row is made; later items of the same spread reuse the answer.
        if (master != 0) made.masterInUse = IsItemOnUsedMaster(LayoutUtils::GetDocumentRef(db), spread) ? 1 : 0;
        table.rows.push_back(std::move(made));
        // The pointer is taken after the push, because growing the vector may move its rows. The
        // cell below follows the same order.
        row = &table.rows.back();
    }
    SpreadLayerCell* cell = nullptr;
    for (SpreadLayerCell& candidate : row->cells) {
        if (candidate.layer == layer) {
            cell = &candidate;
            break;
        }
    }
    if (!cell) {
        row->cells.push_back(MakeLayerCell(db, layer));
        cell = &row->cells.back();
    }
    cell->items.push_back(item.GetUID());
}

void AddSpreadToTable(const UIDRef& spreadRef, SpreadLayerTable& table, int16_t master, int16_t assetFilter)
{
    IDataBase* db = spreadRef.GetDataBase();
    InterfacePtr<ISpread> spread(spreadRef, IID_ISPREAD);
    if (!spread) return;
    for (int32_t page = 0; page < spread->GetNumPages(); ++page) {
        UIDList onPage(db);
        spread->GetItemsOnPage(page, onPage);
        for (UID uid : onPage) {
            const UIDRef item(db, uid);
            UIDList members(db);
            // A group is replaced by the items inside it, and any other item stands for itself, so
            // both go through the same checks below.
            if (IsGroupItem(item)) CollectPageItemsDeep(item, members, 0);
            else members.Append(uid);
            for (UID member : members) {
                const UIDRef ref(db, member);
                if (IsGroupItem(ref) || !LayoutUtils::IsPageItem(ref)) continue;
                const VariableItemResult variable = IsVariablePageItem(ref);
                // With the filter on, the lowest bit of the detail must be set: 3 passes and 2
                // does not. A spread on which no item passes gets no row at all.
                if (!variable.variable || (assetFilter != 0 && (variable.detail & 1) == 0)) continue;
                const UID layer = LayoutUtils::GetDocumentLayerUID(ref);
                if (layer == kInvalidUID) continue;
                AddItemToSpreadLayerTable(table, ref, spreadRef.GetUID(), layer, master);
            }
        }
    }
}

// Adds to whatever the table holds. A second build into a filled table would find the same rows
// and cells and list their items twice.
int32_t BuildSpreadLayerTable(const UIDRef& document, SpreadLayerTable& table, int16_t assetFilter)
{
    IDataBase* db = document.GetDataBase();
    if (InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST); spreads) {
        for (UID spread : std::vector<UID>(spreads->GetUIDs())) AddSpreadToTable(UIDRef(db, spread), table, 0, assetFilter);
    }
    if (InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST); masters) {
        for (UID master : std::vector<UID>(masters->GetUIDs())) AddSpreadToTable(UIDRef(db, master), table, 1, assetFilter);
    }
    return 0;
}

void ClearSpreadLayerTable(SpreadLayerTable& table) { table.rows.clear(); }

void CopySpreadLayerTable(const SpreadLayerTable* source, SpreadLayerTable* destination)
{
    // A table is never copied onto itself, since a vector may not insert a range of its own
    // elements.
    if (!source || !destination || source == destination) return;
    destination->rows.insert(destination->rows.end(), source->rows.begin(), source->rows.end());
}

void SetLayerVisibleInTable(SpreadLayerTable* table, const PMString* layerName, int16_t visible)
{
    if (!table) return;
    for (SpreadLayerRow& row : table->rows) {
        for (SpreadLayerCell& cell : row.cells) {
            if (!layerName) {
                cell.visible = visible;
            } else if (cell.layerName == *layerName) {
                cell.visible = visible;
                // Leaves only this row's cells; the search starts again in the next row, so the
                // layer is switched on each spread that has it.
                break;
            }
        }
    }
}

void StartSpreadLayerRun(const UIDRef& document, int16_t assetFilter)
{
    SpreadLayerTableState& state = GetSpreadLayerTableState();
    // A repeated start during a run keeps the flags already changed. A document that yielded no
    // rows is built again on each start.
    if (!state.working.rows.empty()) return;
    BuildSpreadLayerTable(document, state.working, assetFilter);
    ClearSpreadLayerTable(state.saved);
    CopySpreadLayerTable(&state.working, &state.saved);
}

void RestoreSpreadLayerTableForNextRecord()
{
    SpreadLayerTableState& state = GetSpreadLayerTableState();
    // Copying appends, so without this three rows would become six after the first record.
    ClearSpreadLayerTable(state.working);
    CopySpreadLayerTable(&state.saved, &state.working);
}

void EndSpreadLayerRun() { GetSpreadLayerTableState().Reset(); }
