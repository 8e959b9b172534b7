// The host's commands on spreads, pages and master spreads.
#include <algorithm>
#include <unordered_set>

#include "host/doc/CResponder.h"
#include "host/doc/DocRegistration.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMasterOverride.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutCommand.h"
#include "host/doc/LayoutEdits.h"
#include "host/doc/TransformUtils.h"
#include "host/om/HostImplementation.h"
#include "host/om/ObjectModel.h"

namespace {

// IndexOf gives a negative number for a UID that is not in the list, so an ordinary spread or a
// page fails here. A document without a master list has no masters.
bool IsMasterOf(IDataBase* db, UID master)
{
    InterfacePtr<IMasterSpreadList> masters(LayoutUtils::GetDocumentRef(db), IID_IMASTERSPREADLIST);
    return masters && masters->IndexOf(master) >= 0;
}

// The master spread and those it is based on, nearest first.
std::vector<UID> MasterChain(IDataBase* db, UID master)
{
    std::vector<UID> chain;
    // The search of the chain ends the walk at the first repeated UID, so a cycle cannot loop
    // forever. The starting master is part of the result, which SetMasterSpreadCmd relies on to
    // refuse a master based on itself.
    while (master != kInvalidUID && std::find(chain.begin(), chain.end(), master) == chain.end()) {
        chain.push_back(master);
        InterfacePtr<IMasterSpread> masterSpread(db, master, IID_IMASTERSPREAD);
        master = masterSpread ? masterSpread->GetBasedOn() : kInvalidUID;
    }
    return chain;
}

// The translation is applied after the item's own matrix, so dx and dy are distances in the
// parent's coordinates, even for an item that is rotated or scaled.
void Translate(const UIDRef& item, double dx, double dy)
{
    InterfacePtr<IGeometry> geometry(item, IID_IGEOMETRY);
    if (geometry) geometry->SetInnerToParentMatrix(geometry->GetInnerToParentMatrix().Then(PMMatrix::Translation(dx, dy)));
}

// Inserts one spread of count pages at the given index and gives its pages the same master. The
// item list, empty at the start, becomes the new spread.
class NewSpreadCmd : public LayoutCommand {
public:
    explicit NewSpreadCmd(IPMUnknown* boss) : LayoutCommand(boss, "Insert pages") {}

protected:
    ErrorCode Do() override
    {
        auto data = Data();
        IDataBase* db = data->target.GetDataBase();
        const UID master = data->other.GetUID();
        // The target must be the document's root object, and a spread takes 1 to 10 pages. No
        // master at all is a valid choice; any other UID has to be in the document's master list.
        // The checks stand before the first edit, so a refused command has changed nothing.
        if (!db || data->target.GetUID() != db->GetRootUID() || data->count < 1 || data->count > 10 ||
            (master != kInvalidUID && !IsMasterOf(db, master)))
            return kInvalidCommandDataError;
        const UID spread = LayoutEdits::NewSpread(db, data->index, data->count, false);
        if (spread == kInvalidUID) return kFailure;
        InterfacePtr<ISpread> spreadData(db, spread, IID_ISPREAD);
        for (int32_t i = 0; i < spreadData->GetNumPages(); ++i)
            LayoutEdits::ApplyMaster(UIDRef(db, spreadData->GetNthPageUID(i)), master);
        fItems = UIDList(db, {spread});
        return kSuccess;
    }
};

// Makes an empty spread with as many pages as the source, then fills it in three steps: the
// masters page by page, the items layer by layer, and last the data that hooks and plug-ins keep.
// Master spreads are refused by the class test.
class DuplicateSpreadCmd : public LayoutCommand {
public:
    explicit DuplicateSpreadCmd(IPMUnknown* boss) : LayoutCommand(boss, "Duplicate spread") {}

protected:
    ErrorCode Do() override
    {
        if (fItems.Length() != 1 || !ItemsAreOfClass(kSpreadBoss)) return kInvalidCommandDataError;
        IDataBase* db = DB();
        const UIDRef source(db, fItems[0]);
        InterfacePtr<ISpread> sourceSpread(source, IID_ISPREAD);
        InterfacePtr<IHierarchy> sourceLayers(source, IID_IHIERARCHY);
        if (!sourceSpread || !sourceLayers) return kInvalidCommandDataError;
        const UID spread = LayoutEdits::NewSpread(db, Data()->index, sourceSpread->GetNumPages(), false);
        if (spread == kInvalidUID) return kFailure;
        InterfacePtr<ISpread> copySpread(db, spread, IID_ISPREAD);
        // Pages are matched by position: page 1 of the copy follows whatever page 1 of the source
        // follows. A source page without master data leaves its copy with no master.
        for (int32_t i = 0; i < sourceSpread->GetNumPages(); ++i) {
            InterfacePtr<IMasterPage> master(db, sourceSpread->GetNthPageUID(i), IID_IMASTERPAGE);
            LayoutEdits::ApplyMaster(UIDRef(db, copySpread->GetNthPageUID(i)), master ? master->GetMasterSpreadUID() : kInvalidUID);
        }
        // The pages sit in the same places of both spreads, so the items keep their spread coordinates.
        std::vector<std::pair<UID, UID>> copies;
        // The loop runs over its own copy of the child list, so edits to the database inside it
        // cannot disturb the iteration.
        for (const UID layer : std::vector<UID>(sourceLayers->GetChildren())) {
            // NewSpread has already made the copy's pages; copying this layer too would add them a
            // second time.
            if (layer == sourceSpread->GetPagesLayerUID()) continue;
            InterfacePtr<ISpreadLayer> spreadLayer(db, layer, IID_ISPREADLAYER);
            // Layers are paired through the document layer they belong to, not by their position
            // in the spread. Where the new spread has no layer for it, the layer's items are left
            // out.
            const UID target = spreadLayer ? copySpread->GetSpreadLayerFor(spreadLayer->GetDocumentLayerUID()) : kInvalidUID;
            InterfacePtr<IHierarchy> items(db, layer, IID_IHIERARCHY);
            if (target == kInvalidUID || !items) continue;
            for (const UID item : std::vector<UID>(items->GetChildren()))
                LayoutEdits::CopyTree(UIDRef(db, item), UIDRef(db, target), -1, &copies);
        }
        // Runs once, after the items of the layers are copied, so that the hook sees the pairs of
        // source and copy for the whole spread together, also where linked items lie on different
        // layers.
        LayoutEdits::RunCopiedItemsHook(db, copies);
        // Set before the signal below, which passes this list on as the copied side.
        fItems = UIDList(db, {spread});
        // Plug-ins give the copied pages the data they keep on the source's pages, inside this step.
        DeliverDuplicateSpreadSignal(UIDList(source), fItems, 1);
        return kSuccess;
    }
};

// Deletes document pages and master pages alike. The limit is checked first, then the pages go one
// at a time, and master spreads that lost their last page are gathered in goneMasters. References
// to those are cleared in a single pass at the end, before the spreads are laid out again.
class DeletePageCmd : public LayoutCommand {
public:
    explicit DeletePageCmd(IPMUnknown* boss) : LayoutCommand(boss, "Delete pages") {}

protected:
    ErrorCode Do() override
    {
        if (!ItemsAreOfClass(kPageBoss)) return kInvalidCommandDataError;
        IDataBase* db = DB();
        UIDList pages = fItems;
        // A page listed twice would be counted twice against the limit, and its second turn would
        // look up a page that is already deleted.
        pages.RemoveDuplicates();
        InterfacePtr<IPageList> pageList(LayoutUtils::GetDocumentRef(db), IID_IPAGELIST);
        int32_t documentPages = 0;
        for (const UID page : pages)
            if (!LayoutUtils::IsMasterPage(db, page)) ++documentPages;
        // Master pages do not count towards the limit. In a document of 3 pages, deleting all 3 is
        // refused, while deleting 2 of them together with a master page gives 2 >= 3, which is
        // false, and goes ahead.
        if (documentPages >= pageList->GetPageCount()) return kLastPageError;
        std::unordered_set<UID> goneMasters;
        // DeletePage looks up the spread and the page index afresh on each call, so pages of the
        // same spread may follow one another in the list in any order.
        for (const UID page : pages) DeletePage(db, page, goneMasters);
        if (!goneMasters.empty()) ForgetMasters(db, goneMasters);
        LayoutEdits::LayoutSpreads(db);
        return kSuccess;
    }

private:
    // Removes one page with its items. If that empties the spread, the spread goes as well;
    // otherwise the remaining pages are laid out again and their items are shifted by as much as
    // their page moved.
    static void DeletePage(IDataBase* db, UID page, std::unordered_set<UID>& goneMasters)
    {
        const UID spreadUID = LayoutUtils::GetSpreadUID(UIDRef(db, page));
        InterfacePtr<ISpread> spread(db, spreadUID, IID_ISPREAD);
        // Read while the page is still in the spread; after the deletion this old index is the
        // only link between the saved lists and the pages that remain.
        const int32_t index = spread->GetPageIndex(page);
        // The items of every page, and where each page stood, before anything moves.
        std::vector<UIDList> items(static_cast<size_t>(spread->GetNumPages()));
        std::vector<PMMatrix> placed;
        for (int32_t i = 0; i < spread->GetNumPages(); ++i) {
            spread->GetItemsOnPage(i, items[static_cast<size_t>(i)]);
            placed.push_back(TransformUtils::InnerToSpreadMatrix(UIDRef(db, spread->GetNthPageUID(i))));
        }
        // Items hang from the spread's layers and not from the page, so deleting the page alone
        // would leave them behind.
        for (const UID item : items[static_cast<size_t>(index)]) LayoutEdits::DeleteTree(UIDRef(db, item));
        LayoutEdits::DeleteTree(UIDRef(db, page));
        if (spread->GetNumPages() == 0) {
            // The class has to be read while the spread still exists, as it decides which of the
            // two lists the spread is taken from.
            const bool master = db->GetClass(spreadUID) == kMasterPagesBoss;
            const UIDRef document = LayoutUtils::GetDocumentRef(db);
            if (master) {
                InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST);
                // The spread leaves its list before its tree is deleted, so the list does not name
                // a deleted object in between.
                masters->Remove(spreadUID);
                goneMasters.insert(spreadUID);
            } else {
                InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
                spreads->Remove(spreadUID);
            }
            // Gives up this method's own reference to the spread before the object is deleted;
            // spread must not be used after this.
            spread.reset();
            LayoutEdits::DeleteTree(UIDRef(db, spreadUID));
            return;
        }
        // The pages that remain close up; the items on each move with it.
        LayoutEdits::LayoutPages(UIDRef(db, spreadUID));
        for (size_t i = 0; i < items.size(); ++i) {
            if (static_cast<int32_t>(i) == index) continue;
            // The index i counts pages as they were before the deletion, so those after the
            // deleted one are now one lower. With index 1 of three pages gone, old page 0 is still
            // page 0 and old page 2 is page 1.
            const UID kept = spread->GetNthPageUID(static_cast<int32_t>(i > static_cast<size_t>(index) ? i - 1 : i));
            const PMMatrix now = TransformUtils::InnerToSpreadMatrix(UIDRef(db, kept));
            // How far the page's origin moved in spread coordinates. A page that stood at x 600
            // and now stands at 300 gives dx -300, and its items move left by the same 300,
            // keeping their place on the page.
            const double dx = now.tx - placed[i].tx, dy = now.ty - placed[i].ty;
            if (dx == 0 && dy == 0) continue;
            for (const UID item : items[i]) Translate(UIDRef(db, item), dx, dy);
        }
    }

