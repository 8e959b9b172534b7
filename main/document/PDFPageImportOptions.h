// PDF page import options of a frame: which page of a PDF file the merge places into it, the crop kind, the
// transparent background and whether the output page is left out when the PDF has no such page. They are kept
// as compact JSON in the frame's item data 'rozQ'; older frames carry 'rozM', the page number alone (4 bytes,
// machine order) or the same JSON.
//
//   {"pdfImportOptions":{"version":"2","pageNumber":3,"cropTo":4,"transparentBackground":true,"omitPageIfPDFPageIsMissing":false}}
//
// Crop kinds: 0 the application's default, 1 bounding box of the visible layers, 2 bounding box of all layers,
// 3 art box, 4 crop box, 5 trim box, 6 bleed box, 7 media box.
#pragma once

#include <cstdint>

#include "common/frametag/FrameTagDataBlock.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"

class IPMUnknown;

constexpr int32_t kPDFImportOptionsKey = FrameTagKey("rozQ");
constexpr int32_t kOlderPDFPageNumberKey = FrameTagKey("rozM");

// Writes the four values as the options JSON; any non-zero flag is written as true.
void WritePDFPageImportOptions(int32_t pageNumber, int32_t cropKind, int16_t transparent, int16_t omit, PMString& out);
// Reads the JSON: each member that is present (and of its JSON type) overwrites its output. Text that is no
// JSON, or options of another version than "2", leave every output as it was.
void ReadPDFPageImportOptions(const PMString& text, int32_t& pageNumber, int32_t& cropKind, int16_t& transparent, int16_t& omit);
// The frame's options, or the defaults (page 1; crop, transparent and omit from the merge preferences). 0 when
// the frame holds options of either form, -1 when it holds none; found (when given) is 1 when JSON was read.
int16_t GetPDFPageImportOptions(const UIDRef& frame, int32_t& pageNumber, int32_t& cropKind, int16_t& transparent,
                                int16_t& omit, int16_t* found);
// The same for a page item object; -1 when the item has no hierarchy or no valid reference.
int16_t GetPDFPageImportOptionsOfItem(IPMUnknown* item, int32_t& pageNumber, int32_t& cropKind, int16_t& transparent,
                                      int16_t& omit, int16_t* found);
