// The fonts of a document as scripts see them (fntu): the fonts its text is set in, then the fonts its text asks
// for that the machine lacks, then the fonts inside its placed graphics, each with its state and kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"

// The state and the kind of a font as the script's list gives them (int32 each).
enum class DocumentFontState : int32_t { kAvailable = 0, kMissing = -1 };
enum class DocumentFontKind : int32_t {
    kText = 0,     // a font used in text
    kGraphic = 1,  // a font inside a placed graphic
};

struct DocumentFontEntry {
    PMString family;
    PMString style;  // empty for a font of a placed graphic
    DocumentFontState state = DocumentFontState::kAvailable;
    DocumentFontKind kind = DocumentFontKind::kText;
};

// 0 with the list; -1 with an empty list when the reference names no document or the document has no used-font
// list.
int16_t GetDocumentFontList(const UIDRef& document, std::vector<DocumentFontEntry>& fonts);

// The name a script sees: the family, followed by a blank and the style unless the family already contains the
// style (or the style is empty).
PMString DocumentFontName(const DocumentFontEntry& font);
