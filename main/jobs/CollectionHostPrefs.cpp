/*
 * Keeps one copy of five session-wide EPS export settings in this source's own state, so they can
 * be overwritten for an export and put back. The settings are reached by reference, so an
 * assignment here changes the session itself. Saving has to come before setting, or the forced
 * values become the saved ones.
 */
#include "main/jobs/CollectionHostPrefs.h"

#include <optional>

#include "host/output/EPSExportPreferences.h"

namespace {

struct SavedCollectionPrefs {
    bool embedFonts = true;
    bool useBleed = false;
    bool omitEPS = false;
    bool omitPDF = false;
    bool omitBitmapImages = false;
};

std::optional<SavedCollectionPrefs> gSaved;

}  // namespace

void SaveHostPrefsForCollection()
{
    const EPSExportSettings& eps = GetSessionEPSExportPreferences();
    gSaved = SavedCollectionPrefs{eps.embedFonts, eps.useBleed, eps.omitEPS, eps.omitPDF, eps.omitBitmapImages};
}

void RestoreHostPrefsAfterCollection()
{
    if (!gSaved) return;
    EPSExportSettings& eps = GetSessionEPSExportPreferences();
    eps.embedFonts = gSaved->embedFonts;
    eps.useBleed = gSaved->useBleed;
    eps.omitEPS = gSaved->omitEPS;
    eps.omitPDF = gSaved->omitPDF;
    eps.omitBitmapImages = gSaved->omitBitmapImages;
    // Emptying the copy makes a second restore do nothing, so it can't overwrite settings changed
    // since.
    gSaved.reset();
}

void SetHostPrefsForCollection()
{
    EPSExportSettings& eps = GetSessionEPSExportPreferences();
    eps.embedFonts = true;
    eps.useBleed = false;
    eps.omitEPS = eps.omitPDF = eps.omitBitmapImages = false;
}
