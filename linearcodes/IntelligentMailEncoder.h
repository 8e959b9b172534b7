// The USPS Intelligent Mail barcode for the bar-letter font (type 2): the data is a 20-digit tracking code followed
// by a routing code of 0, 5, 9 or 11 digits, and the output the 65 bar letters 'F', 'A', 'D', 'T'. The bars come
// from the shared computation in common/barcodes; this encoder adds the input checks and their messages, the
// one-time self-test and its own codes for missing arguments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/barcodes/IntelligentMailBars.h"
#include "host/base/PMString.h"
#include "common/foundation/MemoryLayer.h"

// Codes of IMbEncodeChecked besides those of the shared computation and checks (4, 5, 6, 9 to 13).
constexpr int16_t kIMbSelfTestFailed = 1;
constexpr int16_t kIMbNoRouting = 2;
constexpr int16_t kIMbNoTracking = 7;
constexpr int16_t kIMbNoOutput = 8;

// The plain-text message (not a string key) that the hint receives for a code of IMbEncodeChecked.
const char* IntelligentMailMessage(int16_t code);

// Whether the self-test has passed, for the life of the plug-in. A member of WexmoorState.
struct IntelligentMailSelfTestState {
    bool passed = false;
    void Reset() { passed = false; }
};
IntelligentMailSelfTestState& GetIntelligentMailSelfTestState();

// The encoding proper: the 65 letters and a terminating zero into output (66 bytes); 0, 4, 5, 6 or 12.
inline int16_t IMbEncode(const char* tracking, const char* routing, char* output)
{
    return ComputeIntelligentMailBars(tracking, routing, output);
}
// The self-test (first call, and again after a failure: 1), the missing arguments (tracking 7, routing 2,
// output 8), the checks of the codes (9 to 13), then IMbEncode. The output is written only on success.
int16_t IMbEncodeChecked(const char* tracking, const char* routing, char* output);

// Type 2. The hint text receives the reason of a failure; the data text (may be null) the digits that were
// encoded. A routing code of a wrong length leaves the data block as it was.
uint16_t EncodeIntelligentMailLegacy(Ptr* data, int32_t* length, PMString* hint, PMString* dataText);
// The same on text: answers the result and sets keepData when the caller's data is to stay unchanged (output
// then holds the data as given).
uint16_t IntelligentMailLegacyText(std::string_view data, PMString* hint, PMString* dataText, std::string& output,
                                   bool& keepData);
