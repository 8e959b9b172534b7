/*
 * Builds and changes the objects of a document directly in its database, and makes no commands
 * itself; the layer and swatch commands call into it. An object is made with NewUID, hung under a
 * parent through IHierarchy, and placed by inner bounds plus a matrix into the parent's
 * coordinates. The children of a spread keep a fixed order: first the layer that holds the pages,
 * then one spread layer for each document layer, in the order of the layer list. NewSpread and
 * NewDocumentLayer both rely on that order. Page sizes feed the spread's bounds, and those feed
 * the placing of the spreads, so pages are laid out first.
 */
#include "host/doc/LayoutEdits.h"

#include <algorithm>
#include <unordered_set>

#include "host/base/MemoryStream.h"
#include "host/doc/Database.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMasterOverride.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISwatch.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"

namespace {

UIDRef Document(IDataBase* db) { return LayoutUtils::GetDocumentRef(db); }

// Drops the position and keeps the size: a rectangle from (10, 20) to (110, 70) becomes (0, 0) to
// (100, 50). Callers put the position into the matrix instead.
PMRect Size(const PMRect& bounds) { return {0, 0, bounds.Width(), bounds.Height()}; }

// Replaces the matrix rather than adding to it, so an earlier rotation is lost. An object without
// geometry is left alone.
void SetGeometry(const UIDRef& object, const PMRect& innerBounds, const PMMatrix& matrix)
{
    InterfacePtr<IGeometry> geometry(object, IID_IGEOMETRY);
    if (!geometry) return;
    geometry->SetInnerBounds(innerBounds);
    geometry->SetInnerToParentMatrix(matrix);
}

// The answer is kInvalidUID only when the object could not be made. Under a parent without a
// hierarchy the object is still made, but hangs nowhere.
UID AddChildObject(const UIDRef& parent, ClassID classID, int32_t index = -1)
{
    IDataBase* db = parent.GetDataBase();
    const UID uid = db->NewUID(classID);
    InterfacePtr<IHierarchy> hierarchy(parent, IID_IHIERARCHY);
    if (uid != kInvalidUID && hierarchy) hierarchy->AddChild(uid, index);
    return uid;
}

// The columns of a text frame's holder side by side over its width.
void LayoutColumns(const UIDRef& holder)
{
    InterfacePtr<IHierarchy> hierarchy(holder, IID_IHIERARCHY);
    InterfacePtr<IMultiColumnTextFrame> columns(holder, IID_IMULTICOLUMNTEXTFRAME);
    if (!hierarchy || !columns || hierarchy->GetChildCount() == 0) return;
    const PMRect bounds = TransformUtils::GetInnerBounds(holder);
    const int32_t count = hierarchy->GetChildCount();
    const double gutter = columns->GetGutter();
    // A width of 300 with three columns and a gutter of 12 gives (300 - 24) / 3 = 92, so the
    // columns start at 0, 104 and 208. Gutters wider than the frame give columns of width 0, not a
    // negative one.
    const double width = std::max(0.0, (bounds.Width() - gutter * (count - 1)) / count);
    for (int32_t i = 0; i < count; ++i)
        SetGeometry(UIDRef(holder.GetDataBase(), hierarchy->GetChildUID(i)), {0, 0, width, bounds.Height()},
                    PMMatrix::Translation(bounds.left + i * (width + gutter), bounds.top));
}

// Copies the persistent data of one object into another of the same class, in the same database or another.
void CopyImplementations(const Database& fromDB, UID from, const Database& toDB, UID to)
{
    const ObjectModel& model = fromDB.GetObjectModel();
    for (const ImplementationID implementation : fromDB.PersistentImplementations(fromDB.GetClass(from))) {
        // The hierarchy names the source's own parent and children, so copying it would tie the
        // copy to them. The callers build the copy's place with AddChild.
        if (implementation == kHierarchyImpl) continue;
        IPMUnknown* source = fromDB.ImplementationObject(from, implementation, false);
        const ImplementationRegistration* registration = model.FindRegistration(implementation);
        if (!source || !registration || !registration->readWrite) continue;
        // The same read-write function first writes the source into memory and then reads those
        // bytes into the target, so both passes follow one data layout.
        MemoryStreamWrite out;
        registration->readWrite(source, &out, implementation);
        MemoryStreamRead in(out.GetBytes());
        IPMUnknown* target = toDB.ImplementationObject(to, implementation);
        if (target) registration->readWrite(target, &in, implementation);
    }
    if (const auto* opaque = fromDB.GetOpaqueData(from)) const_cast<Database&>(toDB).SetOpaqueData(to, *opaque);
    // The copy's data came through its read-write operations, not through PreDirty.
    const_cast<Database&>(toDB).NoteObjectChanged(to);
}

void CopyImplementations(const Database& db, UID from, UID to) { CopyImplementations(db, from, db, to); }

// The swatch of the target database that stands for a swatch of the source: the one of the same name, made
// (with the source's kind and values) when the target has none.
UID SwatchAcross(IDataBase* fromDB, UID swatch, IDataBase* toDB)
{
    InterfacePtr<ISwatch> source(fromDB, swatch, IID_ISWATCH);
    // With no source swatch the answer is kInvalidUID, which CopyTreeAcross then sets on the copy.
    if (!source) return kInvalidUID;
    InterfacePtr<ISwatchList> swatches(toDB, toDB->GetRootUID(), IID_ISWATCHLIST);
    if (!swatches) return kInvalidUID;
    // The name alone decides. A swatch of that name in the target is used with its own values,
    // even where they differ from the source's.
    const UID found = swatches->FindByName(source->GetName());
    if (found != kInvalidUID) return found;
    return LayoutEdits::NewSwatch(toDB, source->GetName(), source->GetKind(), source->GetSpace(), source->GetValues());
}

// A copy of the object and everything under it, from its database into the parent's (the same one or another),
// under the parent at the index; the copies stand for no master item. Copies are made top-down: each copy is
// added under the copy of its parent, in child order. With copies, each object copied and its copy are appended.
UID CopyTreeBetween(const UIDRef& source, const UIDRef& parent, int32_t index, std::vector<std::pair<UID, UID>>* copies)
{
    // The copying needs members that are called on Database, so both references must belong to
    // databases of that class.
    auto* fromDB = static_cast<Database*>(source.GetDataBase());
    auto* toDB = static_cast<Database*>(parent.GetDataBase());
    const UID top = toDB->NewUID(fromDB->GetClass(source.GetUID()));
    if (top == kInvalidUID) return kInvalidUID;
    CopyImplementations(*fromDB, source.GetUID(), *toDB, top);
    if (copies) copies->emplace_back(source.GetUID(), top);
    InterfacePtr<IHierarchy> parentHierarchy(parent, IID_IHIERARCHY);
    parentHierarchy->AddChild(top, index);
    InterfacePtr<IMasterOverride> overrideData(toDB, top, IID_IMASTEROVERRIDE);
    if (overrideData) overrideData->SetMasterItemUID(kInvalidUID);
    // A stack of pairs, original and copy, whose children are still to be copied. For A with
    // children B and C, both are added under A's copy in that order; then C's children are copied
    // before B's. The visiting order does not affect the child order, since all children of one
    // parent are added in one loop.
    std::vector<std::pair<UID, UID>> pending{{source.GetUID(), top}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        InterfacePtr<IHierarchy> fromHierarchy(fromDB, from, IID_IHIERARCHY);
        InterfacePtr<IHierarchy> toHierarchy(toDB, to, IID_IHIERARCHY);
        if (!fromHierarchy || !toHierarchy) continue;
        for (const UID child : fromHierarchy->GetChildren()) {
            const UID copy = toDB->NewUID(fromDB->GetClass(child));
            // A child that cannot be made is left out together with everything under it, because
            // it never reaches the stack.
            if (copy == kInvalidUID) continue;
            CopyImplementations(*fromDB, child, *toDB, copy);
            if (copies) copies->emplace_back(child, copy);
            toHierarchy->AddChild(copy);
            pending.emplace_back(child, copy);
        }
    }
    return top;
}

}  // namespace

