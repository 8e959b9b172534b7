// The PPML build's settings step (state 2 of the output run): interactive runs set the run up in the PPML output
// dialog; scripted runs take the base job name from the scripted settings or the document, cleaned of the
// characters a file name cannot hold, and derive the paper from the document's page size.
#pragma once

#include "host/base/PMString.h"

// State 2 of the PPML build: the PPML dialog (OK: kJobPrepareRun with the settings stored; Cancel: kJobIdle), or
// for a scripted run the base job name, the job split, the paper and the preferences written, then
// kJobPrepareRun.
void PreparePPMLSettings();

// SanitizeFileName over the name's length-prefixed form (cut at 255 characters); the result is not translated.
void SanitizeHostFileName(PMString& name);
