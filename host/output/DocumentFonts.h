// The faces a document's text is set in: every face its stories are set in, each family and style once in story order, with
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

// The host's font manager: the fonts of this machine found by name (through the faces the composer sets text
// in), and the number that stands for a font family wherever documents name a font by number (its font UID):
// families are numbered from 1 in the order they are first asked for, and keep their numbers while the
// process runs.
namespace HostFontManager {

struct Font {
    std::string family;
    std::string style;
};
// The installed font of a family name; false when this machine has no face of that family (the composer would
// draw a fallback).
bool FindFont(const std::string& name, Font& font);
// The family's font UID (never 0); empty names have none (0).
int32_t GetFontUID(const std::string& family);
// The family of a font UID; empty for a number that no family has.
std::string GetFamilyOfUID(int32_t fontUID);

}  // namespace HostFontManager

// The document's font list as the output asks for it: every face its text is set in (the family's font UID, the
// family and style names as the text asks for them, in story order) and, as a second set, the fonts that its
// placed PDF pages and EPS files use, by name, each with its state on this machine.
struct DocumentFontListEntry {
    int32_t fontUID = 0;
    std::string fontName;
    std::string styleName;
    bool operator==(const DocumentFontListEntry&) const = default;
};
struct PlacedFontEntry {
    std::string name;
    DocumentFontState state = DocumentFontState::kInstalled;
    bool operator==(const PlacedFontEntry&) const = default;
};
struct DocumentFontList {
    std::vector<DocumentFontListEntry> fonts;
    std::vector<PlacedFontEntry> placedFonts;
};
// False when the reference names no document.
bool GetDocumentFontList(const UIDRef& document, DocumentFontList& list);
