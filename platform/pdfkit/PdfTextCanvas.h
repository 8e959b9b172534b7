// Text drawn onto a page: a transparent sheet of the page's size on which text is set with pango (shaping,
// line breaking and alignment) and drawn by cairo into a one-page PDF with its fonts embedded as subsets; that
// page is then laid over the document's page as a form object.
//
// Coordinates are the page's default user space measured from the lower left corner of its media box: points,
// y growing upwards. The font in force at the start is Helvetica (as fontconfig resolves it), regular, 12 points.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/pdfkit/PdfKitTypes.h"

class PdfDocument;

class PdfTextCanvas {
public:
    PdfTextCanvas(double width, double height);
    ~PdfTextCanvas();
    PdfTextCanvas(const PdfTextCanvas&) = delete;
    PdfTextCanvas& operator=(const PdfTextCanvas&) = delete;

    // The font for the text that follows: kFontNotFound when the family is not available (PdfFontCatalog),
    // kBadArgument for a size that is not above 0 or above 5,000 points; the font in force stays on failure.
    PdfKitStatus SetFont(std::string_view family, const PdfFontStyle& style, double size);
    const std::string& FontFamily() const;
    double FontSize() const;

    void SaveState();
    void RestoreState();
    // Turns the coordinates counter-clockwise by the angle about the point.
    void RotateAbout(double degrees, double x, double y);

    // One line of text whose baseline starts at (x, y).
    PdfKitStatus WriteText(double x, double y, std::string_view utf8);
    // Text wrapped to the width, its first line's top at (x, top), lines flowing downwards (in the current
    // coordinates) as far as the text needs.
    PdfKitStatus WriteTextInRect(double x, double top, double width, PdfTextAlign align, std::string_view utf8);

    // Whether anything was drawn.
    bool IsEmpty() const;
    // Finishes the sheet and lays it over the page of the document; nothing happens when nothing was drawn.
    // The canvas cannot be drawn on afterwards.
    PdfKitStatus PlaceOn(PdfDocument& document, int32_t page);

private:
    struct State;
    std::unique_ptr<State> fState;
};
