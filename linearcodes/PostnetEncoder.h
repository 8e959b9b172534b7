// POSTNET, the United States Postal Service's ZIP code bars, for the legacy character font (type 1: one glyph per
// digit and "/" for the frame bar) and for the bar-pair font (type 30: the letters "j" to "o", "n" frames).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/foundation/MemoryLayer.h"

constexpr const char* kBadZipCodeText = "***Bad Zip Code***";

// The three bar-pair letters of a digit 0-9: "j" half and half, "k" half and full, "l" full and half, "m" full and
// full, then "n" one full or "o" one half bar.
const char* PostnetPairLetters(int digit);
// The POSTNET check digit of the digits of the text (other bytes are skipped): (10 - sum mod 10) mod 10.
char PostnetCheckDigit(std::string_view text);

// The legacy step on a length-prefixed string (in place): keeps the digits, which must number 5, 9 or 11, and
// writes "/", the digits, their check digit and "/". Answers 0, or -1 (string untouched) for an empty text or
// another digit count.
int16_t PostnetLegacyDigits(uint8_t* pstring);
uint16_t EncodePostnetLegacy(Ptr* data, int32_t* length);
uint16_t PostnetLegacyText(std::string_view data, std::string& output);

// The bar-pair engine: null text 1100, empty text 1000; otherwise "n", the letters of each digit among the first
// 512 bytes (any count of digits; other bytes are skipped), with the check flag the letters of the check digit,
// and "n".
uint16_t PostnetPairEngine(const char* text, int32_t length, bool check, std::string& output);
uint16_t EncodePostnetPairs(Ptr* data, int32_t* length, int16_t checkOption);
uint16_t PostnetPairsText(std::string_view data, int16_t checkOption, std::string& output);
