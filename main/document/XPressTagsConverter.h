// XPress Tags to InDesign Tagged Text: one forward pass over single-byte text (the platform's encoding) that
// rewrites the XPress Tags it knows (paragraph and character style sheets, font, size, colour, type styles,
// alignment, special characters, the version header) into Tagged Text and copies everything else, so that text
// that is Tagged Text or plain already passes almost unchanged. The result has no encoding header; the
// Tagged Text replacement (TaggedTextReplace.h) gives it one.
//
// The output goes into the caller's buffer and never past its capacity; a style sheet name is staged in a
// 256-byte scratch area, so names of up to 254 bytes convert. Outgrowing either is an error.
#pragma once

#include <cstdint>

// Statuses of the conversion.
constexpr int16_t kXPressTagsConverted = 0;
constexpr int16_t kXPressTagsOutputFull = 1;   // the converted text does not fit the output buffer
constexpr int16_t kXPressTagsNameTooLong = 2;  // a style sheet name is longer than 254 bytes

constexpr int32_t kXPressTagsNameScratchSize = 256;
// The output buffer the replacement of a text range gives the conversion.
constexpr int32_t kXPressTagsReplaceBufferSize = 40000;

// Converts inputLength bytes of input into output (outputCapacity bytes). outputLength receives the number of
// bytes written, also when the conversion stops with an error (the bytes up to the failing step). No
// terminating zero is read or written. With keepLineFeeds false every line feed of the text becomes a carriage
// return and a line feed right after a carriage return is dropped.
int16_t ConvertXPressTagsToTaggedText(const uint8_t* input, int32_t inputLength, uint8_t* output,
                                      int32_t outputCapacity, int32_t& outputLength, bool keepLineFeeds);
