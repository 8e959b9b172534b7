// The menu action that switches the front document's Display Sequence (link names shown in place of data).
#pragma once

constexpr const char* kDisplaySequenceSequenceKey = "0x1B9B00kORVSDisplaySequenceStringKey";
constexpr const char* kDisplaySequenceFailedKey = "0x1B9B00kORVSErrorDisplaySequenceFailed";

// One undoable step, named after the action, that turns the front document's Display Sequence to the opposite
// of its current state. When no step can be begun, or the switch fails (no front document, say), the failure
// alert is shown and the document is left as it was.
void ToggleDisplaySequence();
