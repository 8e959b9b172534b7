// MSI Plessey for the legacy character font (type 14) and for the pair font (type 27).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/base/PMString.h"
#include "common/foundation/MemoryLayer.h"

constexpr const char* kBadMSIText = "***Bad MSI Plessey***";
constexpr const char* kMSITooLongText = "***Bad MSI Plessey Bar Code, Data Too Long***";
constexpr const char* kMSIMod11Text = "***Invalid MSI Plessey Mod 11 Data***";

// The answer of the check-digit helpers for a byte other than '0'-'9' (-1 as a 16-bit word).
constexpr uint16_t kMSINotDigit = 0xFFFF;

// The kinds of the legacy check digits, from the plug-in's preferences.
enum MSICheckKind : int16_t { kMSICheckNone = 0, kMSICheckMod10 = 1, kMSICheckMod11 = 2 };

// 0 with the check digit, kMSINotDigit for a non-digit, and for modulo 11 kLegacyMSIMod11Failed when the check
// value would be 10.
uint16_t MSIMod10CheckDigit(std::string_view digits, char* check);
uint16_t MSIMod11CheckDigit(std::string_view digits, char* check);
// The one-character text of the modulo 10 check digit of a digit text.
std::string MSIMod10CheckText(std::string_view digits);

uint16_t EncodeMSILegacy(Ptr* data, int32_t* length, int16_t firstCheck, int16_t secondCheck);
uint16_t MSILegacyText(std::string_view data, int16_t firstCheck, int16_t secondCheck, std::string& output);

uint16_t EncodeMSIPairs(Ptr* data, int32_t* length, int16_t checkOption, double ratio, PMString* hint,
                        PMString* dataText);
uint16_t MSIPairsText(std::string_view data, int16_t checkOption, double ratio, PMString* hint,
                      PMString* dataText, std::string& output);
uint16_t MSIPairEngine(const char* text, double ratio, bool check, std::string& output);
