// Interleaved 2 of 5 for the legacy character font (types 11 and 12, the latter the digits as a text line) and for
// the pair font (types 24 and 25).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/base/PMString.h"
#include "common/foundation/MemoryLayer.h"

constexpr const char* kBadI2of5Text = "***Bad Int. 2 of 5***";

// The five narrow ('n') and wide ('w') elements of a digit. Null for any other byte.
const char* I2of5Widths(char digit);
// The check digit: weights 3 and 1 alternating from the rightmost digit, which gets 3; the modulo 10 rule.
char I2of5CheckChar(std::string_view digits);

// checkDigit comes from the plug-in's preferences; textLine is set for type 12.
uint16_t EncodeI2of5Legacy(Ptr* data, int32_t* length, bool checkDigit, bool textLine);
uint16_t I2of5LegacyText(std::string_view data, bool checkDigit, bool textLine, std::string& output);
// The symbology step on the digits: 0, or 0xFFFF for a byte other than '0'-'9'.
uint16_t I2of5LegacyEngine(std::string& digits, bool checkDigit, bool textLine);

// textLine is set for type 25.
uint16_t EncodeI2of5Pairs(Ptr* data, int32_t* length, int16_t checkOption, double ratio, PMString* hint,
                          PMString* dataText, bool textLine);
uint16_t I2of5PairsText(std::string_view data, int16_t checkOption, double ratio, PMString* hint,
                        PMString* dataText, bool textLine, std::string& output);
uint16_t I2of5PairEngine(const char* digits, double ratio, bool check, std::string& output);
