// The label sort a document keeps as its own item data (the 20-byte LabelSortSettings, byte for byte).
//
// Lumenfield's data on documents is not wired yet, so no document answers a label sort and none can store one:
// the label sort dialog then works from the preferences alone, as it does for a document without its own
// settings. When the document data arrives, these two are where the dialog meets it.
#pragma once

#include "host/doc/UIDRef.h"
#include "main/merge/LabelSortOrder.h"

// The document's label sort into settings; false (settings unchanged) when the document has none. A null or
// invalid document means the front document.
bool GetDocumentLabelSortOrder(const UIDRef* document, LabelSortSettings* settings);
// Stores the settings with the document; false when it cannot (it keeps its previous label sort).
bool SetDocumentLabelSortOrder(const UIDRef* document, const LabelSortSettings& settings);
