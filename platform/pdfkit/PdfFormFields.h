// The form fields of a document (its /AcroForm): text fields made as one field-and-widget object on a page,
// found and removed by their fully qualified names. Readers draw the fields' appearance themselves
// (/NeedAppearances is set).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pdfkit/PdfKitTypes.h"

class PdfDocument;

struct PdfTextField {
    // Field flags (/Ff) the callers use.
    static constexpr uint32_t kReadOnly = 0x1;
    static constexpr uint32_t kMultiLine = 0x1000;

    std::string name;
    int32_t page = 1;
    PdfRect rect;            // on the page, in its default user space
    int32_t rotation = 0;    // the field's content turned counter-clockwise, in quarter turns of degrees
    std::string value;
    std::string fontFamily = "Helvetica";  // named in the field's text appearance, not embedded
    double fontSize = 0;     // 0: readers fit the text
    PdfTextAlign align = PdfTextAlign::kLeft;  // justified text is shown left-aligned: fields have no justify
    uint32_t flags = 0;
    double borderWidth = 1;
    std::optional<PdfRgb> borderColor;  // none: no border is drawn
    std::optional<PdfRgb> backColor;    // none: transparent
};

class PdfFormFields {
public:
    explicit PdfFormFields(PdfDocument& document) : fDocument(document) {}

    PdfKitStatus CreateTextField(const PdfTextField& field);
    PdfKitStatus Has(std::string_view name, bool& found);
    // Removes every field of that name and its widgets from the pages: kNotFound when there is none.
    PdfKitStatus Remove(std::string_view name);
    // The fully qualified names of the terminal fields, in document order.
    PdfKitStatus Names(std::vector<std::string>& names);

private:
    PdfDocument& fDocument;
};
