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

// The adornment that shows a control box in the layout.
constexpr ClassID kControlBoxAdornmentBoss{0xE2C18};

// The look of a control box: fill in the kind's swatch at this tint, stroke in it at full tint and this weight.
constexpr double kControlBoxFillTint = 20;
constexpr double kControlBoxStrokeWeight = 5;

// Makes the frame a control box of the kind: stores 'rozG', colours fill and stroke in the kind's swatch (looked
// up in the document by its untranslated name; a document without it gets the attributes without a swatch),
// makes the frame non-printing, adds the control-box adornment and, for a kind with a name, gives the frame
// that name as its script label. Each step runs whatever the one before did.
void MakeControlBox(const UIDRef& frame, uint32_t kind);
// Takes the control-box state off: 'rozG', fill and stroke ("None", tints and weight 0), the non-printing
// switch and the adornment. The script label stays.
void RemoveControlBox(const UIDRef& frame);
// The kind's name ("File Name", "Number of Copies", "Insert PostScript At Document Start" ...), empty for a
// kind without one.
void GetControlBoxKindName(PMString& name, int32_t kind);

// 1 when the item carries control-box data (kind, when given, := its first int32; an entry without data leaves
// it unchanged), else 0.
int16_t GetNumberingFrameKind(const UIDRef& item, int32_t* kind);

// Appends a number of the numbering utility: the prefix, then the padding text repeated once for every digit
// the number's decimal text (its sign included) falls short of the width, then the number, then the suffix.
void AppendPaddedNumber(PMString& out, int64_t number, const PMString& prefix, const PMString& suffix, int32_t width,
                        const PMString& padding);
