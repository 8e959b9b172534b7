// The values that pass between the PDF editing kit and its callers: statuses, rectangles, page boxes, colours,
// font styles and the options of a write. None of them needs the libraries the kit is built on.
//
// The kit's own sources are also built as C++17 (qpdf 11's headers do not compile as C++20 with clang), so its
// headers and sources keep to C++17.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Every kit call answers one of these; kOk is 0. Library exceptions never leave the kit: they become one of the
// statuses below, and the document keeps the library's message (PdfDocument::LastError).
enum class PdfKitStatus : int16_t {
    kOk = 0,
    kNotOpen,        // the document holds no PDF (nothing opened or created)
    kCannotOpen,     // the file cannot be read
    kDamaged,        // the bytes are not a PDF the library can repair
    kNoSuchPage,     // a page number outside 1 ... page count
    kNoBox,          // the page lacks a box the call needs (a media box)
    kNotFound,       // no embedded file, field or layer of that name or number
    kBadArgument,    // an argument the call cannot use (an empty name, a negative size)
    kCannotCreate,   // the output file cannot be created
    kCannotWrite,    // the output cannot be written, flushed or closed
    kFontNotFound,   // no font of that family is installed and it is not one of the standard names
    kNoMemory,       // an allocation failed
    kFailed,         // any other failure of the library, with its message
};

// The status's name as messages show it ("cannot open", "damaged" ...).
const char* PdfKitStatusText(PdfKitStatus status);

// A rectangle in PDF points, as the file stores it (x1, y1 lower left, x2, y2 upper right once normalised).
struct PdfRect {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;

    double Width() const { return x2 - x1; }
    double Height() const { return y2 - y1; }
    bool operator==(const PdfRect& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
    bool operator!=(const PdfRect& o) const { return !(*this == o); }
};

// The five page boxes, numbered as the tools number them.
enum class PdfBox : int32_t { kArt = 0, kBleed = 1, kCrop = 2, kTrim = 3, kMedia = 4 };

// An RGB colour, each channel 0 ... 1.
struct PdfRgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

// How a line of text sits in its rectangle.
enum class PdfTextAlign : int32_t { kLeft = 0, kCenter = 1, kRight = 2, kJustify = 3 };

// The look of a font beyond its family and size. Weight 0 leaves the family's regular weight; stretch 0 its
// normal width (1 ultra-condensed ... 5 normal ... 9 ultra-expanded).
struct PdfFontStyle {
    bool italic = false;
    bool underline = false;
    bool doubleUnderline = false;
    bool strikeOut = false;
    int32_t weight = 0;   // 100 ... 1000
    int32_t stretch = 0;  // 1 ... 9
};

// How a document is written.
struct PdfWriteOptions {
    bool compress = true;          // false: stream data is written uncompressed where the library can decode it
    bool objectStreams = false;    // true: objects are packed into compressed object streams (a smaller file)
    // A version the output declares at least ("1.7"), with its extension level; empty keeps the library's choice.
    std::string minimumVersion;
    int32_t extensionLevel = 0;
};
