/*
 * Copies the output options between the caller's addresses and the merge preferences; the
 * fitted-frame count comes from the engine globals and is only reported.
 */
#include "main/foundation/FitOutputOptions.h"

#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"

int16_t ReportFitOutputOptions(uint8_t* available, uint8_t* enabled, int16_t* presetIndex, int32_t* fitFrames)
{
    const MergePrefsRecord& prefs = GetMergePrefs();
    if (available) *available = prefs.companions.fitPluginPresent;
    if (enabled) *enabled = prefs.copyFitDuringOutput;
    if (presetIndex) *presetIndex = prefs.copyFitSettingsIndex.Get();
    if (fitFrames) *fitFrames = GetEngineGlobals().runFitFrameCount;
    return 0;
}

int16_t StoreFitOutputOptions(const uint8_t* enabled, const int16_t* presetIndex)
{
    MergePrefsRecord& prefs = GetMergePrefs();
    // Each option is tested on its own, so a caller can change the settings set and leave the
    // switch alone.
    if (enabled) prefs.copyFitDuringOutput = *enabled;
    if (presetIndex) prefs.copyFitSettingsIndex.Set(*presetIndex);
    (void)SaveMergePrefs();
    return 0;
}
