/*
 * Copies the template's pages into the output document as forms, layer by layer, and decides for
 * each layer whether it lies under or over the job pages. LoadTemplateLayers has to run first,
 * because LayerPlacedInPass compares against the frames index it finds. For placements 0 to 3 a
 * layer belongs to exactly one of the two passes, so none is drawn twice or lost.
 */
#include "scripting/pdftools/TemplateLayers.h"

#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfLayers.h"
#include "scripting/pdftools/ImpositionTemplate.h"
#include "scripting/pdftools/PdfToolStatus.h"

namespace {

// Layer codes, as ImportTemplateLayers numbers its failures.
constexpr int kLayerNoOutputDocument = -3;
constexpr int kLayerTemplatePagesMissing = -5;
constexpr int kLayerConfiguration = -6;
constexpr int kLayerPageNotImported = -13;

int ImportTemplateLayers(PdfDocument& output, PdfDocument& templateDocument, TemplateLayerSet& set)
{
    if (!output.IsOpen()) return kLayerNoOutputDocument;
    const int32_t pages = templateDocument.PageCount();
    if (pages < 1) return kLayerTemplatePagesMissing;
    std::vector<PdfLayer> layers;
    if (PdfLayers(templateDocument).List(layers) != PdfKitStatus::kOk) return kLayerConfiguration;

    if (layers.empty()) {
        TemplateLayer layer{"QVR Default Layer", 1, {}};
        for (int32_t page = 1; page <= pages; ++page) {
            PdfForm form;
            if (output.ImportPageAsForm(templateDocument, page, form) != PdfKitStatus::kOk) return kLayerPageNotImported;
            layer.handles.push_back(form);
        }
        set.layers.push_back(std::move(layer));
        return 0;
    }
    for (size_t index = 0; index < layers.size(); ++index) {
        // A layer that does not print stays in the set without handles, so that positions in the
        // set keep matching the template's layer numbers.
        TemplateLayer layer{layers[index].name, (layers[index].flags & PdfLayer::kLayerPrintable) != 0 ? 1 : 0, {}};
        if (layer.imposable != 0) {
            for (int32_t page = 1; page <= pages; ++page) {
                PdfForm form;
                if (output.ImportPageAsForm(templateDocument, page, form, static_cast<int32_t>(index)) != PdfKitStatus::kOk)
                    return kLayerPageNotImported;
                layer.handles.push_back(form);
            }
        }
        set.layers.push_back(std::move(layer));
    }
    return 0;
}

}  // namespace

int16_t LoadTemplateLayers(PdfDocument& output, PdfDocument& templateDocument, int32_t layerPlacement,
                           TemplateLayerSet& layers)
{
    // Starting from an empty set drops the layers of an earlier load; after a failure the set may
    // hold the layers imported so far.
    layers = TemplateLayerSet{};
    const int code = ImportTemplateLayers(output, templateDocument, layers);
    // A missing template page, code -5, becomes -6734.
    if (code != 0) return static_cast<int16_t>(kImposeLayerBase + code);
    for (size_t i = 0; i < layers.layers.size(); ++i) {
        if (layers.layers[i].name == "Imposition Frames") {
            layers.framesLayerIndex = static_cast<int32_t>(i);
            // The first layer of that name counts if there are several.
            break;
        }
    }
    if (layerPlacement == 2 && layers.framesLayerIndex < 0) return kImposeNoFramesLayer;
    return kPdfToolOK;
}

bool LayerPlacedInPass(const TemplateLayerSet& layers, int32_t layerPlacement, int32_t index, bool behind)
{
    const int32_t frames = layers.framesLayerIndex;
    if (behind) {
        if (layerPlacement == 1) return true;
        // With the frames layer at index 1, layer 0 goes behind and layers 1 and up, the frames
        // layer included, go in front.
        if (layerPlacement == 2 || layerPlacement == 3) return frames < 0 || index < frames;
        return false;
    }
    if (layerPlacement == 0) return true;
    if (layerPlacement == 2 || layerPlacement == 3) return frames >= 0 && index >= frames;
    return false;
}
