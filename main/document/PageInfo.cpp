/*
 * Answers where a page or page item lies in its document and keeps two tables of which spreads
 * carry variable content. Queries about an item first move it from path text to its spline and out
 * of the text it is anchored in, then ask the host for the page below it; page queries look the
 * page up among the spreads or master spreads through one shared search. The tables live in the
 * process-wide PageInfoState and are snapshots: the build functions fill them with the installed
 * variable-item test, and the lookups only read the stored flags. The test therefore has to be
 * installed before a table is built.
 */
#include "main/document/PageInfo.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/foundation/PStringUtils.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/LayoutViewUtils.h"
#include "host/doc/MasterSpreadUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/doc/ITextOnPath.h"
#include "host/om/InterfacePtr.h"
#include "host/text/TextUtils.h"
#include "main/document/ControlBoxes.h"

VariableItemResult IsVariablePageItem(const UIDRef& item)
{
    // With no test installed, or an invalid item, the default result stands: not variable, detail
    // 0. The installed test can thus count on a valid reference.
    const VariableItemTest test = GetPageInfoState().variableItemTest;
    return test && item.IsValid() ? test(item) : VariableItemResult{};
}

namespace {

void SetName(uint8_t* out, const PMString& name)
{
    // A null buffer means the caller does not want this name. The maximum length keeps a long name
    // within the caller's buffer.
    if (out) PMStringToPStringMax(name, out, kPStringMaxLength);
}

UIDRef DocumentOf(IDataBase* db) { return LayoutUtils::GetDocumentRef(db); }

// A path's text object stands outside the page-item tree: it lies where its spline lies.
UIDRef SplineOfPathText(const UIDRef& item)
{
    // The database is used unchecked here, so callers must have established that the item is
    // valid.
    if (item.GetDataBase()->GetClass(item.GetUID()) != kTOPFrameItemBoss) return item;
    InterfacePtr<ITextFrameColumn> column(item, IID_ITEXTFRAMECOLUMN);
    const UID spline = column ? column->GetSplineUID() : kInvalidUID;
    // Without a column interface or a spline the item stays as it is, so the caller still has
    // something to locate.
    return spline != kInvalidUID ? UIDRef(item.GetDataBase(), spline) : item;
}

// The index of the first spread of the list that holds the page, -1 when none; its position there too.
int32_t FindSpreadHolding(IDataBase* db, const IUIDListData& spreads, UID page, int32_t* indexInSpread)
{
    // The page's own spread first: a built document has thousands of spreads, and this is asked for every link.
    const int32_t own = spreads.IndexOf(LayoutUtils::GetSpreadUID(UIDRef(db, page)));
    // A page of a master spread, for example, is not found in the ordinary spread list this way,
    // and the search falls through to the full scan below.
    if (own >= 0) {
        InterfacePtr<ISpread> spread(UIDRef(db, spreads.GetNthUID(own)), IID_ISPREAD);
        const int32_t at = spread ? spread->GetPageIndex(page) : -1;
        if (at >= 0) {
            if (indexInSpread) *indexInSpread = at;
            return own;
        }
    }
    for (int32_t i = 0; i < spreads.Count(); ++i) {
        InterfacePtr<ISpread> spread(UIDRef(db, spreads.GetNthUID(i)), IID_ISPREAD);
        if (!spread) continue;
        const int32_t at = spread->GetPageIndex(page);
        if (at >= 0) {
            if (indexInSpread) *indexInSpread = at;
            return i;
        }
    }
    // The position output is left untouched here, so callers preset it or look at it only after a
    // result of 0 or more.
    return -1;
}

// An item anchored in text lies where its anchor does: it climbs to the text frame that shows the anchor, and
// on through that frame's own anchor, while there is an owner. Frames anchored in each other's text stop the
// climb before it would come back to an item it passed.
UIDRef ClimbOutOfAnchors(const UIDRef& item)
{
    UIDRef current = item;
    // The starting item counts as passed. If item 10 is anchored in frame 20 and 20 in frame 30,
    // the result is 30; if 30 is in turn anchored in the text of 10, the owner 10 is already in
    // the list and the climb still ends at 30.
    std::vector<UID> passed{item.GetUID()};
    for (;;) {
        const UID owner = TextUtils::GetAnchorOwner(current.GetDataBase(), current.GetUID());
        if (owner == kInvalidUID || std::find(passed.begin(), passed.end(), owner) != passed.end()) break;
        passed.push_back(owner);
        current = UIDRef(current.GetDataBase(), owner);
    }
    return current;
}

}  // namespace

