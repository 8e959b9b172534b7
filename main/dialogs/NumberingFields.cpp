#include "main/dialogs/NumberingFields.h"

#include <algorithm>

#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/foundation/Alerts.h"
#include "common/foundation/SystemServices.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

struct TextField {
    WidgetID widget;
    size_t offset;
    bool endOnly;
};
constexpr TextField kTextFields[] = {
    {kNumberingStartWidgetID, kNumberingStartOffset, false},
    {kNumberingEndWidgetID, kNumberingEndOffset, true},
    {kNumberingPrefixWidgetID, kNumberingPrefixOffset, false},
    {kNumberingSuffixWidgetID, kNumberingSuffixOffset, false},
};

char* Slot(MergePrefsRecord& record, size_t offset)
{
    return reinterpret_cast<char*>(PrefsBytes(record, offset, kNumberingTextSize));
}

}  // namespace

void ShowNumberingFields(IPanelControlData* panel, const MergePrefsRecord& record, bool withEnd)
{
    for (const TextField& field : kTextFields) {
        if (field.endOnly && !withEnd) continue;
        const char* slot = reinterpret_cast<const char*>(PrefsBytes(record, field.offset, kNumberingTextSize));
        SetFieldText(panel, field.widget, CStringSlotText(slot, kNumberingTextSize));
    }
    SetFieldText(panel, kNumberingWidthWidgetID, NumberText(GetPrefsInt32(record, kNumberingWidthOffset)));
    const char pad = static_cast<char>(GetPrefsByte(record, kNumberingPadOffset));
    PMString padText;
    if (pad != 0) padText.SetPlatformString(std::string_view(&pad, 1));
    SetFieldText(panel, kNumberingPadWidgetID, padText);
}

void TakeNumberingFields(IPanelControlData* panel, MergePrefsRecord& record, bool withEnd)
{
    for (const TextField& field : kTextFields) {
        if (field.endOnly && !withEnd) continue;
        SetCStringSlot(Slot(record, field.offset), kNumberingTextSize, GetFieldText(panel, field.widget));
    }
    int32_t width = 0;
    ParseWholeNumber(GetFieldText(panel, kNumberingWidthWidgetID), 0, kNumberingMaxWidth, &width);
    SetPrefsInt32(record, kNumberingWidthOffset, width);
    const std::string pad = GetFieldText(panel, kNumberingPadWidgetID).GetPlatformString();
    SetPrefsByte(record, kNumberingPadOffset, pad.empty() ? 0 : static_cast<uint8_t>(pad[0]));
}

WidgetID CheckNumberingWidth(IPanelControlData* panel, int32_t startLength, int32_t endLength)
{
    int32_t width = 0;
    if (!ParseWholeNumber(GetFieldText(panel, kNumberingWidthWidgetID), 0, kNumberingMaxWidth, &width)) {
        Beep();
        return kNumberingWidthWidgetID;
    }
    if (width <= 0) return WidgetID();
    if (width < startLength || width < endLength) {
        if (AskYesNoByKey(kNumberingWidthQuestionKey, false, kAlertQuestionIcon)) return WidgetID();
        return kNumberingWidthWidgetID;
    }
    if (GetFieldText(panel, kNumberingPadWidgetID).IsEmpty()) {
        ShowErrorAlert(nullptr, kNumberingPadMissingError);
        return kNumberingPadWidgetID;
    }
    return WidgetID();
}
