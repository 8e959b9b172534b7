// Base of dialog observers. It follows the dialog's OK and cancel buttons and runs the OK and cancel paths
// when they are pressed; a plug-in's observer attaches to its own widgets with AttachToWidget in AutoAttach
// (calling the base first), detaches in AutoDetach, and lets the base's Update run first.
#pragma once

#include "host/ui/IObserver.h"

class IPanelControlData;
class IDialog;

class CDialogObserver : public CObserver {
public:
    explicit CDialogObserver(IPMUnknown* boss) : CObserver(boss) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void* changedBy) override;

protected:
    // The panel of this observer's boss.
    IPanelControlData* GetPanel() const;
    // The dialog this observer's boss belongs to (itself or an ancestor), without a reference added.
    IDialog* GetDialog() const;
    // Attach to and detach from a widget of the panel by ID, for the protocol (nothing when it is missing).
    void AttachToWidget(WidgetID widgetID, InterfaceID protocol);
    void DetachFromWidget(WidgetID widgetID, InterfaceID protocol);
    // The widget ID of a subject's widget (0 when it is not a widget).
    static WidgetID WidgetOf(ISubject* subject);
};
