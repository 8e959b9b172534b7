// Fuzz target of the PDF kit over any bytes as a PDF file: opening, page counting, every page's boxes and
// rotation, joining (the pages appended to a new document and the file appended to itself), a page made into a
// form of another document, and writing. A file that opens gives a page count that its written copy keeps; one
// that does not open says why.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pdfkit/PdfDocument.h"

namespace {

void Require(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "PdfKitFuzz: %s\n", what);
    std::abort();
}

// Pages are looked at up to this many: a file may claim many.
constexpr int32_t kPagesLooked = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    PdfDocument document;
    if (document.OpenBuffer(bytes, "fuzz input") != PdfKitStatus::kOk) {
        Require(!document.LastError().empty(), "a refused file without a message");
        return 0;
    }
    const int32_t pages = document.PageCount();
    Require(pages >= 0, "a negative page count");
    for (int32_t page = 1; page <= pages && page <= kPagesLooked; ++page) {
        for (const PdfBox kind : {PdfBox::kMedia, PdfBox::kCrop, PdfBox::kBleed, PdfBox::kTrim, PdfBox::kArt}) {
            PdfRect box;
            (void)document.GetPageBox(page, kind, box);
        }
        int32_t degrees = 0;
        if (document.GetPageRotation(page, degrees) == PdfKitStatus::kOk)
            Require(degrees % 90 == 0, "a rotation that is not a quarter turn");
    }
    PdfRect none;
    Require(document.GetPageBox(pages + 1, PdfBox::kMedia, none) != PdfKitStatus::kOk, "a box of a page past the end");

    // Joining: the pages appended to a new document, then the file appended to its own copy.
    PdfDocument joined;
    Require(joined.CreateNew() == PdfKitStatus::kOk, "a new document");
    if (joined.AppendPages(document) == PdfKitStatus::kOk) Require(joined.PageCount() == pages, "appended pages lost");
    PdfDocument again;
    if (again.OpenBuffer(bytes, "fuzz input again") == PdfKitStatus::kOk && again.AppendPages(document) == PdfKitStatus::kOk)
        Require(again.PageCount() == 2 * pages, "a file joined to itself has not twice its pages");

    // The first page as a form of another document, as stamping and imposition place pages.
    if (pages > 0) {
        PdfDocument sheet;
        Require(sheet.CreateNew() == PdfKitStatus::kOk, "a new document");
        PdfForm form;
        if (sheet.ImportPageAsForm(document, 1, form) == PdfKitStatus::kOk) Require(form.IsValid(), "an imported form without a number");
    }

    // Written and read again: the same pages.
    std::string written;
    if (joined.WriteBuffer(written) == PdfKitStatus::kOk) {
        PdfDocument reread;
        Require(reread.OpenBuffer(written, "written") == PdfKitStatus::kOk, "a written file that does not open");
        Require(reread.PageCount() == joined.PageCount(), "a written file with other pages");
    }
    return 0;
}
