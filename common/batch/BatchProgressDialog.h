// The batch progress display as a dialog: a modeless dialog of the plug-in with a message line, a progress bar
// and a Cancel button, opened and closed only by UpdateBatchProgressDialog. Its Cancel button raises the
// state's flag and leaves the dialog open; the next update with a negative percent closes it. Every plug-in
// that carries it declares the dialog's resource and compiles the controller and observer under its own IDs:
//
//   struct MergeBatchProgress {
//       static constexpr ImplementationID kControllerImpl{...}, kObserverImpl{...};
//       static BatchProgressState& State();               // in the plug-in's state
//       static const BatchProgressDialogSpec& Spec();     // plug-in, resource number, widget IDs
//   };
//   REGISTER_BATCH_PROGRESS_DIALOG(MergeBatchProgress)
#pragma once

#include <cstdint>

#include "common/batch/BatchProgress.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"

struct BatchProgressDialogSpec {
    PluginID pluginID;
    int32_t rsrcNumber = 0;
    WidgetID messageWidget;
    WidgetID barWidget;
    WidgetID cancelWidget;  // not the host's Cancel button: pressing it must not close the dialog
};

// What a caller may ask besides the message: the dialog's title, whether the Cancel button is hidden (shown
// only when the value is 0), its label, and where the dialog opens (BatchProgressVerticalShift).
struct BatchProgressOptions {
    const PMString* title = nullptr;
    const BatchProgressPosition* position = nullptr;
    const int16_t* hideCancel = nullptr;
    const PMString* cancelLabel = nullptr;
};

// Percent 0 opens the dialog (or restarts the open one at 0), above 0 moves an open one on, below 0 closes it;
// display mode 0 does nothing at all. cancel (may be null) receives the cancel-pressed flag. Answers 0.
int32_t UpdateBatchProgressDialog(BatchProgressState& state, const BatchProgressDialogSpec& spec, const PMString& message,
                                  int32_t percent, int16_t displayMode, int16_t* cancel,
                                  const BatchProgressOptions& options = {});
// The open dialog of the state (no reference added), or null when it is closed.
IDialog* GetOpenBatchProgressDialog(BatchProgressState& state);
// The controller's part when the dialog opens: the title, the Cancel button's visibility and label.
void InitializeBatchProgressDialog(const BatchProgressState& state, const BatchProgressDialogSpec& spec, IDialog& dialog);

namespace batch {

template <typename Family>
class BatchProgressDialogController : public CDialogController {
public:
    explicit BatchProgressDialogController(IPMUnknown* boss) : CDialogController(boss) {}
    void InitializeDialogFields(IPMUnknown*) override
    {
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        if (dialog) InitializeBatchProgressDialog(Family::State(), Family::Spec(), *dialog);
    }
    // The user does not close it; the run does.
    void UserCancelled() override {}
};

template <typename Family>
class BatchProgressDialogObserver : public CDialogObserver {
public:
    explicit BatchProgressDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(Family::Spec().cancelWidget, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override
    {
        DetachFromWidget(Family::Spec().cancelWidget, IID_IBOOLEANCONTROLDATA);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, InterfaceID protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        if (change == kTrueStateMessage && WidgetOf(subject) == Family::Spec().cancelWidget)
            PressBatchProgressCancel(Family::State());
    }
};

}  // namespace batch

#define REGISTER_BATCH_PROGRESS_DIALOG(Family)                                                                   \
    namespace {                                                                                                  \
    using Family##ProgressController = batch::BatchProgressDialogController<Family>;                             \
    using Family##ProgressObserver = batch::BatchProgressDialogObserver<Family>;                                 \
    }                                                                                                            \
    CREATE_PMINTERFACE(Family##ProgressController, Family::kControllerImpl.Get())                                \
    CREATE_PMINTERFACE(Family##ProgressObserver, Family::kObserverImpl.Get())
