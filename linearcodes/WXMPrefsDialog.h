// Wexmoor's preferences dialog ('VIEW' 250): the alert switch of the encoders and the check-character options
// of the legacy Code 39, Interleaved 2 of 5 and MSI Plessey encoders. The dialog edits a working copy of the
// session's LinearCodePrefsRecord; OK copies it over the session's record and writes the preferences file,
// cancel leaves the record as it was.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "linearcodes/WexmoorPlugIn.h"

class IPanelControlData;
struct LinearCodePrefsRecord;

constexpr int32_t kWXMPrefsDialogRsrc = 250;
constexpr int16_t kWXMPrefsDialogKind = 1;  // modal

constexpr ClassID kWXMPrefsDialogBoss{0x122101};
constexpr ImplementationID kWXMPrefsDialogControllerImpl{0x122101};
constexpr ImplementationID kWXMPrefsDialogObserverImpl{0x122102};

// The widgets of the dialog and the record field each one shows.
constexpr WidgetID kWXMPrefsDialogWidgetID{0x122101};
constexpr WidgetID kWXMShowEncodeErrorsWidgetID{0x122102};   // check box: showEncodeErrors
constexpr WidgetID kWXMCode39CheckModeWidgetID{0x122107};    // popup none / modulo 10 / modulo 43: code39CheckMode
constexpr WidgetID kWXMCode39UseAsteriskWidgetID{0x122108};  // check box: code39UseAsterisk
constexpr WidgetID kWXMI2of5CheckDigitWidgetID{0x12210B};    // check box: i2of5CheckDigit
constexpr WidgetID kWXMMSIFirstCheckWidgetID{0x12210F};      // popup none / modulo 10 / modulo 11: msiFirstCheck
constexpr WidgetID kWXMMSISecondCheckWidgetID{0x122111};     // popup none / modulo 10 / modulo 11: msiSecondCheck
// Captions of the popups.
constexpr WidgetID kWXMCode39CheckModeLabelWidgetID{0x122106};
constexpr WidgetID kWXMMSIFirstCheckLabelWidgetID{0x12210E};
constexpr WidgetID kWXMMSISecondCheckLabelWidgetID{0x122110};

// The MSI check-digit codes as the popups number their items.
constexpr int16_t kWXMCheckNone = 0;
constexpr int16_t kWXMCheckModulo10 = 1;
constexpr int16_t kWXMCheckModulo11 = 2;

// The rule between the two MSI popups, applied to the record and to the dialog's panel (null: the record
// alone). With no first check digit there is no second one: the second popup shows none and is disabled, with
// all its items available. With a first check digit the second popup is enabled, but a second modulo 11 is not
// offered (its item is unavailable) and a stored modulo 11 becomes none.
void ApplyMSICheckRule(LinearCodePrefsRecord& record, IPanelControlData* panel);
