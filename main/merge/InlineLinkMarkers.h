// Inline link markers: "<$", a variable link's name (optionally ending in "++" for the next record or "--" for
// the previous one) and ">" inside a text such as a bar code's data string stand for the link's value. A text
// uses the square style "[$" ... "]" instead only when it holds no angle-style marker. A marker written with a
// backslash before its opener and its closer is escaped: it stands for its own text. Where two openers precede
// one closer, the nearer one opens the marker.
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"

// The check of the markers without a record: each marker's name must be a variable link of the current record
// definition. Answers 0, or -1 when a name is not (or there is no current definition); escaped markers lose
// their backslashes in the text and empty markers are skipped. *count (or null) receives the number of markers
// met, escaped and empty ones included.
int16_t CheckInlineLinkMarkers(PMString& text, int32_t* count);

// In every marker whose name ends with an em dash (U+2014), the dash becomes "--" again: a text field that turns
// "--" into a dash must not change which record the marker points at.
void RestoreDoubleHyphensInLinkMarkers(PMString& text);

// With evaluate clear, CheckInlineLinkMarkers. With evaluate set, every marker is replaced by its link's formatted
// value for the record (the next one for "++", the previous one for "--", not below the first data record): a
// value with data replaces the marker; without data the link's no-data option decides (1 keeps the marker and
// answers -3; 0 and 3 put the no-data text; any other removes the marker); any other result keeps the marker and
// becomes the answer. Answers 0 or the last non-zero result met; *count (or null) the markers met.
int16_t ExpandInlineLinkMarkers(PMString& text, int32_t record, int32_t evaluate, int32_t* count, const UIDRef& item);
// ExpandInlineLinkMarkers with evaluate set on a block of platform text: when it answers 0 and met a marker, the
// block is replaced by the expanded text (no terminator; the old block freed). A null or empty block is left.
int16_t ExpandInlineLinkMarkersInBlock(Ptr* block, int32_t* length, int32_t record, const UIDRef& item);
