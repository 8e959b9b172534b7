// The finishing of an exported PDF as an incremental update: what the finishing pass adds (document information,
// XMP metadata, document parts with the PDF/VT declaration and its output intent, trim and bleed boxes, a later
// version) is appended behind the end of the drawn file, with a cross-reference section of its own; the drawn
// objects stay where they are. Only the cross-reference table, the trailer, the catalogue, the document
// information and the page dictionaries are read, one object at a time, so that the memory of the pass does not
// grow with what the pages hold (a handful of bytes per page and per document part remain). Standard library
// only, like the rest of the finishing.
#pragma once

#include <string>

#include "host/output/PdfFinishing.h"

enum class PdfUpdateResult {
    kUpdated,      // the file holds the update
    kUnsupported,  // the file is not laid out as the drawing writes it (a cross-reference stream, an earlier
                   // update) or the finishing joins layers: nothing was changed, the whole-file pass is the road
    kFailed,       // the finishing cannot be done (a part names a page the file lacks): problem says why
    kWriteFailed,  // the system refused to read or write the file: problem says why
};

// Appends the update to the PDF file at path (the header's version digit is raised in place when the finishing
// needs a later version). On kFailed and kWriteFailed the file may hold part of an update and is to be discarded.
PdfUpdateResult AppendPdfUpdate(const std::string& path, const PdfFinishing& finishing, std::string& problem);
