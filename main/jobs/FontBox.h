// The font box of the font-collection request: a page of its own on the layer "VS_Font_Layer" with one text
// frame of 144 by 144 points, on which every font that the document uses is set once in a tiny sample, so that
// an export of that page carries every font. The collection (CollectFontsOnFontBox) reaches these two steps
// through the hooks of its state, which the plug-in's start-up installs.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"

constexpr const char* kFontBoxLayerName = "VS_Font_Layer";
constexpr double kFontBoxSize = 144;

// Makes the layer "VS_Font_Layer", a new page (a spread of its own at the end of the document, without a
// master) and on it, on that layer, a text frame of 144 by 144 points at the spread's origin
// (CreateFontSampleFrame) holding an empty story. Answers the step's error (1 when the layer exists already);
// the outputs are set only on success.
ErrorCode CreateFontBox(const UIDRef& document, UIDRef& page, UIDRef& textFrame);

// Inserts "i " at the position of the frame's story, set at 1 point in the family of the font UID (the host's
// font manager) and the style (an empty style: the family's regular one), and moves the position past it.
// kInvalidCommandDataError for a frame without a story, a position outside the story or a font UID that
// names no family.
ErrorCode AddFontSample(const UIDRef& textFrame, int32_t& position, int32_t fontUID, const PMString& styleName);
