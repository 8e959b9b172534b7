// The observer of a set-up dialog: attached to a fixed list of the dialog's widgets while it is open, it hands
// each notification that arrives while the dialog is open to Changed, after the base has followed OK and Cancel.
#pragma once

#include <utility>
#include <vector>

#include "host/base/IDs.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialogController.h"

class AttachedDialogObserver : public CDialogObserver {
public:
    using Attachment = std::pair<WidgetID, InterfaceID>;

    AttachedDialogObserver(IPMUnknown* boss, std::vector<Attachment> attached)
        : CDialogObserver(boss), fAttached(std::move(attached))
    {
    }
    void AutoAttach() final;
    void AutoDetach() final;
    void Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void* changedBy) final;

protected:
    // A notification of one of the widgets (or of the dialog's own buttons) of the open dialog.
    virtual void Changed(ClassID change, WidgetID widget, InterfaceID protocol) = 0;
    // While Changed runs: what the subject passed along with the change (null when nothing).
    void* ChangedBy() const { return fChangedBy; }

    // The dialog's controller as the dialog's own class (null when it is another).
    template <class Controller>
    Controller* ControllerAs()
    {
        InterfacePtr<IDialogController> owner(this, IID_IDIALOGCONTROLLER);
        return dynamic_cast<Controller*>(owner.get());
    }

    // The same widgets for one protocol.
    static std::vector<Attachment> Each(std::initializer_list<WidgetID> widgets, InterfaceID protocol);

private:
    std::vector<Attachment> fAttached;
    void* fChangedBy = nullptr;
};
