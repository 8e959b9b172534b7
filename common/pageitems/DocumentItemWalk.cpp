/*
 * Walks page items depth first and hands those that pass the tests to a visitor. Control runs from
 * the document to its spreads, then to the items on each spread's layers, and from there down each
 * item's children by recursion. One arguments object is passed by reference all the way, so its
 * counters and stop flag are shared by the whole walk. A visitor's non-zero answer is returned
 * through every level at once, whereas a set stop flag ends the walk with 0.
 */
#include "common/pageitems/DocumentItemWalk.h"

#include <vector>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"

namespace {

// Without a stop pointer the walk can't be stopped this way. The flag is read again before each
// item because a visitor may set it at any time.
bool Stopped(const DocumentItemWalkArguments& arguments) { return arguments.stop && *arguments.stop != 0; }

// Whether a spread layer is shown: the pages layer always is, another one when its document layer is visible.
bool LayerShown(const UIDRef& spreadLayer)
{
    InterfacePtr<ISpreadLayer> layer(spreadLayer, IID_ISPREADLAYER);
    // A layer that can't be asked counts as shown, and so does one whose document layer isn't
    // found below.
    if (!layer || layer->IsPagesLayer()) return true;
    InterfacePtr<IDocumentLayer> documentLayer(UIDRef(spreadLayer.GetDataBase(), layer->GetDocumentLayerUID()),
                                               IID_IDOCUMENTLAYER);
    return !documentLayer || documentLayer->IsVisible();
}

// Whether the item's page keeps it out of the walk.
bool PassedOver(const UIDRef& item, const DocumentItemWalkArguments& arguments)
{
    IDataBase* db = item.GetDataBase();
    const UID page = LayoutUtils::GetOwnerPageUID(item);
    // An item on no page is decided here alone; neither the master mode nor the page range is
    // looked at.
    if (page == kInvalidUID) return arguments.skipPasteboardItems;
    const bool onMaster = LayoutUtils::IsMasterPage(db, page);
    if (onMaster) return arguments.masterMode == WalkMasterMode::kDocumentPages;
    if (arguments.masterMode == WalkMasterMode::kMasterPages) return true;
    const UIDRef document(db, db->GetRootUID());
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    const int32_t index = pages ? pages->GetPageIndex(page) : -1;
    // A page that isn't in the page list has no number to test, so its items are kept.
    if (index < 0) return false;
    // The list counts from 0 and the range from 1: with a range of 2 to 3, index 0 is page 1 and
    // is passed over, while index 2 is page 3 and is kept.
    const int32_t number = index + 1;
    return number < arguments.firstPage || number > arguments.lastPage;
}

int32_t VisitSpreadList(const UIDRef& document, const std::vector<UID>& spreads,
                        const DocumentItemWalkArguments& arguments)
{
    for (const UID spread : spreads) {
        if (Stopped(arguments)) return 0;
        if (const int32_t result = VisitSpreadItems(UIDRef(document.GetDataBase(), spread), arguments)) return result;
    }
    return 0;
}

}  // namespace

int32_t VisitItemTree(const UIDRef& item, const DocumentItemWalkArguments& arguments)
{
    // The answer is 0 and not an error, so a sibling that an earlier visit has deleted is merely
    // skipped.
    if (Stopped(arguments) || !item.ExistsInDB()) return 0;
    if (arguments.itemCount) ++*arguments.itemCount;
    // Returning here leaves out the item's children as well: they are neither visited nor added to
    // itemCount.
    if (PassedOver(item, arguments)) return 0;
    // A copy, because the visitor gets it by reference and may point it at another item.
    UIDRef visited = item;
    if (arguments.visitCount) ++*arguments.visitCount;
    if (const int32_t result = arguments.visitor->VisitItem(visited, arguments.stop)) return result;
    // The visitor may have replaced the item: its children are those of the item it ended with.
    InterfacePtr<IHierarchy> hierarchy(visited, IID_IHIERARCHY);
    if (!hierarchy) return 0;
    // The list is taken after the visit, so it shows what the visitor did to the children. UIDs
    // that vanish while it is being worked through are caught by the existence test at the top.
    const std::vector<UID> children = hierarchy->GetChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (Stopped(arguments)) return 0;
        if (const int32_t result = VisitItemTree(UIDRef(visited.GetDataBase(), *child), arguments)) return result;
    }
    return 0;
}

int32_t VisitSpreadItems(const UIDRef& spread, const DocumentItemWalkArguments& arguments)
{
    InterfacePtr<IHierarchy> hierarchy(spread, IID_IHIERARCHY);
    if (!hierarchy || !arguments.visitor) return 0;
    const std::vector<UID> layers = hierarchy->GetChildren();
    for (size_t i = 1; i < layers.size(); ++i) {
        const UIDRef layer(spread.GetDataBase(), layers[i]);
        if (arguments.shownLayersOnly && !LayerShown(layer)) continue;
        InterfacePtr<IHierarchy> layerItems(layer, IID_IHIERARCHY);
        if (!layerItems) continue;
        const std::vector<UID> items = layerItems->GetChildren();
        // A layer's own items go first to last, unlike the children of an item.
        for (const UID item : items) {
            if (Stopped(arguments)) return 0;
            if (const int32_t result = VisitItemTree(UIDRef(spread.GetDataBase(), item), arguments)) return result;
        }
    }
    return 0;
}

int32_t VisitDocumentItems(const UIDRef& document, const DocumentItemWalkArguments& arguments)
{
    if (!document.ExistsInDB() || !arguments.visitor) return 1;
    if (InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST); spreads)
        if (const int32_t result = VisitSpreadList(document, spreads->GetUIDs(), arguments)) return result;
    if (InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST); masters)
        if (const int32_t result = VisitSpreadList(document, masters->GetUIDs(), arguments)) return result;
    return 0;
}