namespace LayoutEdits {

bool IsValidSetup(const DocumentSetup& setup)
{
    // Both ends of the range are allowed. A size that is not a number fails both comparisons and
    // is refused.
    const auto inRange = [](double size) { return size >= 1 && size <= 15552; };
    return inRange(setup.pageWidth) && inRange(setup.pageHeight) && setup.pageCount >= 1 && setup.pageCount <= 9999 &&
           setup.pagesPerSpread >= 1 && setup.pagesPerSpread <= 10;
}

std::unique_ptr<Database> NewDocument(ObjectModel& model, const DocumentSetup& setup)
{
    if (!IsValidSetup(setup)) return nullptr;
    auto db = std::make_unique<Database>(model);
    const UID document = db->NewUID(kDocBoss);
    if (document == kInvalidUID) return nullptr;
    // The root is set before the swatches, layers and spreads are made, since those steps find the
    // document through the database alone.
    db->SetRootUID(document);
    InterfacePtr<IDocument> documentData(db.get(), document, IID_IDOCUMENT);
    documentData->SetDocWorkspace(db->NewUID(kDocWorkspaceBoss));
    InterfacePtr<IDocumentSetup> documentSetup(db.get(), document, IID_IDOCUMENTSETUP);
    documentSetup->Set(setup.pageWidth, setup.pageHeight, setup.pagesPerSpread);

    NewSwatch(db.get(), "None", ISwatch::Kind::kNone, ISwatch::Space::kCMYK, {});
    NewSwatch(db.get(), "Paper", ISwatch::Kind::kPaper, ISwatch::Space::kCMYK, {0, 0, 0, 0});
    NewSwatch(db.get(), "Black", ISwatch::Kind::kProcess, ISwatch::Space::kCMYK, {0, 0, 0, 100});
    NewSwatch(db.get(), "Registration", ISwatch::Kind::kRegistration, ISwatch::Space::kCMYK, {100, 100, 100, 100});
    // The layer is made while there are no spreads, so it has none to extend; each spread made
    // below then gets its own layer for it.
    const UID layer = NewDocumentLayer(db.get(), "Layer 1");
    InterfacePtr<ILayerList> layers(db.get(), document, IID_ILAYERLIST);
    layers->SetActiveLayerUID(layer);

    // The master must exist before the page spreads, whose pages are pointed at it. Without one,
    // ApplyMaster gets kInvalidUID and the pages follow none.
    const UID master = setup.withMaster ? NewMasterSpread(db.get(), "A-Master", "A", setup.pagesPerSpread, kInvalidUID)
                                        : kInvalidUID;
    // The last spread takes what is left: five pages at two per spread give spreads of 2, 2 and 1.
    for (int32_t made = 0; made < setup.pageCount; made += setup.pagesPerSpread) {
        const UID spread = NewSpread(db.get(), -1, std::min(setup.pagesPerSpread, setup.pageCount - made), false);
        InterfacePtr<ISpread> spreadData(db.get(), spread, IID_ISPREAD);
        for (int32_t i = 0; i < spreadData->GetNumPages(); ++i) ApplyMaster(UIDRef(db.get(), spreadData->GetNthPageUID(i)), master);
    }
    // Building the document is not an edit of it, so the modified state is cleared last.
    db->SetModified(false);
    return db;
}

UID NewSpread(IDataBase* db, int32_t index, int32_t pageCount, bool master)
{
    const UIDRef document = Document(db);
    const UID spread = db->NewUID(master ? kMasterPagesBoss : kSpreadBoss);
    if (spread == kInvalidUID) return kInvalidUID;
    const UIDRef spreadRef(db, spread);
    // Must be the first child. It is given no document layer, and NewDocumentLayer counts on it
    // when it works out child positions.
    const UID pagesLayer = AddChildObject(spreadRef, kSpreadLayerBoss);
    InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
    for (const UID layer : layers->GetUIDs()) {
        InterfacePtr<ISpreadLayer> spreadLayer(db, AddChildObject(spreadRef, kSpreadLayerBoss), IID_ISPREADLAYER);
        spreadLayer->SetDocumentLayerUID(layer);
    }
    InterfacePtr<IDocumentSetup> setup(document, IID_IDOCUMENTSETUP);
    for (int32_t i = 0; i < pageCount; ++i) {
        const UID page = AddChildObject(UIDRef(db, pagesLayer), kPageBoss);
        SetGeometry(UIDRef(db, page), {0, 0, setup->GetPageWidth(), setup->GetPageHeight()}, {});
    }
    // Stays 0 for a master, which then has all spreads laid out again.
    int32_t firstMoved = 0;
    if (master) {
        InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST);
        masters->Insert(spread, index);
    } else {
        InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
        spreads->Insert(spread, index);
        // The count already includes the new spread. With four spreads now in the list, index -1
        // gives 3, index 1 gives 1 and index 9 gives 3.
        firstMoved = index < 0 ? spreads->Count() - 1 : std::min(index, spreads->Count() - 1);
    }
    // Gives the new spread its height, which the layout of the spreads below it needs.
    LayoutPages(spreadRef);
    // The spreads before the new one stay where they are.
    LayoutSpreads(db, firstMoved);
    return spread;
}

