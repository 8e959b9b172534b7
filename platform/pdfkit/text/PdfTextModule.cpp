// The kit's text module (PdfTextEngine.h): text set with pango (shaping, line breaking, alignment) and drawn by
// cairo into one-page PDFs with their fonts embedded as subsets, and fonts found through fontconfig.
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <new>

#include "platform/pdfkit/PdfTextEngine.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Pango, cairo and fontconfig keep font maps, caches and their configuration for the whole process. Pango's font
// map is released at exit, so that a leak checker sees only what a program forgot. Fontconfig is not finalised:
// FcFini asserts when a cache it loaded is still referenced, which happens at random when other processes rebuild
// the font caches at the same time, so its few static blocks stay until the process ends (the sanitizer runs list
// them in tools/lsan-suppressions.txt).
void ReleaseTextLibrariesAtExit()
{
    // Each new sheet and each font lookup comes through here; the flag keeps the exit handler from
    // being registered more than once.
    static std::once_flag once;
    std::call_once(once, [] { std::atexit([] { pango_cairo_font_map_set_default(nullptr); }); });
}

// Cairo hands over the PDF in pieces, in order; the closure is the string that collects them.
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
    // With an explicit length, a zero byte counts as invalid too, so the result holds none. "bad
    // \xff bytes" keeps its words and gets a replacement character in the middle.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

PangoStretch Stretch(int32_t stretch)
{
    if (stretch < 1 || stretch > 9) return PANGO_STRETCH_NORMAL;
    // Widths 1 to 9 map onto pango's values 0 to 8: 5 becomes 4, the normal width. Anything
    // outside the range, 0 included, is taken as normal.
    return static_cast<PangoStretch>(stretch - 1);
}

// A layout of the text in the font.
PangoLayout* MakeLayout(cairo_t* cr, const std::string& family, const PdfFontStyle& style, double size,
                        const std::string& text)
{
    // The caller owns the returned layout and has to release it with g_object_unref.
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, family.c_str());
    // An absolute size is not scaled by pango's resolution. Size 12 becomes 12288 pango units,
    // which is 12 units of the page; as a size in points at 96 dpi it would be drawn as 16.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_font_description_set_style(font, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // A weight of 0 or less leaves pango's default in place. Others are held between 100 and 1000,
    // so 1200 becomes 1000.
    if (style.weight > 0) pango_font_description_set_weight(font, static_cast<PangoWeight>(std::clamp(style.weight, 100, 1000)));
    pango_font_description_set_stretch(font, Stretch(style.stretch));
    pango_layout_set_font_description(layout, font);
    // The layout has taken its own copy of the description, so this one can go.
    pango_font_description_free(font);
    if (style.underline || style.doubleUnderline || style.strikeOut) {
        PangoAttrList* attributes = pango_attr_list_new();
        // A double underline wins when both kinds are asked for. The attributes carry no range and
        // so cover the whole text; the list takes ownership of them, and the layout holds its own
        // reference to the list.
        if (style.doubleUnderline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_DOUBLE));
        else if (style.underline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (style.strikeOut) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    return layout;
}

class CairoTextSheet final : public PdfTextSheet {
public:
    CairoTextSheet(double width, double height)
    {
        // Cairo keeps the address of fBytes until the surface is finished, so a sheet must stay
        // where it was constructed.
        fSurface = cairo_pdf_surface_create_for_stream(AppendBytes, &fBytes, width, height);
        fCr = cairo_create(fSurface);
        // PDF user space: y upwards from the lower left corner.
        cairo_translate(fCr, 0, height);
        // With the shift above, this turns cairo's downward y around: on a sheet 200 high, y = 50
        // lands 150 below the top edge.
        cairo_scale(fCr, 1, -1);
        cairo_set_source_rgb(fCr, 0, 0, 0);
    }
    ~CairoTextSheet() override { Close(); }

    void SaveState() override
    {
        // The context is null once the sheet has been finished; the drawing methods then do
        // nothing.
        if (fCr != nullptr) cairo_save(fCr);
    }
    void RestoreState() override
    {
        if (fCr != nullptr) cairo_restore(fCr);
    }
    void RotateAbout(double degrees, double x, double y) override
    {
        if (fCr == nullptr) return;
        // Moving the origin to the point, turning, and moving back leaves (x, y) where it was. As
        // y points upwards, positive degrees turn counterclockwise: at 90, the point (x + 10, y)
        // goes to (x, y + 10). The turn lasts until the state saved before it is restored.
        cairo_translate(fCr, x, y);
        cairo_rotate(fCr, degrees * kPi / 180.0);
        cairo_translate(fCr, -x, -y);
    }

