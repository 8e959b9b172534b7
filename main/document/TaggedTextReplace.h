// Writing text over a range of a story: as plain text, or as marked-up text run through one of the host's import
// filters (InDesign Tagged Text, XPress Tags converted into it, or whatever filter recognises the bytes) whose
// imported story is copied over the range. Every pass that writes text into a story ends here.
//
// A range is a start and a length in characters of the story; a range that reaches the story's end never takes
// its final paragraph return. Results are host error codes (0 success; 1 for failures of these operations).
#pragma once

#include <cstdint>
#include <functional>

#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "main/datasource/RecordDefinition.h"

class ITextModel;

// Encodings of the text handed to a filter.
constexpr int32_t kMarkupEncodingPlatform = 0;  // Windows-1252
constexpr int32_t kMarkupEncodingUTF8 = 1;
// Any other value: the UTF-16 code units, two bytes each, little-endian as they lie in memory.

// The alert when the Tagged Text filter refuses the bytes (they are then imported as plain text).
constexpr const char* kTaggedTextFilterCannotImportKey = "0x1B9D00kORVSErrorInDesignTagsFilterCannotImportKey";

struct TaggedTextReplaceState {
    // Shows Tagged Text before it is imported, when the preview preference is on; the shown (and perhaps
    // edited) text comes back in the argument. Installed at start-up: the preview dialog lives above this layer.
    std::function<void(PMString& text)> preview;
    void Reset() { *this = TaggedTextReplaceState(); }
};
TaggedTextReplaceState& GetTaggedTextReplaceState();

// Replaces the range by the text. With suspendTextSetting, the document's typographer's quotes (which turn the
// straight quotes of replacing text into curly ones) are switched off for the replacement and on again after it
// when they were on, so that the text arrives as it stands.
ErrorCode ReplaceTextRange(ITextModel* model, uint32_t& start, int32_t length, const PMString& text,
                           int16_t suspendTextSetting);
// Sets the document's typographer's quotes (value 0 off, else on) through the host's undoable command.
ErrorCode SetDocumentTextSetting(const UIDRef& document, uint16_t value);

// The marked-up text that replaces a range, its kind (MarkupKind; any other kind is Tagged Text without
// the prologue step) and the encoding it is handed to the filter in.
struct TaggedTextReplacement {
    ITextModel* model = nullptr;
    int32_t length = 0;
    PMString text;
    MarkupKind kind = MarkupKind::kTaggedText;
    int32_t encoding = kMarkupEncodingPlatform;
};
// What a replacement did: imported is 1 when an import took place, insertedLength the characters it put in,
// reportedKind the kind the import turned out to be (2 RTF, 1 Tagged Text, -1 another filter after kind 4; else the
// kind asked for).
struct TaggedTextReplaceResult {
    int16_t imported = 0;
    uint32_t insertedLength = 0;
    MarkupKind reportedKind = MarkupKind::kPlainText;
};
// Replaces the range from start by the marked-up text.
ErrorCode ReplaceTextRangeWithTaggedText(const TaggedTextReplacement& replacement, uint32_t& start,
                                         TaggedTextReplaceResult& outcome);

// Gives headerless Tagged Text the "<ASCII-WIN>" header and the styles, font, colour, size and alignment in
// effect at the range; text with an ASCII header gets its header line end and a final line end. *added (when
// given) is 1 when a final line end was appended.
void AddTaggedTextPrologue(PMString& text, ITextModel* model, uint32_t& start, int32_t length, int32_t* added);

// Replaces the range (start 0 and length 0: the whole story but its final return) by Tagged Text bytes in the
// platform encoding: all of the range but its first character is deleted first, so that the styles at the
// start survive for the prologue. With resetStyles the whole story first takes the root styles. 1 for a null
// model.
ErrorCode ReplaceTextRangeWithTaggedBytes(ITextModel* model, const uint8_t* bytes, int32_t count, uint32_t start,
                                          int32_t length, uint32_t& insertedLength, bool resetStyles,
                                          int32_t encoding);

// Asks each import filter in the host's order whether it can read the text's bytes: the first that is fully
// compatible is taken, else the first that might be able to. 0 when a filter imported the text over the
// range, else 1 (the range is left alone).
ErrorCode ImportTextWithDetectedFilter(ITextModel* model, uint32_t& start, int32_t length, const PMString& text,
                                       int16_t& imported, uint32_t& insertedLength, int32_t& reportedKind,
                                       int32_t encoding);