UID NewMasterSpread(IDataBase* db, const PMString& name, const PMString& prefix, int32_t pageCount, UID basedOn)
{
    const UID master = NewSpread(db, -1, pageCount, true);
    InterfacePtr<IMasterSpread> masterSpread(db, master, IID_IMASTERSPREAD);
    if (masterSpread) masterSpread->Set(name, prefix, basedOn);
    return master;
}

// Puts the pages side by side from x = 0 with their tops level, and sizes the spread to hold them.
// Two pages 200 wide and 300 high land at 0 and 200, and the spread becomes 400 by 300.
void LayoutPages(const UIDRef& spread)
{
    InterfacePtr<ISpread> spreadData(spread, IID_ISPREAD);
    if (!spreadData) return;
    double x = 0, height = 0;
    for (int32_t i = 0; i < spreadData->GetNumPages(); ++i) {
        const UIDRef page(spread.GetDataBase(), spreadData->GetNthPageUID(i));
        const PMRect bounds = TransformUtils::GetInnerBounds(page);
        InterfacePtr<IGeometry> geometry(page, IID_IGEOMETRY);
        geometry->SetInnerToParentMatrix(PMMatrix::Translation(x, 0));
        x += bounds.Width();
        height = std::max(height, bounds.Height());
    }
    InterfacePtr<IGeometry> geometry(spread, IID_IGEOMETRY);
    geometry->SetInnerBounds({0, 0, x, height});
}