    // Pages and master spreads that followed a master spread that went follow none.
    static void ForgetMasters(IDataBase* db, const std::unordered_set<UID>& gone)
    {
        // Goes through all objects of the database, because both pages and master spreads may
        // refer to a master that went. An object without the interface gives a null pointer and is
        // passed over.
        for (const UID uid : db->GetUIDs()) {
            InterfacePtr<IMasterPage> masterPage(db, uid, IID_IMASTERPAGE);
            if (masterPage && gone.count(masterPage->GetMasterSpreadUID())) masterPage->SetMaster(kInvalidUID, 0);
            // The name and prefix are written back unchanged, since Set takes the three values
            // together. A master based on one that went is based on nothing afterwards; it does
            // not move up to the base of the deleted one.
            InterfacePtr<IMasterSpread> masterSpread(db, uid, IID_IMASTERSPREAD);
            if (masterSpread && gone.count(masterSpread->GetBasedOn()))
                masterSpread->Set(masterSpread->GetName(), masterSpread->GetPrefix(), kInvalidUID);
        }
    }
};

// Makes a master spread of 1 to 10 pages, under the same rules for target and count as
// NewSpreadCmd. No search for a cycle is needed: a master that does not exist yet cannot be in the
// chain of its base.
class NewMasterSpreadCmd : public LayoutCommand {
public:
    explicit NewMasterSpreadCmd(IPMUnknown* boss) : LayoutCommand(boss, "New master") {}

protected:
    ErrorCode Do() override
    {
        auto data = Data();
        IDataBase* db = data->target.GetDataBase();
        const UID basedOn = data->other.GetUID();
        if (!db || data->target.GetUID() != db->GetRootUID() || data->count < 1 || data->count > 10 ||
            (basedOn != kInvalidUID && !IsMasterOf(db, basedOn)))
            return kInvalidCommandDataError;
        const UID master = LayoutEdits::NewMasterSpread(db, data->name, data->prefix, data->count, basedOn);
        if (master == kInvalidUID) return kFailure;
        fItems = UIDList(db, {master});
        return kSuccess;
    }
};

