// The embedded files of a document (its /EmbeddedFiles name tree), by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pdfkit/PdfKitTypes.h"

class PdfDocument;

class PdfEmbeddedFiles {
public:
    explicit PdfEmbeddedFiles(PdfDocument& document) : fDocument(document) {}

    // Whether the document has an embedded file of that name.
    PdfKitStatus Has(std::string_view name, bool& found);
    // The file's content, decompressed: kNotFound when there is none of that name, kDamaged when its data
    // cannot be decoded.
    PdfKitStatus Read(std::string_view name, std::string& data);
    // Removes the file of that name: kNotFound when there is none.
    PdfKitStatus Remove(std::string_view name);
    // Adds a file of that name (one already there is replaced), its data stored deflated when `compress` is set
    // and as it is otherwise, whatever compression the document is written with.
    PdfKitStatus Attach(std::string_view name, std::string_view data, bool compress);
    PdfKitStatus Names(std::vector<std::string>& names);

private:
    PdfDocument& fDocument;
};
