// Small helpers of link values: web-address tests of picture references, Base64 decoding of a field value, and
// the removal of a numbering prefix ("_12345_") from a value.
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"

// True when the text, in lower case, begins with "http:", "https:", "get:http:" or "get:https:".
bool IsHttpLinkText(const PMString& text);
// True when the text, in lower case, begins with "get:http:" or "get:https:"; with strip set the first four
// characters ("get:") are then removed from the text.
bool IsIndirectHttpLinkText(PMString& text, int16_t strip);
// True when the text, in lower case, begins with "http:" or "https:".
bool IsDirectHttpLinkText(PMString text);

// The Base64 decoding of the characters as a new zero-terminated buffer from the runtime heap (std::free), sized
// by the input, so any length decodes whole. Characters outside the alphabet (line breaks, blanks) are passed
// over; '=' ends the data, and a last group of two or three characters gives one or two bytes. Callers read the
// result up to its first zero byte. Null only when memory runs out.
char* DecodeBase64Text(const char* characters, int32_t length);

// When the block holds more than 7 bytes and its bytes 0 and 6 are both '_', it is replaced by a new block
// without its first seven bytes (the old one freed); otherwise, or when the new block cannot be made, nothing
// changes.
void StripNumberingPrefix(Ptr* block, int32_t* length);
