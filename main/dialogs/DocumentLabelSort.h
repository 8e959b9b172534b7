// The label sort a document keeps as its own item data: the 20-byte LabelSortSettings (little-endian fields in
// the order of the struct, the same bytes the preferences keep at 27420), as the document entry 'rozN' of
// Lumenfield's frame-tag data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/doc/UIDRef.h"
#include "main/foundation/LabelSortOrder.h"

constexpr size_t kLabelSortBlockLength = 20;

// The document's label sort into settings; false (settings unchanged) when the document has none, or its entry
// is not a whole block. A null or invalid document means the front document.
bool GetDocumentLabelSortOrder(const UIDRef* document, LabelSortSettings* settings);
// Stores the settings with the document; false when it cannot (it keeps its previous label sort).
bool SetDocumentLabelSortOrder(const UIDRef* document, const LabelSortSettings& settings);

// The block's bytes and back.
void EncodeLabelSortBlock(const LabelSortSettings& settings, uint8_t* block);
LabelSortSettings DecodeLabelSortBlock(const uint8_t* block);
