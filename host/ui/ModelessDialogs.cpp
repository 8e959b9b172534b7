#include "host/ui/ModelessDialogs.h"

#include "host/om/InterfacePtr.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/IWindow.h"

IDialog* OpenModelessDialogAt(const RsrcSpec& rsrcSpec, const PMPoint* savedPosition)
{
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    if (!manager) return nullptr;
    IDialog* dialog = manager->CreateNewDialog(rsrcSpec, IDialog::kModeless);
    if (!dialog) return nullptr;
    // Placed before it opens, so that its fields are initialised in the window where it is shown.
    if (InterfacePtr<IWindow> window(dialog, IID_IWINDOW); window) {
        if (savedPosition) window->SetPosition(*savedPosition);
        else window->SetAutoPosition(true);
    }
    dialog->Open();
    return dialog;
}

PMPoint DialogPositionToSave(const IDialog& dialog)
{
    InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
    return window ? window->GetPosition() : PMPoint();
}