void GetPageInfo(const UIDRef& page, const PageInfoOut& out, const PageNameOptions& /*options*/)
{
    // Each requested output gets its "none" value before the first return, so no exit below leaves
    // a caller with stale data.
    if (out.pageIndex) *out.pageIndex = -1;
    if (out.spreadIndex) *out.spreadIndex = -1;
    SetName(out.pageName, PMString());
    SetName(out.documentName, PMString());
    if (out.isMaster) *out.isMaster = 0;
    IDataBase* db = page.GetDataBase();
    if (!db) return;
    const UIDRef document = DocumentOf(db);
    // The document name is written before the page UID is checked. That order is what lets a
    // pasteboard item, which has a database but no page, still report its document.
    if (InterfacePtr<IDocument> doc(document, IID_IDOCUMENT); doc) SetName(out.documentName, doc->GetDocumentName());
    if (page.GetUID() == kInvalidUID) return;
    if (out.isMaster) *out.isMaster = LayoutUtils::IsMasterPage(db, page.GetUID()) ? 1 : 0;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (pages) {
        if (out.pageIndex) *out.pageIndex = pages->GetPageIndex(page.GetUID());
        SetName(out.pageName, pages->GetPageString(page.GetUID()));
    }
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    if (spreads && out.spreadIndex) *out.spreadIndex = FindSpreadHolding(db, *spreads, page.GetUID(), nullptr);
}

void GetPageInfoOfItem(UIDRef& item, const PageInfoOut& out, const PageNameOptions& options)
{
    if (!item.IsValid() || !item.ExistsInDB()) {
        // The empty reference serves only to set the outputs to their "none" values.
        GetPageInfo(UIDRef(), out, options);
        return;
    }
    // The path text step must come first, because the anchor search needs the spline and not the
    // text object. The caller's reference is overwritten with the result.
    item = ClimbOutOfAnchors(SplineOfPathText(item));
    // The page UID may be kInvalidUID here; the database is passed along all the same so that the
    // document name can be found.
    GetPageInfo(UIDRef(item.GetDataBase(), LayoutUtils::GetOwnerPageUID(item)), out, options);
}

UID GetOwnerPageOfItem(UID* outPage, UIDRef& item)
{
    UID page = kInvalidUID;
    if (item.IsValid() && item.ExistsInDB()) {
        // The same two steps in the same order as in GetPageInfoOfItem, so both functions agree on
        // the page of an item. An invalid or deleted item is left unchanged and yields
        // kInvalidUID.
        item = ClimbOutOfAnchors(SplineOfPathText(item));
        page = LayoutUtils::GetOwnerPageUID(item);
    }
    if (outPage) *outPage = page;
    return page;
}

PMRect GetItemPasteboardBounds(const UIDRef& item) { return TransformUtils::GetPasteboardBounds(item); }

int16_t GetPageSpreadPosition(const UIDRef& document, int32_t pageIndex, int32_t* spreadIndex, int32_t* indexInSpread)
{
    if (spreadIndex) *spreadIndex = -1;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    // Valid indexes run from 0 to the page count minus 1: with 8 pages, 7 is accepted and 8
    // returns 0.
    if (!pages || !spreads || pageIndex < 0 || pageIndex >= pages->GetPageCount()) return 0;
    int32_t at = -1;
    const int32_t found = FindSpreadHolding(document.GetDataBase(), *spreads, pages->GetNthPageUID(pageIndex), &at);
    if (found < 0) return 0;
    if (spreadIndex) *spreadIndex = found;
    // Unlike the spread index, this output is not preset, so it holds a value only when the
    // function returns 1.
    if (indexInSpread) *indexInSpread = at;
    return 1;
}

