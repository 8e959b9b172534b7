// The document-part structure of PDF/VT: a tree of parts under the catalogue's /DPartRoot whose leaves cover
// ranges of pages. Each level of the tree has a name (/NodeNameList); the record level names the level whose
// parts are the records of a variable-data job. Every page of a leaf's range points back to the leaf (/DPart).
//
// Nodes are numbered as they are added, from 0; the root is not numbered: a node whose parent is -1 hangs under
// the root.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pdfkit/PdfKitTypes.h"

class PdfDocument;

class PdfDocumentParts {
public:
    explicit PdfDocumentParts(PdfDocument& document) : fDocument(document) {}

    PdfKitStatus HasRoot(bool& has);
    // A new, empty structure with the level names, replacing any structure the document had.
    PdfKitStatus CreateRoot(const std::vector<std::string>& levelNames, int32_t recordLevel);
    // A node under the parent (-1: the root). With pages (first <= last, both within the document) the node is
    // a leaf covering them; with -1 and -1 it is an inner node that later nodes hang under. Its number in `node`.
    PdfKitStatus AddNode(int32_t parent, int32_t firstPage, int32_t lastPage, int32_t& node);
    // Removes the structure and the pages' references to it.
    PdfKitStatus Remove();

private:
    PdfDocument& fDocument;
};
