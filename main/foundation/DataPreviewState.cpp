/*
 * Keeps one registered preview dialog in the shared state and checks it against the dialog
 * manager's open dialogs before handing it out. The open test and the closing both go through
 * GetOpenDataPreview, which drops a registration that has gone stale.
 */
#include "main/foundation/DataPreviewState.h"

#include "host/om/InterfacePtr.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogMgr.h"
#include "main/foundation/Alerts.h"

void RegisterDataPreview(IDialog* dialog, const UIDRef& document)
{
    DataPreviewState& state = GetDataPreviewState();
    state.dialog = dialog;
    state.document = document;
    state.busy = false;
}

void ClearDataPreviewRegistration()
{
    DataPreviewState& state = GetDataPreviewState();
    state.dialog = nullptr;
    state.document = UIDRef();
    state.busy = false;
}

IDialog* GetOpenDataPreview()
{
    DataPreviewState& state = GetDataPreviewState();
    if (!state.dialog) return nullptr;
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    const int32_t count = manager ? manager->GetOpenDialogCount() : 0;
    // The kept pointer is only compared, never followed, because the dialog may already be gone.
    for (int32_t n = 0; n < count; ++n)
        if (manager->GetNthOpenDialog(n) == state.dialog) return state.dialog;
    ClearDataPreviewRegistration();
    return nullptr;
}

int16_t IsDataPreviewOpen(int16_t warn)
{
    if (!GetOpenDataPreview()) return 0;
    if (warn) ShowErrorAlertByKey(kCantChangeDefinitionDuringPreviewKey);
    return 1;
}

void CloseDataPreview()
{
    IDialog* dialog = GetOpenDataPreview();
    if (!dialog || GetDataPreviewState().busy) return;
    // Forgotten before Close, so code that runs during the closing finds no registered preview.
    ClearDataPreviewRegistration();
    dialog->Close();
}
