#include "host/text/ComposerFonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <new>
#include <sstream>
#include <tuple>

#include "host/om/HostContext.h"

namespace {

// Families that documents name and the metric-compatible families of the Liberation and URW base-35 sets
// that stand in for them.
constexpr std::pair<const char*, const char*> kAliases[] = {
    {"arial", "Liberation Sans"},
    {"helvetica", "Nimbus Sans"},
    {"helvetica narrow", "Nimbus Sans Narrow"},
    {"times new roman", "Liberation Serif"},
    {"times", "Nimbus Roman"},
    {"times roman", "Nimbus Roman"},
    {"courier new", "Liberation Mono"},
    {"courier", "Nimbus Mono PS"},
    {"palatino", "P052"},
    {"palatino linotype", "P052"},
    {"book antiqua", "P052"},
    {"new century schoolbook", "C059"},
    {"century schoolbook", "C059"},
    {"bookman", "URW Bookman"},
    {"itc bookman", "URW Bookman"},
    {"avant garde", "URW Gothic"},
    {"itc avant garde gothic", "URW Gothic"},
    {"zapf chancery", "Z003"},
    {"itc zapf chancery", "Z003"},
    {"symbol", "Standard Symbols PS"},
    {"zapf dingbats", "D050000L"},
    {"itc zapf dingbats", "D050000L"},
};

// The family that stands in when neither the asked family nor its alias is there.
constexpr const char* kFallbackFamily = "DejaVu Sans";

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Formats HarfBuzz shapes: TrueType and CFF outlines (not Type 1 or bitmap fonts).
bool IsShapeable(FcPattern* font)
{
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch || !format) return false;
    const std::string name(reinterpret_cast<const char*>(format));
    return name == "TrueType" || name == "CFF";
}

struct Candidate {
    std::string file;
    int32_t index = 0;
    bool operator<(const Candidate& other) const { return std::tie(file, index) < std::tie(other.file, other.index); }
};

bool ReadCandidate(FcPattern* font, Candidate& out)
{
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    out = {reinterpret_cast<const char*>(file), index};
    return true;
}

bool HasValue(FcPattern* font, const char* object, const std::string& wanted, bool styles)
{
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(font, object, i, &value) == FcResultMatch; ++i) {
        if (!value) continue;
        const std::string text(reinterpret_cast<const char*>(value));
        if (styles ? ComposerFonts::NormalizedStyle(text) == wanted : Lower(text) == wanted) return true;
    }
    return false;
}

}  // namespace

ComposerFonts& ComposerFonts::Shared() { return CurrentHostContext().caches.Get<ComposerFonts>(); }

ComposerFonts::ComposerFonts()
{
    // fontconfig reads its configuration through expat, and a process that runs out of address space in the middle
    // of that read crashes inside it rather than failing. Its reading takes well under a megabyte; a process that
    // cannot even map a few more stops here, as every other allocation that fails stops it.
    constexpr size_t kFontconfigHeadroom = size_t(8) << 20;
    void* room = mmap(nullptr, kFontconfigHeadroom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) throw std::bad_alloc();
    munmap(room, kFontconfigHeadroom);
    FcInit();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) fLibrary = library;
}

bool ComposerFonts::AddFontFile(const std::string& path)
{
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str()))) return false;
    // Families asked for before may resolve to the new file now.
    fResolved.clear();
    return true;
}

void ComposerFonts::SetWithheldFamilies(std::vector<std::string> families)
{
    for (std::string& family : families) family = Lower(family);
    fWithheld = std::move(families);
    fResolved.clear();
}

bool ComposerFonts::IsWithheld(const std::string& lowerFamily) const
{
    return std::find(fWithheld.begin(), fWithheld.end(), lowerFamily) != fWithheld.end();
}

ComposerFonts::~ComposerFonts()
{
    for (auto& [key, face] : fFaces) {
        hb_font_destroy(face->hbFont);
        FT_Done_Face(face->ftFace);
    }
    fFaces.clear();
    if (fLibrary) FT_Done_FreeType(fLibrary);
}

std::string ComposerFonts::AliasOf(const std::string& family)
{
    const std::string key = Lower(family);
    for (const auto& [name, alias] : kAliases)
        if (key == name) return alias;
    return family;
}

