// Rule tags of frames and pages: a frame or a page carries at most one rule tag, the name of the rule set whose
// frame or page rules the merge applies to it. The operations behind requests 2001 to 2004, 2032 and 2033 read,
// store and clear tags through the document side; the rule-status pass (2036) walks a document's frames and
// pages and lists every tag with the state of the set it names.
//
// A tag is stored as the 588 bytes of its objectRuleSlugRec; tags of older builds are 332 bytes (version 1) and
// are converted when read. A stored entry shorter than its version's record is damaged and reads as no tag.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/bus/RulesWireRecords.h"

// Converts stored tag bytes into the record: version 2 is copied, version 1 is converted (an empty key text,
// the number text cut to the 64 bytes its new field holds, the status moved to 584); another version leaves
// the record as it was. Answers 0 when the record may be used, 1 when the bytes are too short for their
// version.
int16_t ConvertRuleTag(const uint8_t* data, size_t size, objectRuleSlugRec& tag);
// The record's 588 bytes as they are stored.
std::vector<uint8_t> PackRuleTag(const objectRuleSlugRec& tag);

// 0, or -1004 / -1005 when the frame / page has no tag; the record's status is -1 then and 0 after a read.
// With a list, the action codes of the tag's rule set are appended (CollectRuleActionCodes).
int16_t ReadFrameRuleTag(const RuleItemRef& frame, objectRuleSlugRec& tag, std::vector<int32_t>* actionCodes);
int16_t ReadPageRuleTag(IDocument* document, int32_t pageNumber, objectRuleSlugRec& tag, std::vector<int32_t>* actionCodes);
// 0; 327 when the copy cannot be made; -1018 with the alert "0xE6300kORVSErrorApplySequenceFailed" when
// storing failed. Either way the palette is asked to refresh by the request service.
int16_t WriteFrameRuleTag(const RuleItemRef& frame, const objectRuleSlugRec& tag);
int16_t WritePageRuleTag(IDocument* document, int32_t pageNumber, const objectRuleSlugRec& tag);
// Always 0.
int16_t ClearFrameRuleTag(const RuleItemRef& frame);
int16_t ClearPageRuleTag(IDocument* document, int32_t pageNumber);

// ---- The rule-status list (CorvaleState::statusList), in insertion order, with a cursor that makes reading
// it by increasing index cost one step per entry.

// 0, or 1 when the entry could not be added. The kind is the kind of set the tag's holder takes (frame or page).
int16_t AddRuleStatusEntry(std::string_view setName, RuleSetKind kind, std::string_view locationText, int16_t status,
                           const RuleItemRef& item, const RuleItemRef& second);
int32_t CountRuleStatusEntries();
// 1 when the cursor now stands on the entry, 0 when the list is empty or the index lies outside it.
int16_t SeekRuleStatusEntry(int32_t index);
// Every given output is emptied first; 1 when read, else the seek's answer. The status text is the translated
// text of the entry's status.
int16_t GetRuleStatusEntry(int32_t index, std::string* setName, int32_t* kind, std::string* locationText,
                           std::string* statusText, RuleItemRef* item, RuleItemRef* second);
int16_t RemoveRuleStatusEntry(int32_t index);
void ClearRuleStatusList();

// The rule-status pass: -1019 without a document, -1003 when a walk failed (nothing appended), else 0 with one
// 808-byte RuleStatusRecord appended per tag found, frames first. The list is cleared at the end in any case.
using RuleStatusRecordBytes = std::array<uint8_t, sizeof(RuleStatusRecord)>;
int16_t CollectRuleStatus(IDocument* document, std::vector<RuleStatusRecordBytes>* records);
