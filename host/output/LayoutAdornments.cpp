/*
 * Draws plug-in marks over page items, and the small letter-coded icons such marks can use.
 * DrawSpreadAdornments walks from the spread to its layers and their items, asking
 * IsSpreadLayerShown about each layer, and DrawItemAdornments recurses through an item's children.
 * DrawPageItemAdornments does the work for one item: it creates the shapes, sorts them and lets
 * each draw. FindAdornmentIcon checks an icon's size against its rows, and DrawAdornmentIcon turns
 * the rows into filled rectangles.
 */
#include "host/output/LayoutAdornments.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/doc/DocumentDump.h"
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

}  // namespace

int32_t DrawPageItemAdornments(const UIDRef& item, IGraphicsPort& port, const LayoutViewDrawing& view)
{
    int32_t drawn = 0;
    InterfacePtr<IPageItemAdornmentList> list(item, IID_IPAGEITEMADORNMENTLIST);
    if (list) {
        const bool output = (view.flags & kDrawFlagOutput) != 0;
        std::vector<Shape> shapes;
        for (const ClassID adornment : list->GetAdornments()) {
            InterfacePtr<IAdornmentShape> shape = CreateObject2<IAdornmentShape>(adornment);
            // WillPrint is asked only in a drawing for output; on screen every class that could be
            // created draws.
            if (!shape || (output && !shape->WillPrint())) continue;
            // Read before the push: in the braces the pointer is moved first, so asking it there
            // would go through a moved-from pointer.
            const int32_t priority = shape->GetDrawPriority();
            shapes.push_back({std::move(shape), priority});
        }
        // Stable, since equal priorities must keep the list's order: priorities 5, 1, 5 draw as 1,
        // first 5, second 5.
        std::stable_sort(shapes.begin(), shapes.end(),
                         [](const Shape& a, const Shape& b) { return a.priority < b.priority; });
        AdornmentDrawData data;
        data.flags = view.flags;
        data.viewMatrix = view.viewMatrix;
        data.spreadBounds = TransformUtils::GetSpreadBounds(item);
        data.viewBounds = view.viewMatrix.TransformBounds(data.spreadBounds);
        for (Shape& s : shapes) {
            port.gsave();
            s.shape->Draw(item, data, port);
            port.grestore();
            ++drawn;
        }
    }
    return drawn;
}

PMRect GetAdornmentPaintedBounds(const UIDRef& item, ClassID adornment)
{
    const PMRect box = TransformUtils::GetSpreadBounds(item);
    InterfacePtr<IAdornmentShape> shape = CreateObject2<IAdornmentShape>(adornment);
    return shape ? shape->GetPaintedBBox(item, box) : box;
}

namespace {
// The dump of documents names the boxes adornments paint in beyond their items.
[[maybe_unused]] const bool kDumpTellsPaintedBoxes = (SetDocumentDumpPaintedBox(&GetAdornmentPaintedBounds), true);
}  // namespace

namespace {

int32_t DrawItemAdornments(const UIDRef& item, IGraphicsPort& port, const LayoutViewDrawing& view)
{
    // The item's own marks come first, so those of its children land on top. Layer visibility is
    // not asked again here; DrawSpreadAdornments has settled it for the whole tree.
    int32_t drawn = DrawPageItemAdornments(item, port, view);
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (hierarchy)
        for (const UID child : hierarchy->GetChildren())
            drawn += DrawItemAdornments(UIDRef(item.GetDataBase(), child), port, view);
    return drawn;
}

}  // namespace

bool IsSpreadLayerShown(IDataBase* db, UID spreadLayer)
{
    InterfacePtr<ISpreadLayer> layer(db, spreadLayer, IID_ISPREADLAYER);
    if (!layer) return false;
    // Answered before the document layer is looked up, so the pages layer needs none.
    if (layer->IsPagesLayer()) return true;
    InterfacePtr<IDocumentLayer> documentLayer(db, layer->GetDocumentLayerUID(), IID_IDOCUMENTLAYER);
    return documentLayer && documentLayer->IsVisible();
}

int32_t DrawSpreadAdornments(const UIDRef& spread, IGraphicsPort& port, const LayoutViewDrawing& view)
{
    InterfacePtr<IHierarchy> hierarchy(spread, IID_IHIERARCHY);
    if (!hierarchy) return 0;
    IDataBase* db = spread.GetDataBase();
    int32_t drawn = 0;
    for (const UID layer : hierarchy->GetChildren()) {
        if (!IsSpreadLayerShown(db, layer)) continue;
        InterfacePtr<IHierarchy> items(db, layer, IID_IHIERARCHY);
        if (!items) continue;
        for (const UID item : items->GetChildren()) drawn += DrawItemAdornments(UIDRef(db, item), port, view);
    }
    return drawn;
}

const AdornmentIcon* FindAdornmentIcon(std::span<const AdornmentIcon> icons, int32_t number)
{
    for (const AdornmentIcon& icon : icons) {
        // The first icon with the number decides: if it is malformed the answer is null, even when
        // a later one with the same number would fit.
        if (icon.number != number) continue;
        if (icon.width <= 0 || icon.height <= 0 || icon.rows.size() != static_cast<size_t>(icon.height)) return nullptr;
        for (const char* row : icon.rows)
            if (!row || std::strlen(row) != static_cast<size_t>(icon.width)) return nullptr;
        return &icon;
    }
    return nullptr;
}

int32_t DrawAdornmentIcon(IGraphicsPort& port, const AdornmentIcon& icon, const PMPoint& origin, double xStep,
                          double yStep)
{
    const auto colorOf = [&icon](char letter) -> const AdornmentIconColor* {
        for (const AdornmentIconColor& color : icon.palette)
            if (color.letter == letter) return &color;
        return nullptr;
    };
    // The rectangle of pixels [first, last) of a row, whichever way the steps point.
    const auto pixels = [&](int32_t row, int32_t first, int32_t last) {
        // Sorting the two edges keeps the rectangle upright for negative steps: origin x 10, xStep
        // -1 and columns 2 to 5 give edges 8 and 5, so it spans 5 to 8.
        const double x1 = origin.x + xStep * first, x2 = origin.x + xStep * last;
        const double y1 = origin.y + yStep * row, y2 = origin.y + yStep * (row + 1);
        return PMRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    };
    int32_t filled = 0;
    const AdornmentIconColor* current = nullptr;  // the colour set on the port
    for (int32_t row = 0; row < icon.height && row < static_cast<int32_t>(icon.rows.size()); ++row) {
        const char* letters = icon.rows[static_cast<size_t>(row)];
        if (!letters) continue;
        // A row shorter than the width ends early and a longer one is cut, so no letter past the
        // string's end is read.
        const int32_t width = std::min<int32_t>(icon.width, static_cast<int32_t>(std::strlen(letters)));
        for (int32_t column = 0; column < width;) {
            const AdornmentIconColor* color = colorOf(letters[column]);
            int32_t end = column + 1;
            while (end < width && letters[end] == letters[column]) ++end;
            if (color) {
                // The port's colour outlasts clear runs and row ends, so it is set again only when
                // another palette entry is needed.
                if (color != current) port.setrgbcolor(color->red, color->green, color->blue);
                current = color;
                port.fillrect(pixels(row, column, end));
                ++filled;
            }
            column = end;
        }
    }
    return filled;
}
