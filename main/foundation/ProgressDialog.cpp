/*
 * Drives one progress dialog through a single update call whose percent value selects opening,
 * updating or closing. The call first asks whether the remembered dialog is still open, makes one
 * only at percent 0, and then redraws text, bar and window together. The remembered pointer is
 * shared state that holds no reference, so it has to be fetched through the open-dialog check
 * before it is used.
 */
#include "main/foundation/ProgressDialog.h"

#include "host/base/PMString.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IProgressBarControlData.h"
#include "host/ui/IWindow.h"
#include "main/foundation/LumenfieldIDs.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/PluginDialogs.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

class ORVSProgressDialogController : public CDialogController {
public:
    explicit ORVSProgressDialogController(IPMUnknown* boss) : CDialogController(boss) {}
    // The work runs on regardless; the cancel button is never offered while it runs.
    void UserCancelled() override {}
};
CREATE_PMINTERFACE(ORVSProgressDialogController, kProgressDialogControllerImpl.Get())

void Refresh(IDialog& dialog, const uint8_t* message, int32_t value, bool cancel, bool opening)
{
    IPanelControlData* panel = dialog.GetDialogPanel();
    EnableWidget(panel, kCancelButton_WidgetID, cancel ? 1 : 0);
    PMString text;
    MakePMStringFromPString(text, message, false);
    SetWidgetTextTranslatable(panel, kProgressMessageWidgetID, text, false);
    if (IControlView* barView = FindPanelWidgetByID(panel, kProgressBarWidgetID)) {
        InterfacePtr<IProgressBarControlData> bar(barView, IID_IPROGRESSBARCONTROLDATA);
        if (bar) {
            bar->SetRange(0, 100);
            bar->SetValue(value, true, true);
        }
        barView->ForceRedraw();
    }
    InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
    if (!window) return;
    // Activated only at percent 0, so later updates redraw the window without bringing it forward
    // again.
    if (opening) window->Activate();
    window->ForceRedraw();
}

}  // namespace

IDialog* GetOpenProgressDialog()
{
    // Bound by reference so that the assignment of nullptr below clears the shared state itself
    // and not a local copy.
    IDialog*& opened = GetProgressDialogState().dialog;
    if (!opened) return nullptr;
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    const int32_t count = manager ? manager->GetOpenDialogCount() : 0;
    // The remembered pointer is compared by address before anything is called through it, because
    // a closed dialog may be gone. Another dialog could later occupy that address, so the resource
    // number and plug-in are checked too.
    for (int32_t n = 0; n < count; ++n)
        if (manager->GetNthOpenDialog(n) == opened && opened->GetRsrcSpec().number == kProgressDialogRsrc &&
            opened->GetRsrcSpec().pluginID == kLumenfieldPluginID)
            return opened;
    opened = nullptr;
    return nullptr;
}

int16_t UpdateMergeProgressDialog(const uint8_t* message, int16_t percent, uint8_t show, uint8_t cancel,
                                  int16_t status, uint8_t dialogTypeFlag)
{
    if (show == 0) return status;
    IDialog* dialog = GetOpenProgressDialog();
    if (percent < 0) {
        if (dialog) dialog->Close();
        GetProgressDialogState().dialog = nullptr;
        return status;
    }
    const bool opening = percent == 0;
    if (!dialog) {
        if (!opening) return status;
        InterfacePtr<IDialog> made(
            CreatePluginDialog(kProgressDialogRsrc, dialogTypeFlag ? kPluginDialogModal : kPluginDialogModeless, false, kLumenfieldPluginID));
        if (!made) return status;
        made->Open();
        if (!made->IsOpen()) return status;
        dialog = made.get();  // the dialog manager keeps it while it is open
        // Remembered only after the open succeeded; a failed open leaves the state empty, and the
        // next call at percent 0 tries again.
        GetProgressDialogState().dialog = dialog;
    }
    Refresh(*dialog, message, percent > 100 ? 100 : percent, cancel != 0, opening);
    return status;
}

int16_t UpdateMergeProgressDialogByKey(const char* key, int16_t percent, uint8_t show, uint8_t cancel,
                                       int16_t status, uint8_t dialogTypeFlag)
{
    // Starts with a zero length byte, so a null key gives an empty message.
    uint8_t message[kPStringBufferSize] = {0};
    if (key) {
        PMString text(key);
        text.Translate();
        PMStringToPStringMax(std::move(text), message, kPStringMaxLength);
    }
    return UpdateMergeProgressDialog(message, percent, show, cancel, status, dialogTypeFlag);
}
