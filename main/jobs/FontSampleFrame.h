// The place where the font box is built: a layer of its own ("VS_Font_Layer"), a new spread at the end of the
// document and one frame of 144 by 144 points at the spread's origin on that layer.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"

// 0 with both made; 1 when the layer exists already (nothing else is done) or the host gave no frame; else the
// error of a step. The spread goes to *spread when given; the frame is made (and goes to *frame) only when both
// outs are given.
int32_t CreateFontSampleFrame(const UIDRef& document, UIDRef* spread, UIDRef* frame);

// A new spread after the document's last one, with as many pages as that spread (the host's new-spread command;
// its pages follow no master): 0 with *spread the new spread and, when asked, *lastSpread the document's last
// spread once it is made; 1 when the document, its spreads or the spread out are missing; else the command's error.
int32_t AppendSpreadAtEnd(const UIDRef& document, UIDRef* spread, UIDRef* lastSpread);
