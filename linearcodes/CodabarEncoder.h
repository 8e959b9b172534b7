// Codabar for the legacy character font (type 3) and for the pair font (type 20).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/base/PMString.h"
#include "common/foundation/MemoryLayer.h"

constexpr const char* kBadCodabarText = "***Bad Codabar***";
constexpr const char* kCodabarTooLongText = "***Codabar Data Too Long***";

// The seven narrow ('n') and wide ('w') elements of a Codabar character, bar first: digits, "-$:/.+" and the
// start and stop letters A-D in either case. Null for any other byte.
const char* CodabarWidths(char c);

// The start and stop glyphs come from the plug-in's preferences (defaults 'A' and 'D').
uint16_t EncodeCodabarLegacy(Ptr* data, int32_t* length, char startChar, char stopChar);
uint16_t CodabarLegacyText(std::string_view data, char startChar, char stopChar, std::string& output);

uint16_t EncodeCodabarPairs(Ptr* data, int32_t* length, double ratio, PMString* hint, PMString* dataText);
uint16_t CodabarPairsText(std::string_view data, double ratio, PMString* hint, PMString* dataText,
                          std::string& output);
// Null text: 1100; empty: 1000. A start or stop other than one of "A", "B", "C", "D" counts as "A"; characters
// without a pattern are skipped.
uint16_t CodabarPairEngine(const char* text, double ratio, const char* start, const char* stop,
                           std::string& output);
