// Guesses the text qualifier of a delimited data file from its bytes: the quote character that encloses
// fields most often.
#pragma once

#include <cstdint>

constexpr const char* kSearchingForTextQualifiersKey = "0x1B9E00kORVSProgressSearchingForTextQualifiers";

// 34 (double quote), 39 (single quote) or 0. A quote opens an enclosed field when it is the first byte or follows
// the delimiter byte, LF or CR; an open field is closed by the same quote when that quote is the last byte, or is
// followed by the delimiter byte, LF or CR and not preceded by the same quote. 39 when single quotes closed more
// fields than double quotes, 34 when double quotes closed at least as many (and any), 0 when none closed. The
// progress dialog shows the search, updated every tenth of the length, and is closed at the end.
int16_t DetectTextQualifier(const uint8_t* bytes, int32_t length, uint8_t fieldDelimiter);
