// Taking a named step of the undo history back: the data preview and the overset report undo what a run merged
// into the document, down to the run's named command step.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"

// Undoes the newest step of the session's history with that name and every step done after it, newest first.
// Answers 1 when the history holds no such step (nothing is undone; also for an empty name or a document that
// is not open), 0 when all were undone, or the host's error of the undo that failed (the steps before it stay
// undone).
int16_t UndoToNamedStep(const PMString& stepName, const UIDRef& document);
