// The rule records of action frames and variable tables: a list of criteria and a list of actions, kept with the
// frame (item data 'rozP', always in merge mode's item data) or the table (a table tag of the merge product on its
// cells) as compact JSON text. The JSON travels in a block of the memory service whose size is the text's length,
// without a terminating zero.
//
// The text comes from documents: every member is checked for its type before it is read. A top level that is not
// an object, or a record or list of another JSON type, counts as the missing member; a list element that is not
// an object, or a member of it that is missing or of another type (or a number outside 32 bits), reads as 0 and
// the empty string.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"

class ITextModel;

// One criterion or one action: its kind, the compare string of a contains criterion, and a context word that is
// carried through and not read.
struct AttrListItem {
    int32_t item = 0;
    PMString arg;
    int32_t context = 0;
    bool operator==(const AttrListItem&) const = default;
};

// The record of an action frame or a variable table. status: -1 while it holds nothing valid (set by every read,
// write and decode), 0 after a successful decode or write. Only the first action is acted upon.
struct AttrRec {
    int16_t status = -1;
    std::vector<AttrListItem> criteria;
    std::vector<AttrListItem> actions;
};
using ActionFrameAttrRec = AttrRec;
using VarTableAttrRec = AttrRec;

// The adornment that marks an action frame in the layout.
constexpr ClassID kActionFrameAdornmentBoss{0x1B9E1A};

// The JSON text in a new block (*out; the caller owns it). 1 for a null record or out pointer, or a block that
// could not be allocated (with the alert); else 0.
int32_t EncodeActionFrameAttrRec(const ActionFrameAttrRec* record, Ptr* out);
int32_t EncodeVarTableAttrRec(const VarTableAttrRec* record, Ptr* out);
// Parses a block (its length is the block's size) into the record (null: the text is only validated, alerts
// included). dispose 1 frees the block once its text is copied. 1 for a null block or text that is not JSON
// (with the alert); 0 otherwise, the record's status 0 only when both lists were there.
int32_t DecodeActionFrameAttrRec(Ptr block, int16_t dispose, ActionFrameAttrRec* record);
int32_t DecodeVarTableAttrRec(Ptr block, int16_t dispose, VarTableAttrRec* record);

// The frame's record: write stores it and adorns the frame (0, else an error); read answers 0 when nothing went
// wrong, the record's status telling whether the frame has one; remove answers 1 for an invalid frame, else 0
// (taking the adornment off is the caller's).
int32_t WriteActionFrameAttrRec(const UIDRef& frame, ActionFrameAttrRec* record);
int32_t ReadActionFrameAttrRec(const UIDRef& frame, ActionFrameAttrRec* record);
int32_t RemoveActionFrameAttrRec(const UIDRef& frame);

// The same for a table (an ITableModel). A table tag whose owner is not the merge product is no record.
int32_t WriteVarTableAttrRec(const UIDRef& table, VarTableAttrRec* record);
int32_t ReadVarTableAttrRec(const UIDRef& table, VarTableAttrRec* record);
int32_t RemoveVarTableAttrRec(const UIDRef& table);

// Appends the characters of the story from start up to end (not included) to the string as UTF-32 (pairs of
// surrogates become one character) and answers it.
std::u32string& AppendTextRangeToString(const ITextModel& model, int32_t start, int32_t end, std::u32string& out);
// Whether the text is empty or every character is white space (the Unicode White_Space class).
bool IsBlankText(const std::u32string& text);
// Whether the text contains the compare string (exact, case-sensitive).
bool ContainsText(const std::u32string& text, const PMString& what);
