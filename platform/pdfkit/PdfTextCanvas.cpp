#include "platform/pdfkit/PdfTextCanvas.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfFontCatalog.h"
#include "platform/pdfkit/PdfPageCanvas.h"
#include "platform/pdfkit/PdfTextLibraries.h"

struct PdfTextCanvas::State {
    double width = 0;
    double height = 0;
    std::string bytes;  // the one-page PDF cairo writes
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::string family = "Helvetica";
    PdfFontStyle style;
    double size = 12;
    bool drawn = false;
    bool finished = false;

    ~State()
    {
        if (cr != nullptr) cairo_destroy(cr);
        if (surface != nullptr) cairo_surface_destroy(surface);
    }
};

namespace {

constexpr double kPi = 3.14159265358979323846;

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    // Nothing may be thrown through the drawing library: memory running out becomes its status.
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

// Text that pango can take: invalid UTF-8 sequences become replacement characters.
std::string ValidText(std::string_view text)
{
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

PangoStretch Stretch(int32_t stretch)
{
    if (stretch < 1 || stretch > 9) return PANGO_STRETCH_NORMAL;
    return static_cast<PangoStretch>(stretch - 1);
}

// A layout of the text in the canvas's font.
PangoLayout* MakeLayout(cairo_t* cr, const std::string& family, const PdfFontStyle& style, double size,
                        const std::string& text)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, family.c_str());
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_font_description_set_style(font, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    if (style.weight > 0) pango_font_description_set_weight(font, static_cast<PangoWeight>(std::clamp(style.weight, 100, 1000)));
    pango_font_description_set_stretch(font, Stretch(style.stretch));
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    if (style.underline || style.doubleUnderline || style.strikeOut) {
        PangoAttrList* attributes = pango_attr_list_new();
        if (style.doubleUnderline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_DOUBLE));
        else if (style.underline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (style.strikeOut) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    return layout;
}

}  // namespace

PdfTextCanvas::PdfTextCanvas(double width, double height) : fState(std::make_unique<State>())
{
    ReleaseTextLibrariesAtExit();
    State& s = *fState;
    s.width = std::isfinite(width) && width > 0 ? width : 1;
    s.height = std::isfinite(height) && height > 0 ? height : 1;
    s.surface = cairo_pdf_surface_create_for_stream(AppendBytes, &s.bytes, s.width, s.height);
    s.cr = cairo_create(s.surface);
    // PDF user space: y upwards from the lower left corner.
    cairo_translate(s.cr, 0, s.height);
    cairo_scale(s.cr, 1, -1);
    cairo_set_source_rgb(s.cr, 0, 0, 0);
}

PdfTextCanvas::~PdfTextCanvas() = default;

PdfKitStatus PdfTextCanvas::SetFont(std::string_view family, const PdfFontStyle& style, double size)
{
    if (!std::isfinite(size) || size <= 0 || size > 5000) return PdfKitStatus::kBadArgument;
    if (!PdfFontCatalog::IsAvailable(family)) return PdfKitStatus::kFontNotFound;
    fState->family = std::string(family);
    fState->style = style;
    fState->size = size;
    return PdfKitStatus::kOk;
}

const std::string& PdfTextCanvas::FontFamily() const { return fState->family; }

double PdfTextCanvas::FontSize() const { return fState->size; }

void PdfTextCanvas::SaveState()
{
    if (!fState->finished) cairo_save(fState->cr);
}

void PdfTextCanvas::RestoreState()
{
    if (!fState->finished) cairo_restore(fState->cr);
}

void PdfTextCanvas::RotateAbout(double degrees, double x, double y)
{
    if (fState->finished || !std::isfinite(degrees)) return;
    cairo_translate(fState->cr, x, y);
    cairo_rotate(fState->cr, degrees * kPi / 180.0);
    cairo_translate(fState->cr, -x, -y);
}

PdfKitStatus PdfTextCanvas::WriteText(double x, double y, std::string_view utf8)
{
    State& s = *fState;
    if (s.finished) return PdfKitStatus::kNotOpen;
    if (!std::isfinite(x) || !std::isfinite(y)) return PdfKitStatus::kBadArgument;
    PangoLayout* layout = MakeLayout(s.cr, s.family, s.style, s.size, ValidText(utf8));
    const double baseline = pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE);
    cairo_save(s.cr);
    cairo_translate(s.cr, x, y);
    cairo_scale(s.cr, 1, -1);
    cairo_move_to(s.cr, 0, -baseline);
    pango_cairo_show_layout(s.cr, layout);
    cairo_restore(s.cr);
    g_object_unref(layout);
    s.drawn = true;
    return PdfKitStatus::kOk;
}

PdfKitStatus PdfTextCanvas::WriteTextInRect(double x, double top, double width, PdfTextAlign align,
                                            std::string_view utf8)
{
    State& s = *fState;
    if (s.finished) return PdfKitStatus::kNotOpen;
    if (!std::isfinite(x) || !std::isfinite(top) || !std::isfinite(width) || width <= 0)
        return PdfKitStatus::kBadArgument;
    PangoLayout* layout = MakeLayout(s.cr, s.family, s.style, s.size, ValidText(utf8));
    pango_layout_set_width(layout, static_cast<int>(std::min(width, 1e5) * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    switch (align) {
    case PdfTextAlign::kCenter: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case PdfTextAlign::kRight: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    case PdfTextAlign::kJustify: pango_layout_set_justify(layout, TRUE); break;
    default: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
    }
    cairo_save(s.cr);
    cairo_translate(s.cr, x, top);
    cairo_scale(s.cr, 1, -1);
    cairo_move_to(s.cr, 0, 0);
    pango_cairo_show_layout(s.cr, layout);
    cairo_restore(s.cr);
    g_object_unref(layout);
    s.drawn = true;
    return PdfKitStatus::kOk;
}

bool PdfTextCanvas::IsEmpty() const { return !fState->drawn; }

PdfKitStatus PdfTextCanvas::PlaceOn(PdfDocument& document, int32_t page)
{
    State& s = *fState;
    if (s.finished) return PdfKitStatus::kNotOpen;
    s.finished = true;
    cairo_destroy(s.cr);
    s.cr = nullptr;
    cairo_surface_finish(s.surface);
    const cairo_status_t status = cairo_surface_status(s.surface);
    cairo_surface_destroy(s.surface);
    s.surface = nullptr;
    if (status != CAIRO_STATUS_SUCCESS) return status == CAIRO_STATUS_NO_MEMORY ? PdfKitStatus::kNoMemory : PdfKitStatus::kFailed;
    if (!s.drawn) return PdfKitStatus::kOk;

    PdfRect media;
    PdfKitStatus result = document.GetPageBox(page, PdfBox::kMedia, media);
    if (result != PdfKitStatus::kOk) return result;
    PdfDocument sheet;
    result = sheet.OpenBuffer(std::move(s.bytes), "text sheet");
    if (result != PdfKitStatus::kOk) return result;
    PdfForm form;
    result = document.ImportPageAsForm(sheet, 1, form);
    if (result != PdfKitStatus::kOk) return result;
    PdfPageCanvas canvas(document, page);
    result = canvas.PlaceForm(form, form.mediaBox, media.x1, media.y1);
    if (result != PdfKitStatus::kOk) return result;
    return canvas.Finish();
}
