/*
 * Moves the numbering settings between a preferences record and the dialog's widgets, and checks
 * the width against the numbers' lengths. One table pairs each text widget with its slot, so
 * showing and taking back cover the same texts. CheckNumberingWidth reads only the widgets and
 * changes no record.
 */
#include "main/dialogs/NumberingFields.h"

#include <algorithm>

#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/foundation/Alerts.h"
#include "common/foundation/SystemServices.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

// A row with endOnly set is skipped in both directions when withEnd is false, so the record's end
// text then stays as it was.
struct TextField {
    WidgetID widget;
    NumberingText text;
    bool endOnly;
};
constexpr TextField kTextFields[] = {
    {kNumberingStartWidgetID, &NumberingTexts::start, false},
    {kNumberingEndWidgetID, &NumberingTexts::end, true},
    {kNumberingPrefixWidgetID, &NumberingTexts::prefix, false},
    {kNumberingSuffixWidgetID, &NumberingTexts::suffix, false},
};
// kNumberingTextSize is passed as the capacity when a slot is written; a larger value than the
// array would let the write run past it.
static_assert(sizeof(NumberingTexts::start) == kNumberingTextSize);

char* Slot(MergePrefsRecord& record, NumberingText text) { return reinterpret_cast<char*>(record.numbering.*text); }

}  // namespace

void ShowNumberingFields(IPanelControlData* panel, const MergePrefsRecord& record, bool withEnd)
{
    for (const TextField& field : kTextFields) {
        if (field.endOnly && !withEnd) continue;
        const char* slot = reinterpret_cast<const char*>(record.numbering.*field.text);
        SetFieldText(panel, field.widget, CStringSlotText(slot, kNumberingTextSize));
    }
    SetFieldText(panel, kNumberingWidthWidgetID, NumberText(record.numberingWidth.Get()));
    const char pad = static_cast<char>(record.keywordLinkFillCharacter);
    PMString padText;
    // The pad is a single byte without a terminator, hence the explicit length of 1.
    if (pad != 0) padText.SetPlatformString(std::string_view(&pad, 1));
    SetFieldText(panel, kNumberingPadWidgetID, padText);
}

void TakeNumberingFields(IPanelControlData* panel, MergePrefsRecord& record, bool withEnd)
{
    for (const TextField& field : kTextFields) {
        if (field.endOnly && !withEnd) continue;
        SetCStringSlot(Slot(record, field.text), kNumberingTextSize, GetFieldText(panel, field.widget));
    }
    int32_t width = 0;
    ParseWholeNumber(GetFieldText(panel, kNumberingWidthWidgetID), 0, kNumberingMaxWidth, &width);
    record.numberingWidth.Set(width);
    const std::string pad = GetFieldText(panel, kNumberingPadWidgetID).GetPlatformString();
    // An empty field is stored as 0, which ShowNumberingFields shows as an empty field again.
    record.keywordLinkFillCharacter = pad.empty() ? 0 : static_cast<uint8_t>(pad[0]);
}

WidgetID CheckNumberingWidth(IPanelControlData* panel, int32_t startLength, int32_t endLength)
{
    int32_t width = 0;
    if (!ParseWholeNumber(GetFieldText(panel, kNumberingWidthWidgetID), 0, kNumberingMaxWidth, &width)) {
        Beep();
        return kNumberingWidthWidgetID;
    }
    // Width 0 means no padding, so neither the lengths nor the pad character matter.
    if (width <= 0) return WidgetID();
    // With width 3, lengths 2 and 4 ask the question, while 2 and 3 go on to the pad check. An end
    // length of -1 never asks, as the width is above 0 here.
    if (width < startLength || width < endLength) {
        // Continuing accepts the fields at once, without the pad check below.
        if (AskYesNoByKey(kNumberingWidthQuestionKey, false, kAlertQuestionIcon)) return WidgetID();
        return kNumberingWidthWidgetID;
    }
    if (GetFieldText(panel, kNumberingPadWidgetID).IsEmpty()) {
        ShowErrorAlert(nullptr, kNumberingPadMissingError);
        return kNumberingPadWidgetID;
    }
    return WidgetID();
}
