/*
 * Gathers a document's fonts from the host's used-font list into one flat list, and builds an
 * entry's display name from its family and style.
 */
#include "scripting/DocumentFontList.h"

#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "host/output/IUsedFontList.h"

int16_t GetDocumentFontList(const UIDRef& document, std::vector<DocumentFontEntry>& fonts)
{
    // Cleared before the checks, so a failed call leaves no fonts from an earlier one.
    fonts.clear();
    InterfacePtr<IDocument> isDocument(document, IID_IDOCUMENT);
    InterfacePtr<IUsedFontList> list(document, IID_IUSEDFONTLIST);
    if (!isDocument || !list) return -1;
    list->Refresh();
    for (const IUsedFontList::TextFont& font : list->GetUsedFonts())
        fonts.push_back({font.family, font.style, DocumentFontState::kAvailable, DocumentFontKind::kText});
    for (const IUsedFontList::TextFont& font : list->GetMissingFonts())
        fonts.push_back({font.family, font.style, DocumentFontState::kMissing, DocumentFontKind::kText});
    for (const IUsedFontList::GraphicFont& font : list->GetGraphicFonts())
        fonts.push_back({font.name, PMString(),
                         font.missing ? DocumentFontState::kMissing : DocumentFontState::kAvailable,
                         DocumentFontKind::kGraphic});
    return 0;
}

PMString DocumentFontName(const DocumentFontEntry& font)
{
    const std::string family = font.family.GetUTF8String();
    const std::string style = font.style.GetUTF8String();
    // An empty style is found at position 0, so a graphic font keeps its bare name. "Courier" with
    // "Bold" gives "Courier Bold", while "Courier Bold" with "Bold" stays unchanged; the match is
    // case-sensitive.
    PMString name(family.find(style) == std::string::npos ? family + " " + style : family);
    name.SetTranslatable(false);
    return name;
}
