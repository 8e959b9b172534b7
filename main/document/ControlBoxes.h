// Control boxes: frames marked with item data 'rozG' whose kind says what their text steers (0 names the output
// file, 1 gives the number of copies, 2 to 5 carry PostScript code). Before a run the run looks for the
// document's file-name and copies boxes (ControlBoxLookup.h); each may exist once in a document.
#pragma once

#include <cstdint>

#include "common/frametag/FrameTagDataBlock.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/document/DocumentStatus.h"

// Item data 'rozG': int32 kind in native byte order.
constexpr int32_t kControlBoxKey = FrameTagKey("rozG");

constexpr int32_t kFileNameControlBox = 0;
constexpr int32_t kCopiesControlBox = 1;

// Messages of the look-up before a run (ControlBoxLookup.h): two boxes of one unique kind (numbered error
// kDuplicateControlBoxesError), a box on the pasteboard (numbered question, Yes goes on).
constexpr const char* kControlBoxOnPasteboardKey = "0x1B9B00kORVSMsgStr118Key";

// 1 when the item carries control-box data (kind, when given, := its first int32; an entry without data leaves
// it unchanged), else 0.
int16_t GetNumberingFrameKind(const UIDRef& item, int32_t* kind);

// Appends a number of the numbering utility: the prefix, then the padding text repeated once for every digit
// the number's decimal text (its sign included) falls short of the width, then the number, then the suffix.
void AppendPaddedNumber(PMString& out, int64_t number, const PMString& prefix, const PMString& suffix, int32_t width,
                        const PMString& padding);
