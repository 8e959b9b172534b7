// Control boxes: frames marked with item data 'rozG' whose kind says what their text steers (0 names the output
// file, 1 gives the number of copies, 2 to 5 carry PostScript code). Before a run the run looks for the
// document's file-name and copies boxes; each may exist once in a document.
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

// Messages of the look-up: two boxes of one unique kind (numbered error kDuplicateControlBoxesError), a box on
// the pasteboard (numbered question, Yes goes on).
constexpr const char* kControlBoxOnPasteboardKey = "0x1B9B00kORVSMsgStr118Key";

// 1 when the item carries control-box data (kind, when given, := its first int32; an entry without data leaves
// it unchanged), else 0.
int16_t GetNumberingFrameKind(const UIDRef& item, int32_t* kind);

// Looks for the document's control boxes, while the consecutive numbering preference (byte 9578) is on, over
// every page and master (hidden layers skipped, pasteboard items included). Two or more boxes of the file-name
// or of the copies kind: error 334 and *cancelled := 1. Otherwise the file-name and copies boxes (the last of
// each kind; untouched when there is none) are written, and when the first box found lies on the pasteboard
// the user is asked whether to go on (No: *cancelled := 1). Answers 1 when boxes exist and the first lies on a
// page, else 0. cancelled, fileNameBox and copiesBox may be null.
int16_t FindNumberingFrames(const UIDRef& document, int16_t* cancelled, UIDRef* fileNameBox, UIDRef* copiesBox);

// Appends a number of the numbering utility: the prefix, then the padding text repeated once for every digit
// the number's decimal text (its sign included) falls short of the width, then the number, then the suffix.
void AppendPaddedNumber(PMString& out, int64_t number, const PMString& prefix, const PMString& suffix, int32_t width,
                        const PMString& padding);