void LayoutSpreads(IDataBase* db, int32_t from)
{
    const UIDRef document = Document(db);
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    const std::vector<UID>& uids = spreads->GetUIDs();
    // A start equal to the number of spreads is allowed; no spread is then moved and only the
    // masters are placed.
    const size_t first = static_cast<size_t>(std::clamp(from, 0, static_cast<int32_t>(uids.size())));
    double y = 0;
    if (first > 0) {
        // Below the spread before, as a layout of every spread places it.
        InterfacePtr<IGeometry> before(db, uids[first - 1], IID_IGEOMETRY);
        if (before) y = before->GetInnerToParentMatrix().ty + (before->GetInnerBounds().Height() + kSpreadGap);
    }
    for (size_t i = first; i < uids.size(); ++i) {
        InterfacePtr<IGeometry> geometry(db, uids[i], IID_IGEOMETRY);
        geometry->SetInnerToParentMatrix(PMMatrix::Translation(0, y));
        y += geometry->GetInnerBounds().Height() + kSpreadGap;
    }
    InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST);
    // Masters are stacked the other way, above the first spread at y = 0: the first master is
    // nearest to it, and each later one lies one gap higher. All of them are placed on each call,
    // whatever the start.
    y = -kSpreadGap;
    for (const UID master : masters->GetUIDs()) {
        InterfacePtr<IGeometry> geometry(db, master, IID_IGEOMETRY);
        y -= geometry->GetInnerBounds().Height();
        geometry->SetInnerToParentMatrix(PMMatrix::Translation(0, y));
        y -= kSpreadGap;
    }
}

void ApplyMaster(const UIDRef& page, UID masterSpread)
{
    InterfacePtr<IMasterPage> masterPage(page, IID_IMASTERPAGE);
    if (!masterPage) return;
    if (masterSpread == kInvalidUID) {
        masterPage->SetMaster(kInvalidUID, 0);
        return;
    }
    InterfacePtr<ISpread> spread(page.GetDataBase(), LayoutUtils::GetSpreadUID(page), IID_ISPREAD);
    InterfacePtr<ISpread> master(page.GetDataBase(), masterSpread, IID_ISPREAD);
    // A page that its spread does not list counts as the first page.
    const int32_t position = spread ? std::max(0, spread->GetPageIndex(page.GetUID())) : 0;
    const int32_t masterPages = master ? master->GetNumPages() : 0;
    // The page follows the master page at its own position, held to the last one: the third page
    // of a spread (position 2) under a two-page master takes master page 1. A master without pages
    // gives 0.
    masterPage->SetMaster(masterSpread, std::max(0, std::min(position, masterPages - 1)));
}

