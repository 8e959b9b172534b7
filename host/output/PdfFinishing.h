// The finishing pass of an exported PDF through qpdf: what cairo does not write. Its source includes qpdf and
// the standard library only, because qpdf's headers do not build as C++20 with every compiler the project uses.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/output/PDFDocumentPart.h"

struct PdfFinishing {
    std::string title, author, subject, keywords, creator;
    std::string producer = "Veldspinner";
    std::vector<std::pair<std::string, std::string>> jobMetadata;
    // PDF/VT document parts: the root's children form the first level; null: none.
    const PDFDocumentPart* parts = nullptr;
    // The bleed (top, bottom, left, right, in points) by which each page was grown; any non-zero: every page
    // gets a BleedBox of its whole MediaBox and a TrimBox of the page inside the bleed.
    std::vector<double> bleed;
    // The file's header becomes PDF 1.<versionMinor> when that is later than what was written.
    int versionMinor = 0;
    // Layers: the file holds each page once per layer, in this order, and the pass joins them into one page
    // that draws each as a form in its own optional content group. Empty: no layers.
    std::vector<std::string> layerNames;
    // With layers, the label of each joined page (empty: the pages keep no labels).
    std::vector<std::string> pageLabels;
};

// Adds the document information, the XMP metadata and the document-part structure to a PDF; writes it with
// a deterministic ID. False (with the reason) when the PDF cannot be read or a part names a page it lacks.
bool FinishPdf(const std::string& pdf, const PdfFinishing& finishing, std::string& out, std::string& problem);
