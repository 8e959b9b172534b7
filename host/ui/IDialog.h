// A dialog made by the dialog manager from a plug-in's 'VIEW' resource. The dialog's boss is also the top
// panel of its widgets (IPanelControlData) and its window (IWindow).
//
// Opening initialises the fields (the controllers of the dialog and of its panels), attaches the observers
// and tells the UI driver. A modal dialog (types 0 and 1) is run by the UI driver in WaitForDialog; a modeless
// one (type 2) stays open until it is closed. The OK path validates every controller (the first widget named
// invalid gets the focus and the dialog stays open), applies them and closes; the cancel path tells the
// controllers and closes.
#pragma once

#include <cstdint>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "host/ui/RsrcSpec.h"

class IPanelControlData;

class IDialog : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDIALOG;
    enum DialogType { kMovableModal = 0, kModal = 1, kModeless = 2 };

    virtual DialogType GetDialogType() const = 0;
    bool IsModal() const { return GetDialogType() != kModeless; }
    virtual const RsrcSpec& GetRsrcSpec() const = 0;

    // The second argument has no effect on a headless host (a dialog is never drawn before it opens).
    virtual void Open(IPMUnknown* parent = nullptr, bool selectFirstField = true) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The modal wait: a modal dialog is handed to the UI driver, which acts in it until it closes (a driver
    // that leaves it open has it cancelled, so nothing waits). A modeless dialog is handed over only when
    // runModeless is set. Answers at once when the dialog is not open.
    virtual void WaitForDialog(bool runModeless = false) = 0;

    // The dialog's widgets (without a reference added).
    virtual IPanelControlData* GetDialogPanel() const = 0;

    // Focus: the widget given initial focus when the dialog opens, and the widget that has the focus now.
    virtual void SetInitialFocus(WidgetID widgetID) = 0;
    virtual WidgetID GetFocus() const = 0;
    virtual void SetFocus(WidgetID widgetID) = 0;

    virtual WidgetID GetOKWidgetID() const = 0;
    virtual WidgetID GetCancelWidgetID() const = 0;

    // The OK path; answers true when the dialog closed. Runs only while the dialog is open.
    virtual bool ConfirmOK() = 0;
    // The cancel path.
    virtual void CancelDialog() = 0;
    // How the dialog ended last: 0 still open or never closed, 1 OK, 2 cancelled, 3 closed otherwise.
    enum Outcome { kNone = 0, kConfirmed = 1, kCancelled = 2, kClosed = 3 };
    virtual Outcome GetOutcome() const = 0;
};