UID NewPageItem(const UIDRef& parent, ClassID itemClass, const PMRect& bounds, IGraphicFrameData::FrameType frameType,
                int32_t columns, int32_t index)
{
    IDataBase* db = parent.GetDataBase();
    const UID item = AddChildObject(parent, itemClass, index);
    if (item == kInvalidUID) return kInvalidUID;
    const UIDRef itemRef(db, item);
    // A group returns before any geometry is set, so the bounds, frame type and columns have no
    // effect on it; GroupItems passes empty ones.
    if (itemClass == kGroupItemBoss) return item;
    SetGeometry(itemRef, Size(bounds), PMMatrix::Translation(bounds.left, bounds.top));
    InterfacePtr<IGraphicFrameData> frame(itemRef, IID_IGRAPHICFRAMEDATA);
    if (!frame) return item;
    frame->SetFrameType(frameType);
    if (frameType == IGraphicFrameData::FrameType::kPath) {
        // A plain path is drawn with a black stroke; frames start without one.
        InterfacePtr<ISwatchList> swatches(Document(db), IID_ISWATCHLIST);
        InterfacePtr<IGraphicAttributes> graphic(itemRef, IID_IGRAPHICATTRIBUTES);
        if (swatches && graphic) graphic->SetStrokeSwatch(swatches->GetBlackSwatchUID());
    }
    if (frameType == IGraphicFrameData::FrameType::kTextFrame) AddTextColumns(itemRef, columns);
    return item;
}

UID AddTextColumns(const UIDRef& frame, int32_t columns)
{
    IDataBase* db = frame.GetDataBase();
    InterfacePtr<IGeometry> geometry(frame, IID_IGEOMETRY);
    if (!geometry) return kInvalidUID;
    const UID holder = AddChildObject(frame, kMultiColumnItemBoss);
    if (holder == kInvalidUID) return kInvalidUID;
    SetGeometry(UIDRef(db, holder), Size(geometry->GetInnerBounds()), {});
    // A count of zero or less still gives one column. The columns must exist before LayoutColumns
    // runs, since it divides the width by the number of children.
    for (int32_t i = 0; i < std::max(1, columns); ++i) AddChildObject(UIDRef(db, holder), kFrameItemBoss);
    LayoutColumns(UIDRef(db, holder));
    return holder;
}

UID ActiveSpreadLayer(const UIDRef& spreadPageOrItem)
{
    IDataBase* db = spreadPageOrItem.GetDataBase();
    InterfacePtr<ILayerList> layers(Document(db), IID_ILAYERLIST);
    InterfacePtr<ISpread> spread(db, LayoutUtils::GetSpreadUID(spreadPageOrItem), IID_ISPREAD);
    if (!layers || !spread) return kInvalidUID;
    UID layer = layers->GetActiveLayerUID();
    // With no active layer set, the last layer of the list is taken.
    if (layer == kInvalidUID && layers->Count() > 0) layer = layers->GetNthUID(layers->Count() - 1);
    return spread->GetSpreadLayerFor(layer);
}

void SetParentBounds(const UIDRef& item, const PMRect& bounds)
{
    IDataBase* db = item.GetDataBase();
    if (db->GetClass(item.GetUID()) == kGroupItemBoss) {
        // A group moves so that its bounds start at the new top-left corner; its members keep their sizes.
        const PMRect current = TransformUtils::GetParentBounds(item);
        InterfacePtr<IGeometry> geometry(item, IID_IGEOMETRY);
        // The shift is added after the group's own matrix, so it acts in the parent's coordinates
        // and keeps any rotation. A group whose left edge is at 50 moves by 30 to reach 80; the
        // new width and height are not used.
        geometry->SetInnerToParentMatrix(
            geometry->GetInnerToParentMatrix().Then(PMMatrix::Translation(bounds.left - current.left, bounds.top - current.top)));
        return;
    }
    SetGeometry(item, Size(bounds), PMMatrix::Translation(bounds.left, bounds.top));
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    const UID holder = frame ? frame->GetTextContentUID() : kInvalidUID;
    // The text holder and its columns have geometry of their own and would keep the old size if
    // only the frame were changed.
    if (holder != kInvalidUID) {
        SetGeometry(UIDRef(db, holder), Size(bounds), {});
        LayoutColumns(UIDRef(db, holder));
    }
}