// Writes the name, the prefix and the base together. A caller that wants to change one of them
// must pass the present values of the other two, or they are overwritten.
class SetMasterSpreadCmd : public LayoutCommand {
public:
    explicit SetMasterSpreadCmd(IPMUnknown* boss) : LayoutCommand(boss, "Master options") {}

protected:
    ErrorCode Do() override
    {
        auto data = Data();
        if (!ItemsAreOfClass(kMasterPagesBoss) || fItems.Length() != 1) return kInvalidCommandDataError;
        IDataBase* db = DB();
        const UID master = fItems[0];
        const UID basedOn = data->other.GetUID();
        if (basedOn != kInvalidUID) {
            // A master spread cannot be based on itself, directly or through others.
            if (!IsMasterOf(db, basedOn)) return kInvalidCommandDataError;
            // The chain starts with the proposed base itself. If B is based on A, basing A on B
            // gives the chain B, A, which contains A and is refused; basing A on A gives the chain
            // A and is refused too.
            const auto chain = MasterChain(db, basedOn);
            if (std::find(chain.begin(), chain.end(), master) != chain.end()) return kInvalidCommandDataError;
        }
        InterfacePtr<IMasterSpread> masterSpread(db, master, IID_IMASTERSPREAD);
        masterSpread->Set(data->name, data->prefix, basedOn);
        return kSuccess;
    }
};

