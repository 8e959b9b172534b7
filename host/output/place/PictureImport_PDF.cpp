// PDF pages, through poppler: its C++ interface for the page boxes and fonts, its cairo interface for drawing.
#include "host/output/place/PictureImport.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <poppler.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-font.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include "host/output/place/PdfPictureSizes.h"

namespace PictureImport {

namespace {

// Opens a PDF held in memory and answers for its pages: boxes, fonts and drawing into a cairo
// context. Open has to succeed first: it reads the same bytes with both poppler interfaces and
// fills the list of boxes that later calls index by page. DrawPage takes its rectangle from
// GetCropBox, which starts from BoxOf and may measure the page's ink. Boxes stay in PDF
// coordinates, where y grows upwards, so a rectangle's bottom field holds its upper edge on the
// page.
PMRect FromPoppler(const poppler::rectf& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

// Written as negated comparisons so that a NaN side counts as empty too.
bool Empty(const PMRect& r) { return !(r.right > r.left) || !(r.bottom > r.top); }

}  // namespace

PDFFile::PDFFile() = default;

// Both documents read from fBytes without a copy; as a member it is destroyed after this body, so
// they go first.
PDFFile::~PDFFile()
{
    if (fDocument) g_object_unref(fDocument);
    fReader.reset();
}

bool PDFFile::Open(std::vector<uint8_t> bytes, std::string& error)
{
    fBytes = std::move(bytes);
    // The upper limit is there because load_from_raw_data takes the length as an int.
    if (fBytes.empty() || fBytes.size() > size_t(INT32_MAX)) {
        error = "the PDF file is empty or too large";
        return false;
    }
    // poppler's own messages about damaged files are not printed: the caller gets the message below.
    static const bool quiet = [] {
        // The handler is global to poppler, so a static initialiser sets it once per process.
        poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    // The boxes through poppler's C++ interface, the drawing through its cairo one.
    fReader.reset(poppler::document::load_from_raw_data(reinterpret_cast<const char*>(fBytes.data()), int(fBytes.size())));
    poppler::document* boxes = fReader.get();
    if (!boxes || boxes->is_locked()) {
        error = boxes ? "the PDF file is protected by a password" : "the PDF file is damaged and cannot be read";
        return false;
    }
    const int pages = boxes->pages();
    if (pages <= 0) {
        error = "the PDF file has no pages";
        return false;
    }
    for (int i = 0; i < pages; ++i) {
        // create_page hands over ownership, so each page is freed before the next is made. Its
        // index counts from 0, the message from 1.
        std::unique_ptr<poppler::page> page(boxes->create_page(i));
        if (!page) {
            error = "page " + std::to_string(i + 1) + " of the PDF file is damaged";
            return false;
        }
        // The boxes are matched by position: this order must follow the members of Boxes.
        fBoxes.push_back({FromPoppler(page->page_rect(poppler::media_box)), FromPoppler(page->page_rect(poppler::crop_box)),
                          FromPoppler(page->page_rect(poppler::bleed_box)), FromPoppler(page->page_rect(poppler::trim_box)),
                          FromPoppler(page->page_rect(poppler::art_box))});
    }
    // g_bytes_new_static copies nothing, so fBytes must not be changed or resized while fDocument
    // lives.
    GBytes* data = g_bytes_new_static(fBytes.data(), fBytes.size());
    GError* gerror = nullptr;
    fDocument = poppler_document_new_from_bytes(data, nullptr, &gerror);
    g_bytes_unref(data);
    if (!fDocument) {
        error = std::string("the PDF file cannot be read: ") + (gerror ? gerror->message : "damaged");
        if (gerror) g_error_free(gerror);
        return false;
    }
    // Boxes come from one reader and drawing from the other, so one page index must mean the same
    // page in both.
    if (poppler_document_get_n_pages(fDocument) != pages) {
        error = "the PDF file is damaged: its page count is not clear";
        return false;
    }
    // Its pictures, which poppler decodes whole when it draws them, are held to the limit of a picture.
    std::vector<PdfPictureSizes::PictureSize> pictures;
    if (PdfPictureSizes::ListPictures(fBytes.data(), fBytes.size(), pictures)) {
        for (const auto& picture : pictures) {
            std::string refusal;
            // At least 4 bytes a pixel are counted: a picture with 1 channel is checked as 4, one
            // with 5 as 5. Entries without a positive size are passed over.
            if (picture.width > 0 && picture.height > 0 &&
                !CheckPictureSize(picture.width, picture.height, std::max<int64_t>(4, picture.channels), refusal)) {
                error = "the PDF file holds a picture that cannot be drawn: " + refusal;
                return false;
            }
        }
    }
    return true;
}

int32_t PDFFile::GetPageCount() const { return fDocument ? int32_t(fBoxes.size()) : 0; }

// An empty box falls back to the crop box and then to the media box; false means that these are
// empty too, or that the page index is out of range. Bounding box kinds take the default branch
// and start from the crop box.
bool PDFFile::BoxOf(int32_t pageIndex, int32_t crop, PMRect& box) const
{
    if (!fDocument || pageIndex < 0 || pageIndex >= GetPageCount()) return false;
    const Boxes& boxes = fBoxes[size_t(pageIndex)];
    switch (crop) {
    case kCropArt: box = boxes.art; break;
    case kCropTrim: box = boxes.trim; break;
    case kCropBleed: box = boxes.bleed; break;
    case kCropMedia: box = boxes.media; break;
    default: box = boxes.crop; break;
    }
    if (Empty(box)) box = boxes.crop;
    if (Empty(box)) box = boxes.media;
    return !Empty(box);
}

bool PDFFile::GetCropBox(int32_t pageIndex, int32_t crop, PMRect& box) const
{
    if (!BoxOf(pageIndex, crop, box)) return false;
    if (crop != kCropBBoxVisibleLayers && crop != kCropBBoxVisibleLayersOld && crop != kCropBBoxAllLayers) return true;
    // The bounding box: what the page draws, measured on a recording of the page within its crop box.
    const PMRect cropBox = box;
    // Without extents the recording is unbounded, so the ink measured can reach beyond the crop
    // box and is clamped below.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* context = cairo_create(recording);
    PopplerPage* page = poppler_document_get_page(fDocument, pageIndex);
    if (page) {
        poppler_page_render(page, context);
        g_object_unref(page);
    }
    cairo_destroy(context);
    double x = 0, y = 0, w = 0, h = 0;
    cairo_recording_surface_ink_extents(recording, &x, &y, &w, &h);
    cairo_surface_destroy(recording);
    // A page without ink, or one that cannot be loaded, keeps the crop box as its answer.
    if (w > 0 && h > 0) {
        // Recording space: the crop box's top-left at (0, 0), y downwards.
        const double left = std::max(x, 0.0), top = std::max(y, 0.0);
        const double right = std::min(x + w, cropBox.right - cropBox.left), bottom = std::min(y + h, cropBox.bottom - cropBox.top);
        // The y axis is flipped back here. With a crop box of 600 x 800 at the origin, ink at x
        // 50, y 100, 200 wide and 300 high gives left 50, top 400, right 250, bottom 700.
        if (right > left && bottom > top)
            box = {cropBox.left + left, cropBox.bottom - bottom, cropBox.left + right, cropBox.bottom - top};
    }
    return true;
}

// Puts the top-left corner of the chosen box at the context's origin. It sets no clip, so limiting
// the drawing to the box is left to the caller.
bool PDFFile::DrawPage(cairo_t* context, int32_t pageIndex, int32_t crop, bool transparentBackground) const
{
    PMRect box;
    if (!GetCropBox(pageIndex, crop, box)) return false;
    const Boxes& boxes = fBoxes[size_t(pageIndex)];
    const PMRect& cropBox = Empty(boxes.crop) ? boxes.media : boxes.crop;
    PopplerPage* page = poppler_document_get_page(fDocument, pageIndex);
    if (!page) return false;
    cairo_save(context);
    // poppler draws with the crop box's top-left corner at (0, 0).
    const double left = box.left - cropBox.left, top = cropBox.bottom - box.bottom;
    // For a crop box of 0, 0, 600, 800 and a box of 50, 400, 250, 700, left is 50 and top is 800 -
    // 700 = 100.
    cairo_translate(context, -left, -top);
    // The white goes under the page, so it is filled before rendering; the translation brings this
    // rectangle to the origin.
    if (!transparentBackground) {
        cairo_rectangle(context, left, top, box.right - box.left, box.bottom - box.top);
        cairo_set_source_rgb(context, 1, 1, 1);
        cairo_fill(context);
    }
    poppler_page_render(page, context);
    cairo_restore(context);
    g_object_unref(page);
    return true;
}

std::vector<PDFFile::PageFont> PDFFile::GetPageFonts(int32_t pageIndex) const
{
    std::vector<PageFont> fonts;
    if (!fReader || !fDocument || pageIndex < 0 || pageIndex >= GetPageCount()) return fonts;
    // The iterator starts at the wanted page, and the single call of next takes the fonts of that
    // page alone.
    std::unique_ptr<poppler::font_iterator> pages(fReader->create_font_iterator(pageIndex));
    if (!pages || !pages->has_next()) return fonts;
    for (const poppler::font_info& font : pages->next()) {
        // "ABCDEF+Name" becomes "Name"; a name of just the tag and plus sign is 7 characters long
        // and stays whole.
        std::string name = font.name();
        // A subset's name carries a tag of six capitals and a plus sign before the font's own name.
        if (name.size() > 7 && name[6] == '+' &&
            std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; }))
            name.erase(0, 7);
        if (name.empty()) continue;
        const PageFont entry{name, font.is_embedded()};
        // Compared after the tag is removed, so two embedded subsets of one font give one entry,
        // in order of first appearance.
        if (std::find(fonts.begin(), fonts.end(), entry) == fonts.end()) fonts.push_back(entry);
    }
    return fonts;
}

}  // namespace PictureImport
