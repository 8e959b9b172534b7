// Small questions about documents: the front one, its number of pages, the name of a page.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

class IDocument;

// The session's front document, or null; not reference-counted (never released by the caller).
IDocument* GetFrontDocument();
// The number of pages of the document (master pages not counted); -1 for none.
int32_t CountDocumentPages(IDocument* document);
// The name of the page at that index as the document spells it ("1", "2" ...); empty for no document or an
// index outside the document.
PMString GetPageName(IDocument* document, int32_t index);