// Sets the master of document pages. It reads its own data interface instead of the ILayoutCmdData
// that its neighbours use, which is why it is registered separately at the end.
class ApplyMasterCmd : public LayoutCommand {
public:
    explicit ApplyMasterCmd(IPMUnknown* boss) : LayoutCommand(boss, "Apply master") {}

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IApplyMasterCmdData> data(this, IID_IAPPLYMASTERCMDDATA);
        if (!data || !ItemsAreOfClass(kPageBoss)) return kInvalidCommandDataError;
        IDataBase* db = DB();
        if (data->masterSpread != kInvalidUID && !IsMasterOf(db, data->masterSpread)) return kInvalidCommandDataError;
        // The whole list is tested before the first page is changed, so a single master page in it
        // refuses the command with nothing applied. An invalid master UID has passed the check
        // above and means that the pages shall follow none.
        for (const UID page : fItems)
            if (LayoutUtils::IsMasterPage(db, page)) return kInvalidCommandDataError;
        for (const UID page : fItems) LayoutEdits::ApplyMaster(UIDRef(db, page), data->masterSpread);
        return kSuccess;
    }
};

// Puts editable copies of the master items on the listed document pages. The item list becomes the
// copies made, which is an empty list, still with success, when there was nothing to override.
class OverrideMasterItemsCmd : public LayoutCommand {
public:
    explicit OverrideMasterItemsCmd(IPMUnknown* boss) : LayoutCommand(boss, "Override master items") {}

protected:
    ErrorCode Do() override
    {
        if (!ItemsAreOfClass(kPageBoss)) return kInvalidCommandDataError;
        IDataBase* db = DB();
        for (const UID page : fItems)
            if (LayoutUtils::IsMasterPage(db, page)) return kInvalidCommandDataError;
        UIDList made(db);
        for (const UID page : fItems) OverridePage(db, page, made);
        fItems = made;
        return kSuccess;
    }

private:
    static void OverridePage(IDataBase* db, UID page, UIDList& made)
    {
        InterfacePtr<IMasterPage> masterPage(db, page, IID_IMASTERPAGE);
        if (!masterPage || masterPage->GetMasterSpreadUID() == kInvalidUID) return;
        const UIDRef pageRef(db, page);
        InterfacePtr<ISpread> spread(db, LayoutUtils::GetSpreadUID(pageRef), IID_ISPREAD);
        // The master items overridden on this page already.
        std::unordered_set<UID> overridden;
        // Only items on this page are looked at, not those of the whole spread: two facing pages
        // may follow the same master, and each needs copies of its own. Running the command again
        // finds the earlier copies here and does not add them twice.
        UIDList onPage;
        spread->GetItemsOnPage(spread->GetPageIndex(page), onPage);
        for (const UID item : onPage) {
            InterfacePtr<IMasterOverride> overrideData(db, item, IID_IMASTEROVERRIDE);
            if (overrideData && overrideData->GetMasterItemUID() != kInvalidUID) overridden.insert(overrideData->GetMasterItemUID());
        }
        const PMMatrix pageToSpread = TransformUtils::InnerToSpreadMatrix(pageRef);
        // The farthest base master first, so that the items of the nearest master end in front.
        auto chain = MasterChain(db, masterPage->GetMasterSpreadUID());
        // A page that follows A, which is based on B, has the chain A, B; reversed, B's items are
        // copied first and A's land in front of them.
        std::reverse(chain.begin(), chain.end());
        // Every copy of this page, so that a story threaded through several master frames is copied with them.
        std::vector<std::pair<UID, UID>> pageCopies;
        for (const UID master : chain) {
            InterfacePtr<ISpread> masterSpread(db, master, IID_ISPREAD);
            if (!masterSpread || masterSpread->GetNumPages() == 0) continue;
            // The page's index is held within the pages this master has. A page that uses master
            // page 1 takes page 0 of a base master with a single page.
            const int32_t index = std::clamp(masterPage->GetMasterPageIndex(), 0, masterSpread->GetNumPages() - 1);
            const PMMatrix masterToSpread = TransformUtils::InnerToSpreadMatrix(UIDRef(db, masterSpread->GetNthPageUID(index)));
            UIDList items;
            masterSpread->GetItemsOnPage(index, items);
            for (const UID item : items) {
                if (overridden.count(item)) continue;
                if (InterfacePtr<IMasterOverride> masterItem(db, item, IID_IMASTEROVERRIDE); masterItem && masterItem->IsKeptFromOverride()) continue;
                // The copy goes on the layer of the page's own spread that belongs to the same
                // document layer as the master item. Without such a layer the item is skipped.
                const UID layer = spread->GetSpreadLayerFor(LayoutUtils::GetDocumentLayerUID(UIDRef(db, item)));
                if (layer == kInvalidUID) continue;
                // A list for this item alone: it joins pageCopies only once the copy has
                // succeeded, so pairs from a failed copy do not reach the hook.
                std::vector<std::pair<UID, UID>> copies;
                const UID copy = LayoutEdits::CopyTree(UIDRef(db, item), UIDRef(db, layer), -1, &copies);
                if (copy == kInvalidUID) continue;
                pageCopies.insert(pageCopies.end(), copies.begin(), copies.end());
                // Moves the copy by the distance between the two page origins. With the master
                // page at x 0 and this page at x 612, an item at x 100 on the master spread lands
                // at x 712, the same place relative to its page.
                Translate(UIDRef(db, copy), pageToSpread.tx - masterToSpread.tx, pageToSpread.ty - masterToSpread.ty);
                InterfacePtr<IMasterOverride> overrideData(db, copy, IID_IMASTEROVERRIDE);
                // Ties the copy to its master item. The overridden set above is built from this
                // value the next time the command runs on the page.
                if (overrideData) overrideData->SetMasterItemUID(item);
                made.Append(copy);
            }
        }
        // The stories the copied text frames show are copied with them, as a duplicated spread's are.
        if (!pageCopies.empty()) LayoutEdits::RunCopiedItemsHook(db, pageCopies);
    }
};

