// Symbols placed in frames as text: a symbol frame is a text frame whose story holds the symbol's font text
// (one paragraph, its lines forced line breaks) set in the matrix-symbol font, with leading equal to the point
// size, and whose frame-tag data holds the symbol's record (SymbolFrameData.h).
//
// Statuses are int16: 0 done, 1 nothing done (a frame, story, font or command missing), any other value the
// error of the host command that failed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "matrixcodes/SymbolParams.h"

// The family the symbol text is set in, and the one taken when it is not installed.
constexpr const char* kSymbolFontFamily = "QVRTindrel-Regular";
constexpr const char* kSymbolFontFallbackFamily = "IDAutomation2D";

// Hands the symbol font that ships with the plug-in to the composer: "QVRTindrel-Regular.otf" in the folder
// "fonts" beside the plug-in's library or beside its folder. Nothing is done when the family is installed
// already. True when the family resolves afterwards.
bool AddShippedSymbolFont(const std::string& modulePath);

// The story of the text frame; the invalid reference when it has none.
UIDRef GetFrameStory(const UIDRef& frame);
// The frame's story text from start, length characters long, as UTF-8. A start outside 1 to the last character
// counts as 0; a length of 0 or less, or one past the final return, ends at the final return.
std::string GetFrameStoryText(const UIDRef& frame, int32_t start = 0, int32_t length = 0);

// The point size in effect at the index; status 1 when none is set there.
int16_t GetTextPointSize(const UIDRef& story, int32_t index, double* size);
// Point size and leading of the range.
int16_t SetTextPointSize(const UIDRef& story, int32_t start, int32_t length, double size);
// The leading of the range becomes the point size at start; the size stays.
int16_t KeepCurrentPointSize(const UIDRef& story, int32_t start, int32_t length);
// 0 when the symbol font (or its fallback family) was applied; 1 when the range already carried it, or no
// symbol font is installed.
int16_t ApplySymbolFont(const UIDRef& story, int32_t start, int32_t length);
// The host's default font on the range.
void ApplyPlainFont(const UIDRef& story, int32_t start, int32_t length);
// The name of the paragraph style in effect at the position (the root style's when none is applied); empty when
// the story cannot be read.
PMString GetParagraphStyleName(const UIDRef& story, int32_t position);
// The document's root paragraph style ("[No Paragraph Style]") applied to the paragraphs of the range.
int16_t ApplyRootParagraphStyle(const UIDRef& story, int32_t start, int32_t length);
// The vertical justification of the frame by the row of the position code (0 to 2 top, 3 to 5 centre, 6 to 8
// bottom; 9 changes nothing; any other value centres). A frame that is no text frame is left alone.
int16_t SetVerticalJustification(const UIDRef& frame, uint32_t code);
// Paragraph alignment by the column of the position code (0 to 8 on a 3-by-3 grid from the top left; 9
// changes nothing; any other value centres).
int16_t SetParagraphAlignment(const UIDRef& story, int32_t start, int32_t length, uint32_t code);
// Tracking and kerning 0 on the range, then baseline-grid alignment 0 on its paragraphs.
int16_t ResetSymbolSpacing(const UIDRef& story, int32_t start, int32_t length);
// Whether the story's text overflows its frames.
int16_t CheckOverset(const UIDRef& story, bool* overset);
// Whether a composed line of the story's first frame ends with a character other than a line end: the text
// broke by itself.
int16_t CheckSymbolTextWrapped(const UIDRef& story, bool* wrapped);
// Width and height of the text area of the frame.
int16_t GetTextFrameArea(const UIDRef& frame, double* width, double* height);

// The text's shape: characters before the first LF (all of them when none), and LFs plus one.
int32_t SymbolCharsPerLine(std::string_view text);
int32_t SymbolLineCount(std::string_view text);
// The point size at which a symbol of the text fills a text area of width by height without spilling over,
// each side's candidate cut to hundredths of a point.
double SymbolSizeToFit(double width, double height, std::string_view text, int32_t symbology);
// The point size at which a symbol of the text is as wide as the old one was.
double SymbolSizeToMatch(std::string_view text, int32_t symbology, int32_t oldCharsPerLine, double oldPointSize,
                         int32_t oldSymbology);

// The largest size, from the one in effect in whole-point steps, at which the text neither oversets nor wraps;
// 1 when it fits at no size above 1 pt.
int16_t FitPointSizeToFrame(const UIDRef& story, int32_t start, int32_t length);

// Builds the symbol of the data text with the options (the frame's stored record when `params` is null) and
// puts it into the frame: the text, the font, the point size by the size mode, the position and the size
// steps. Without `encode` the data is placed as it stands, in the default font. With `storeParams` the
// options and the data are stored with the frame. The changes form one command sequence named by the key
// (none: "0x169b00kTNDRCreateEditTindrelCmdSeqNameKey"). 0 done; 1 no frame, story or stored record, or an
// error text was placed; else the failing command's error.
int16_t EncodeAndPlace2DSymbol(std::string_view utf8Data, const SymbolParamsRecord* params, const UIDRef& frame,
                               bool encode, bool storeParams, bool showAlerts, int16_t* stopFlag,
                               const char* commandNameKey = nullptr);
// The module request's worker: the text in the frame with its stored options.
int16_t EncodeTextIntoSymbolFrame(const UIDRef& frame, std::string_view utf8Data, bool encode, bool storeParams,
                                  bool showAlerts, int16_t* stopFlag);
// The text replaces the frame's story text in 12-point type in the default font. 1 when the text is empty or
// the frame has no story.
int16_t PlacePlainTextInFrame(const UIDRef& frame, const PMString& text);
// The frame (an invalid reference: the single selected text frame) stops being a symbol frame in one named
// command sequence; its text stays.
void RemoveSymbol(const UIDRef& frame);

// Name record 0 (the notice) of a font file's naming table, as UTF-8; empty when it has none. Only the first
// face is read; every offset is checked against the bytes there.
std::string FontNoticeOf(const std::string& fontFileBytes);

// The font check: `fontState` 0 when the symbol font is installed and is the one the plug-in ships, -2 when
// another font of its name is, -1 when none is; `documentFontState` 0 when the folder of the document's file
// holds "Document Fonts/QVRTindrel-Regular.otf" of at least 10,000 bytes, -2 when the copy is smaller, -1 when
// there is none (or the document has no file).
void CheckSymbolFont(const UIDRef& document, int16_t* fontState, int16_t* documentFontState);
