// Inline link markers: "<$", a variable link's name (optionally ending in "++" for the next record or "--" for
// the previous one) and ">" inside a text such as a bar code's data string stand for the link's value. A text
// uses the square style "[$" ... "]" instead only when it holds no angle-style marker. A marker written with a
// backslash before its opener and its closer is escaped: it stands for its own text. Where two openers precede
// one closer, the nearer one opens the marker.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

// The check of the markers without a record: each marker's name must be a variable link of the current record
// definition. Answers 0, or -1 when a name is not (or there is no current definition); escaped markers lose
// their backslashes in the text and empty markers are skipped. *count (or null) receives the number of markers
// met, escaped and empty ones included.
int16_t CheckInlineLinkMarkers(PMString& text, int32_t* count);

// In every marker whose name ends with an em dash (U+2014), the dash becomes "--" again: a text field that turns
// "--" into a dash must not change which record the marker points at.
void RestoreDoubleHyphensInLinkMarkers(PMString& text);
