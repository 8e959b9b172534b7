#include "host/output/DocumentFonts.h"

#include <algorithm>

#include "host/text/TextComposer.h"
#include "host/text/TextUtils.h"

std::vector<DocumentFont> GetDocumentFonts(const UIDRef& document)
{
    std::vector<DocumentFont> fonts;
    IDataBase* db = document.GetDataBase();
    if (!db) return fonts;
    for (const UID story : TextUtils::GetStories(db)) {
        const StoryComposition* composition = TextComposer::GetComposition(UIDRef(db, story));
        if (!composition) continue;
        for (const ComposedFrame& frame : composition->frames)
            for (const ComposedLine& line : frame.lines)
                for (const ComposedGlyphRun& run : line.runs) {
                    const ComposedFont& face = run.font;
                    DocumentFont font{face.requestedFamily.GetUTF8String(), face.requestedStyle.GetUTF8String(),
                                      face.missing ? DocumentFontState::kMissing : DocumentFontState::kInstalled,
                                      face.fontFile, face.faceIndex};
                    if (font.family.empty()) font.family = face.family;
                    if (font.style.empty()) font.style = face.style;
                    const bool known = std::any_of(fonts.begin(), fonts.end(), [&font](const DocumentFont& f) {
                        return f.family == font.family && f.style == font.style;
                    });
                    if (!known) fonts.push_back(font);
                }
    }
    return fonts;
}