    void WriteText(double x, double y, const std::string& family, const PdfFontStyle& style, double size,
                   std::string_view utf8) override
    {
        if (fCr == nullptr) return;
        PangoLayout* layout = MakeLayout(fCr, family, style, size, ValidText(utf8));
        // Pango places a layout by its top edge, while y here means the baseline. With a baseline
        // 10 units below the top, drawing starts 10 units above y and the letters stand on it.
        const double baseline = pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE);
        cairo_save(fCr);
        cairo_translate(fCr, x, y);
        // Pango draws with y downwards, so the page's flip is undone around the text; without this
        // the letters would be upside down. The save and restore keep the change away from later
        // drawing.
        cairo_scale(fCr, 1, -1);
        cairo_move_to(fCr, 0, -baseline);
        pango_cairo_show_layout(fCr, layout);
        cairo_restore(fCr);
        g_object_unref(layout);
    }

    void WriteTextInRect(double x, double top, double width, PdfTextAlign align, const std::string& family,
                         const PdfFontStyle& style, double size, std::string_view utf8) override
    {
        if (fCr == nullptr) return;
        PangoLayout* layout = MakeLayout(fCr, family, style, size, ValidText(utf8));
        // The cap keeps the product inside an int: 1e5 times 1024 is 102,400,000, whereas a width
        // of 3e6 would overflow.
        pango_layout_set_width(layout, static_cast<int>(std::min(width, 1e5) * PANGO_SCALE));
        // Lines break between words, and inside a word only when it is too wide for the box by
        // itself.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        switch (align) {
        case PdfTextAlign::kCenter: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
        case PdfTextAlign::kRight: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
        case PdfTextAlign::kJustify: pango_layout_set_justify(layout, TRUE); break;
        default: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
        }
        cairo_save(fCr);
        // The text hangs down from top, the upper edge of the box. No height is set, so long text
        // runs on downwards.
        cairo_translate(fCr, x, top);
        cairo_scale(fCr, 1, -1);
        cairo_move_to(fCr, 0, 0);
        pango_cairo_show_layout(fCr, layout);
        cairo_restore(fCr);
        g_object_unref(layout);
    }

    PdfKitStatus Finish(std::string& bytes) override
    {
        if (fSurface == nullptr) return PdfKitStatus::kNotOpen;
        // Closing makes cairo write the rest of the PDF, so the bytes are complete only after it.
        // On failure the caller's string is left untouched; a second call finds no surface and
        // returns kNotOpen.
        const cairo_status_t status = Close();
        if (status != CAIRO_STATUS_SUCCESS) return status == CAIRO_STATUS_NO_MEMORY ? PdfKitStatus::kNoMemory : PdfKitStatus::kFailed;
        bytes = std::move(fBytes);
        return PdfKitStatus::kOk;
    }

private:
    cairo_status_t Close()
    {
        // The context goes first, then the surface is finished, and its status is read before it
        // is destroyed. Both pointers are cleared, which makes the destructor's call harmless
        // after Finish.
        if (fCr != nullptr) cairo_destroy(fCr);
        fCr = nullptr;
        if (fSurface == nullptr) return CAIRO_STATUS_SUCCESS;
        cairo_surface_finish(fSurface);
        const cairo_status_t status = cairo_surface_status(fSurface);
        cairo_surface_destroy(fSurface);
        fSurface = nullptr;
        return status;
    }

    std::string fBytes;  // the one-page PDF cairo writes
    cairo_surface_t* fSurface = nullptr;
    cairo_t* fCr = nullptr;
};

bool SameName(std::string_view a, std::string_view b)
{
    // The lengths are compared first because strncasecmp looks at a.size() characters only:
    // "Arial" would otherwise equal "Arial Black".
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

class PangoTextEngine final : public PdfTextEngine {
public:
    std::unique_ptr<PdfTextSheet> NewSheet(double width, double height) override
    {
        ReleaseTextLibrariesAtExit();
        return std::make_unique<CairoTextSheet>(width, height);
    }

    std::string MatchFont(std::string_view family, FontProperty property, bool& familyEqual) override
    {
        familyEqual = false;
        std::string result;
        if (family.empty()) return result;
        ReleaseTextLibrariesAtExit();
        FcPattern* pattern = FcPatternCreate();
        if (pattern == nullptr) return result;
        const std::string name(family);
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        // Fontconfig requires both substitutions before matching: first the configured rules, then
        // the defaults for whatever is still unset.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult outcome = FcResultNoMatch;
        // Fontconfig returns the nearest font even for a family it does not have. The result alone
        // therefore does not show that the family exists; familyEqual does.
        FcPattern* match = FcFontMatch(nullptr, pattern, &outcome);
        if (match != nullptr) {
            const char* key = property == FontProperty::kPostScriptName ? FC_POSTSCRIPT_NAME : FC_FAMILY;
            FcChar8* value = nullptr;
            // The value points into the match, so it is copied into the result before the match is
            // destroyed.
            if (FcPatternGetString(match, key, 0, &value) == FcResultMatch && value != nullptr)
                result = reinterpret_cast<const char*>(value);
            // A font may list several family names, for example in different languages; one equal
            // name is enough.
            for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
                if (value != nullptr && SameName(reinterpret_cast<const char*>(value), family)) familyEqual = true;
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return result;
    }
};

}  // namespace

// C linkage and default visibility keep the function findable under exactly this name. The engine
// belongs to the module, and the caller must not delete it.
extern "C" __attribute__((visibility("default"))) PdfTextEngine* VeldspinnerPdfTextEngine()
{
    static PangoTextEngine engine;
    return &engine;
}
