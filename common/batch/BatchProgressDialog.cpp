/*
 * Puts the progress state on screen. UpdateBatchProgressDialog stores the caller's options, lets
 * UpdateBatchProgress change the state, then opens, closes or refreshes the dialog to match it.
 * While a dialog opens, its controller calls InitializeBatchProgressDialog, which reads those
 * stored options back from the state.
 */
#include "common/batch/BatchProgressDialog.h"

#include "host/ui/IControlView.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IProgressBarControlData.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/IWindow.h"
#include "host/ui/ModelessDialogs.h"

namespace {

IControlView* Widget(IDialog& dialog, WidgetID widgetID)
{
    IPanelControlData* panel = dialog.GetDialogPanel();
    return panel ? panel->FindWidget(widgetID) : nullptr;
}

void ShowProgress(IDialog& dialog, const BatchProgressDialogSpec& spec, const PMString& message, int32_t percent)
{
    if (IControlView* text = Widget(dialog, spec.messageWidget)) {
        InterfacePtr<ITextControlData> data(text, IID_ITEXTCONTROLDATA);
        PMString shown(message);
        // The message arrives translated and with a file name in it, so it must not be looked up
        // as a string key again.
        shown.SetTranslatable(false);
        if (data) data->SetString(shown);
    }
    if (IControlView* barView = Widget(dialog, spec.barWidget)) {
        InterfacePtr<IProgressBarControlData> bar(barView, IID_IPROGRESSBARCONTROLDATA);
        if (bar) {
            bar->SetRange(0, 100);
            // Only the upper end is capped; a negative percent closes the display before this is
            // reached.
            bar->SetValue(percent > 100 ? 100 : percent, true, true);
        }
    }
    InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
    if (window) window->ForceRedraw();
}

}  // namespace

IDialog* GetOpenBatchProgressDialog(BatchProgressState& state)
{
    // The state holds no reference, so the stored pointer may outlive its dialog. It is only
    // compared with the open dialogs, and forgotten when none matches or there is no manager.
    if (!state.dialog) return nullptr;
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    const int32_t count = manager ? manager->GetOpenDialogCount() : 0;
    for (int32_t n = 0; n < count; ++n)
        if (manager->GetNthOpenDialog(n) == state.dialog) return state.dialog;
    state.dialog = nullptr;
    return nullptr;
}

int32_t UpdateBatchProgressDialog(BatchProgressState& state, const BatchProgressDialogSpec& spec, const PMString& message,
                                  int32_t percent, int16_t displayMode, int16_t* cancel,
                                  const BatchProgressOptions& options)
{
    // Stored before the dialog is opened, because its controller takes them from the state. Every
    // call overwrites them, so a title given once does not carry over to a later opening.
    state.hasTitle = options.title != nullptr;
    state.title = options.title ? *options.title : PMString();
    state.hasHideCancel = options.hideCancel != nullptr;
    state.hideCancel = options.hideCancel ? *options.hideCancel : 0;
    state.hasCancelLabel = options.cancelLabel != nullptr;
    state.cancelLabel = options.cancelLabel ? *options.cancelLabel : PMString();
    if (displayMode == 0) return 0;

    const int32_t openedBefore = state.openCount;
    IDialog* dialog = GetOpenBatchProgressDialog(state);
    UpdateBatchProgress(state, message, percent, displayMode, cancel, options.position);
    if (!state.open) {
        if (dialog) dialog->Close();
        state.dialog = nullptr;
        return 0;
    }
    // A changed openCount means the state was opened anew, so a dialog left from before is
    // replaced. A dialog that has gone while the state is still open is made again and shows the
    // current percent.
    if (!dialog || state.openCount != openedBefore) {
        if (dialog) dialog->Close();
        InterfacePtr<IDialog> made(OpenModelessDialogAt(RsrcSpec{"", spec.pluginID, kViewRsrcType, spec.rsrcNumber}, nullptr));
        if (!made) {
            state.dialog = nullptr;
            return 0;
        }
        dialog = made.get();  // the dialog manager keeps it while it is open
        state.dialog = dialog;
        if (InterfacePtr<IWindow> window(dialog, IID_IWINDOW); window) {
            // The shift is relative to where the host placed the window: without a position
            // option, y 300 becomes 100.
            PMPoint where = window->GetPosition();
            where.y += BatchProgressVerticalShift(options.position);
            window->SetPosition(where);
        }
    }
    ShowProgress(*dialog, spec, state.message, state.percent);
    return 0;
}

void InitializeBatchProgressDialog(const BatchProgressState& state, const BatchProgressDialogSpec& spec, IDialog& dialog)
{
    if (state.hasTitle) {
        InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
        if (window) window->SetTitle(state.title);
    }
    IControlView* button = Widget(dialog, spec.cancelWidget);
    if (!button) return;
    // Without this option the button stays as the dialog's resource set it up.
    if (state.hasHideCancel) {
        if (state.hideCancel == 0)
            button->Show();
        else
            button->Hide();
    }
    if (state.hasCancelLabel) {
        InterfacePtr<ITextControlData> label(button, IID_ITEXTCONTROLDATA);
        if (label) label->SetString(state.cancelLabel);
    }
}
