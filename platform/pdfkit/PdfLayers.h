// The layers (optional content groups) of a document, in the order of its optional-content list.
//
// Flags of a layer, as the kit reports them:
//   kLayerOn         the layer is shown in the document's default configuration
//   kLayerPrintable  the layer prints: its usage says so, or it says nothing about printing and is shown
// A form of one layer of a page is made by PdfDocument::ImportPageAsForm with the layer's index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pdfkit/PdfKitTypes.h"

class PdfDocument;

struct PdfLayer {
    static constexpr uint32_t kLayerOn = 0x01;
    static constexpr uint32_t kLayerPrintable = 0x20;

    std::string name;  // UTF-8; empty when the layer has none
    uint32_t flags = 0;
};

class PdfLayers {
public:
    explicit PdfLayers(PdfDocument& document) : fDocument(document) {}

    // Every layer of the document; none when it has no optional content. kDamaged when the optional-content
    // properties cannot be read.
    PdfKitStatus List(std::vector<PdfLayer>& layers);

private:
    PdfDocument& fDocument;
};
