// The document's font list: every face its stories are set in, each family and style once in story order, with
// its state. A face that the machine lacks is drawn with a fallback: its state says so and the entry names the
// fallback's file. The output uses it to tell what a file embeds and what will not look as laid out.
#pragma once

#include <string>
#include <vector>

#include "host/doc/UIDRef.h"

enum class DocumentFontState : int32_t {
    kInstalled = 0,  // the asked family and style are on this machine
    kMissing = 1,    // drawn with a fallback face
};

struct DocumentFont {
    std::string family;  // as the text asks for it
    std::string style;
    DocumentFontState state = DocumentFontState::kInstalled;
    std::string fontFile;  // the face drawn (the fallback's for a missing font)
    int32_t faceIndex = 0;
    bool operator==(const DocumentFont&) const = default;
};

std::vector<DocumentFont> GetDocumentFonts(const UIDRef& document);
