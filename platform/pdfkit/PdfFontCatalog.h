// Which font families the kit can draw with, found through fontconfig. A family is available when an installed
// font carries that family name (letter case aside), or when it is one of the standard names every PDF reader
// knows (Helvetica, Arial, Times, Times New Roman, Courier, Courier New, Symbol, ZapfDingbats), which fontconfig
// maps to the installed metric-compatible fonts.
#pragma once

#include <string>
#include <string_view>

class PdfFontCatalog {
public:
    static bool IsAvailable(std::string_view family);
    // The family of the installed font that fontconfig chooses for the name (empty when it chooses none).
    static std::string ResolvedFamily(std::string_view family);
    // The PostScript name of that font, as a font resource that is not embedded names it.
    static std::string ResolvedPostScriptName(std::string_view family);
};
