// Bar-code data formats of variable links: a link whose data format (or, without one, whose name) is one of the
// suite's bar-code format texts has its value turned into the text that a bar-code font draws: POSTNET between
// slashes, the suite's POSTNET font glyphs, or the 65 bars of USPS Intelligent Mail. A value that cannot be
// encoded becomes a visible error text and shows an alert; the merge goes on.
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "main/merge/MergeStatus.h"

struct ExtractionRecord;

// Format texts (every one holds "_BARCODE_") and their popup items in the variable-link dialog.
constexpr const char* kBarcodePostnetKeywordKey = "0x1B9D00kORVSKeywordLinksBarcodePostnetKeywordStringKey";
constexpr const char* kBarcodeIntelligentMailKeywordKey = "0x1B9D00kORVSKeywordLinksBarcodeUSPSIMKeywordStringKey";
constexpr const char* kBarcodePostnetGlyphsKeywordKey = "0x1B9D00kORVSKeywordLinksBarcodeQVRPostnetKeywordStringKey";

// Applies the link's bar-code format to the value (replacing the block, the old one freed). Nothing happens for
// a pending status (answered unchanged), a set skip flag, or a format text that does not begin with '_' or holds
// no "_BARCODE_". *isBarcode becomes 1 for a bar-code format, *produced 1 when bar-code text was written. UTF-8
// values are first made one byte a character. Formats other than the suite's own are types of the linear
// bar-code companion, which encodes the value (with the check-digit flag, the wide-to-narrow ratio and the UTF-8
// flag) and says whether it knows the type; without the companion the value stays and -1 is answered. The
// encoding's failures answer kBarcodeBadLength, kBarcodeInvalidData or kBarcodeProcessError with their alert,
// which names the link, the format's popup text and the encoder's detail (POSTNET's bad ZIP code answers -1 with
// its own alert when alerts are allowed).
struct BarcodeFormatting {
    int16_t skip = 0;
    int16_t allowAlert = 1;
    int16_t utf8 = 0;
    int16_t* produced = nullptr;   // or null
    int16_t* isBarcode = nullptr;  // or null
};
int16_t ApplyBarcodeDataFormat(const ExtractionRecord* link, Ptr* data, int32_t* length,
                               const BarcodeFormatting& formatting, int16_t status);

// The wide-to-narrow ratio of a link's ratio code: 1 gives 2.5, 2 gives 3.0, any other 2.0.
double GetBarcodeWideRatio(int16_t ratioCode);

// The bar-code format popup of the variable-link dialog: item 0 no bar code, item 1 Intelligent Mail, item 2 the
// suite's POSTNET font, every further item a type of the linear bar-code companion.
// BarcodeKeywordToFormatPopupKey: the popup entry of a format text: the string key of items 0 to 2, else the
// companion's popup text of the type. 0 found; 1 when nothing names it (also without the companion).
int16_t BarcodeKeywordToFormatPopupKey(const PMString& keyword, PMString& out);
// BarcodeFormatPopupToKeywordText: the format text of a popup item's text, written length-prefixed (at most 63
// characters) into the 64-byte buffer: empty for item 0, the suite's keyword texts for items 1 and 2, else the
// companion's keyword text of the type. 0 found; 1 when nothing answers; another status of the companion as it is.
int16_t BarcodeFormatPopupToKeywordText(const PMString& popupText, uint8_t* out);
