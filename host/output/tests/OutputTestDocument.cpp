#include "host/output/tests/OutputTestDocument.h"

#include <gtest/gtest.h>

#include "host/doc/IGraphicAttributes.h"
#include "host/om/InterfacePtr.h"

namespace {

UIDRef Painted(DocumentBuilder& b, const UIDRef& page, const PMRect& bounds, const char* fill, const char* stroke,
               double weight, const char* layer = nullptr)
{
    const UIDRef frame = b.Frame(page, bounds, IGraphicFrameData::FrameType::kGraphicFrame, layer);
    InterfacePtr<IGraphicAttributes> graphic(frame, IID_IGRAPHICATTRIBUTES);
    EXPECT_TRUE(graphic);
    if (!graphic) return frame;
    graphic->SetFillSwatch(fill ? b.Swatch(fill).GetUID() : kInvalidUID);
    graphic->SetStrokeSwatch(stroke ? b.Swatch(stroke).GetUID() : kInvalidUID);
    graphic->SetFillTint(100);
    graphic->SetStrokeTint(100);
    graphic->SetStrokeWeight(weight);
    return frame;
}

DocumentSetup Setup(int32_t pageCount)
{
    DocumentSetup setup;
    setup.pageCount = pageCount;
    return setup;
}

}  // namespace

OutputTestDocument::OutputTestDocument(int32_t pageCount) : builder(Setup(pageCount))
{
    builder.AddSwatch("Red", 0, 100, 100, 0);
    builder.AddSwatch("Blue", 100, 100, 0, 0);
    builder.AddSwatch("Green", 100, 0, 100, 0);
    builder.AddLayer("Art");
    red = Painted(builder, builder.Page(0), {100, 100, 300, 200}, "Red", nullptr, 0);
    blue = Painted(builder, builder.Page(0), {100, 300, 300, 400}, nullptr, "Blue", 8);
    if (pageCount > 1) green = Painted(builder, builder.Page(1), {50, 50, 150, 150}, "Green", nullptr, 0, "Art");
    master = Painted(builder, builder.MasterPage(0, 0), {0, 700, 612, 792}, "Black", nullptr, 0);
}

int32_t PixelAt(const std::string& pngPath, double x, double y, double resolution)
{
    cairo_surface_t* picture = cairo_image_surface_create_from_png(pngPath.c_str());
    int32_t rgb = -1;
    if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
        const int px = static_cast<int>(x * resolution / 72), py = static_cast<int>(y * resolution / 72);
        if (px >= 0 && py >= 0 && px < cairo_image_surface_get_width(picture) &&
            py < cairo_image_surface_get_height(picture)) {
            const unsigned char* row = cairo_image_surface_get_data(picture) + py * cairo_image_surface_get_stride(picture);
            rgb = static_cast<int32_t>(reinterpret_cast<const uint32_t*>(row)[px] & 0xFFFFFF);
        }
    }
    cairo_surface_destroy(picture);
    return rgb;
}