UID GroupItems(const UIDList& items)
{
    IDataBase* db = items.GetDataBase();
    if (items.IsEmpty()) return kInvalidUID;
    // The parent is taken from the first item, so all items must be its children.
    InterfacePtr<IHierarchy> first(db, items[0], IID_IHIERARCHY);
    const UIDRef parent(db, first->GetParentUID());
    InterfacePtr<IHierarchy> parentHierarchy(parent, IID_IHIERARCHY);
    std::vector<UID> members(items.begin(), items.end());
    // Sorted by place among the siblings, so the members keep their stacking order however the
    // list was ordered.
    std::sort(members.begin(), members.end(),
              [&](UID a, UID b) { return parentHierarchy->GetChildIndex(a) < parentHierarchy->GetChildIndex(b); });
    // The place is worked out while the members are still there. With children A, B, C, D and
    // members B and C, the group goes in at 3, giving A, B, C, group, D; once the members move
    // into it, A, group, D remain.
    const UID group = NewPageItem(parent, kGroupItemBoss, {}, {}, 1, parentHierarchy->GetChildIndex(members.back()) + 1);
    if (group == kInvalidUID) return kInvalidUID;
    for (const UID uid : members) MoveToParent(UIDRef(db, uid), UIDRef(db, group));
    return group;
}

void DeleteTree(const UIDRef& object)
{
    IDataBase* db = object.GetDataBase();
    InterfacePtr<IHierarchy> hierarchy(object, IID_IHIERARCHY);
    // The object stands first in the list, ahead of its descendants, so the backward pass at the
    // end deletes it last.
    std::vector<UID> gone{object.GetUID()};
    if (hierarchy) {
        hierarchy->GetDescendants(gone);
        InterfacePtr<IHierarchy> parent(db, hierarchy->GetParentUID(), IID_IHIERARCHY);
        if (parent) parent->RemoveChild(object.GetUID());
    }
    // Lets go of the interface before the object that serves it is deleted.
    hierarchy.reset();
    // Items that override a master item that goes override nothing any more.
    const std::unordered_set<UID> goneSet(gone.begin(), gone.end());
    for (const UID master : gone) {
        for (const UID uid : static_cast<Database*>(db)->GetOverridingItems(master)) {
            // An item that is itself being deleted needs no update.
            if (goneSet.count(uid)) continue;
            InterfacePtr<IMasterOverride> overrideData(db, uid, IID_IMASTEROVERRIDE);
            if (overrideData && overrideData->GetMasterItemUID() == master) overrideData->SetMasterItemUID(kInvalidUID);
        }
    }
    for (auto uid = gone.rbegin(); uid != gone.rend(); ++uid) db->DeleteUID(*uid);
}

UID CopyTree(const UIDRef& source, const UIDRef& parent, int32_t index, std::vector<std::pair<UID, UID>>* copies)
{
    return CopyTreeBetween(source, parent, index, copies);
}

UID CopyTreeAcross(const UIDRef& source, const UIDRef& parent, int32_t index)
{
    IDataBase* fromDB = source.GetDataBase();
    IDataBase* toDB = parent.GetDataBase();
    // The parent's hierarchy is checked here because CopyTreeBetween uses it without a check,
    // after the copy has already been made.
    if (!fromDB || !toDB || !fromDB->IsValidUID(source.GetUID()) || !InterfacePtr<IHierarchy>(parent, IID_IHIERARCHY))
        return kInvalidUID;
    if (fromDB == toDB) return CopyTree(source, parent, index);
    std::vector<std::pair<UID, UID>> copied;
    const UID top = CopyTreeBetween(source, parent, index, &copied);
    // What the copies refer to outside their tree: the target's swatches of the same names.
    for (const auto& [from, to] : copied) {
        // The copied attributes still hold swatch UIDs of the source database, which mean nothing
        // in the target. Each is therefore looked up in the source and replaced by its
        // counterpart.
        InterfacePtr<IGraphicAttributes> attributes(toDB, to, IID_IGRAPHICATTRIBUTES);
        if (!attributes) continue;
        attributes->SetFillSwatch(SwatchAcross(fromDB, attributes->GetFillSwatch(), toDB));
        attributes->SetStrokeSwatch(SwatchAcross(fromDB, attributes->GetStrokeSwatch(), toDB));
    }
    return top;
}

