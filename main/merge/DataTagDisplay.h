// The menu action that switches the front document's Display Sequence (link names shown in place of data).
#pragma once

#include "host/doc/UIDRef.h"

constexpr const char* kDisplaySequenceSequenceKey = "0x1B9B00kORVSDisplaySequenceStringKey";
constexpr const char* kDisplaySequenceFailedKey = "0x1B9B00kORVSErrorDisplaySequenceFailed";

// One undoable step, named after the action, that turns the front document's Display Sequence to the opposite
// of its current state and rewrites every linked run to match (ORVSToggleStoryCallback: the link's name shown,
// the run's own text kept in its tag, and given back when the switch goes off). When no step can be begun, or
// the switch fails (no front document, say), the failure alert is shown and the document is left as it was; a
// failure while the runs are rewritten is shown by the same alert.
void ToggleDisplaySequence();
// The same for a given document (opened with or without a window): what vsmerge display-sequence runs.
void ToggleDisplaySequenceOf(const UIDRef& document);
