// The session's EPS export preferences and the transparency flattener presets they name. Whoever exports EPS
// for a person (an output driver's objects, a page exported as EPS) reads them; an output run sets them for its
// pages and puts the user's own back at its end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The names of the host's transparency flattener presets, in the order it lists them: "[Low Resolution]",
// "[Medium Resolution]", "[High Resolution]". (This host's EPS export flattens nothing itself: cairo's PostScript
// surface draws what PostScript cannot hold as pixels at its own fallback resolution, so a preset is a name that
// the preferences keep.)
std::span<const std::string> GetFlattenerPresetNames();

struct EPSExportSettings {
    // The pages: "+" and a page number (from 1) for each page, separated by commas ("+3,+4"); empty: every page.
    std::string pageRange;
    // The bleed on each side in points, used when useBleed is set.
    bool useBleed = false;
    double bleedTop = 0;
    double bleedBottom = 0;
    double bleedLeft = 0;
    double bleedRight = 0;
    std::string flattenerPreset = "[Medium Resolution]";
    // What a print system that replaces pictures (OPI) fills in itself is left out of the file.
    bool omitEPS = false;
    bool omitPDF = false;
    bool omitBitmapImages = false;
    // Off: the file names the fonts it uses and embeds none of them (the printer or the print system supplies them).
    bool embedFonts = true;
    bool operator==(const EPSExportSettings&) const = default;
};

// The session's one set; ResetSessionEPSExportPreferences returns it to that of a new session.
EPSExportSettings& GetSessionEPSExportPreferences();
void ResetSessionEPSExportPreferences();

// The page indices (from 0) of a page range; false, and nothing out, when the text is not one.
bool ParseEPSPageRange(const std::string& range, std::vector<int32_t>& pageIndices);
// The range of the pages (indices from 0).
std::string MakeEPSPageRange(const std::vector<int32_t>& pageIndices);
