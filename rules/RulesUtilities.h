// The small operations that Corvale's parts share: classification of operator and action codes, the action
// codes of a rule set, link-marker expansion, alerts with fixed button sets, and a few text helpers on
// length-prefixed strings (a 256-byte buffer, byte 0 the length) and host strings. The general helpers of the
// carried foundation (PStringUtils, CaretPlaceholders) serve the rest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/bus/RulesWireRecords.h"
#include "host/base/PMString.h"

// Operators compared with one typed value: 1-4, 6-9, 25-34.
bool IsSingleValueOperator(int16_t op);
// Operators that take a value list: 11-20.
bool IsValueListOperator(int16_t op);
// Actions that carry a typed data value: 2, 6-11, 14-18, 21, 23-26, 29-31.
bool IsValueActionCode(int16_t code);
// "Change Case to:" (33), whose value is picked from a fixed list.
bool IsChangeCaseAction(int16_t code);

// Appends the action codes of every rule of the named set (in the current record definition's collection),
// the last rule included, at most five per rule. Nothing when the set is not found or the list is null.
void CollectRuleActionCodes(std::string_view setName, std::vector<int32_t>* codes);

// When the text holds "<$", asks the main plug-in to expand its link markers for the record (1-based) and the
// item; the answer replaces the text only when the request succeeded. The text is bytes in UTF-8 when utf8 is
// set, in the platform's encoding otherwise; the result is cut at maximum bytes. Answers whether it changed.
bool ExpandLinkMarkersInText(std::string& text, bool utf8, int32_t recordNumber, const RuleItemRef& item,
                             size_t maximum);

// Button sets of ShowRulesModalAlert.
constexpr int16_t kRulesAlertOK = 20778;
constexpr int16_t kRulesAlertYesNo = 20779;
constexpr int16_t kRulesAlertYesNo2 = 20780;
constexpr int16_t kRulesAlertYesNoCancel = 20781;
// Shows the message with the button set, even while the host's alerts are switched off, and answers the
// 1-based button pressed; any other set shows nothing and answers 0.
int16_t ShowRulesModalAlert(const PMString& message, int16_t buttonSet);

void AppendLineFeed(PMString& text);
// 0 when the first count bytes are equal, else -1.
int16_t ComparePrefix(const uint8_t* a, const uint8_t* b, int32_t count);
// Appends the zero-terminated text to the length-prefixed buffer (255 bytes in all); when the result would be
// longer than maximum (above 3), it is cut to maximum and its last three bytes become "...". A maximum of 256
// or more, or a null argument, does nothing.
void AppendCStringEllipsized(uint8_t* buffer, const char* text, int32_t maximum);
// Replaces every occurrence of the character by the replacement (which must not hold the character).
void ReplaceCharacterInPMString(PMString& text, char16_t character, const PMString& replacement);
// Appends the key's translated text (platform encoding), cut so that the buffer stays within 255 bytes.
void AppendTranslatedKey(uint8_t* buffer, const char* key);
