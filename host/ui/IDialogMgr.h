// The application's dialog manager: makes dialogs from plug-ins' 'VIEW' resources and keeps the open ones,
// frontmost last opened.
#pragma once

#include <cstdint>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "host/ui/IDialog.h"
#include "host/ui/RsrcSpec.h"

class IDialogMgr : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDIALOGMGR;
    // A new dialog with one reference, or nullptr when the resource is not a dialog of a loaded plug-in or its
    // class cannot be made. The creation flag is kept with the dialog and has no further effect here.
    virtual IDialog* CreateNewDialog(const RsrcSpec& rsrcSpec, IDialog::DialogType type, bool creationFlag = false) = 0;
    // The open dialogs, frontmost first (without references added).
    virtual int32_t GetOpenDialogCount() const = 0;
    virtual IDialog* GetNthOpenDialog(int32_t n) const = 0;
    // The frontmost open dialog, nullptr when none.
    virtual IDialog* GetFrontmostDialog() const = 0;
    // Closes every open dialog (cancelling modal ones); the host does it when it shuts down.
    virtual void CloseAllDialogs() = 0;
};

// The application's dialog manager with a reference added, nullptr without a running host.
IDialogMgr* QueryDialogMgr();
