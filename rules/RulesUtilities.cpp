/*
 * Sorts operator and action codes into classes, collects action codes from the rule store, has
 * link markers expanded by request, shows alerts, and edits host and length-prefixed strings in
 * place. The functions keep no state of their own and do not call one another. Where a lookup or
 * request fails, the caller's list or text stays as it was. The appenders to length-prefixed
 * buffers write the bytes first and the length byte last, and hold the total to 255.
 */
#include "rules/RulesUtilities.h"

#include <algorithm>
#include <cstring>

#include "common/foundation/PStringUtils.h"
#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "rules/RuleStore.h"
#include "rules/RulesOutgoingRequests.h"

// The two operator classes do not overlap, and codes 5, 10 and 21 to 24 belong to neither, so a
// false answer here does not imply a value list.
bool IsSingleValueOperator(int16_t op) { return (op >= 1 && op <= 4) || (op >= 6 && op <= 9) || (op >= 25 && op <= 34); }

bool IsValueListOperator(int16_t op) { return op >= 11 && op <= 20; }

bool IsValueActionCode(int16_t code)
{
    switch (code) {
    case 2: case 6: case 7: case 8: case 9: case 10: case 11: case 14: case 15: case 16: case 17: case 18:
    case 21: case 23: case 24: case 25: case 26: case 29: case 30: case 31:
        return true;
    default:
        return false;
    }
}

bool IsChangeCaseAction(int16_t code) { return code == 33; }

void CollectRuleActionCodes(std::string_view setName, std::vector<int32_t>* codes)
{
    // Codes are appended without clearing the list, so a caller can gather several sets into one.
    if (!codes) return;
    std::string collection;
    GetCurrentDefinitionName(collection);
    RuleSet* set = nullptr;
    if (FindRuleSet(collection, setName, &set) != 0) return;
    for (const Rule& rule : set->rules)
        for (size_t a = 0; a < rule.actions.size() && a < kMaxRuleActions; ++a) codes->push_back(rule.actions[a].code);
}

bool ExpandLinkMarkersInText(std::string& text, bool utf8, int32_t recordNumber, const RuleItemRef& item,
                             size_t maximum)
{
    if (text.find("<$") == std::string::npos) return false;
    PMString hostText;
    if (utf8) hostText.SetCString(text);
    else hostText.SetPlatformString(text);
    // Callers count records from 1 but the request counts from 0: record 1 is sent as 0.
    if (ExpandLinkReferences(hostText, recordNumber - 1, item) != 0) return false;
    text = utf8 ? hostText.GetUTF8String() : hostText.GetPlatformString();
    if (text.size() > maximum) text.resize(maximum);
    // True means that the request succeeded, even if the expanded text equals the old one.
    return true;
}

int16_t ShowRulesModalAlert(const PMString& message, int16_t buttonSet)
{
    PMString buttons[3];
    switch (buttonSet) {
    case kRulesAlertOK: buttons[0] = PMString("OK"); break;
    case kRulesAlertYesNo:
    case kRulesAlertYesNo2:
        buttons[0] = PMString("Yes");
        buttons[1] = PMString("No");
        break;
    case kRulesAlertYesNoCancel:
        buttons[0] = PMString("Yes");
        buttons[1] = PMString("No");
        buttons[2] = PMString("Cancel");
        break;
    default: return 0;
    }
    // Unknown button sets have returned by now, so the switch is only touched when an alert is
    // shown, and the caller's setting is put back afterwards.
    const bool wasShowing = CAlert::GetShowAlerts();
    CAlert::SetShowAlerts(true);
    const int16_t pressed = CAlert::ModalAlert(message, buttons[0], buttons[1], buttons[2], 1, 0);
    CAlert::SetShowAlerts(wasShowing);
    return pressed;
}

void AppendLineFeed(PMString& text) { text.AppendW(u'\n'); }

int16_t ComparePrefix(const uint8_t* a, const uint8_t* b, int32_t count)
{
    // The count is tested before the pointers, so an empty comparison is equal even with null
    // arguments.
    if (count <= 0) return 0;
    if (!a || !b) return -1;
    return std::memcmp(a, b, static_cast<size_t>(count)) == 0 ? 0 : -1;
}

void AppendCStringEllipsized(uint8_t* buffer, const char* text, int32_t maximum)
{
    if (!buffer || !text || maximum >= 256) return;
    const size_t old = buffer[0];
    const size_t add = std::min<size_t>(std::strlen(text), 255 - old);
    std::memcpy(buffer + 1 + old, text, add);
    size_t length = old + add;
    // The test uses the full text length, not the clipped one. With 250 bytes held, 10 to add and
    // a maximum of 255, only 5 fit, but 260 exceeds 255, so bytes 253 to 255 become dots.
    if (old + std::strlen(text) > static_cast<size_t>(maximum) && maximum > 3) {
        length = static_cast<size_t>(maximum);
        std::memcpy(buffer + 1 + length - 3, "...", 3);
    }
    buffer[0] = static_cast<uint8_t>(length);
}

void ReplaceCharacterInPMString(PMString& text, char16_t character, const PMString& replacement)
{
    // Building a second string in one pass means inserted replacement text is never scanned again.
    std::u16string out;
    for (char16_t c : text.GetUTF16()) {
        if (c == character) out += replacement.GetUTF16();
        else out.push_back(c);
    }
    text.SetUTF16(std::move(out));
}

void AppendTranslatedKey(uint8_t* buffer, const char* key)
{
    if (!buffer || !key) return;
    const std::string text = TranslateKey(key).GetPlatformString();
    const size_t add = std::min<size_t>(text.size(), 255 - buffer[0]);
    std::memcpy(buffer + 1 + buffer[0], text.data(), add);
    buffer[0] = static_cast<uint8_t>(buffer[0] + add);
}
