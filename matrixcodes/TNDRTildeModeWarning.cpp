/*
 * Shows a modal warning and keeps, with the session's workspace, whether the user asked not to see
 * it again. The yes-or-no form calls the three-way form, which fetches the settings first, returns
 * early when the warning is switched off, and otherwise runs the dialog and stores the choice only
 * once it was confirmed.
 */
#include "matrixcodes/TNDRTildeModeWarning.h"

#include "common/foundation/PluginDialogs.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/base/IPMStream.h"
#include "host/om/CPMUnknown.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialog.h"

namespace {

class TNDRWarningSettings : public CPMUnknown<ITNDRWarningSettings> {
public:
    explicit TNDRWarningSettings(IPMUnknown* boss) : CPMUnknown(boss) {}

    bool IsTildeModeWarningOff() const override { return fTildeModeWarningOff; }
    void SetTildeModeWarningOff(bool off) override
    {
        if (off == fTildeModeWarningOff) return;
        fTildeModeWarningOff = off;
        // The settings sit on the workspace's own boss, so the workspace to mark is found by a
        // query on that boss.
        InterfacePtr<IWorkspace> workspace(Boss(), IID_IWORKSPACE);
        if (workspace) workspace->SetModified();
    }
    // One int16: 1 when the tilde-mode warning is switched off. Any other value reads as on.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        if (!stream) return;
        int16_t off = fTildeModeWarningOff ? 1 : 0;
        stream->XferInt16(off);
        // The same transfer serves both directions, so the field is taken over only when reading.
        if (!stream->IsWriting()) fTildeModeWarningOff = off == 1;
    }

private:
    bool fTildeModeWarningOff = false;
};
CREATE_PERSIST_PMINTERFACE(TNDRWarningSettings, kTNDRWarningSettingsImpl.Get())

InterfacePtr<ITNDRWarningSettings> WarningSettings()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return InterfacePtr<ITNDRWarningSettings>();
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    return InterfacePtr<ITNDRWarningSettings>(workspace, IID_ITNDRWARNINGSETTINGS);
}

}  // namespace

int16_t ShowTildeModeWarning()
{
    InterfacePtr<ITNDRWarningSettings> settings = WarningSettings();
    // Without a session or settings the warning is shown, as no stored choice can be read.
    if (settings && settings->IsTildeModeWarningOff()) return kTildeModeWarningNotShown;
    InterfacePtr<IDialog> dialog(CreatePluginDialog(kTNDRTildeModeWarningRsrc, kPluginDialogModal, false, kTindrelPluginID));
    if (!dialog) return kTildeModeWarningCancel;
    dialog->Open();
    dialog->WaitForDialog();
    if (dialog->GetOutcome() != IDialog::kConfirmed) return kTildeModeWarningCancel;
    if (settings && GetCheckBoxState(dialog->GetDialogPanel(), kTNDRTildeModeWarningDontShowWidgetID) == kCheckBoxOn)
        settings->SetTildeModeWarningOff(true);
    return kTildeModeWarningContinue;
}

bool TildeModeWarning()
{
    const int16_t result = ShowTildeModeWarning();
    // Cancel is 3, not 0, so the result has to be compared and cannot be tested as a truth value.
    return result == kTildeModeWarningContinue || result == kTildeModeWarningNotShown;
}
