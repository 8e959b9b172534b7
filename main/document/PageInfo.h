// Where a page item lies in its document: its page and spread, the page's and the document's names, whether the
// page is a master page, where a page is among the spreads and master spreads, and which master spreads are in
// use or carry variable items. Everything is read-only except the master spread table, which a merge run builds
// once for the document it builds from.
//
// Page numbering: page index = 0-based index in the document's page list; spread index = 0-based index in the
// spread list; page index within a spread = 0-based position among the spread's pages; -1 means none. Names
// are length-prefixed strings in 256-byte buffers, empty for none. Every out pointer may be null.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/PMRect.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"

// Whether a page item holds variable content (result) and the asset detail (bit 0: a text link of link type 2,
// a frame link of link type 2 or 3, or an empty graphic frame). The merge installs the test that knows the
// links (VariableItemChecks.h) at start-up; without one no item counts as variable.
struct VariableItemResult {
    bool variable = false;
    int16_t detail = 0;
};
using VariableItemTest = VariableItemResult (*)(const UIDRef& item);

// One master spread of the table.
struct MasterSpreadRow {
    PMString name;
    UID master = kInvalidUID;
    int16_t hasVariableItems = 0;
};

// One spread of a document's spread table.
struct SpreadVariableRow {
    PMString name;
    UID spread = kInvalidUID;
    int16_t hasVariableContent = 0;
};

// The process-wide state of the page queries: the master spread table, the spread table (with the database it
// was built for) and the variable-item test. A member of the plug-in's state object.
struct PageInfoState {
    std::vector<MasterSpreadRow> masterSpreadTable;
    std::vector<SpreadVariableRow> spreadTable;
    IDataBase* spreadTableDataBase = nullptr;
    VariableItemTest variableItemTest = nullptr;
    void Reset()
    {
        masterSpreadTable.clear();
        spreadTable.clear();
        spreadTableDataBase = nullptr;
        variableItemTest = nullptr;
    }
};
PageInfoState& GetPageInfoState();

// The installed variable-item test on the item (not variable when none is installed).
VariableItemResult IsVariablePageItem(const UIDRef& item);

// The outputs of GetPageInfo; null members are not written.
struct PageInfoOut {
    int32_t* pageIndex = nullptr;
    int32_t* spreadIndex = nullptr;
    uint8_t* pageName = nullptr;      // 256 bytes
    uint8_t* documentName = nullptr;  // 256 bytes
    int16_t* isMaster = nullptr;
};
// The name options are those of the host's page list (which names pages by their number and master pages by
// their prefix and position whatever they say).
struct PageNameOptions {
    int16_t option1 = 1;
    int16_t option2 = 0;
    int16_t option3 = 1;
};

void GetPageInfo(const UIDRef& page, const PageInfoOut& out, const PageNameOptions& options = {});
// The item is replaced by the outermost item that holds it when it is anchored in text (the text on a path by
// its spline); then GetPageInfo on the page it lies on (a pasteboard item keeps the page outputs at none, the document name is still given).
void GetPageInfoOfItem(UIDRef& item, const PageInfoOut& out, const PageNameOptions& options = {});
// The UID of the page the item lies on (also written to the out argument when given), 0 when none.
UID GetOwnerPageOfItem(UID* outPage, UIDRef& item);
// The item's bounding box in pasteboard coordinates.
PMRect GetItemPasteboardBounds(const UIDRef& item);

// 1 when the page of that index lies on a spread: its spread index and position there are written; 0 when not
// found or there is no document. The spread index is -1 until found.
int16_t GetPageSpreadPosition(const UIDRef& document, int32_t pageIndex, int32_t* spreadIndex, int32_t* indexInSpread);
int16_t GetSpreadIndexOfPage(const UIDRef& document, int32_t pageIndex, int32_t* spreadIndex);
// 1 when the page belongs to a master spread: its master spread's index and its position there are written.
int16_t FindMasterPage(const UIDRef& document, UID page, int32_t* masterIndex, int32_t* indexInMaster);
// Whether the current page of the front layout view (LayoutViewUtils::GetFrontLayoutViewPage) is a master page:
// 0 with *isMaster written; 1 when there is no document, no front layout view, or the view shows another
// document (*isMaster stays 0).
int16_t IsCurrentPageMaster(const UIDRef& document, int16_t* isMaster);
int32_t CountHiddenSpreads(const UIDRef& document);
// Whether some master spread stands behind some page of the document.
bool IsAnyMasterInUse(const UIDRef& document);
// Whether the master spread that holds the item (or the master spread itself, given its UID), or a master
// spread based on it, is applied to at least one page.
bool IsItemOnUsedMaster(const UIDRef& document, UID itemOrMaster);

// A master spread has variable items when one of the items on its pages is variable or carries numbering
// (control box) item data.
void BuildMasterSpreadTable(const UIDRef& document);
void ClearMasterSpreadTable();
// The row's flag, 0 for a UID that is not in the table.
int16_t MasterSpreadHasVariableItems(UID master);

// The spread table made anew for the document: one row per spread, in order, flagged when an item on one of its
// pages holds variable content or carries numbering (control box) item data.
void BuildSpreadVariableTable(const UIDRef& document);
// The row's flag, 0 for a spread that has no row (or an empty table).
int16_t SpreadHasVariableContent(UID spread);
// Request 1407: *flag := the spread's flag in the table of the document (built for it first when the table was
// built for another document or not at all); always 0.
int16_t GetSpreadVariableFlag(const UIDRef& document, UID spread, uint8_t* flag);
