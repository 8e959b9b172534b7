/*
 * Builds the shared test document through DocumentBuilder and the text commands, and reads single
 * pixels back from exported PNG files. Swatches and the extra layer are added first because the
 * frames refer to them by name. The story is created, styled and then threaded into its frame.
 * Problems during construction are reported as gtest expectations, so they fail the test that
 * built the document.
 */
#include "host/output/tests/OutputTestDocument.h"

#include <gtest/gtest.h>

#include "host/doc/IGraphicAttributes.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"

namespace {

// Makes a graphic frame with full tints. A null fill or stroke name sets kInvalidUID as the
// swatch, which leaves that part unpainted.
UIDRef Painted(DocumentBuilder& b, const UIDRef& page, const PMRect& bounds, const char* fill, const char* stroke,
               double weight, const char* layer = nullptr)
{
    const UIDRef frame = b.Frame(page, bounds, IGraphicFrameData::FrameType::kGraphicFrame, layer);
    InterfacePtr<IGraphicAttributes> graphic(frame, IID_IGRAPHICATTRIBUTES);
    EXPECT_TRUE(graphic);
    // EXPECT_TRUE records the failure but goes on, so the null pointer has to be caught before it
    // is used.
    if (!graphic) return frame;
    graphic->SetFillSwatch(fill ? b.Swatch(fill).GetUID() : kInvalidUID);
    graphic->SetStrokeSwatch(stroke ? b.Swatch(stroke).GetUID() : kInvalidUID);
    graphic->SetFillTint(100);
    graphic->SetStrokeTint(100);
    graphic->SetStrokeWeight(weight);
    return frame;
}

// Lets the constructor turn the page count into a DocumentSetup inside its initializer list, where
// the builder is created.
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
    // A document of one page has no green frame, and green then stays a default UIDRef.
    if (pageCount > 1) green = Painted(builder, builder.Page(1), {50, 50, 150, 150}, "Green", nullptr, 0, "Art");
    // "Black" is not among the swatches added above; the new document has to bring it along.
    master = Painted(builder, builder.MasterPage(0, 0), {0, 700, 612, 792}, "Black", nullptr, 0);
    text = builder.Frame(builder.Page(0), {100, 450, 500, 550}, IGraphicFrameData::FrameType::kTextFrame);
    InterfacePtr<IGraphicAttributes> frameLook(text, IID_IGRAPHICATTRIBUTES);
    if (frameLook) frameLook->SetStrokeWeight(0);
    EXPECT_EQ(TextCmdUtils::NewStory(builder.Document(), PMString(kGreeting), &story), kSuccess);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    EXPECT_TRUE(model);
    EXPECT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, model ? model->TotalLength() : 0,
                                                     {{kTextAttrFontFamily, PMString("DejaVu Sans")},
                                                      {kTextAttrPointSize, PMString("24")}}),
              kSuccess);
    // "Greetings " takes 10 characters, so position 10 with length 4 covers the word "from".
    EXPECT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 10, 4, {{kTextAttrColor, PMString("Red")}}), kSuccess);
    EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {text.GetUID()}), kSuccess);
}

int32_t PixelAt(const std::string& pngPath, double x, double y, double resolution)
{
    cairo_surface_t* picture = cairo_image_surface_create_from_png(pngPath.c_str());
    int32_t rgb = -1;
    if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
        // Converts points to pixels and cuts off the fraction: at 144 dpi the point 100 becomes
        // pixel 200.
        const int px = static_cast<int>(x * resolution / 72), py = static_cast<int>(y * resolution / 72);
        // A point outside the picture is not read and gives -1 as well. No colour can be mistaken
        // for it, since a colour has at most 24 bits.
        if (px >= 0 && py >= 0 && px < cairo_image_surface_get_width(picture) &&
            py < cairo_image_surface_get_height(picture)) {
            const unsigned char* row = cairo_image_surface_get_data(picture) + py * cairo_image_surface_get_stride(picture);
            rgb = static_cast<int32_t>(reinterpret_cast<const uint32_t*>(row)[px] & 0xFFFFFF);
        }
    }
    // Cairo returns a surface object even when the file could not be read, so it is destroyed on
    // both paths.
    cairo_surface_destroy(picture);
    return rgb;
}
