// Wexmoor's bar-code utility dialog ('VIEW' 251, modeless): the user picks a bar-code type, reads what the type
// is for and what data it takes, types a sample and sees the text that the bar-code font draws. OK encodes the
// sample exactly as a merge would (with the encoder alerts) and leaves the dialog open; only cancel closes it.
// The chosen type's item and the last sample go straight into the session's LinearCodePrefsRecord.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "host/base/PMString.h"
#include "linearcodes/LinearCodeModule.h"
#include "linearcodes/WexmoorPlugIn.h"

class IPanelControlData;

constexpr int32_t kWXMUtilityDialogRsrc = 251;
constexpr int16_t kWXMUtilityDialogKind = 2;  // modeless

constexpr ClassID kWXMUtilityDialogBoss{0x122103};
constexpr ImplementationID kWXMUtilityDialogControllerImpl{0x122103};
constexpr ImplementationID kWXMUtilityDialogObserverImpl{0x122104};

constexpr WidgetID kWXMUtilityDialogWidgetID{0x122114};
constexpr WidgetID kWXMUtilityTypePopupWidgetID{0x12211D};     // popup: the display texts of the type table
constexpr WidgetID kWXMUtilityDescriptionWidgetID{0x12211E};   // static text: the chosen type's description
constexpr WidgetID kWXMUtilitySampleWidgetID{0x122119};        // text field: the sample data
constexpr WidgetID kWXMUtilityResultWidgetID{0x12211B};        // text field: the encoded text
constexpr WidgetID kWXMUtilityCheckOptionWidgetID{0x122121};   // check box: the check option
constexpr WidgetID kWXMUtilityRatioLabelWidgetID{0x122122};    // caption of the ratio popup
constexpr WidgetID kWXMUtilityRatioPopupWidgetID{0x122123};    // popup: wide-to-narrow ratio 2.0, 2.5, 3.0
constexpr WidgetID kWXMUtilityPrefsButtonWidgetID{0x122116};   // button: opens the preferences dialog
constexpr WidgetID kWXMUtilityInfoButtonWidgetID{0x122115};    // button without an action of its own
// Captions of the type popup, the sample and the result.
constexpr WidgetID kWXMUtilityTypeLabelWidgetID{0x12211C};
constexpr WidgetID kWXMUtilitySampleLabelWidgetID{0x122118};
constexpr WidgetID kWXMUtilityResultLabelWidgetID{0x12211A};

// The description of a type number: the usage, data, sample and notes labels, each followed by the type's own
// text, translated and joined with nothing between them. Types 17 to 19 have none (empty); a number outside 1
// to 30 gives the four labels alone.
PMString BuildUtilityTypeDescription(LinearCodeKind type);

// The dialog's parts, on the panel of an open utility dialog.
void ShowUtilityTypeDescription(IPanelControlData* panel, LinearCodeKind type);
// Enables and ticks the check box by the type's flags, selects the first ratio and enables the ratio popup and
// its caption when the ratio applies (a type without an entry: all off).
void ShowUtilityTypeOptions(IPanelControlData* panel, LinearCodeKind type);
// The type name (length-prefixed, into 256 bytes) of the popup's item, found by its display text in the type
// table; empty when the item names no type. Its type; kNone when it names none.
void UtilityTypeNameOfItem(IPanelControlData* panel, int32_t itemIndex, uint8_t* typeName);
LinearCodeKind UtilityTypeOfItem(IPanelControlData* panel, int32_t itemIndex);
// Encodes the sample field with the type of the item, the check box and the ratio; shows the resulting text
// and, when the encoder reports the data it used, puts that into the sample field. The sample (at most 255
// bytes) becomes the record's sample text.
void EncodeUtilitySample(IPanelControlData* panel, int32_t itemIndex);
