// The text-stamping JSON read into a request: which texts go onto which pages, in which font, where.
//
//   {"version":1,"text":[{"page":2,"fName":"DejaVu Sans","fSize":12,"fStyle":"Bold Italic",
//     "value":"Proof","type":"text-single","pos":{"x":72,"y":72}}, ...]}
//
// "type" "text-single" draws one line whose baseline starts at "pos"; "ftext-single" wraps the text in "bBox"
// (turned by "rotation" where the reader takes it) with "align". Coordinates are the page's default user space
// (points, y upwards). The scripting plug-in's PDF tools and the output driver read the same format; where they
// differ (the default box, whether "rotation" is read) the caller says so in its StampReading.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pdfkit/PdfKitTypes.h"

struct StampItem {
    enum class Type { kNone, kSingleLine, kFramedText };

    int32_t page = 1;
    bool setsFont = false;  // "fName" and "fSize" both given
    std::string fontName;
    double fontSize = 0;
    uint32_t style = 0;     // the "fStyle" bits (StampStyleBits)
    std::string value = "NO TEXT VALUE SPECIFIED!";
    Type type = Type::kNone;
    double x = 72, y = 72;
    double left = 72, right = 144, top = 144, bottom = 72;
    int32_t rotation = 0;
    int32_t align = 0;      // 0 left, 1 center, 2 right, 3 justify
};

struct StampRequest {
    bool hasVersion = false;
    int32_t version = 0;
    bool hasText = false;
    std::vector<StampItem> items;
};

// How a reader takes the request: the box an "ftext-single" item without a full "bBox" gets, and whether
// "rotation" is read at all (a reader that does not read it neither checks its type nor turns a box).
struct StampReading {
    double defaultLeft = 72, defaultRight = 144, defaultTop = 144, defaultBottom = 72;
    bool readsRotation = true;
};
// The output driver's reading: the box from (72, 72) to (144, 144) with top 72, and no rotation.
inline StampReading DriverStampReading() { return StampReading{72, 144, 72, 144, false}; }

enum class StampReadResult { kRead, kInvalid, kNoMemory };

// Reads the JSON: kInvalid when it is not JSON, not an object, or a member has the wrong type (every member is
// checked before anything is drawn); why in `message` when asked.
StampReadResult ReadStampJSON(std::string_view json, StampRequest& request, const StampReading& reading = {},
                              std::string* message = nullptr);

// The style bits of an "fStyle" text: its words, in any letter case, each group adding the bits of its first
// word found (slant 0x1; underline 0x20 doubled or 0x4; strike 0x8; widths 0x100 ... 0x900; weights as the
// weight times 2^20).
uint32_t StampStyleBits(std::string_view style);

// The font style the bits describe. Bits that name no single width or weight (two weights combined) leave
// the width or weight as the family has it.
PdfFontStyle FontStyleFromBits(uint32_t bits);
