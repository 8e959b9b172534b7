// Small PDFs for tests and benchmarks, written with qpdf directly (not through the kit), so that what the kit
// reads was not made by the kit. Each page shows its label as one word of Helvetica text, which text
// extraction finds again, and a thin frame inside its media box.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pdfkit/PdfKitTypes.h"

struct TestPage {
    double width = 595;
    double height = 842;
    int32_t rotate = 0;             // /Rotate, when not 0
    std::optional<PdfRect> crop, trim, bleed, art;
    std::string label;              // one word, drawn at (labelX, labelY) in 24-point Helvetica
    double labelX = 72;
    double labelY = 400;
};

struct TestLayer {
    std::string name;
    bool on = true;        // shown in the default configuration
    bool printable = true; // false: its usage says it does not print
};

struct TestPdf {
    std::vector<TestPage> pages;
    // Layers: every page draws, for each layer, the word "<layer name>-<page number>" inside a marked-content
    // section of that layer, one line per layer below the page's label.
    std::vector<TestLayer> layers;
    bool documentParts = false;  // a document-part structure with one record per page
    bool inheritedMediaBox = false;  // the media box of the first page goes onto the page tree, not the pages
    std::string version = "1.7";
    std::vector<std::pair<std::string, std::string>> embeddedFiles;  // name, content
    // Document-wide catalogue entries: an output intent with an indirect profile stream holding this text, an
    // XMP metadata stream holding this text (each when not empty), and /PageLayout /TwoColumnLeft.
    std::string outputIntentProfile;
    std::string xmpMetadata;
    bool pageLayout = false;
};

// count pages of the size labelled "Page-1", "Page-2" ...
TestPdf NumberedPdf(int32_t count, double width = 595, double height = 842);

std::string MakeTestPdf(const TestPdf& pdf);
// Writes the PDF; false when the file cannot be written.
bool WriteTestPdf(const std::string& path, const TestPdf& pdf);
bool WriteTestFile(const std::string& path, const std::string& bytes);
std::string ReadTestFile(const std::string& path);

// Write options that leave stream data readable, so that tests can look for content in the written bytes.
inline PdfWriteOptions UncompressedWrite()
{
    PdfWriteOptions options;
    options.compress = false;
    return options;
}
