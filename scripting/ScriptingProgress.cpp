/*
 * Drives two progress dialogs through one shared routine, UpdateBatchProgressDialog. Each family
 * struct ties a dialog's ids to its own state in GetOmbrelState(), so each keeps its own open and
 * cancel state. The scripting dialog's function drops or limits unsuitable input silently and
 * hands the caller's status back, while the script-driven one answers bad arguments with errors.
 * ScriptingToolProgress adapts the PDF tools' reports to the first.
 */
#include "scripting/ScriptingProgress.h"

#include <algorithm>

#include "host/base/StringTables.h"
#include "scripting/OmbrelState.h"

namespace {

struct ScriptingProgressFamily {
    static constexpr ImplementationID kControllerImpl = kQVRScriptingProgressDialogControllerImpl;
    static constexpr ImplementationID kObserverImpl = kQVRScriptingProgressDialogObserverImpl;
    static BatchProgressState& State() { return GetOmbrelState().scriptingProgress; }
    static const BatchProgressDialogSpec& Spec()
    {
        static const BatchProgressDialogSpec spec{kOmbrelPluginID, kScriptingProgressDialogRsrc,
                                                  kScriptingProgressMessageWidgetID, kScriptingProgressBarWidgetID,
                                                  kScriptingProgressCancelWidgetID};
        return spec;
    }
};

struct ScriptBatchProgressFamily {
    static constexpr ImplementationID kControllerImpl = kQVRBatProcProgressDialogControllerImpl;
    static constexpr ImplementationID kObserverImpl = kQVRBatProcProgressDialogObserverImpl;
    static BatchProgressState& State() { return GetOmbrelState().batchProgress; }
    static const BatchProgressDialogSpec& Spec()
    {
        static const BatchProgressDialogSpec spec{kOmbrelPluginID, kScriptBatchProgressDialogRsrc,
                                                  kScriptBatchProgressMessageWidgetID, kScriptBatchProgressBarWidgetID,
                                                  kScriptBatchProgressCancelWidgetID};
        return spec;
    }
};

}  // namespace

int16_t UpdateScriptingProgressDialog(const PMString& message, int16_t percent, uint8_t show, int32_t cancelEnabled,
                                      int16_t status)
{
    if (show == 0) return status;
    BatchProgressState& state = ScriptingProgressFamily::State();
    // A report that arrives after the dialog has closed must not bring it back, so a run has to
    // begin with 0.
    if (percent > 0 && !state.open) return status;
    const int16_t hideCancel = cancelEnabled != 0 ? 0 : 1;
    BatchProgressOptions options;
    options.hideCancel = &hideCancel;
    // Out-of-range values are limited, not refused: -5 becomes -1 and 150 becomes 100.
    UpdateBatchProgressDialog(state, ScriptingProgressFamily::Spec(), message, percent < 0 ? -1 : std::min<int32_t>(percent, 100),
                              1, nullptr, options);
    return status;
}

int16_t UpdateScriptProgressBar(const PMString& message, int32_t percent, int16_t* cancelled, const PMString& title,
                                int32_t positionMode, bool showCancel, const PMString& cancelText)
{
    BatchProgressState& state = ScriptBatchProgressFamily::State();
    // Set before the checks, so that a refused call also tells the script whether Cancel was
    // pressed.
    if (cancelled) *cancelled = state.cancelPressed;
    if (percent < -1 || percent > 100) return kProgressPercentOutOfRange;
    if (positionMode < static_cast<int32_t>(BatchProgressPosition::kLower) ||
        positionMode > static_cast<int32_t>(BatchProgressPosition::kHigher))
        return kProgressPositionOutOfRange;
    const auto position = static_cast<BatchProgressPosition>(positionMode);
    const int16_t hideCancel = showCancel ? 0 : 1;
    BatchProgressOptions options;
    options.title = &title;
    options.position = &position;
    options.hideCancel = &hideCancel;
    options.cancelLabel = &cancelText;
    // A local takes the answer because the caller may pass a null cancelled.
    int16_t cancel = 0;
    UpdateBatchProgressDialog(state, ScriptBatchProgressFamily::Spec(), message, percent, 1, &cancel, options);
    if (cancelled) *cancelled = cancel;
    return 0;
}

void ScriptingToolProgress::Update(const std::string& text, int32_t percent)
{
    // rfind with position 0 is a prefix test: a text beginning with "0x" is looked up as a string
    // key.
    const PMString message = text.rfind("0x", 0) == 0 ? TranslateKey(text.c_str()) : PMString(text);
    // The clamp comes before the narrowing to 16 bits: 40000 would otherwise turn into -25536,
    // which closes the dialog, where 100 is meant. The dialog is asked for without a Cancel
    // button.
    UpdateScriptingProgressDialog(message, static_cast<int16_t>(std::clamp<int32_t>(percent, -1, 100)), 1, 0, 0);
}

REGISTER_BATCH_PROGRESS_DIALOG(ScriptingProgressFamily)
REGISTER_BATCH_PROGRESS_DIALOG(ScriptBatchProgressFamily)
