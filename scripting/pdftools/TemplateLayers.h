// The layers of an imposition template as the engine places them on each sheet side: for each layer that is to
// be imposed, the form of every template page showing only that layer. A template without layers has one, "QVR
// Default Layer", showing its whole pages.
//
// Layer placement: 0 puts every layer in front of the job pages, 1 every layer behind them; 2 and 3 put the
// layers before the one named "Imposition Frames" behind and the rest in front (2 requires that layer; 3 without
// it puts every layer behind). Other values place no layer.
#pragma once

#include <cstdint>

class PdfDocument;
struct TemplateLayerSet;

// Imports the layers of the template into the output document: 0, a status -6730 ... -6742 (a layer code k of
// -1 ... -13 as -6729 + k), or -6744 for placement 2 without a layer "Imposition Frames".
int16_t LoadTemplateLayers(PdfDocument& output, PdfDocument& templateDocument, int32_t layerPlacement,
                           TemplateLayerSet& layers);

// Whether layer `index` goes behind the job pages (behind) or in front of them (!behind) for the placement.
bool LayerPlacedInPass(const TemplateLayerSet& layers, int32_t layerPlacement, int32_t index, bool behind);
