#include "host/output/place/PlacedContentDrawing.h"

#include <algorithm>
#include <cmath>

#include "host/doc/IGeometry.h"
#include "host/om/InterfacePtr.h"
#include "host/output/place/IPlacedContent.h"
#include "host/output/place/PictureCache.h"
#include "host/output/place/PlaceUtils.h"

namespace PlacedContentDrawing {

namespace {

// Installed once when the host registers its classes; the same for every host.
PlacedDocumentDrawer gDocumentDrawer;

PlacedDocumentDrawer& DocumentDrawer() { return gDocumentDrawer; }

void Rectangle(cairo_t* context, const PMRect& r) { cairo_rectangle(context, r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The pixels a picture drawn over a box of this size takes on the context's surface when that is a surface of
// pixels; nothing (the picture's own pixels) for PDF, PostScript and recording surfaces, which keep the picture.
PictureImport::RasterRequest PixelsDrawn(cairo_t* context, double width, double height)
{
    if (cairo_surface_get_type(cairo_get_target(context)) != CAIRO_SURFACE_TYPE_IMAGE) return {};
    double ax = width, ay = 0, bx = 0, by = height;
    cairo_user_to_device_distance(context, &ax, &ay);
    cairo_user_to_device_distance(context, &bx, &by);
    const double across = std::hypot(ax, ay), down = std::hypot(bx, by);
    if (!(across < 1e6) || !(down < 1e6)) return {};
    return {std::max(1, int32_t(std::ceil(across))), std::max(1, int32_t(std::ceil(down)))};
}

// Draws the content in its own inner space (its box at its inner bounds), clipped to its box and clipping path.
DrawResult DrawContent(cairo_t* context, const PlacedContentRecord& record, const PMRect& box, std::string* message)
{
    std::string error;
    if (PictureCache::StampOf(record.path).size < 0) {
        if (message) *message = "the linked file \"" + record.path + "\" is missing";
        return DrawResult::kLinkMissing;
    }
    const double width = box.right - box.left, height = box.bottom - box.top;
    if (!(width > 0) || !(height > 0)) return DrawResult::kNothingToDraw;
    Rectangle(context, box);
    cairo_clip(context);
    if (record.clipPath.size() >= 6) {
        cairo_move_to(context, record.clipPath[0], record.clipPath[1]);
        for (size_t i = 2; i + 1 < record.clipPath.size(); i += 2) cairo_line_to(context, record.clipPath[i], record.clipPath[i + 1]);
        cairo_close_path(context);
        cairo_clip(context);
    }
    switch (record.kind) {
    case PlacedKind::kPNG:
    case PlacedKind::kJPEG:
    case PlacedKind::kTIFF: {
        const auto picture = PictureCache::GetRaster(record.path, record.kind, error, PixelsDrawn(context, width, height));
        if (!picture) break;
        cairo_translate(context, box.left, box.top);
        cairo_scale(context, width / picture->Width(), height / picture->Height());
        cairo_set_source_surface(context, picture->surface.get(), 0, 0);
        cairo_paint(context);
        return DrawResult::kDrawn;
    }
    case PlacedKind::kPDF:
    case PlacedKind::kEPS: {
        const auto pdf = PictureCache::GetPDF(record.path, record.kind, error);
        if (!pdf) break;
        cairo_translate(context, box.left, box.top);
        const bool eps = record.kind == PlacedKind::kEPS;
        if (pdf->DrawPage(context, eps ? 0 : record.pageIndex, eps ? PictureImport::kCropMedia : record.crop, record.transparentBackground))
            return DrawResult::kDrawn;
        error = "the PDF file has no page " + std::to_string(record.pageIndex + 1);
        break;
    }
    case PlacedKind::kDocument: {
        cairo_translate(context, box.left, box.top);
        if (DocumentDrawer() && DocumentDrawer()(context, record.path, record.pageIndex, error)) return DrawResult::kDrawn;
        if (error.empty()) error = "the placed document \"" + record.path + "\" cannot be drawn";
        break;
    }
    case PlacedKind::kNone: error = "the content has no kind"; break;
    }
    // The reason names the file, so that whoever reads it knows which placed content is missing from the output.
    if (message) *message = error.find(record.path) == std::string::npos ? "\"" + record.path + "\": " + error : error;
    return DrawResult::kContentDamaged;
}

}  // namespace

DrawResult DrawPlacedContent(cairo_t* context, const UIDRef& item, const PMMatrix& itemToContext, std::string* message)
{
    return DrawPlacedContent(context, item, PlaceUtils::GetPlacedContent(item), itemToContext, message);
}

DrawResult DrawPlacedContent(cairo_t* context, const UIDRef& item, const UIDRef& content, const PMMatrix& itemToContext,
                             std::string* message)
{
    InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
    InterfacePtr<IGeometry> contentGeometry(content, IID_IGEOMETRY);
    if (!context || !placed || !contentGeometry) return DrawResult::kNothingToDraw;
    cairo_save(context);
    const cairo_matrix_t toContext{itemToContext.a, itemToContext.b, itemToContext.c, itemToContext.d, itemToContext.tx, itemToContext.ty};
    cairo_transform(context, &toContext);
    if (!(content == item)) {
        // Drawn from the frame: clipped to the frame's box, then in the content's place within it.
        InterfacePtr<IGeometry> frameGeometry(item, IID_IGEOMETRY);
        if (frameGeometry) {
            Rectangle(context, frameGeometry->GetInnerBounds());
            cairo_clip(context);
        }
        const PMMatrix m = contentGeometry->GetInnerToParentMatrix();
        const cairo_matrix_t toFrame{m.a, m.b, m.c, m.d, m.tx, m.ty};
        cairo_transform(context, &toFrame);
    }
    const DrawResult result = DrawContent(context, placed->GetRecord(), contentGeometry->GetInnerBounds(), message);
    cairo_restore(context);
    return result;
}

bool HasPlacedContent(const UIDRef& item) { return PlaceUtils::GetPlacedContent(item).GetDataBase() != nullptr; }

void SetPlacedDocumentDrawer(PlacedDocumentDrawer drawer) { DocumentDrawer() = std::move(drawer); }

void ClearDrawingCache() { PictureCache::Clear(); }

}  // namespace PlacedContentDrawing