int16_t GetSpreadIndexOfPage(const UIDRef& document, int32_t pageIndex, int32_t* spreadIndex)
{
    return GetPageSpreadPosition(document, pageIndex, spreadIndex, nullptr);
}

int16_t IsCurrentPageMaster(const UIDRef& document, int16_t* isMaster)
{
    // The flag is cleared first, but a 0 there is an answer only when the function returns 0. The
    // return value runs the other way round from GetPageSpreadPosition, where 1 means success.
    if (isMaster) *isMaster = 0;
    IDataBase* db = document.GetDataBase();
    if (!db) return 1;
    const UIDRef page = LayoutViewUtils::GetFrontLayoutViewPage();
    // A page of another document's view means nothing in this one.
    if (!page.IsValid() || page.GetDataBase() != db) return 1;
    if (isMaster) *isMaster = LayoutUtils::IsMasterPage(db, page.GetUID()) ? 1 : 0;
    return 0;
}

int16_t FindMasterPage(const UIDRef& document, UID page, int32_t* masterIndex, int32_t* indexInMaster)
{
    InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST);
    if (!masters || page == kInvalidUID) return 0;
    int32_t at = -1;
    // The search is the one used for ordinary spreads, run on the master spread list. On failure
    // neither output is written, not even with -1.
    const int32_t found = FindSpreadHolding(document.GetDataBase(), *masters, page, &at);
    if (found < 0) return 0;
    if (masterIndex) *masterIndex = found;
    if (indexInMaster) *indexInMaster = at;
    return 1;
}

int32_t CountHiddenSpreads(const UIDRef& document)
{
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    if (!spreads) return 0;
    int32_t hidden = 0;
    for (UID uid : spreads->GetUIDs()) {
        InterfacePtr<ISpread> spread(UIDRef(document.GetDataBase(), uid), IID_ISPREAD);
        // A spread whose interface cannot be obtained is not counted as hidden.
        if (spread && spread->IsHidden()) ++hidden;
    }
    return hidden;
}

bool IsAnyMasterInUse(const UIDRef& document)
{
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!db || !pages) return false;
    // Tries each master spread against the document's pages and stops at the first match, so a
    // document that uses no master costs one test per pair: 4 masters and 100 pages make 400
    // tests.
    for (UID master : MasterSpreadUtils::GetMasterSpreads(db)) {
        for (int32_t i = 0; i < pages->GetPageCount(); ++i) {
            if (MasterSpreadUtils::AppliesTo(db, master, pages->GetNthPageUID(i))) return true;
        }
    }
    return false;
}

bool IsItemOnUsedMaster(const UIDRef& document, UID itemOrMaster)
{
    IDataBase* db = document.GetDataBase();
    if (!db || !db->IsValidUID(itemOrMaster)) return false;
    UID holder = itemOrMaster;
    // A master spread's own UID is taken as the holder directly; for another object the hierarchy
    // names the spread it lies on.
    if (db->GetClass(itemOrMaster) != kMasterPagesBoss) {
        InterfacePtr<IHierarchy> hierarchy(UIDRef(db, itemOrMaster), IID_IHIERARCHY);
        holder = hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID;
    }
    // An item on an ordinary spread ends here with false, since its spread is not of the master
    // class.
    if (holder == kInvalidUID || db->GetClass(holder) != kMasterPagesBoss) return false;
    // The holder is counted together with the masters based on it, because its items also show on
    // pages that use only such a master. If B is based on A and only B is applied, an item on A is
    // still in use.
    std::vector<UID> masters{holder};
    for (UID master : MasterSpreadUtils::GetMasterSpreads(db)) {
        if (master != holder && MasterSpreadUtils::IsBasedOn(db, master, holder)) masters.push_back(master);
    }
    return MasterSpreadUtils::CountPagesUsing(db, masters) > 0;
}

