#include "scripting/pdftools/TemplateFields.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "common/pdffiles/PdfResultFile.h"
#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfFontCatalog.h"
#include "platform/pdfkit/PdfFormFields.h"
#include "scripting/pdftools/ImpositionTemplate.h"
#include "scripting/pdftools/PdfToolStatus.h"

FieldRectangle TemplateFieldRectangle(double top, double left, double bottom, double right, int32_t rotation)
{
    FieldRectangle r{left, top, right - left, bottom - top};
    switch (rotation) {
    case 90:
    case -270:
        r.y = bottom;
        std::swap(r.width, r.height);
        break;
    case 180:
    case -180:
        r.x = right;
        r.y = bottom;
        break;
    case 270:
    case -90:
        r.x = right;
        std::swap(r.width, r.height);
        break;
    default: break;
    }
    return r;
}

namespace {

// The part of the page a field rectangle covers, as a PDF rectangle: its corners turned counter-clockwise about
// (x, y) in the top-down coordinates, measured from the top left corner of the page's media box.
PdfRect CoveredRect(const FieldRectangle& f, int32_t rotation, const PdfRect& media)
{
    const double radians = rotation * 3.14159265358979323846 / 180.0;
    double c = std::round(std::cos(radians) * 1e9) / 1e9;
    double s = std::round(std::sin(radians) * 1e9) / 1e9;
    // Top-down coordinates: a visual counter-clockwise turn takes the x axis to (c, -s) and the downward axis
    // to (s, c).
    double xs[4], ys[4];
    const double corners[4][2] = {{0, 0}, {f.width, 0}, {0, f.height}, {f.width, f.height}};
    for (int i = 0; i < 4; ++i) {
        xs[i] = f.x + corners[i][0] * c + corners[i][1] * s;
        ys[i] = f.y - corners[i][0] * s + corners[i][1] * c;
    }
    const double left = *std::min_element(xs, xs + 4);
    const double right = *std::max_element(xs, xs + 4);
    const double top = *std::min_element(ys, ys + 4);
    const double bottom = *std::max_element(ys, ys + 4);
    return {media.x1 + left, media.y2 - bottom, media.x1 + right, media.y2 - top};
}

// Makes a field, replacing a field of that name left by an earlier run (so that showing the fields twice does not
// stack them); fields made by this run under the same name are kept side by side.
void MakeField(PdfFormFields& fields, const PdfTextField& field, std::set<std::string>& made)
{
    if (made.insert(field.name).second) fields.Remove(field.name);
    fields.CreateTextField(field);  // a field the kit does not make is left out
}

// The place of an item (a cell or a slug) in its page's top-down coordinates.
struct ItemPlace {
    double top, left, bottom, right;
    int32_t rotation;
};

// For each page of the template, the fields of its items: removed with the flag clear, else made as `describe`
// fills them in (everything but the page and the rectangle, which come from the item's place). Items without a
// name have no field.
template <class ItemsOf, class Describe>
void ApplyFields(PdfDocument& document, const ImpositionTemplate& t, int32_t flag, ItemsOf itemsOf, Describe describe)
{
    PdfFormFields fields(document);
    std::set<std::string> made;
    for (size_t index = 0; index < t.pages.size(); ++index) {
        const auto page = static_cast<int32_t>(index + 1);
        PdfRect media;
        if (document.GetPageBox(page, PdfBox::kMedia, media) != PdfKitStatus::kOk) continue;
        for (const auto& item : itemsOf(t.pages[index])) {
            PdfTextField field;
            const ItemPlace place = describe(item, field);
            if (field.name.empty()) continue;
            if (flag == 0) {
                fields.Remove(field.name);
                continue;
            }
            field.page = page;
            field.rotation = place.rotation;
            field.rect = CoveredRect(
                TemplateFieldRectangle(place.top, place.left, place.bottom, place.right, place.rotation), place.rotation,
                media);
            MakeField(fields, field, made);
        }
    }
}

}  // namespace

void ApplyImpositionFrameFields(PdfDocument& document, const ImpositionTemplate& t, int32_t flag)
{
    ApplyFields(document, t, flag, [](const ImpositionPage& page) -> const auto& { return page.frames; },
                [](const ImpositionFrame& cell, PdfTextField& field) {
                    field.name = cell.previewName;
                    field.value = cell.previewContent;
                    field.fontFamily = "Arial";
                    field.fontSize = 1;
                    field.align = PdfTextAlign::kCenter;
                    field.flags = PdfTextField::kReadOnly;
                    field.borderWidth = 2;
                    field.borderColor = PdfRgb{1, 0, 0};
                    return ItemPlace{cell.top, cell.left, cell.bottom, cell.right, cell.rotation};
                });
}

void ApplySlugFrameFields(PdfDocument& document, const ImpositionTemplate& t, int32_t flag)
{
    ApplyFields(document, t, flag, [](const ImpositionPage& page) -> const auto& { return page.slugs; },
                [](const SlugFrame& slug, PdfTextField& field) {
                    field.name = slug.slugName;
                    field.value = slug.slugContent;
                    field.fontFamily = PdfFontCatalog::IsAvailable(slug.font) ? slug.font : "Arial";
                    field.fontSize = slug.ptSize;
                    field.align = static_cast<PdfTextAlign>(std::clamp(slug.alignment, 0, 3));
                    field.flags = PdfTextField::kReadOnly | PdfTextField::kMultiLine;
                    field.borderWidth = 0;
                    return ItemPlace{slug.top, slug.left, slug.bottom, slug.right, slug.rotation};
                });
}

int16_t QVRManageImpositionTemplateFile(const std::string& templatePath, int32_t cellFields, int32_t slugFields,
                                        const std::string& outputPath)
{
    PdfDocument document;
    ImpositionTemplate t;
    const int16_t status = LoadImpositionTemplateForEditing(templatePath, document, t);
    if (status != kPdfToolOK) return status;
    ApplyImpositionFrameFields(document, t, cellFields);
    ApplySlugFrameFields(document, t, slugFields);
    SetImposerProducer(document);
    return WriteResultFile(document, outputPath, templatePath, {kFieldsCannotCreateOutput, kFieldsCannotWriteOutput},
                           ToolWriteOptions(0));
}