// Copies one object without its children. The hierarchy is not copied either, so the copy hangs
// under no parent until the caller places it.
UID CopyObject(IDataBase* db, UID source)
{
    auto* database = static_cast<Database*>(db);
    if (!database || !database->IsValidUID(source)) return kInvalidUID;
    const UID copy = database->NewUID(database->GetClass(source));
    if (copy != kInvalidUID) CopyImplementations(*database, source, copy);
    return copy;
}

namespace {
// Installed once by the text area when the host registers its classes; the same for every host.
CopiedItemsHook gCopiedItemsHook = nullptr;

CopiedItemsHook& CopiedItemsHookSlot() { return gCopiedItemsHook; }
}  // namespace

// A later call replaces the hook set before, and null turns it off.
void SetCopiedItemsHook(CopiedItemsHook hook) { CopiedItemsHookSlot() = hook; }

// The pairs are original first and copy second, as CopyTree collects them. CopyTree does not call
// the hook itself, so whoever makes the copies has to run this afterwards.
void RunCopiedItemsHook(IDataBase* db, const std::vector<std::pair<UID, UID>>& copies)
{
    if (CopiedItemsHookSlot() && !copies.empty()) CopiedItemsHookSlot()(db, copies);
}

void MoveToParent(const UIDRef& object, const UIDRef& parent, int32_t index)
{
    IDataBase* db = object.GetDataBase();
    // Must be taken before the object leaves its old parent, as the matrix depends on the parents
    // above it.
    const PMMatrix toSpread = TransformUtils::InnerToSpreadMatrix(object);
    InterfacePtr<IHierarchy> hierarchy(object, IID_IHIERARCHY);
    InterfacePtr<IHierarchy> oldParent(db, hierarchy->GetParentUID(), IID_IHIERARCHY);
    if (oldParent) oldParent->RemoveChild(object.GetUID());
    InterfacePtr<IHierarchy> newParent(parent, IID_IHIERARCHY);
    // The index counts the children after the removal, which matters when an object moves within
    // the same parent.
    newParent->AddChild(object.GetUID(), index);
    InterfacePtr<IGeometry> geometry(object, IID_IGEOMETRY);
    // Keeps the object where it was in spread coordinates: one at x = 120 that moves under a
    // parent at x = 100 gets an offset of 20.
    if (geometry) geometry->SetInnerToParentMatrix(toSpread.Then(TransformUtils::InnerToSpreadMatrix(parent).Inverse()));
}

UID NewDocumentLayer(IDataBase* db, const PMString& name, int32_t index)
{
    const UIDRef document = Document(db);
    const UID layer = db->NewUID(kDocumentLayerBoss);
    InterfacePtr<IDocumentLayer> layerData(db, layer, IID_IDOCUMENTLAYER);
    layerData->SetName(name);
    InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
    layers->Insert(layer, index);
    // Read back from the list, because an index of -1 does not tell where the layer ended up.
    const int32_t position = layers->IndexOf(layer);
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST);
    // A copy of the list, to which the masters are added, since master spreads carry a layer for
    // each document layer too.
    std::vector<UID> all = spreads->GetUIDs();
    all.insert(all.end(), masters->GetUIDs().begin(), masters->GetUIDs().end());
    for (const UID spread : all) {
        // The spread's layers follow the document's: the pages' layer, then one per document layer.
        InterfacePtr<ISpreadLayer> spreadLayer(db, AddChildObject(UIDRef(db, spread), kSpreadLayerBoss, position + 1),
                                               IID_ISPREADLAYER);
        // Ties the spread layer to its document layer, the link by which a spread finds its layer
        // for a given document layer.
        spreadLayer->SetDocumentLayerUID(layer);
    }
    return layer;
}

// Adds the swatch at the end of the list and checks neither the name nor the number of values.
// NewSwatchCmd and SwatchAcross look for the name before they call it.
UID NewSwatch(IDataBase* db, const PMString& name, ISwatch::Kind kind, ISwatch::Space space, const std::vector<double>& values)
{
    const UID swatch = db->NewUID(kSwatchBoss);
    InterfacePtr<ISwatch> swatchData(db, swatch, IID_ISWATCH);
    swatchData->Set(name, kind, space, values);
    InterfacePtr<ISwatchList> swatches(Document(db), IID_ISWATCHLIST);
    swatches->Insert(swatch, -1);
    return swatch;
}

}  // namespace LayoutEdits
