/*
 * Keeps the dialog's observer attached to its fixed widget list in step with the base class, and
 * lets a subclass's Changed run only while the dialog is open, with the change's extra pointer at
 * hand.
 */
#include "main/dialogs/AttachedDialogObserver.h"

#include <utility>

#include "host/ui/IDialog.h"

void AttachedDialogObserver::AutoAttach()
{
    CDialogObserver::AutoAttach();
    for (const auto& [widget, protocol] : fAttached) AttachToWidget(widget, protocol);
}

void AttachedDialogObserver::AutoDetach()
{
    CDialogObserver::AutoDetach();
    for (const auto& [widget, protocol] : fAttached) DetachFromWidget(widget, protocol);
}

void AttachedDialogObserver::Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void* changedBy)
{
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    IDialog* dialog = GetDialog();
    if (!dialog || !dialog->IsOpen()) return;
    // The previous pointer is put back after Changed, so a notification that arrives inside
    // another one (a Changed that sets a widget, say) leaves the outer call's ChangedBy() as it
    // was.
    void* const outer = std::exchange(fChangedBy, changedBy);
    Changed(theChange, WidgetOf(theSubject), protocol);
    fChangedBy = outer;
}

std::vector<AttachedDialogObserver::Attachment> AttachedDialogObserver::Each(std::initializer_list<WidgetID> widgets,
                                                                              InterfaceID protocol)
{
    std::vector<Attachment> attached;
    for (WidgetID widget : widgets) attached.emplace_back(widget, protocol);
    return attached;
}
