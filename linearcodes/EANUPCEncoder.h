// EAN-13, JAN-13, EAN-8, UPC-A and UPC-E, with the 2- and 5-digit add-ons, for the two EAN/UPC fonts: the legacy
// encoders (types 10, 13, 15, 16) write the legacy glyph layout, the current encoders (types 9, 23, 26, 28, 29)
// the current one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/base/PMString.h"
#include "common/foundation/MemoryLayer.h"

constexpr const char* kBadEAN13Text = "***Bad EAN-13***";
constexpr const char* kBadJAN13Text = "***Bad JAN-13***";
constexpr const char* kBadUPCAText = "***Bad UPC-A***";
constexpr const char* kBadUPCEText = "***Bad UPC-E***";

// The characters of one EAN/UPC font for each digit and each role.
struct EANUPCLayout {
    char setA[10];        // odd parity, left half
    char setB[10];        // even parity, left half
    char setC[10];        // right half
    char longSetA[10];    // UPC-A number system, drawn to guard length
    char longSetC[10];    // UPC-A check digit, drawn to guard length
    char humanReadable[10];
    char normalGuard;
    char centreGuard;
    char upceEndGuard;
    char addOnStart;
    char addOnDelimiter;
    char addOnSetA[10];
    char addOnSetB[10];
};
const EANUPCLayout& EANUPCLetters();        // the current layout
const EANUPCLayout& LegacyEANUPCLetters();  // the legacy layout

// The parity patterns ('A' odd, 'B' even) of the GS1 General Specifications.
const char* EAN13ParityPattern(int leadingDigit);                // six letters
const char* UPCEParityPattern(int checkDigit, int numberSystem);  // six letters; number system 1, else 0
const char* AddOnParityPattern(std::string_view addOnDigits);     // for 2 or 5 digits; null otherwise

// Weights 3, 1, 3 ... from the rightmost digit; the modulo 10 rule.
char EANUPCCheckDigit(std::string_view digits);
// The six UPC-E digits of an eleven-digit UPC-A number by the zero-suppression rules; false when it has none.
bool SuppressUPCAZeros(std::string_view upca, std::string& upce);
// The numbers in decimal, joined by ", ", with " or " before the last one.
void FormatNumberList(const int32_t* numbers, int32_t count, PMString& out);

// Current encoders: 0, 59235, 59236.
uint16_t EncodeEAN13(Ptr* data, int32_t* length, PMString* hint, PMString* dataText);
uint16_t EncodeEAN8(Ptr* data, int32_t* length, PMString* hint, PMString* dataText);
uint16_t EncodeUPCA(Ptr* data, int32_t* length, PMString* hint, PMString* dataText);
uint16_t EncodeUPCE(Ptr* data, int32_t* length, PMString* hint, PMString* dataText);
uint16_t EAN13Text(std::string_view data, PMString* hint, PMString* dataText, std::string& output);
uint16_t EAN8Text(std::string_view data, PMString* hint, PMString* dataText, std::string& output);
uint16_t UPCAText(std::string_view data, PMString* hint, PMString* dataText, std::string& output);
uint16_t UPCEText(std::string_view data, PMString* hint, PMString* dataText, std::string& output);

// Engines of the current encoders: 0, or 1 for a missing or empty text.
uint16_t EAN13Engine(const char* digits, std::string& output);
uint16_t EAN8Engine(const char* digits, std::string& output);
uint16_t UPCAEngine(const char* digits, std::string& output);
uint16_t UPCEEngine(const char* digits, std::string& output);

// Legacy encoders: 0 or 0xFFFF; UPC-E 0, 0xFFFD (length) or 0xFFFE (data).
uint16_t EncodeEAN13Legacy(Ptr* data, int32_t* length);
uint16_t EncodeJAN13Legacy(Ptr* data, int32_t* length);
uint16_t EncodeUPCALegacy(Ptr* data, int32_t* length);
uint16_t EncodeUPCELegacy(Ptr* data, int32_t* length);
uint16_t EAN13LegacyText(std::string_view data, std::string& output);
uint16_t JAN13LegacyText(std::string_view data, std::string& output);
uint16_t UPCALegacyText(std::string_view data, std::string& output);
uint16_t UPCELegacyText(std::string_view data, std::string& output);

// The add-on parity values of the legacy encoders: 1-4 (value modulo 4, plus 1; a first byte that is no digit
// gives 1) and 5-14 (the parity sum modulo 10, plus 5).
int TwoDigitAddOnParity(std::string_view addOn);
int FiveDigitAddOnParity(std::string_view addOn);
