/*
 * Stamps the items of a JSON request onto the pages of a PDF and writes the result out.
 * StampTextOntoPDF opens the source, reads the request and checks the page of every item before
 * anything is drawn. It then walks the items in request order, drawing consecutive items of one
 * page on a shared canvas and placing that canvas when the page changes. ApplyFont and DrawItem do
 * the work per item, with a StampFont carrying the current font across canvases. A return before
 * WriteResultFile leaves the target untouched.
 */
#include "common/pdffiles/TextStamp.h"

#include <memory>

#include "common/pdffiles/PdfResultFile.h"
#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfTextCanvas.h"

namespace {

// The font the items draw with: it carries over from item to item and from page to page.
struct StampFont {
    // False until a font has been accepted; until then a new canvas gets no font from an earlier
    // page.
    bool set = false;
    std::string family;
    PdfFontStyle style;
    double size = 0;
};

void ApplyFont(PdfTextCanvas& canvas, StampFont& font, const StampItem& item, bool fallback)
{
    if (!item.setsFont) return;
    const PdfFontStyle style = FontStyleFromBits(item.style);
    // The record changes only once the canvas has accepted the font, so the next page's canvas is
    // never handed one that failed.
    if (canvas.SetFont(item.fontName, style, item.fontSize) == PdfKitStatus::kOk) {
        font = {true, item.fontName, style, item.fontSize};
        return;
    }
    if (!fallback) {
        // The font in use stays (the canvas keeps it after a failed change).
        return;
    }
    // A font the kit cannot load: Arial, regular, at the asked size.
    PdfFontStyle regular;
    regular.weight = 400;
    if (canvas.SetFont("Arial", regular, item.fontSize) == PdfKitStatus::kOk) font = {true, "Arial", regular, item.fontSize};
}

void DrawItem(PdfTextCanvas& canvas, const StampItem& item)
{
    if (item.type == StampItem::Type::kSingleLine) {
        canvas.WriteText(item.x, item.y, item.value);
        return;
    }
    // Other types draw nothing, yet ApplyFont has already run for them, so their font still
    // carries over to later items.
    if (item.type != StampItem::Type::kFramedText) return;
    double width = item.right - item.left;
    const double height = item.top - item.bottom;
    double x = item.left;
    double y = item.top;
    // Picks the corner to turn about and the line length. On a quarter turn the text runs along
    // the box's height: left 72, right 144, top 200, bottom 100 at 90 gives width 100 starting
    // from (72, 100), at 270 from (144, 200).
    switch (item.rotation) {
    case 90:
    case -270:
        width = height;
        y = item.bottom;
        break;
    case 180:
    case -180:
        x = item.right;
        y = item.bottom;
        break;
    case 270:
    case -90:
        width = height;
        x = item.right;
        break;
    default: break;
    }
    // Keeps the rotation to this item. The font is set before the save, so the restore does not
    // take it back.
    canvas.SaveState();
    canvas.RotateAbout(item.rotation, x, y);
    canvas.WriteTextInRect(x, y, width, static_cast<PdfTextAlign>(item.align), item.value);  // an empty box draws nothing
    canvas.RestoreState();
}

StampOutcome WriteOutcome(int16_t written)
{
    return written == 0 ? StampOutcome::kDone : written == 1 ? StampOutcome::kCannotCreate : StampOutcome::kCannotWrite;
}

}  // namespace

StampResult StampTextOntoPDF(const std::string& sourcePath, std::string_view json, const std::string& outputPath,
                             const StampOptions& options)
{
    StampResult result;
    auto progress = [&options](int32_t percent) {
        // Calling an empty std::function throws, so an unset callback is skipped here.
        if (options.progress) options.progress(percent);
    };
    progress(0);

    PdfDocument document;
    const std::string normalised = NormalisedToolPath(sourcePath);
    const PdfKitStatus opened = FitsToolPathBuffer(normalised) ? document.Open(normalised) : PdfKitStatus::kCannotOpen;
    if (opened == PdfKitStatus::kNoMemory) return {StampOutcome::kNoMemory, {}, 0};
    if (opened != PdfKitStatus::kOk) return {StampOutcome::kCannotOpen, document.LastError(), 0};

    StampRequest request;
    switch (ReadStampJSON(json, request, options.reading, &result.detail)) {
    case StampReadResult::kRead: break;
    case StampReadResult::kNoMemory: return {StampOutcome::kNoMemory, {}, 0};
    case StampReadResult::kInvalid: result.outcome = StampOutcome::kJsonInvalid; return result;
    }
    const int32_t pages = document.PageCount();
    // Pages count from 1. This runs whatever the version is: an item for page 4 of a three-page
    // file is refused even when no text would be drawn.
    for (const StampItem& item : request.items)
        if (item.page < 1 || item.page > pages) return {StampOutcome::kNoSuchPage, {}, item.page};

    // A request lacking both members reports the missing version. Neither case returns here:
    // drawing is skipped and the file is still written.
    if (!request.hasVersion) result.outcome = StampOutcome::kNoVersion;
    else if (!request.hasText) result.outcome = StampOutcome::kNoText;
    result.version = request.version;
    if (result.outcome == StampOutcome::kDone && request.version == 1) {
        StampFont font;
        std::unique_ptr<PdfTextCanvas> canvas;
        int32_t openPage = 0;
        const auto count = static_cast<int32_t>(request.items.size());
        for (int32_t index = 0; index < count; ++index) {
            const StampItem& item = request.items[static_cast<size_t>(index)];
            // Items are not grouped by page: pages 1, 2, 1 make three canvases, and page 1
            // receives two of them in that order. No item has page 0, so the first one opens a
            // canvas.
            if (item.page != openPage) {
                if (canvas && canvas->PlaceOn(document, openPage) != PdfKitStatus::kOk)
                    return {StampOutcome::kCannotWrite, document.LastError(), 0};
                PdfRect media;
                document.GetPageBox(item.page, PdfBox::kMedia, media);
                canvas = std::make_unique<PdfTextCanvas>(media.Width(), media.Height());
                if (font.set) canvas->SetFont(font.family, font.style, font.size);
                openPage = item.page;
            }
            ApplyFont(*canvas, font, item, options.fontFallback);
            DrawItem(*canvas, item);
            // Widened to 64 bits so that the product cannot overflow. Of four items the last
            // reports 75; 100 comes only after the final canvas is placed.
            progress(static_cast<int32_t>(static_cast<int64_t>(index) * 100 / count));
        }
        // The loop places a canvas only when the page changes, so the last one is still pending.
        // With no items there is none.
        if (canvas && canvas->PlaceOn(document, openPage) != PdfKitStatus::kOk)
            return {StampOutcome::kCannotWrite, document.LastError(), 0};
        progress(100);
    }

    if (!options.producer.empty()) document.SetInfoEntry("Producer", options.producer);
    const int16_t written = WriteResultFile(document, outputPath, sourcePath, {1, 2}, options.write);
    if (written != 0) return {WriteOutcome(written), document.LastError(), 0};
    return result;
}
