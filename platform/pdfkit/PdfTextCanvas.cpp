/*
 * Sets text on a sheet from the text engine and lays the result over a document page. The font is
 * kept here and passed along with each piece of text, while rotation and saved states live in the
 * sheet. PlaceOn turns the sheet into PDF bytes, opens them as a document of their own, imports
 * the page as a form and places it with PdfPageCanvas. It can be called once; afterwards drawing
 * is refused or ignored.
 */
#include "platform/pdfkit/PdfTextCanvas.h"

#include <cmath>

#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfDocumentImpl.h"
#include "platform/pdfkit/PdfFontCatalog.h"
#include "platform/pdfkit/PdfPageCanvas.h"
#include "platform/pdfkit/PdfTextEngine.h"

// The sheet is drawn by the kit's text module; without the module nothing can be drawn and every text call
// answers kFailed.
struct PdfTextCanvas::State {
    // Null when the engine could not be loaded, and again once PlaceOn has finished the sheet.
    std::unique_ptr<PdfTextSheet> sheet;
    std::string family = "Helvetica";
    PdfFontStyle style;
    double size = 12;
    bool drawn = false;
    bool finished = false;
};

PdfTextCanvas::PdfTextCanvas(double width, double height) : fState(std::make_unique<State>())
{
    // A width or height that is not finite or not above 0 becomes 1, which keeps to the smallest
    // sheet the engine accepts.
    if (PdfTextEngine* engine = GetPdfTextEngine())
        fState->sheet = engine->NewSheet(std::isfinite(width) && width > 0 ? width : 1,
                                         std::isfinite(height) && height > 0 ? height : 1);
}

// Defined here because State is complete only in this file, and the unique_ptr needs that to
// delete it.
PdfTextCanvas::~PdfTextCanvas() = default;

PdfKitStatus PdfTextCanvas::SetFont(std::string_view family, const PdfFontStyle& style, double size)
{
    // Everything is checked before anything is stored, so a refused call changes no part of the
    // font.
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
    if (!fState->finished && fState->sheet) fState->sheet->SaveState();
}

void PdfTextCanvas::RestoreState()
{
    if (!fState->finished && fState->sheet) fState->sheet->RestoreState();
}

void PdfTextCanvas::RotateAbout(double degrees, double x, double y)
{
    if (fState->finished || !fState->sheet || !std::isfinite(degrees)) return;
    fState->sheet->RotateAbout(degrees, x, y);
}

PdfKitStatus PdfTextCanvas::WriteText(double x, double y, std::string_view utf8)
{
    State& s = *fState;
    if (s.finished) return PdfKitStatus::kNotOpen;
    if (!std::isfinite(x) || !std::isfinite(y)) return PdfKitStatus::kBadArgument;
    if (!s.sheet) return PdfKitStatus::kFailed;
    s.sheet->WriteText(x, y, s.family, s.style, s.size, utf8);
    // Counts the call and not the ink: an empty string also makes the canvas non-empty.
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
    if (!s.sheet) return PdfKitStatus::kFailed;
    s.sheet->WriteTextInRect(x, top, width, align, s.family, s.style, s.size, utf8);
    s.drawn = true;
    return PdfKitStatus::kOk;
}

bool PdfTextCanvas::IsEmpty() const { return !fState->drawn; }

PdfKitStatus PdfTextCanvas::PlaceOn(PdfDocument& document, int32_t page)
{
    State& s = *fState;
    if (s.finished) return PdfKitStatus::kNotOpen;
    // Set before anything can fail, so a second call answers kNotOpen even when the first one
    // failed.
    s.finished = true;
    if (!s.sheet) {
        // The canvas has no error text of its own, so the loader's reason is left with the
        // document.
        document.Impl().lastError = PdfTextEngineError();
        return PdfKitStatus::kFailed;
    }
    std::string bytes;
    const PdfKitStatus finished = s.sheet->Finish(bytes);
    s.sheet.reset();
    if (finished != PdfKitStatus::kOk) return finished;
    // Leaves before the document is looked at: with nothing drawn, even a page number that does
    // not exist gives kOk.
    if (!s.drawn) return PdfKitStatus::kOk;

    PdfRect media;
    PdfKitStatus result = document.GetPageBox(page, PdfBox::kMedia, media);
    if (result != PdfKitStatus::kOk) return result;
    PdfDocument sheet;
    result = sheet.OpenBuffer(std::move(bytes), "text sheet");
    if (result != PdfKitStatus::kOk) return result;
    PdfForm form;
    result = document.ImportPageAsForm(sheet, 1, form);
    if (result != PdfKitStatus::kOk) return result;
    PdfPageCanvas canvas(document, page);
    // Text coordinates count from the media box's corner, so the sheet goes there: with a media
    // box starting at (10, 20), text written at (0, 0) lands on (10, 20). Without a width and
    // height it keeps its natural size.
    result = canvas.PlaceForm(form, form.mediaBox, media.x1, media.y1);
    if (result != PdfKitStatus::kOk) return result;
    return canvas.Finish();
}
