// Imposition templates: a PDF whose pages are the sides of press sheets, with the description of its cells
// (where job pages go) and slugs (text marks) kept as the embedded file "QVRIMPOSITION", whose content is the
// template's JSON. The records below are the template as loaded.
//
// Cell rectangles are in the sheet page's top-down coordinates, in points: y grows downwards from the top edge,
// so "top" is less than "bottom".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pdfkit/PdfDocument.h"

// The name of the embedded file that holds a template's JSON.
constexpr const char* kImpositionTemplateFileName = "QVRIMPOSITION";

// A page box of a template page: art, bleed, crop, trim or media box.
struct PageBoxEntry {
    PdfBox kind = PdfBox::kArt;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct ImpositionFrame {
    std::string previewName;
    std::string previewContent;
    int32_t sequence = 0;
    double top = 0, left = 0, bottom = 0, right = 0;
    int32_t rotation = 0;
    double bleedAmount = 0, bleedTop = 0, bleedLeft = 0, bleedBottom = 0, bleedRight = 0;
};

struct SlugFrame {
    std::string slugName;
    std::string slugContent;
    double top = 0, left = 0, bottom = 0, right = 0;
    int32_t rotation = 0;
    double xpos = 0, ypos = 0;
    double bboxTop = 0, bboxLeft = 0, bboxBottom = 0, bboxRight = 0;
    std::string font = "Helvetica";
    double ptSize = 12.0;
    int32_t alignment = 0;  // 0 left, 1 center, 2 right, 3 justify
    std::string color = "Black";
};

struct ImpositionPage {
    std::string pageName;
    double pageWidth = 0, pageHeight = 0;
    int32_t impositionFrameCount = 0;
    std::vector<ImpositionFrame> frames;  // ascending "sequence"; equal sequences keep the file's order
    int32_t slugFrameCount = 0;
    std::vector<SlugFrame> slugs;         // in the file's order
};

// A layer of the template as the engine places it: for each template page (page 1 first) the form of that
// page showing the layer, in the output document.
struct TemplateLayer {
    std::string name;
    int32_t imposable = 0;
    std::vector<PdfForm> handles;
};

struct TemplateLayerSet {
    int32_t framesLayerIndex = -1;  // the layer named "Imposition Frames", -1 when there is none
    std::vector<TemplateLayer> layers;
};

struct ImpositionTemplate {
    std::string jsonId;
    std::vector<std::vector<PageBoxEntry>> pageBoxes;  // per template page; filled when loaded for imposing
    int32_t version = 0;
    std::string timeStamp;
    std::string pdfPreset;
    std::string description;
    int32_t pageCount = 0;
    int32_t imposeType = 0, duplex = 0, rows = 0, columns = 0, reverse = 0, sequencing = 0, pad = 0;
    std::vector<ImpositionPage> pages;
    TemplateLayerSet layers;
};

// Reads the template's JSON text into the record: -6441 when it is not valid template JSON (not JSON, not an
// object, or a member of the wrong type), the status of the first missing key or mismatched count, else 0.
// Without page boxes (those come from the template PDF).
int16_t ReadImpositionTemplateJson(std::string_view json, ImpositionTemplate& result);

// Loads a template for imposing: reads its JSON and its pages' boxes. The output document is made new, empty,
// for the sheets. The template document stays open in `templateDocument` (the layers are taken from it).
int16_t LoadImpositionTemplate(const std::string& path, PdfDocument& templateDocument, PdfDocument& output,
                               ImpositionTemplate& result);

// Loads a template for editing its fields: the document is the template PDF itself, its pages and everything
// else it holds (the embedded JSON among them), so that writing it back keeps them.
int16_t LoadImpositionTemplateForEditing(const std::string& path, PdfDocument& document, ImpositionTemplate& result);

// The content of the first embedded file of that name, decompressed; with `deleteIt` the file is removed from
// the document afterwards. -6413 not found, -6414 unreadable, -6415 no memory, -6719 not deleted.
int16_t ReadEmbeddedFileData(PdfDocument& document, std::string_view name, std::string* data, size_t& length,
                             bool deleteIt);
