// Content added to one page of a document: graphics states, transformations, clipping and placed forms. The
// content is kept until Finish, which adds it to the page in one stream: on a page that already shows something
// the new content is drawn over it, with the page's own content wrapped so that its graphics state cannot leak.
//
// Coordinates are the page's default user space: points, y growing upwards.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfKitTypes.h"

class PdfPageCanvas {
public:
    PdfPageCanvas(PdfDocument& document, int32_t page);

    void SaveState();
    void RestoreState();
    // Multiplies the current transformation by [a b c d e f].
    void Concat(double a, double b, double c, double d, double e, double f);
    void Translate(double x, double y) { Concat(1, 0, 0, 1, x, y); }
    // Turns the coordinates counter-clockwise by the angle, about the current origin.
    void Rotate(double degrees);

    // Draws the form's page as it is displayed (its own /Rotate applied), cut to `clip` (a rectangle in the
    // page's own, unturned coordinates), so that the lower left corner of the turned clip box lands on (x, y)
    // and the box is scaled to width by height; 0 by 0 keeps its natural size. kBadArgument for a form of
    // another document or an empty clip box.
    PdfKitStatus PlaceForm(const PdfForm& form, const PdfRect& clip, double x, double y, double width = 0,
                           double height = 0);

    // Adds what was drawn to the page. Nothing is added when nothing was drawn.
    PdfKitStatus Finish();

    // The content stream as it stands, for tests.
    const std::string& Content() const { return fContent; }

private:
    PdfDocument& fDocument;
    int32_t fPage;
    std::string fContent;
    std::map<int32_t, std::string> fFormNames;  // form number -> resource name on this page
};
