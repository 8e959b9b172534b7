// Decimal numbers in and out of length-prefixed strings (one length byte, then up to 255 bytes), numbers with
// thousands separators for display, and byte-order swaps for the big-endian records the plug-in keeps with
// documents.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

// Reads a decimal number of `length` characters with an optional leading '+' or '-'. Answers 0 and stores
// the value, or answers the 1-based position (after the sign) of the rightmost character that is not a digit,
// or 32 when there are more than 32 characters after the sign (or the length is negative); the value is left
// alone when the answer is not 0. An empty text or a sign alone gives 0. Values beyond the 32-bit range
// (runs of ten or more digits) are held at INT32_MAX, or INT32_MIN with '-'.
int16_t ParseSignedDecimal(const char* text, int16_t length, int32_t* value);

// Writes the decimal text of the value as a length-prefixed string into a buffer of at least 12 bytes.
void NumToPString(int32_t value, unsigned char* buffer);

// The value of a length-prefixed text by the runtime's rules for decimal long integers: leading white space
// skipped, an optional sign, then the digits up to the first other character; 0 when there are none. A value
// beyond the 32-bit range is held at INT32_MAX or INT32_MIN. Nothing is written for a null string.
void PStringToNum(const unsigned char* text, int32_t* value);

// The decimal text of the value with the separator between groups of three digits ("1,234,567" with ',').
// The sign of a negative value stands in front of the digits ("-1,234").
void FormatNumberWithSeparators(PMString& out, int32_t value, UTF16TextChar separator);

// The value with its byte order reversed.
uint16_t SwapBytes16(uint16_t value);
uint32_t SwapBytes32(uint32_t value);