// The fields come from the interface; the class adds just the constructor that takes the boss, so
// that it can be registered as an implementation.
class ApplyMasterCmdData : public CPMUnknown<IApplyMasterCmdData> {
public:
    explicit ApplyMasterCmdData(IPMUnknown* boss) : CPMUnknown(boss) {}
};

}  // namespace

namespace LayoutCmdUtils {

// The item list carries no items, just the database, because the command works on the target and
// fills the list itself.
ErrorCode NewSpread(const UIDRef& document, int32_t pages, int32_t index, UID master, UIDRef* spread)
{
    return RunLayoutForRef(kNewSpreadCmdBoss, UIDList(document.GetDataBase()), [&](ILayoutCmdData& data) {
        data.target = document;
        data.count = pages;
        data.index = index;
        data.other = UIDRef(document.GetDataBase(), master);
    }, spread);
}

ErrorCode DuplicateSpread(const UIDRef& spread, int32_t index, UIDRef* copy)
{
    return RunLayoutForRef(kDuplicateSpreadCmdBoss, UIDList(spread), [&](ILayoutCmdData& data) { data.index = index; }, copy);
}

// Pages to be deleted together should go in one call: the test for the last page compares the
// whole list with the document, and the spreads are laid out once.
ErrorCode DeletePages(const UIDList& pages) { return RunLayout(kDeletePageCmdBoss, pages, [](ILayoutCmdData& data) { data.flag = true; }); }

ErrorCode NewMasterSpread(const UIDRef& document, const PMString& name, const PMString& prefix, int32_t pages, UID basedOn,
                          UIDRef* master)
{
    return RunLayoutForRef(kNewMasterSpreadCmdBoss, UIDList(document.GetDataBase()), [&](ILayoutCmdData& data) {
        data.target = document;
        data.name = name;
        data.prefix = prefix;
        data.count = pages;
        data.other = UIDRef(document.GetDataBase(), basedOn);
    }, master);
}

// Name and prefix are written even if only the base is to change, so pass the present ones to keep
// them. An invalid basedOn makes the master stand alone.
ErrorCode SetMasterSpread(const UIDRef& master, const PMString& name, const PMString& prefix, UID basedOn)
{
    return RunLayout(kSetMasterSpreadCmdBoss, UIDList(master), [&](ILayoutCmdData& data) {
        data.name = name;
        data.prefix = prefix;
        data.other = UIDRef(master.GetDataBase(), basedOn);
    });
}

ErrorCode ApplyMaster(const UIDList& pages, UID master)
{
    return RunCommand<IApplyMasterCmdData>(kApplyMasterCmdBoss, pages, [&](IApplyMasterCmdData& data) { data.masterSpread = master; });
}

// No data needs setting, as the pages in the item list say everything; the list the command leaves
// behind holds the overriding items.
ErrorCode OverrideMasterItems(const UIDList& pages, UIDList* made)
{
    return RunLayout(kOverrideMasterItemsCmdBoss, pages, [](ILayoutCmdData&) {}, made);
}

}  // namespace LayoutCmdUtils

