// Code 39 (with its full ASCII extension) for the legacy character font (types 7 and 8) and for the pair font
// (type 21).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/base/PMString.h"
#include "common/foundation/MemoryLayer.h"

constexpr const char* kBadCode39Text = "***Bad Code 39***";

// The character set in value order: '0'-'9' are 0-9, 'A'-'Z' 10-35, then '-', '.', space, '$', '/', '+', '%'.
constexpr std::string_view kCode39Characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
// The value of a Code 39 character, -1 for any other byte.
int Code39Value(char c);
// The nine narrow ('n') and wide ('w') elements of a character, bar first; '*' is the start and stop character.
// Null for a byte outside the set.
const char* Code39Widths(char c);

// The full ASCII form: each byte 0-127 becomes one character or a pair led by '$', '%', '/' or '+'; the byte 0x80
// is dropped. Answers false (and leaves the text as it was) when a byte of 0x81 or above is present.
bool ExpandCode39FullASCII(std::string& text);

// The check character of a legacy Code 39 symbol, as the preferences store it (int16).
enum class Code39Check : int16_t {
    kNone = 0,
    kModulo10 = 1,  // over digits only
    kModulo43 = 2,
};
// The check of a stored code: any code other than 0 and 1 is modulo 43.
constexpr Code39Check Code39CheckOf(int16_t stored)
{
    if (stored == static_cast<int16_t>(Code39Check::kNone)) return Code39Check::kNone;
    if (stored == static_cast<int16_t>(Code39Check::kModulo10)) return Code39Check::kModulo10;
    return Code39Check::kModulo43;
}

// Legacy options come from the plug-in's preferences: checkMode the stored check code (Code39CheckOf); useAsterisk
// chooses '*' or '#' as the start and stop glyph.
uint16_t EncodeCode39Legacy(Ptr* data, int32_t* length, bool fullASCII, int16_t checkMode, bool useAsterisk);
uint16_t Code39LegacyText(std::string_view data, bool fullASCII, int16_t checkMode, bool useAsterisk,
                          std::string& output);

uint16_t EncodeCode39Pairs(Ptr* data, int32_t* length, int16_t checkOption, double ratio, PMString* hint,
                           PMString* dataText);
uint16_t Code39PairsText(std::string_view data, int16_t checkOption, double ratio, PMString* hint,
                         PMString* dataText, std::string& output);
// Null text: 1100; empty text: 1000; otherwise the letters of start, filtered text, optional modulo 43 check
// character and stop.
uint16_t Code39PairEngine(const char* text, double ratio, bool check, std::string& output);
