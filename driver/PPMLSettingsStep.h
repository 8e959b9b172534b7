// The PPML build's settings step (state 2 of the output run): interactive runs set the run up in the PPML output
// dialog; scripted runs take the base job name from the scripted settings or the document, cleaned of the
// characters a file name cannot hold, and derive the paper from the document's page size.
#pragma once

#include <cstdint>

#include "driver/DriverPrefsValues.h"
#include "host/base/PMString.h"

// State 2 of the PPML build: the PPML dialog (OK: kJobPrepareRun with the settings stored; Cancel: kJobIdle), or
// for a scripted run the base job name, the job split, the paper and the preferences written, then
// kJobPrepareRun.
void PreparePPMLSettings();

// SanitizeFileName over the name's length-prefixed form (cut at 255 characters); the result is not translated.
void SanitizeHostFileName(PMString& name);

// The popups of the PPML settings whose items are stored with an English text of their own.
enum class PPMLChoiceList {
    kPaper,               // 1 to 18
    kElementsData,        // 1 external, 2 internal data
    kElementsOPI,         // 1 to 3
    kOptimizerMode,       // 1 to 3
    kDestination,         // 1 to 3
    kObjectsDestination,  // 1 to 2
};
// The text a popup's item (counted from 1) is stored with; an item out of range gives the nearest item's text.
const char* PPMLChoiceLabel(PPMLChoiceList list, int32_t item);

// Every text the settings keep beside a choice or a length, made from that choice or length as the PPML dialog
// stores them (lengths as their points followed by " pts"): a run that never opens the dialog describes its
// settings with the texts of its own choices, not with empty or stale ones.
void FillPPMLSettingsTexts(PPMLSettings& settings);
