// The controller of a dialog or of a panel of a selectable dialog: it fills the fields when the dialog
// opens, validates them (answering the widget ID of the first invalid field, 0 when all are valid), applies
// them on OK, hears a cancel, and hears the dialog closing however it closes (after OK's apply or the cancel,
// or a close by the dialog's own code), while its widgets are still there and the dialog's outcome is known. CDialogController is the base plug-ins derive from, with helpers that reach
// the widgets of its own panel by ID.
#pragma once

#include "host/base/PMString.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostIDs.h"
#include "host/ui/ITriStateControlData.h"

class IPanelControlData;
class IControlView;

class IDialogController : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDIALOGCONTROLLER;
    virtual void InitializeDialogFields(IPMUnknown* context) = 0;
    virtual WidgetID ValidateDialogFields(IPMUnknown* context) = 0;
    virtual void ApplyDialogFields(IPMUnknown* context, WidgetID widgetID) = 0;
    virtual void UserCancelled() = 0;
    virtual void ClosingDialog() = 0;
};

class CDialogController : public CPMUnknown<IDialogController> {
public:
    explicit CDialogController(IPMUnknown* boss) : CPMUnknown(boss) {}
    void InitializeDialogFields(IPMUnknown*) override {}
    WidgetID ValidateDialogFields(IPMUnknown*) override { return WidgetID(); }
    void ApplyDialogFields(IPMUnknown*, WidgetID) override {}
    void UserCancelled() override {}
    void ClosingDialog() override {}

protected:
    // The panel of this controller's boss (the dialog, or the panel of a selectable dialog).
    IPanelControlData* GetPanel() const;
    IControlView* FindWidget(WidgetID widgetID) const;

    // Helpers on the widgets of the panel; each does nothing (or answers empty or 0) for a missing widget.
    void SetTextControlData(WidgetID widgetID, const PMString& text, bool invalidate = true, bool notify = false);
    PMString GetTextControlData(WidgetID widgetID) const;
    void SetTriStateControlData(WidgetID widgetID, ITriStateControlData::TriState state, bool invalidate = true,
                                bool notify = false);
    ITriStateControlData::TriState GetTriStateControlData(WidgetID widgetID) const;
    void SetTextValue(WidgetID widgetID, double value, bool invalidate = true, bool notify = false);
    double GetTextValue(WidgetID widgetID, bool* ok = nullptr) const;
    // Gives the widget the focus (the dialog's), selecting all of an edit box's text.
    void SelectDialogWidget(WidgetID widgetID);
    void SetOKButtonEnable(bool enable);
};
