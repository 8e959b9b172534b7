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
    // Text entries go into the document information, everything into the XMP packet.
    PDFMetadataEntries jobMetadata;
    // PDF/VT document parts: the root's children form the first level, the root's metadata is the root part's
    // DPM; null: none. A file with parts is declared PDF/VT-1 (and PDF/X-4) in its document information and
    // XMP packet, gets an sRGB output intent and is PDF 1.6 or later.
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
// The same from the PDF file at inputPath into the file open for writing at outputDescriptor (which stays
// open). qpdf reads the content of the pages from the input file as it writes them, so that neither file is
// held in memory. writeFailed, when given, tells a failure of the system (reading or writing a file, a full
// disk) from a PDF that cannot be finished.
bool FinishPdfFile(const std::string& inputPath, const PdfFinishing& finishing, int outputDescriptor,
                   std::string& problem, bool* writeFailed = nullptr);
// The sRGB (IEC 61966-2.1) ICC profile of the output intent, version 2, as bytes.
std::string SRGBProfile();

// Pieces of the pass that the incremental update (PdfUpdate.h) writes the same way.
// The XMP packet of the finishing.
std::string XmpPacketOf(const PdfFinishing& finishing);
// A key as a PDF name, with its slash (#xx for what a name cannot hold).
std::string PdfNameOf(const std::string& key);
// The level names of a part tree: the root's name first when it has one, then one name per level below.
std::vector<std::string> PartLevelNames(const PDFDocumentPart& root);
// Whether the finishing declares PDF/VT (it has document parts).
bool FinishingDeclaresPdfVT(const PdfFinishing& finishing);
