// Private to the kit: the layer objects of a document and the content of a page limited to one of them.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pdfkit/PdfKitTypes.h"

struct PdfDocumentImpl;

// The optional-content groups of the document's /OCProperties /OCGs, in order (those that are dictionaries).
std::vector<QPDFObjectHandle> LayerObjects(PdfDocumentImpl& impl);

// The page's content with everything marked for layers other than the one at `layer` left out: marked-content
// sections (/OC ... BDC ... EMC) and form or image objects (Do) whose optional content is not that layer.
// Content marked for no layer stays. kNotFound when there is no layer at that index.
PdfKitStatus PageContentOfLayer(PdfDocumentImpl& impl, QPDFObjectHandle page, int32_t layer, std::string& content);
