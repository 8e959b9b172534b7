// The PDF/VT document parts of an export, as its provider builds them. Plain standard types only: the PDF
// finishing pass, built apart from the rest of the host, reads it too.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A node of the PDF/VT document-part tree: a name of its level ("Record", "Page"), metadata of the part
// (written as its DPM dictionary, values as text) and the pages it holds (indices into the exported pages, in
// order, for leaves) or its child parts.
struct PDFDocumentPart {
    std::string name;
    std::vector<std::pair<std::string, std::string>> metadata;
    std::vector<int32_t> pages;
    std::vector<PDFDocumentPart> children;
};
