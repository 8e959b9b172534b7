// Small files to place, written by the tests themselves: pictures through their own libraries (cairo's PNG
// writer, libjpeg, libtiff), PDF files written by hand with the page boxes asked for, and EPS text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/base/PMRect.h"

namespace PlaceTestFiles {

// A picture of width x height pixels: a red square (its top-left quarter) on blue, with a transparent border of
// `border` pixels when border > 0.
void WritePNG(const std::string& path, int width, int height, int border = 0);
// An opaque picture: black square in the middle third on white; density in dots per inch (0: none given).
void WriteJPEG(const std::string& path, int width, int height, int dpi = 0);
void WriteTIFF(const std::string& path, int width, int height, double dpi = 0);

// A PDF file of pages; each page has its media box and, when not empty, crop, bleed, trim and art boxes (PDF
// user space: left, bottom, right, top) and draws a filled green rectangle at `mark` (user space). A page with
// fonts then sets "HH" in each of them (Type 1 fonts by name, not carried by the file), 30 points high, the
// first with its baseline at (5, 8) and each further one 40 points higher.
struct PDFPage {
    PMRect media{0, 0, 612, 792};
    PMRect crop, bleed, trim, art;
    PMRect mark{100, 100, 200, 150};
    std::vector<std::string> fonts;  // base font names as PDF names ("Helvetica", "DejaVu#20Sans")
};
void WritePDF(const std::string& path, const std::vector<PDFPage>& pages);
// A whole PDF file of the objects (object 1 the catalogue), with its cross-reference table and trailer.
std::string PdfFileOfObjects(const std::vector<std::string>& objects);
// An EPS file whose bounding box is (0 0 width height), filled with grey.
void WriteEPS(const std::string& path, int width, int height);

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// The bytes of a text, as a file holds them.
std::vector<uint8_t> Bytes(std::string_view text);

}  // namespace PlaceTestFiles
