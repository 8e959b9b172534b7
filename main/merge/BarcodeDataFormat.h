// Bar-code data formats of variable links: a link whose data format (or, without one, whose name) is one of the
// suite's bar-code format texts has its value turned into the text that a bar-code font draws: POSTNET between
// slashes, the suite's POSTNET font glyphs, or the 65 bars of USPS Intelligent Mail. A value that cannot be
// encoded becomes a visible error text and shows an alert; the merge goes on.
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"

struct ExtractionRecord;

// Statuses of a value that cannot be encoded.
constexpr int16_t kBarcodeBadLength = -6300;
constexpr int16_t kBarcodeInvalidData = -6301;
constexpr int16_t kBarcodeProcessError = -6302;

// Format texts (every one holds "_BARCODE_") and their popup items in the variable-link dialog.
constexpr const char* kBarcodePostnetKeywordKey = "0x1B9D00kORVSKeywordLinksBarcodePostnetKeywordStringKey";
constexpr const char* kBarcodeIntelligentMailKeywordKey = "0x1B9D00kORVSKeywordLinksBarcodeUSPSIMKeywordStringKey";
constexpr const char* kBarcodePostnetGlyphsKeywordKey = "0x1B9D00kORVSKeywordLinksBarcodeQVRPostnetKeywordStringKey";

// Applies the link's bar-code format to the value (replacing the block, the old one freed). Nothing happens for
// a pending status (answered unchanged), a set skip flag, or a format text that does not begin with '_' or holds
// no "_BARCODE_". *isBarcode becomes 1 for a bar-code format, *produced 1 when bar-code text was written. UTF-8
// values are first made one byte a character. Formats other than the suite's own belong to the linear bar-code
// companion and are left to it here (the value stays, 0 is answered). The encoding's failures answer
// kBarcodeBadLength, kBarcodeInvalidData or kBarcodeProcessError with their alert (POSTNET's bad ZIP code answers
// -1 with its own alert when alerts are allowed).
int16_t ApplyBarcodeDataFormat(const ExtractionRecord* link, Ptr* data, int32_t* length, int16_t* produced,
                               int16_t skip, int16_t allowAlert, int16_t utf8, int16_t* isBarcode, int16_t status);
