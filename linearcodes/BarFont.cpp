/*
 * Looks up the bar font's family in the shared composer and, when it is missing, adds the shipped
 * font file found near the plug-in.
 */
#include "linearcodes/BarFont.h"

#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/text/ComposerFonts.h"

bool IsBarFontAvailable()
{
    const ComposerFonts::Resolved resolved = ComposerFonts::Shared().Resolve(PMString(kBarFontFamily), PMString());
    return resolved.face && !resolved.missing;
}

bool AddShippedBarFont(const std::string& modulePath)
{
    if (IsBarFontAvailable()) return true;
    if (modulePath.empty()) return false;
    const IDFile folder = IDFile(modulePath).GetParent();
    for (const IDFile& candidate : {folder.Append("fonts").Append(kBarFontFileName),
                                    folder.GetParent().Append("fonts").Append(kBarFontFileName)}) {
        if (candidate.Exists() && ComposerFonts::Shared().AddFontFile(candidate.GetPath())) break;
    }
    // The composer is asked again because a file that loads need not hold the expected family.
    return IsBarFontAvailable();
}
