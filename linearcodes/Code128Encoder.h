// Code 128 (ISO/IEC 15417). The legacy types 4, 5 and 6 write the whole data in one code set (A, B or C) for a
// character font with one glyph per symbol character; type 22 chooses and switches the code sets itself, expands
// tilde codes and writes the symbol in the module font, three letters per symbol character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/base/PMString.h"
#include "common/foundation/MemoryLayer.h"

constexpr const char* kBadCode128AText = "***Bad Code 128 A***";
constexpr const char* kBadCode128BText = "***Bad Code 128 B***";
constexpr const char* kBadCode128CText = "***Bad Code 128 C***";

// Symbol values of the standard.
constexpr int kCode128CodeC = 99;
constexpr int kCode128CodeB = 100;  // FNC4 in set B
constexpr int kCode128CodeA = 101;  // FNC4 in set A
constexpr int kCode128FNC1 = 102;
constexpr int kCode128StartA = 103;
constexpr int kCode128StartB = 104;
constexpr int kCode128StartC = 105;
constexpr int kCode128ValueCount = 106;

// The six element widths (bar first) of a symbol value 0-105, as digits "1"-"4"; null outside that range.
const char* Code128Widths(int value);
// The module-font letters of a symbol value: three letters, one per bar and the space after it.
std::string Code128Letters(int value);
// The stop: the standard's 2 3 3 1 1 1 2 and a space of 4 modules.
constexpr const char* kCode128StopLetters = "GIAH";

// ---- Legacy character fonts (types 4-6) ----

// The glyph of a check value 0-102 (0 -> 192, 7 -> 193, 64 -> 194, 95-101 -> v + 100, 102 -> 134, else v + 32).
uint8_t Code128LegacyCheckGlyph(int value);
constexpr uint8_t kCode128LegacyStartA = 135;
constexpr uint8_t kCode128LegacyStartB = 136;
constexpr uint8_t kCode128LegacyStartC = 137;
constexpr uint8_t kCode128LegacyStop = 138;

// The per-set steps: the work text is replaced by its data glyphs followed by the check glyph. Answer 0, or -1
// (work text untouched) for a byte the set cannot carry.
int16_t Code128ALegacyGlyphs(std::string& work);
int16_t Code128BLegacyGlyphs(std::string& work);
int16_t Code128CLegacyGlyphs(std::string& work);

uint16_t EncodeCode128ALegacy(Ptr* data, int32_t* length);
uint16_t EncodeCode128BLegacy(Ptr* data, int32_t* length);
uint16_t EncodeCode128CLegacy(Ptr* data, int32_t* length);
// set is 'A', 'B' or 'C'.
uint16_t Code128LegacyText(std::string_view data, char set, std::string& output);

// ---- Type 22 ----

// Tilde codes: "~m" and up to two digits NN append the check digit (weights 3, 1 from the right) of the last NN
// digits produced so far; "~" and up to three digits append the byte of that decimal value modulo 256; anything
// else is copied.
std::string ExpandCode128Tildes(std::string_view text);

// The set-choosing engine. Null text 1100, empty text 1000; a byte with no meaning in the symbol (128-194, 199,
// 201, 219-255, after the tilde codes) is refused with the invalid-data result. Otherwise the letters of the start,
// the symbol characters, the check character and the stop, and 0.
uint16_t Code128PairEngine(const char* text, size_t length, bool tildes, std::string& output);

uint16_t EncodeCode128(Ptr* data, int32_t* length, PMString* hint, PMString* dataText);
uint16_t Code128Text(std::string_view data, PMString* hint, PMString* dataText, std::string& output);
