// The byte-level steps of the output files that the drawing library does not do: the PDF finishing pass
// (through qpdf), PostScript insertion points, TIFF encoding (through libtiff) and writing a file by
// temp-and-rename.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/output/OutputHooks.h"
#include "host/output/PdfFinishing.h"

// What a print adds to the drawing library's PostScript, gathered in stream order while the print ran: the texts
// of the insertion points (see PSInsertPosition), by position and begin (0) or end (1), and for each page the raw
// text that draw handlers passed through. The drawing of a page whose handlers passed text through mid-page went
// on over further pages of the library's output, one per place where text was passed through; the assembly joins
// them back into one page with the text between them.
struct PrintedPostScript {
    using Insertions = std::string[8][2];
    Insertions document;  // the header, prolog, setup and trailer positions
    struct Page {
        Insertions insertions;  // the page setup, page content and page trailer positions
        // The text passed through before each further part of the page's drawing.
        std::vector<std::string> joined;
        // The text passed through after the page's last drawing (before its content end).
        std::string atEnd;
    };
    std::vector<Page> pages;
};

// The print's PostScript: the library's output with the insertion texts placed at their positions (a text that
// does not end a line gets a line end), each page's parts joined with the text passed through between them, the
// pages numbered and counted as the print's pages, and a page trailer comment after every page.
std::string AssemblePostScript(const std::string& postscript, const PrintedPostScript& printed);

// An RGB TIFF (deflate-compressed) of cairo's premultiplied ARGB32 pixels, which are opaque here.
bool EncodeTIFF(const unsigned char* pixels, int width, int height, int stride, double resolution, std::string& out);

// Writes the bytes to a temporary file beside the path and renames it over the path. On failure the reason, when
// given, receives the system's reason (a full disk, a read-only folder), empty when it gave none.
bool WriteWholeOutputFile(const std::string& path, const std::string& bytes, std::string* reason = nullptr);
