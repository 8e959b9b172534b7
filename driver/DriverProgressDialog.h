// The run's two-level progress display: level 0 for the run as a whole, level 1 below it for a step inside
// the run (a job's pages, finishing a file). Each level is a modeless dialog with a message, a bar from 0 to
// 100 and a Cancel button; one operation opens, updates and closes a level. Cancel only raises bit 0 of the
// run's cancel flag: the run reads it at its next step and decides.
#pragma once

#include "driver/DriverBuild.h"

#include <cstdint>

#include "host/base/IDs.h"

class IDialog;
class PMString;

constexpr int32_t kDriverProgressLevels = 2;
constexpr int32_t kDriverProgressRsrc[kDriverProgressLevels] = {252, 253};
// How far each level's window sits below where its resource places it.
constexpr int32_t kDriverProgressVerticalOffset[kDriverProgressLevels] = {0, -200};

constexpr WidgetID kDriverProgressMessageWidgetID{kVSPDPrefix + 0x65};
constexpr WidgetID kDriverProgressBarWidgetID{kVSPDPrefix + 0x67};
constexpr WidgetID kDriverProgressCancelWidgetID{kVSPDPrefix + 0x6A};
constexpr ImplementationID kVSPDProgressDialogControllerImpl{kVSPDPrefix + 0x13};
constexpr ImplementationID kVSPDProgressDialogObserverImpl{kVSPDSecondPrefix + 0x14};
constexpr ClassID kVSPDProgressDialogBoss{kVSPDPrefix + 0x13};

// What the driver keeps per level, and the cancel flag that a Cancel press raises.
struct DriverProgressValues {
    IDialog* dialog[kDriverProgressLevels] = {nullptr, nullptr};
    int32_t lastValue[kDriverProgressLevels] = {0, 0};
    // Only ever the run's own cancel flag (OutputRun::cancelFlag) or null: a caller's other flag is not kept,
    // so a press never writes into a variable that is gone.
    uint8_t* cancelFlag = nullptr;
};

// show 0: nothing happens and 0 is answered. Otherwise `result` is answered after the work:
//   value 0 opens the level (when closed) and shows it at 0 (an open level is refreshed when -lastValue >= step);
//   value > 0 updates an open level when value - lastValue >= step (lastValue then rounds down to the step);
//   value < 0 closes the level.
// cancelFlag: the address a Cancel press sets bit 0 of; kept only when it is the run's own cancel flag.
int16_t UpdateProgressDialog(int32_t level, const PMString& message, int32_t value, int32_t step, uint8_t show,
                             uint8_t cancelEnabled, uint8_t* cancelFlag, int16_t result);
// The same with a length-prefixed message (null: empty).
int16_t UpdateProgressDialogPString(int32_t level, const uint8_t* message, int32_t value, int32_t step, uint8_t show,
                                    uint8_t cancelEnabled, uint8_t* cancelFlag, int16_t result);
// The open dialog of a level (no reference added), or null.
IDialog* GetOpenDriverProgressDialog(int32_t level);
