// The naming dialog: the three file-naming fields of the output preferences (the naming switch at 9560, where
// the name piece goes at 9562 — 1 before the base name, 2 after it, 3 not at all — and the separator at 9564,
// at most 3 characters) on their own. Like the output dialog it edits a working copy of the opener's record
// (NamePrefsSourceRecord) and copies it back on OK; without an opener's record it shows its resource defaults
// and OK changes nothing. The output preferences dialog shows the same fields with these helpers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDs.h"

class IPanelControlData;
struct MergePrefsRecord;

constexpr int32_t kNamePrefsDialogRsrc = 288;
constexpr ClassID kNamePrefsDialogBoss{0x1B9E9E};
constexpr ImplementationID kNamePrefsDialogControllerImpl{0x1B9E9E};
constexpr WidgetID kNamePrefsDialogWidgetID{0x1DB650};

constexpr size_t kNameSeparatorSlotSize = 4;
constexpr int16_t kNamePositionNone = 3;

// The naming widgets of both dialogs.
constexpr WidgetID kNamingSwitchWidgetID{0x1DB651};
constexpr WidgetID kNamePositionWidgetID{0x1DB652};     // items: before, after, none
constexpr WidgetID kNameSeparatorLabelWidgetID{0x1DB653};
constexpr WidgetID kNameSeparatorWidgetID{0x1DB654};

void ShowNamingFields(IPanelControlData* panel, const MergePrefsRecord& record);
// The separator cut to 3 characters.
void TakeNamingFields(IPanelControlData* panel, MergePrefsRecord& record);
