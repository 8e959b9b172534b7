// The faces the composer sets text in: a family and style found through fontconfig (common families that
// documents name resolve to the metric-compatible families on the machine), loaded by FreeType and shaped by
// HarfBuzz. Faces are loaded once per process and kept until it ends.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/base/PMString.h"

struct hb_font_t;
struct FT_FaceRec_;
struct FT_LibraryRec_;

// A loaded face. Metrics are in em (divide design units by unitsPerEm).
struct ComposerFace {
    std::string family;
    std::string style;
    std::string file;
    int32_t index = 0;
    int32_t unitsPerEm = 1000;
    double ascender = 0.8;   // above the baseline, positive
    double descender = 0.2;  // below the baseline, positive
    FT_FaceRec_* ftFace = nullptr;
    hb_font_t* hbFont = nullptr;  // scaled to unitsPerEm: positions come in design units
};

class ComposerFonts {
public:
    // The family and style the composer uses when the text names none.
    static constexpr const char* kDefaultFamily = "Times New Roman";
    static constexpr const char* kDefaultStyle = "Regular";

    // The fonts of the running host, kept in its context: dropped with its other caches when it stops.
    static ComposerFonts& Shared();

    struct Resolved {
        const ComposerFace* face = nullptr;  // null only when the machine has no font at all
        bool missing = false;                // the family or style asked for is not there: face is a fallback
    };
    // The face of a family and style (an empty style: the regular one).
    Resolved Resolve(const PMString& family, const PMString& style);

    // Makes a font file that ships with a plug-in known to the composer, as if it were installed: its families
    // resolve from then on. False when fontconfig does not take the file.
    bool AddFontFile(const std::string& path);

    // Families to treat as not installed although the machine has them, as on a machine without them: they
    // resolve as missing and no fallback is taken from them. An empty list gives back every family. This is how
    // tests show what the host and the plug-ins do when a font is missing, whatever the machine has installed.
    void SetWithheldFamilies(std::vector<std::string> families);

    // The family the machine has in place of a common one that documents name (itself when none).
    static std::string AliasOf(const std::string& family);
    // A style name in a form that compares equal for names of one style ("Bold Oblique" and "bold italic";
    // "Regular", "Roman", "Book" and "" all stand for the regular style).
    static std::string NormalizedStyle(const std::string& style);

    ComposerFonts();
    ~ComposerFonts();
    ComposerFonts(const ComposerFonts&) = delete;
    ComposerFonts& operator=(const ComposerFonts&) = delete;

private:
    // The face fontconfig finds for the family and style; when exact is set, only one of that family and style.
    const ComposerFace* Match(const std::string& family, const std::string& style, bool exact);
    const ComposerFace* Load(const std::string& file, int32_t index);
    // Whether a face of the pattern belongs to a withheld family.
    bool IsWithheld(const std::string& lowerFamily) const;

    std::vector<std::string> fWithheld;  // lower case

    FT_LibraryRec_* fLibrary = nullptr;
    std::map<std::pair<std::string, std::string>, Resolved> fResolved;
    std::map<std::pair<std::string, int32_t>, std::unique_ptr<ComposerFace>> fFaces;
};
