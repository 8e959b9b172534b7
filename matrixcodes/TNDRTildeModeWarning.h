// The tilde-mode warning of the symbol create and edit dialog: a warning ('VIEW' 258) that the data's tilde
// sequences will be applied, with Continue and Cancel and a box for not showing it again. The choice not to
// show it again is kept in the session's workspace under the plug-in's ID, so it holds across runs; the box
// counts when the user continues. The dialog offers the warning as a step of its own; no operation of the
// plug-in shows it yet.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "host/om/IPMUnknown.h"
#include "matrixcodes/TindrelPlugIn.h"

constexpr int32_t kTNDRTildeModeWarningRsrc = 258;
constexpr ClassID kTNDRTildeModeWarningDialogBoss{0x169B14};
constexpr WidgetID kTNDRTildeModeWarningDialogWidgetID{0x169BB0};
constexpr WidgetID kTNDRTildeModeWarningMessageWidgetID{0x169BB1};
constexpr WidgetID kTNDRTildeModeWarningDontShowWidgetID{0x169BB2};  // the box for not showing it again

constexpr const char* kTNDRTildeModeWarningTitleKey = "0x169b00kTNDRTildeModeWarningTitleKey";
constexpr const char* kTNDRTildeModeWarningMessageKey = "0x169b00kTNDRTildeModeWarningMessageKey";
constexpr const char* kTNDRContinueButtonTitleKey = "0x169b00kTNDRContinueButtonTitleKey";
constexpr const char* kTNDRCancelButtonTitleKey = "0x169b00kTNDRCancelButtonTitleKey";

// The warnings the user chose not to see again, kept with the session's workspace.
constexpr InterfaceID IID_ITNDRWARNINGSETTINGS{0x169B0B};
constexpr ImplementationID kTNDRWarningSettingsImpl{0x169B15};

class ITNDRWarningSettings : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITNDRWARNINGSETTINGS;
    virtual bool IsTildeModeWarningOff() const = 0;
    // Marks the workspace changed when the setting changes.
    virtual void SetTildeModeWarningOff(bool off) = 0;
};

// What the warning answered: the first button, not shown (the user chose not to see it again), the second.
enum TildeModeWarningResult : int16_t {
    kTildeModeWarningContinue = 1,
    kTildeModeWarningNotShown = 2,
    kTildeModeWarningCancel = 3,
};

// Shows the warning unless it is switched off and answers what it answered; Cancel also when the dialog
// cannot be made.
int16_t ShowTildeModeWarning();
// True for either of the first two results: the user goes on.
bool TildeModeWarning();
