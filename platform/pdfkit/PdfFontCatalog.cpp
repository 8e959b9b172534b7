#include "platform/pdfkit/PdfFontCatalog.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <array>

#include "platform/pdfkit/PdfTextLibraries.h"

namespace {

constexpr std::array<std::string_view, 8> kStandardFamilies = {
    "Helvetica", "Arial", "Times", "Times New Roman", "Courier", "Courier New", "Symbol", "ZapfDingbats"};

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The property of the font fontconfig matches to the family, or empty.
std::string MatchProperty(std::string_view family, const char* property, bool anyFamilyEqual, bool& equal)
{
    equal = false;
    std::string result;
    if (family.empty()) return result;
    ReleaseTextLibrariesAtExit();
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return result;
    const std::string name(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult outcome = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &outcome);
    if (match != nullptr) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(match, property, 0, &value) == FcResultMatch && value != nullptr)
            result = reinterpret_cast<const char*>(value);
        if (anyFamilyEqual) {
            for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
                if (value != nullptr && SameName(reinterpret_cast<const char*>(value), family)) equal = true;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return result;
}

}  // namespace

bool PdfFontCatalog::IsAvailable(std::string_view family)
{
    for (std::string_view standard : kStandardFamilies)
        if (SameName(standard, family)) return true;
    bool equal = false;
    MatchProperty(family, FC_FAMILY, true, equal);
    return equal;
}

std::string PdfFontCatalog::ResolvedFamily(std::string_view family)
{
    bool equal = false;
    return MatchProperty(family, FC_FAMILY, false, equal);
}

std::string PdfFontCatalog::ResolvedPostScriptName(std::string_view family)
{
    bool equal = false;
    return MatchProperty(family, FC_POSTSCRIPT_NAME, false, equal);
}
