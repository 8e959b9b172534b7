/*
 * Points the session's PDF or EPS export preferences at one set of objects, and copies and puts
 * back both sets around that. The settings are session-wide, so SaveExportPreferences has to run
 * before the first SetObjectExportPreferences, or RestoreExportPreferences would put a run's
 * values back as the user's.
 */
#include "driver/PPMLExportPreferences.h"

int32_t FindFlattenerPreset(const std::string& name)
{
    const auto names = GetFlattenerPresetNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int32_t>(i);
    }
    return -1;
}

void SetObjectExportPreferences(const std::vector<int32_t>& pages, const PPMLObjectExportValues& values)
{
    if (values.pdfObjects) {
        PDFExportPreferences& preferences = GetSessionPDFExportPreferences();
        // The other PDF settings stay as they are, because the current set is copied, changed in
        // its four bleeds and handed back whole.
        PDFExportSettings settings = preferences.GetCurrent();
        settings.bleedTop = values.bleedTop;
        settings.bleedLeft = values.bleedLeft;
        settings.bleedBottom = values.bleedBottom;
        settings.bleedRight = values.bleedRight;
        preferences.SetCurrent(settings);
        return;
    }
    EPSExportSettings& eps = GetSessionEPSExportPreferences();
    eps.pageRange = MakeEPSPageRange(pages);
    eps.useBleed = values.bleedTop != 0 || values.bleedLeft != 0 || values.bleedBottom != 0 || values.bleedRight != 0;
    eps.bleedTop = values.bleedTop;
    eps.bleedLeft = values.bleedLeft;
    eps.bleedBottom = values.bleedBottom;
    eps.bleedRight = values.bleedRight;
    const int32_t preset = FindFlattenerPreset(values.flattenerPreset);
    if (preset >= 0) eps.flattenerPreset = GetFlattenerPresetNames()[static_cast<size_t>(preset)];
    // Both flags are written each time, so choice 1 clears what an earlier 2 or 3 set; 3 drops
    // bitmaps as well as placed EPS and PDF.
    eps.omitEPS = eps.omitPDF = values.elementOPI == 2 || values.elementOPI == 3;
    eps.omitBitmapImages = values.elementOPI == 3;
}

SavedExportPreferences SaveExportPreferences()
{
    return {GetSessionPDFExportPreferences().GetCurrent(), GetSessionEPSExportPreferences()};
}

void RestoreExportPreferences(const SavedExportPreferences& saved)
{
    GetSessionPDFExportPreferences().SetCurrent(saved.pdf);
    GetSessionEPSExportPreferences() = saved.eps;
}
