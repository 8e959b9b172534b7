// Ombrel's two progress displays, both modeless dialogs of the plug-in driven through the batch progress
// dialog of the carried code (common/batch):
//
//   - the scripting progress dialog (resource 252) that the PDF tools and the named-item search drive:
//     UpdateScriptingProgressDialog;
//   - the batch progress dialog (resource 257) that scripts drive with PrBr: UpdateScriptProgressBar.
//
// Each keeps its state (open, the Cancel button pressed) in the plug-in's state.
#pragma once

#include <cstdint>
#include <string>

#include "common/batch/BatchProgressDialog.h"
#include "host/base/PMString.h"
#include "scripting/OmbrelPlugIn.h"
#include "scripting/pdftools/PdfToolProgress.h"

constexpr int32_t kScriptingProgressDialogRsrc = 252;
constexpr ClassID kQVRScriptingProgressDialogBoss{0x12D812};
constexpr ImplementationID kQVRScriptingProgressDialogControllerImpl{0x12D812};
constexpr ImplementationID kQVRScriptingProgressDialogObserverImpl{0x12D81D};
constexpr WidgetID kScriptingProgressDialogWidgetID{0x12D800};
constexpr WidgetID kScriptingProgressMessageWidgetID{0x12D801};
constexpr WidgetID kScriptingProgressCancelWidgetID{0x12D802};
constexpr WidgetID kScriptingProgressBarWidgetID{0x12D803};

constexpr int32_t kScriptBatchProgressDialogRsrc = 257;
constexpr ClassID kQVRBatProcProgressDialogBoss{0x12D819};
constexpr ImplementationID kQVRBatProcProgressDialogControllerImpl{0x12D819};
constexpr ImplementationID kQVRBatProcProgressDialogObserverImpl{0x12D81A};
constexpr WidgetID kScriptBatchProgressDialogWidgetID{0x12D804};
constexpr WidgetID kScriptBatchProgressMessageWidgetID{0x12D805};
constexpr WidgetID kScriptBatchProgressBarWidgetID{0x12D806};
constexpr WidgetID kScriptBatchProgressCancelWidgetID{0x12D807};

// PrBr's errors: a percent outside -1 to 100, a position mode outside 1 to 3.
constexpr int16_t kProgressPercentOutOfRange = -6043;
constexpr int16_t kProgressPositionOutOfRange = -6044;

// Show 0: nothing. A negative percent closes the dialog; 0 opens it (when it is not open) at 0; above 0 moves an
// open dialog on (at most 100) and does nothing without one. The Cancel button is shown when cancelEnabled is
// not 0. Answers the status unchanged.
int16_t UpdateScriptingProgressDialog(const PMString& message, int16_t percent, uint8_t show, int32_t cancelEnabled,
                                      int16_t status);

// PrBr: checks the percent and the position mode, then opens (0), moves (1 to 100) or closes (-1) the batch
// progress dialog with the message, title and Cancel button asked for. cancelled receives whether the Cancel
// button was pressed since the dialog was opened.
int16_t UpdateScriptProgressBar(const PMString& message, int32_t percent, int16_t* cancelled, const PMString& title,
                                int32_t positionMode, bool showCancel, const PMString& cancelText);

// The PDF tools' progress shown in the scripting progress dialog; texts that are string keys are translated.
class ScriptingToolProgress final : public PdfToolProgress {
public:
    void Update(const std::string& text, int32_t percent) override;
};
