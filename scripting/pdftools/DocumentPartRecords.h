// Document-part metadata of the tools' outputs: whether a source has a document-part structure, which mode a
// tool runs in, and the structure of one record per output page.
//
// Document-part mode: 0 writes no metadata; 1 writes it; 2 writes it when the source has a document-part root.
#pragma once

#include <cstdint>
#include <string>

class PdfDocument;

// The statuses a tool gives the failures of the check of its source.
struct PartsCheckStatuses {
    int16_t noInstance;
    int16_t cannotOpen;
    int16_t closeFailed;
};

// Opens the file on its own and answers whether its catalogue has a document-part root: 0 or kPartsCheck....
int16_t HasDocumentPartRoot(const std::string& path, bool& has);

// The document-part mode (the script's idpt) that takes the flag from the source: whether it has a document-part
// root. Any other mode is the flag itself (0 writes no document parts).
constexpr int32_t kDocumentPartsAsInSource = 2;

// kDocumentPartsAsInSource asks HasDocumentPartRoot of the source (its failures mapped to the tool's statuses); any
// other mode is the flag as it is.
int16_t ResolveDPartMode(const std::string& sourcePath, int32_t mode, int32_t& flag, PartsCheckStatuses statuses);

// With the flag set and at least one page: a structure with the levels "Root", "Record" and "Page" (records at
// level 1) and, for each page, a record under the root with one leaf covering that page. False when the kit
// fails.
bool WritePageDPartNodes(PdfDocument& document, int32_t flag, int32_t pageCount);