// Registers the commands' implementations and ties them to their command classes. The
// ILayoutCmdData implementation that most of these classes name is registered by
// RegisterPageItemCommands, so the model needs both functions.
void RegisterPageCommands(ObjectModel& model)
{
    RegisterHostImplementation<NewSpreadCmd>(model, kNewSpreadCmdImpl);
    RegisterHostImplementation<DeletePageCmd>(model, kDeletePageCmdImpl);
    RegisterHostImplementation<DuplicateSpreadCmd>(model, kDuplicateSpreadCmdImpl);
    RegisterHostImplementation<NewMasterSpreadCmd>(model, kNewMasterSpreadCmdImpl);
    RegisterHostImplementation<SetMasterSpreadCmd>(model, kSetMasterSpreadCmdImpl);
    RegisterHostImplementation<ApplyMasterCmd>(model, kApplyMasterCmdImpl);
    RegisterHostImplementation<OverrideMasterItemsCmd>(model, kOverrideMasterItemsCmdImpl);
    RegisterHostImplementation<ApplyMasterCmdData>(model, kApplyMasterCmdDataImpl);
    RegisterLayoutCommandClasses(model, {{kNewSpreadCmdBoss, kNewSpreadCmdImpl},
                                         {kDeletePageCmdBoss, kDeletePageCmdImpl},
                                         {kDuplicateSpreadCmdBoss, kDuplicateSpreadCmdImpl},
                                         {kNewMasterSpreadCmdBoss, kNewMasterSpreadCmdImpl},
                                         {kSetMasterSpreadCmdBoss, kSetMasterSpreadCmdImpl},
                                         {kOverrideMasterItemsCmdBoss, kOverrideMasterItemsCmdImpl}});
    // Built by hand because RegisterLayoutCommandClasses would attach ILayoutCmdData, while
    // ApplyMasterCmd asks for IApplyMasterCmdData and fails without it.
    const InterfaceEntry applyMaster[] = {{IID_ICOMMAND, kApplyMasterCmdImpl}, {IID_IAPPLYMASTERCMDDATA, kApplyMasterCmdDataImpl}};
    model.AddClass(kHostPluginID, kApplyMasterCmdBoss, ClassID(), applyMaster);
}
