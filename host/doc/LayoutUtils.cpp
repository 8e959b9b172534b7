/*
 * Answers layout questions by walking an object's hierarchy and comparing rectangles in spread
 * coordinates. The item queries first pass a shared filter that rejects pages and objects without
 * a layer. To find an item's page, the code climbs to the item directly under the spread layer,
 * then measures that item's bounds against those of the spread's pages. Nothing is cached, so each
 * answer reflects the document at the time of the call.
 */
#include "host/doc/LayoutUtils.h"

#include <algorithm>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpread.h"
#include "host/doc/TransformUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"

namespace {

// Gives -1 for rectangles that are apart, which keeps them distinct from touching ones, whose area
// is 0; OwnerPageIndex relies on that difference.
double OverlapArea(const PMRect& a, const PMRect& b)
{
    const double width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const double height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Touching edges count for items of no area (lines), so that a line on a page lies on that page.
    if (width < 0 || height < 0) return -1;
    return width * height;
}

}  // namespace

namespace LayoutUtils {

UIDRef GetDocumentRef(IDataBase* db) { return db ? UIDRef(db, db->GetRootUID()) : UIDRef(); }

IDocument* GetFrontDocument()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return nullptr;
    InterfacePtr<IApplication> application(session->QueryApplication());
    InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
    return documents ? documents->GetFrontDocument() : nullptr;
}

namespace {

// Under a spread layer, and no page.
bool IsInLayout(const UIDRef& object)
{
    IDataBase* db = object.GetDataBase();
    // The UID is checked before its class is read, and pages are turned away here so that both
    // callers exclude them alike.
    if (!db || !db->IsValidUID(object.GetUID()) || db->GetClass(object.GetUID()) == kPageBoss) return false;
    InterfacePtr<IHierarchy> hierarchy(object, IID_IHIERARCHY);
    return hierarchy && hierarchy->GetLayerUID() != kInvalidUID;
}

}  // namespace

bool IsPageItem(const UIDRef& object)
{
    if (!IsInLayout(object)) return false;
    const ClassID classID = object.GetDataBase()->GetClass(object.GetUID());
    return classID != kMultiColumnItemBoss && classID != kFrameItemBoss;
}

UID GetOutermostItem(const UIDRef& object)
{
    if (!IsInLayout(object)) return kInvalidUID;
    IDataBase* db = object.GetDataBase();
    UID current = object.GetUID();
    // The bound ends the climb even if parent links form a loop; an item nested 4096 or more
    // levels below the outermost one also gets kInvalidUID.
    for (int depth = 0; depth < 4096; ++depth) {
        InterfacePtr<IHierarchy> hierarchy(db, current, IID_IHIERARCHY);
        if (!hierarchy) return kInvalidUID;
        const UID parent = hierarchy->GetParentUID();
        if (db->GetClass(parent) == kSpreadLayerBoss) return current;
        current = parent;
    }
    return kInvalidUID;
}

UID GetSpreadUID(const UIDRef& object)
{
    InterfacePtr<IHierarchy> hierarchy(object, IID_IHIERARCHY);
    return hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID;
}

UID GetOwnerPageUID(const UIDRef& object)
{
    IDataBase* db = object.GetDataBase();
    if (!db) return kInvalidUID;
    if (db->GetClass(object.GetUID()) == kPageBoss) return object.GetUID();
    // The outermost item decides for everything inside it: a small item over page 2 belongs to
    // page 1 when its group overlaps page 1 more.
    const UID outermost = GetOutermostItem(object);
    if (outermost == kInvalidUID) return kInvalidUID;
    InterfacePtr<ISpread> spread(db, GetSpreadUID(object), IID_ISPREAD);
    if (!spread) return kInvalidUID;
    std::vector<PMRect> pages;
    // Every page adds one entry, in spread order, because the index found below is passed back to
    // GetNthPageUID.
    for (int32_t i = 0; i < spread->GetNumPages(); ++i)
        pages.push_back(TransformUtils::GetSpreadBounds(UIDRef(db, spread->GetNthPageUID(i))));
    const int32_t index = OwnerPageIndex(TransformUtils::GetSpreadBounds(UIDRef(db, outermost)), pages);
    return index >= 0 ? spread->GetNthPageUID(index) : kInvalidUID;
}

int32_t OwnerPageIndex(const PMRect& bounds, const std::vector<PMRect>& pageBounds)
{
    int32_t best = -1;
    double bestArea = -1;
    for (size_t i = 0; i < pageBounds.size(); ++i) {
        const double area = OverlapArea(bounds, pageBounds[i]);
        // Starting from -1, the strict comparison skips pages that are apart, accepts a touching
        // one and keeps the first on a tie. With areas -1, 200 and 500 the result is 2; a vertical
        // line on the edge shared by pages 0 and 1 scores 0 on both and gets 0.
        if (area > bestArea) {
            bestArea = area;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

bool IsMasterPage(IDataBase* db, UID page)
{
    if (!db || db->GetClass(page) != kPageBoss) return false;
    return db->GetClass(GetSpreadUID(UIDRef(db, page))) == kMasterPagesBoss;
}

UID GetDocumentLayerUID(const UIDRef& object)
{
    InterfacePtr<IHierarchy> hierarchy(object, IID_IHIERARCHY);
    if (!hierarchy) return kInvalidUID;
    // Goes through the spread layer, since the object's hierarchy leads to that layer and only the
    // layer names its document layer.
    InterfacePtr<ISpreadLayer> layer(object.GetDataBase(), hierarchy->GetLayerUID(), IID_ISPREADLAYER);
    return layer ? layer->GetDocumentLayerUID() : kInvalidUID;
}

}  // namespace LayoutUtils
