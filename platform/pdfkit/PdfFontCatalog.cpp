/*
 * Answers whether a font family can be used and which installed font stands for it. The standard
 * names are settled from a fixed table; other questions go to the text engine through MatchFont.
 * Without an engine, only the standard families are available and the resolved names are empty.
 */
#include "platform/pdfkit/PdfFontCatalog.h"

#include <strings.h>

#include <array>

#include "platform/pdfkit/PdfTextEngine.h"

namespace {

constexpr std::array<std::string_view, 8> kStandardFamilies = {
    "Helvetica", "Arial", "Times", "Times New Roman", "Courier", "Courier New", "Symbol", "ZapfDingbats"};

bool IsStandardFamily(std::string_view family)
{
    // A string_view need not end in a null, so lengths are compared first and strncasecmp is
    // bounded: "arial" matches, "Arial Narrow" does not.
    for (std::string_view standard : kStandardFamilies)
        if (standard.size() == family.size() && strncasecmp(standard.data(), family.data(), family.size()) == 0)
            return true;
    return false;
}

// What fontconfig matches to the family, through the kit's text module; empty without the module.
std::string MatchFont(std::string_view family, PdfTextEngine::FontProperty property, bool& familyEqual)
{
    familyEqual = false;
    PdfTextEngine* engine = GetPdfTextEngine();
    return engine != nullptr ? engine->MatchFont(family, property, familyEqual) : std::string();
}

}  // namespace

bool PdfFontCatalog::IsAvailable(std::string_view family)
{
    if (IsStandardFamily(family)) return true;
    bool equal = false;
    // The returned name is ignored: a matcher may offer a substitute, so only the equality flag
    // counts.
    MatchFont(family, PdfTextEngine::FontProperty::kFamily, equal);
    return equal;
}

std::string PdfFontCatalog::ResolvedFamily(std::string_view family)
{
    bool equal = false;
    return MatchFont(family, PdfTextEngine::FontProperty::kFamily, equal);
}

std::string PdfFontCatalog::ResolvedPostScriptName(std::string_view family)
{
    bool equal = false;
    return MatchFont(family, PdfTextEngine::FontProperty::kPostScriptName, equal);
}
