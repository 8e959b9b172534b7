#include "host/output/LayoutAdornments.h"

#include <algorithm>
#include <vector>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/ui/IGraphicsPort.h"

namespace {

struct Shape {
    InterfacePtr<IAdornmentShape> shape;
    int32_t priority = 0;
};

int32_t DrawItemAdornments(const UIDRef& item, IGraphicsPort& port)
{
    int32_t drawn = 0;
    InterfacePtr<IPageItemAdornmentList> list(item, IID_IPAGEITEMADORNMENTLIST);
    if (list) {
        std::vector<Shape> shapes;
        for (const ClassID adornment : list->GetAdornments()) {
            InterfacePtr<IAdornmentShape> shape = CreateObject2<IAdornmentShape>(adornment);
            if (!shape) continue;
            const int32_t priority = shape->GetDrawPriority();
            shapes.push_back({std::move(shape), priority});
        }
        std::stable_sort(shapes.begin(), shapes.end(),
                         [](const Shape& a, const Shape& b) { return a.priority < b.priority; });
        const PMRect bounds = TransformUtils::GetSpreadBounds(item);
        for (Shape& s : shapes) {
            port.gsave();
            s.shape->Draw(item, bounds, port);
            port.grestore();
            ++drawn;
        }
    }
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (hierarchy)
        for (const UID child : hierarchy->GetChildren()) drawn += DrawItemAdornments(UIDRef(item.GetDataBase(), child), port);
    return drawn;
}

bool LayerShown(IDataBase* db, UID spreadLayer)
{
    InterfacePtr<ISpreadLayer> layer(db, spreadLayer, IID_ISPREADLAYER);
    if (!layer) return false;
    if (layer->IsPagesLayer()) return true;
    InterfacePtr<IDocumentLayer> documentLayer(db, layer->GetDocumentLayerUID(), IID_IDOCUMENTLAYER);
    return documentLayer && documentLayer->IsVisible();
}

}  // namespace

int32_t DrawSpreadAdornments(const UIDRef& spread, IGraphicsPort& port)
{
    InterfacePtr<IHierarchy> hierarchy(spread, IID_IHIERARCHY);
    if (!hierarchy) return 0;
    IDataBase* db = spread.GetDataBase();
    int32_t drawn = 0;
    for (const UID layer : hierarchy->GetChildren()) {
        if (!LayerShown(db, layer)) continue;
        InterfacePtr<IHierarchy> items(db, layer, IID_IHIERARCHY);
        if (!items) continue;
        for (const UID item : items->GetChildren()) drawn += DrawItemAdornments(UIDRef(db, item), port);
    }
    return drawn;
}
