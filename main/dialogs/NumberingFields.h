// The numbering settings of the merge preferences as the two numbering dialogs show them: the start and end
// numbers, prefix and suffix (zero-terminated texts of 64 bytes in the platform encoding), the width in digits
// and the pad character. Both dialogs share the widgets, their filling and taking back, and the two checks of
// the width that they share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDs.h"
#include "main/dialogs/DialogStatus.h"

class IPanelControlData;
struct MergePrefsRecord;

// The settings live in MergePrefsRecord: the texts in numbering, the width in numberingWidth and the pad
// character in keywordLinkFillCharacter.
constexpr size_t kNumberingTextSize = 64;
// The widest number a numbering line pads to: a wider width is refused, so that a mistyped width cannot make
// the number file's lines run to gigabytes.
constexpr int32_t kNumberingMaxWidth = 255;

// Widgets (both dialogs; the consecutive numbering dialog has no end number).
constexpr WidgetID kNumberingStartWidgetID{0x1DB601};
constexpr WidgetID kNumberingEndWidgetID{0x1DB602};
constexpr WidgetID kNumberingPrefixWidgetID{0x1DB603};
constexpr WidgetID kNumberingSuffixWidgetID{0x1DB604};
constexpr WidgetID kNumberingWidthWidgetID{0x1DB605};
constexpr WidgetID kNumberingPadWidgetID{0x1DB606};

// The question when the width is narrower than a number (Continue, Abort); a missing pad character is
// kNumberingPadMissingError.
constexpr const char* kNumberingWidthQuestionKey = "0x1B9B00kORVSMsgStr225Key";

// Shows the settings of the record (numbers and texts as text, the pad character as one character).
void ShowNumberingFields(IPanelControlData* panel, const MergePrefsRecord& record, bool withEnd);
// Takes the fields into the record: texts cut to 63 bytes, the width as a number, the pad's first character.
void TakeNumberingFields(IPanelControlData* panel, MergePrefsRecord& record, bool withEnd);

// The checks both dialogs make of the width, against the lengths of the numbers given (end length -1: none).
// A width that is not a whole number from 0 to kNumberingMaxWidth fails at once (a beep). A width above 0 that
// is narrower than a number asks whether to continue (Abort fails on the width); otherwise a width above 0
// needs a pad character (error 343 fails on it). Answers the widget that fails, or no widget.
WidgetID CheckNumberingWidth(IPanelControlData* panel, int32_t startLength, int32_t endLength);
