// The USPS Intelligent Mail barcode (the 4-State Customer Barcode of USPS-B-3200): the 65-bar computation that
// both the main merge plug-in and the linear bar-code companion carry. From a 20-digit tracking code and a routing
// code of 0, 5, 9 or 11 digits it makes the 102-bit binary value, its 11-bit frame check sequence, the ten
// codewords, the ten 13-bit characters and finally the 65 bars, written as the letters
//   'F' full bar (ascender and descender), 'A' ascender, 'D' descender, 'T' tracker, bar 1 first.
//
// What each plug-in adds around it (its own self-test flag, the result codes of missing arguments, the messages)
// stays with that plug-in.
#pragma once

#include <cstdint>

constexpr int kIntelligentMailBarCount = 65;
constexpr int kIntelligentMailOutputSize = 66;  // the 65 letters and a terminating zero
constexpr int kIntelligentMailTrackingLength = 20;
constexpr int kIntelligentMailBinaryBytes = 13;  // 104 bits holding the 102-bit value, most significant first

// Results shared by the computation and the input checks. 0 means the bars were written.
constexpr int16_t kIntelligentMailBarsWritten = 0;
constexpr int16_t kIntelligentMailTablesIncomplete = 4;
constexpr int16_t kIntelligentMailCodewordOutOfRange = 5;
constexpr int16_t kIntelligentMailCharacterOutOfRange = 6;
constexpr int16_t kIntelligentMailTrackingBadLength = 9;
constexpr int16_t kIntelligentMailTrackingNotDigits = 10;
constexpr int16_t kIntelligentMailTrackingSecondDigit = 11;
constexpr int16_t kIntelligentMailRoutingBadLength = 12;
constexpr int16_t kIntelligentMailRoutingNotDigits = 13;

// The 11-bit frame check sequence over the 102-bit value held in 13 bytes, most significant first: the CRC with
// generator polynomial 0xF35 and all bits preset, the first byte's top two bits left out.
uint16_t IntelligentMailCrc11(const uint8_t* bytes);

// Fills the table with every 13-bit value that has n bits set, each value next to its bit reverse (the value
// first) from the front, and the values that are their own reverse from the back. Answers 1 when the table came
// out exactly full (1287 entries for n = 5, 78 for n = 2), else 0.
int BuildNOfThirteenTable(uint16_t* table, int n, int tableLength);

// The checks on the two codes, in this order: the tracking code, read up to 21 characters, must be 20 characters
// (else 9), all digits (else 10), its second digit 0 to 4 (else 11); the routing code, read up to 12 characters,
// must be 0, 5, 9 or 11 characters (else 12), all digits (else 13). Answers 0 when both pass. Both arguments are
// zero-terminated and must not be null.
int16_t CheckIntelligentMailCodes(const char* tracking, const char* routing);

// The encoding proper: writes the 65 letters and a terminating zero into output (66 bytes) and answers 0, or
// answers 4 (character tables incomplete), 5 (codeword out of range), 6 (character out of range) or 12 (routing
// length) and leaves the output untouched. Codes that fail CheckIntelligentMailCodes are refused with its result
// before anything is read beyond them. No argument may be null.
int16_t ComputeIntelligentMailBars(const char* tracking, const char* routing, char* output);

// The four example encodings that USPS-B-3200 publishes for the tracking code 01234567094987654321 (no routing
// code, and the routing codes 01234, 012345678, 01234567891).
struct IntelligentMailExample {
    const char* tracking;
    const char* routing;
    const char* bars;
};
constexpr int kIntelligentMailExampleCount = 4;
extern const IntelligentMailExample kIntelligentMailExamples[kIntelligentMailExampleCount];

// Encodes the four published examples and compares every letter. True when all four agree.
bool IntelligentMailSelfTestPasses();