std::string ComposerFonts::NormalizedStyle(const std::string& style)
{
    std::istringstream words(Lower(style));
    std::string word;
    std::string out;
    while (words >> word) {
        if (word == "regular" || word == "roman" || word == "book" || word == "normal" || word == "plain") continue;
        if (word == "oblique") word = "italic";
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

ComposerFonts::Resolved ComposerFonts::Resolve(const PMString& familyName, const PMString& styleName)
{
    std::string family = familyName.GetUTF8String();
    std::string style = styleName.GetUTF8String();
    if (family.empty()) family = kDefaultFamily;
    const auto key = std::make_pair(family, style);
    if (const auto found = fResolved.find(key); found != fResolved.end()) return found->second;

    Resolved resolved;
    resolved.face = Match(family, style, true);
    if (!resolved.face && AliasOf(family) != family) resolved.face = Match(AliasOf(family), style, true);
    if (!resolved.face) {
        // Not there: the nearest face of the family (or of its alias) when it has other styles, else the
        // fallback family; text never goes unset for want of a font.
        resolved.missing = true;
        resolved.face = Match(family, style, false);
        if (!resolved.face) resolved.face = Match(AliasOf(family), style, false);
        if (!resolved.face) resolved.face = Match(kFallbackFamily, style, false);
        if (!resolved.face) resolved.face = Match("", style, false);
    }
    fResolved.emplace(key, resolved);
    return resolved;
}

const ComposerFace* ComposerFonts::Match(const std::string& family, const std::string& style, bool exact)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    const std::string wantedStyle = NormalizedStyle(style);
    const std::string wantedFamily = Lower(family);
    std::vector<Candidate> candidates;
    // A face of a withheld family is never taken, whichever family it is asked for as.
    const auto withheld = [this](FcPattern* font) {
        FcChar8* value = nullptr;
        for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i)
            if (value && IsWithheld(Lower(reinterpret_cast<const char*>(value)))) return true;
        return false;
    };
    if (exact) {
        // Every face of the family, so that the style is compared by name and a missing one is known.
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_FONTFORMAT, nullptr);
        FcFontSet* set = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
        for (int i = 0; set && i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            Candidate candidate;
            if (IsShapeable(font) && !withheld(font) && HasValue(font, FC_FAMILY, wantedFamily, false) &&
                HasValue(font, FC_STYLE, wantedStyle, true) && ReadCandidate(font, candidate))
                candidates.push_back(candidate);
        }
        if (set) FcFontSetDestroy(set);
        if (objects) FcObjectSetDestroy(objects);
        std::sort(candidates.begin(), candidates.end());
    } else {
        // The nearest face: fontconfig weighs the style's weight and slant.
        if (!style.empty()) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        for (int i = 0; sorted && i < sorted->nfont && candidates.empty(); ++i) {
            FcPattern* font = sorted->fonts[i];
            Candidate candidate;
            const bool ofFamily = family.empty() || HasValue(font, FC_FAMILY, wantedFamily, false);
            if (IsShapeable(font) && ofFamily && !withheld(font) && ReadCandidate(font, candidate))
                candidates.push_back(candidate);
        }
        if (sorted) FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    for (const Candidate& candidate : candidates)
        if (const ComposerFace* face = Load(candidate.file, candidate.index)) return face;
    return nullptr;
}

const ComposerFace* ComposerFonts::Load(const std::string& file, int32_t index)
{
    const auto key = std::make_pair(file, index);
    if (const auto found = fFaces.find(key); found != fFaces.end()) return found->second.get();
    if (!fLibrary) return nullptr;
    FT_Face ftFace = nullptr;
    if (FT_New_Face(fLibrary, file.c_str(), index, &ftFace) != 0) return nullptr;
    if (!FT_IS_SCALABLE(ftFace) || ftFace->units_per_EM == 0) {
        FT_Done_Face(ftFace);
        return nullptr;
    }
    auto face = std::make_unique<ComposerFace>();
    face->file = file;
    face->index = index;
    face->family = ftFace->family_name ? ftFace->family_name : "";
    face->style = ftFace->style_name ? ftFace->style_name : "";
    face->unitsPerEm = ftFace->units_per_EM;
    face->ascender = static_cast<double>(ftFace->ascender) / ftFace->units_per_EM;
    face->descender = -static_cast<double>(ftFace->descender) / ftFace->units_per_EM;
    face->ftFace = ftFace;
    // HarfBuzz reads the tables through FreeType and positions in design units (no hinting), so that the
    // advances are the same at every size.
    hb_face_t* hbFace = hb_ft_face_create_referenced(ftFace);
    face->hbFont = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    hb_font_set_scale(face->hbFont, face->unitsPerEm, face->unitsPerEm);
    const ComposerFace* result = face.get();
    fFaces.emplace(key, std::move(face));
    return result;
}
