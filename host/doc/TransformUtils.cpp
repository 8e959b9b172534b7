/*
 * Climbs the hierarchy from an object and chains the matrices it meets, then maps inner bounds
 * through the result to get parent, spread or pasteboard bounds.
 */
#include "host/doc/TransformUtils.h"

#include "host/doc/IDataBase.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"

namespace TransformUtils {

PMMatrix InnerToParentMatrix(const UIDRef& object)
{
    InterfacePtr<IGeometry> geometry(object, IID_IGEOMETRY);
    return geometry ? geometry->GetInnerToParentMatrix() : PMMatrix();
}

PMMatrix InnerToSpreadMatrix(const UIDRef& object)
{
    IDataBase* db = object.GetDataBase();
    if (!db) return {};
    PMMatrix matrix;
    UID current = object.GetUID();
    // The limit ends the climb even if damaged parent links form a loop.
    for (int depth = 0; current != kInvalidUID && depth < 4096; ++depth) {
        const ClassID classID = db->GetClass(current);
        // Stops before the spread's own matrix is added, since that one leads on to the
        // pasteboard.
        if (classID == kSpreadBoss || classID == kMasterPagesBoss) break;
        // The child's matrix applies first, then the parent's: an item moved by 10, 0 inside a
        // group moved by 100, 50 has its origin at 110, 50.
        matrix = matrix.Then(InnerToParentMatrix(UIDRef(db, current)));
        InterfacePtr<IHierarchy> hierarchy(db, current, IID_IHIERARCHY);
        current = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    }
    return matrix;
}

PMMatrix InnerToPasteboardMatrix(const UIDRef& object)
{
    InterfacePtr<IHierarchy> hierarchy(object, IID_IHIERARCHY);
    const UID spread = hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID;
    PMMatrix matrix = InnerToSpreadMatrix(object);
    // Adds the step left out above. Without a spread the result stays in spread coordinates.
    if (spread != kInvalidUID) matrix = matrix.Then(InnerToParentMatrix(UIDRef(object.GetDataBase(), spread)));
    return matrix;
}

PMRect GetInnerBounds(const UIDRef& object)
{
    InterfacePtr<IGeometry> geometry(object, IID_IGEOMETRY);
    return geometry ? geometry->GetInnerBounds() : PMRect();
}

PMRect GetParentBounds(const UIDRef& object)
{
    return InnerToParentMatrix(object).TransformBounds(GetInnerBounds(object));
}

PMRect GetSpreadBounds(const UIDRef& object)
{
    return InnerToSpreadMatrix(object).TransformBounds(GetInnerBounds(object));
}

PMRect GetPasteboardBounds(const UIDRef& object)
{
    return InnerToPasteboardMatrix(object).TransformBounds(GetInnerBounds(object));
}

}  // namespace TransformUtils