void BuildMasterSpreadTable(const UIDRef& document)
{
    PageInfoState& state = GetPageInfoState();
    // Cleared before the database check, so a call without a document leaves an empty table and
    // not the rows of an earlier one.
    state.masterSpreadTable.clear();
    IDataBase* db = document.GetDataBase();
    if (!db) return;
    for (UID masterUID : MasterSpreadUtils::GetMasterSpreads(db)) {
        MasterSpreadRow row;
        row.master = masterUID;
        const UIDRef masterRef(db, masterUID);
        if (InterfacePtr<IMasterSpread> master(masterRef, IID_IMASTERSPREAD); master) row.name = master->GetName();
        InterfacePtr<ISpread> spread(masterRef, IID_ISPREAD);
        // One hit settles the row: the break leaves the item loop and the flag in this condition
        // ends the page loop. A master without a spread interface still gets its row, with flag 0.
        for (int32_t page = 0; spread && page < spread->GetNumPages() && row.hasVariableItems == 0; ++page) {
            UIDList items(db);
            spread->GetItemsOnPage(page, items);
            for (UID item : items) {
                const UIDRef ref(db, item);
                if (IsVariablePageItem(ref).variable || GetNumberingFrameKind(ref, nullptr) != 0) {
                    row.hasVariableItems = 1;
                    break;
                }
            }
        }
        state.masterSpreadTable.push_back(row);
    }
}

void ClearMasterSpreadTable() { GetPageInfoState().masterSpreadTable.clear(); }

int16_t MasterSpreadHasVariableItems(UID master)
{
    // Rows are compared by UID alone, and a UID is unique only within its database. Ask only about
    // masters of the document the table was built for.
    for (const MasterSpreadRow& row : GetPageInfoState().masterSpreadTable) {
        if (row.master == master) return row.hasVariableItems;
    }
    return 0;
}

namespace {

// Whether an item on one of the spread's pages holds variable content or carries numbering data.
int16_t SpreadItemsAreVariable(IDataBase* db, const ISpread& spread)
{
    for (int32_t page = 0; page < spread.GetNumPages(); ++page) {
        UIDList items(db);
        spread.GetItemsOnPage(page, items);
        for (UID item : items) {
            const UIDRef ref(db, item);
            // The numbering kind is tested besides the variable-item test, so a frame with
            // numbering data counts even when it holds no variable content.
            if (IsVariablePageItem(ref).variable || GetNumberingFrameKind(ref, nullptr) != 0) return 1;
        }
    }
    return 0;
}

}  // namespace

void BuildSpreadVariableTable(const UIDRef& document)
{
    PageInfoState& state = GetPageInfoState();
    state.spreadTable.clear();
    // Database and rows are dropped together, so a build that stops early does not leave the table
    // assigned to a document.
    state.spreadTableDataBase = nullptr;
    IDataBase* db = document.GetDataBase();
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    if (!db || !spreads) return;
    state.spreadTableDataBase = db;
    int32_t index = 0;
    for (UID uid : spreads->GetUIDs()) {
        SpreadVariableRow row;
        row.spread = uid;
        // The index is raised before use, so the names count from 1: the spread at index 0 is
        // called "Spread 1".
        row.name = PMString(("Spread " + std::to_string(++index)).c_str(), PMString::kDontTranslateDuringCall);
        InterfacePtr<ISpread> spread(UIDRef(db, uid), IID_ISPREAD);
        if (spread) row.hasVariableContent = SpreadItemsAreVariable(db, *spread);
        state.spreadTable.push_back(std::move(row));
    }
}

int16_t SpreadHasVariableContent(UID spread)
{
    // Reads the current table without building it and without checking its document;
    // GetSpreadVariableFlag does both first.
    for (const SpreadVariableRow& row : GetPageInfoState().spreadTable)
        if (row.spread == spread) return row.hasVariableContent;
    return 0;
}

int16_t GetSpreadVariableFlag(const UIDRef& document, UID spread, uint8_t* flag)
{
    if (flag) *flag = 0;
    const PageInfoState& state = GetPageInfoState();
    // The table is reused while the database matches and it has rows, so later edits to the
    // document do not show until BuildSpreadVariableTable runs again. Without a document nothing
    // is built and the existing table answers.
    if (document.GetDataBase() && (state.spreadTableDataBase != document.GetDataBase() || state.spreadTable.empty()))
        BuildSpreadVariableTable(document);
    if (flag) *flag = SpreadHasVariableContent(spread) != 0 ? 1 : 0;
    return 0;
}
