// How the driver talks to the user: alerts that also go to the main merge plug-in's log, question boxes, the two
// caret formatters of its messages, the elapsed-time text of its reports and its display name.
//
// A run shows alerts when it is not scripted, or when the scripted run asked to show its interface (the run's
// flags, OutputRun.h). Messages are length-prefixed byte strings (a length byte, then at most 255 bytes in the
// platform's 8-bit encoding) unless an operation takes a host string.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

// Alert kinds of ShowAlertAndLog.
enum DriverAlertKind : int16_t {
    kAlertOK = 20778,              // "OK"
    kAlertYesNo = 20779,           // "Yes", "No"
    kAlertYesNoOther = 20780,      // "Yes", "No"
    kAlertYesNoCancel = 20781,     // "Yes", "No", "Cancel"
};

// Whether the current run shows its alerts.
bool RunShowsAlerts();

// Shows the message as a modal alert with the kind's buttons (the first is the default) when the run shows alerts
// and the kind has buttons; always writes it to the main merge plug-in's log. Answers the button chosen (1 = the
// first), 0 when nothing was shown. The third value is not used.
int16_t ShowAlertAndLog(const uint8_t* message, int16_t kind, int32_t unused = 0);
// The host's error alert when the run shows alerts; logged in scripted runs.
void ShowErrorAlertAndLog(PMString message);
// Question boxes, shown whatever the run's flags; true when the first button ("Yes") was chosen.
bool AskYesNo(const uint8_t* message);
bool AskYesNoWithParams(const uint8_t* message, const uint8_t* a1, const uint8_t* a2, const uint8_t* a3);
bool AskWithButtons(const char* message, const char* firstButton, const char* secondButton, int16_t icon);
bool AskYesNoByKey(const char* key, int16_t icon);
bool AskYesNoText(PMString message, int16_t icon);

// "^1" to "^3" replaced by the given arguments (null: nothing), any other caret pair dropped, a caret at the end
// dropped; the result (at most 255 bytes) replaces the message.
void SubstituteMessageParams(uint8_t* message, const uint8_t* a1, const uint8_t* a2, const uint8_t* a3);
// "^0" to "^9" replaced by the ten arguments (null: nothing); other caret pairs kept; the output stops where the
// next piece would take it past 254 bytes (255 for single characters).
void FormatPStringTemplate(const uint8_t* templateText, uint8_t* output, const uint8_t* const (&arguments)[10]);
// "1 hour, 2 minutes, 3 seconds": the non-zero parts of end - start (seconds); empty below one second.
// Without localized the units are "hours", "minutes", "seconds" whatever the number.
void FormatElapsedTime(uint32_t startSeconds, uint32_t endSeconds, uint8_t* output, bool localized);
// The build's display name, NUL-terminated in the platform's 8-bit encoding; null for a null buffer.
char* GetDriverDisplayName(char* buffer, size_t size);

