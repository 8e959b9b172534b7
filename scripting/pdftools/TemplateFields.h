// The cells and slugs of an imposition template shown as read-only text fields of the template PDF itself (so
// that a person sees the layout), or removed again. Cell fields are named after the cells' "previewName" and
// show their "previewContent"; slug fields are named after "slugName" and show "slugContent". Cells and slugs
// without a name get no field.
#pragma once

#include <cstdint>
#include <string>

class PdfDocument;
struct ImpositionTemplate;

// A field's place as the template describes it, in the page's top-down coordinates: the corner (x, y), the width
// along the turned x axis and the height along the turned downward axis, for a rectangle turned
// counter-clockwise by `rotation` about that corner.
struct FieldRectangle {
    double x = 0, y = 0, width = 0, height = 0;
};
FieldRectangle TemplateFieldRectangle(double top, double left, double bottom, double right, int32_t rotation);

// Adds (flag non-zero) or removes (0) the cell fields and the slug fields, then writes the template to the output
// path, or over itself when that is empty.
int16_t QVRManageImpositionTemplateFile(const std::string& templatePath, int32_t cellFields, int32_t slugFields,
                                        const std::string& outputPath);

// For each page of the template record: the fields of its cells (or slugs) added or removed on that page.
void ApplyImpositionFrameFields(PdfDocument& document, const ImpositionTemplate& t, int32_t flag);
void ApplySlugFrameFields(PdfDocument& document, const ImpositionTemplate& t, int32_t flag);
