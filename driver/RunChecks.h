// Checks and small services around the pages an output run writes: the copy count a page set's control box
// gives against the main merge plug-in's copies array, the texts of tagged text items that the print hooks write
// into the PostScript prolog, and the file copy and its buffer.
#pragma once

#include "driver/DriverBuild.h"

#include <cstdint>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "driver/DriverRequests.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"

// The copy buffer: a fixed size, halved while the memory service cannot give it, never below the minimum.
constexpr int32_t kCopyBufferSize = 1024 * 1024;
constexpr int32_t kMinimumCopyBufferSize = 100000;

constexpr const char* kCopiesControlBoxContentsErrorKey = VSPD_KEY_PREFIX "kVSPDCopiesControlBoxContentsError";
constexpr const char* kCopiesControlBoxNotNumberErrorKey = VSPD_KEY_PREFIX "kVSPDCopiesControlBoxContentsNotNumberError";

// Once per page set, when its first page is exported: copies out = the copies array's entry for the page set
// (1 without an array or for an index outside it, then false). The page's control box (mode 1) only confirms
// it: no text or no number alerts and sets the cancel flag; another number is a warning.
bool CheckControlBoxCopies(int32_t pageSetIndex, int32_t pageIndex, int32_t* copies, uint8_t* cancelFlag);
// A copy buffer and its size, or null after the not-enough-memory alert.
Ptr AllocateCopyBuffer(int32_t* size);
// Copies the source file to the destination: 0, -1 when both are the same path (the same-file flag set), or the
// failing step's error. The copy goes to a new file beside the destination that is renamed over it only when
// complete, so a failed copy leaves the destination as it was. A null buffer uses one of AllocateCopyBuffer.
int16_t CopyFileByPath(PathHandle source, PathHandle destination, bool* sameFile, Ptr buffer, int32_t bufferSize);

// Appends the texts of the output document's tagged text items of the kind (the control boxes the main merge
// plug-in collects, 588, and filters by kind and pages, 589), one after another with nothing between them. The
// pages: those of the first page set for kinds 2 and 3, the page the print hook last reported for kinds 4 and 5,
// the first page otherwise. The collected list is kept between calls; kind 3 drops it afterwards, so that the next
// call collects it again. Nothing when the output document is gone or nothing could be collected.
void AppendTaggedItemTexts(int32_t kind, std::string& text);
// The text of a text frame's story without its final end-of-story character: 0 when read, 1 when the item is no
// text frame with a story.
int16_t GetFrameText(const UIDRef& item, PMString& text);
