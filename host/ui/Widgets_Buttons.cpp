// Check boxes and buttons: push, radio and picture buttons.

#include "host/ui/WidgetSupport.h"

#include "host/om/CPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "host/om/HostImplementation.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IPictureResourceData.h"
#include "host/ui/ITriStateControlData.h"
#include "host/ui/IWidgetParent.h"

namespace {

class TriStateControlData : public CPMUnknown<ITriStateControlData> {
public:
    explicit TriStateControlData(IPMUnknown* boss) : CPMUnknown(boss) {}
    TriState GetState() const override { return fState; }
    void SetState(TriState state, bool invalidate, bool notify) override
    {
        // Fill casts a number from the resource table to TriState, so values outside the three
        // states can arrive here; they change nothing and tell nobody.
        if (state != kUnselected && state != kUnknown && state != kSelected) return;
        // Stored before observers are told, so that they read the new state. There is no test for
        // a real change: setting the same state again notifies again.
        fState = state;
        if (invalidate) InvalidateWidget(this);
        if (notify)
            NotifyWidgetObservers(this, state == kSelected ? kTrueStateMessage : state == kUnknown ? kMixedStateMessage : kFalseStateMessage,
                   IID_ITRISTATECONTROLDATA);
    }

private:
    TriState fState = kUnselected;
};

class BooleanControlData : public CPMUnknown<IBooleanControlData> {
public:
    explicit BooleanControlData(IPMUnknown* boss) : CPMUnknown(boss) {}
    bool IsSelected() const override { return fSelected; }
    void Select(bool invalidate, bool notify) override { Set(true, invalidate, notify); }
    void Deselect(bool invalidate, bool notify) override { Set(false, invalidate, notify); }

protected:
    // Select and Deselect both end here, so a derived button overrides this one method to change
    // what selecting means. As with the tri-state data, setting the same value again still
    // notifies.
    virtual void Set(bool selected, bool invalidate, bool notify)
    {
        fSelected = selected;
        if (invalidate) InvalidateWidget(this);
        if (notify) NotifyWidgetObservers(this, selected ? kTrueStateMessage : kFalseStateMessage, IID_IBOOLEANCONTROLDATA);
    }
    bool fSelected = false;
};

// A push button: selecting it presses it, and it stays unselected.
class ButtonControlData : public BooleanControlData {
public:
    explicit ButtonControlData(IPMUnknown* boss) : BooleanControlData(boss) {}

protected:
    void Set(bool selected, bool invalidate, bool notify) override
    {
        // During this call fSelected is true, so observers that ask IsSelected while they handle
        // the message see the button pressed. Once it returns the button is up again, ready for
        // the next press.
        BooleanControlData::Set(selected, invalidate, notify);
        fSelected = false;
    }
};

class RadioButtonControlData : public BooleanControlData {
public:
    explicit RadioButtonControlData(IPMUnknown* boss) : BooleanControlData(boss) {}

protected:
    void Set(bool selected, bool invalidate, bool notify) override
    {
        if (selected) {
            // The other radio buttons of the same panel go off.
            InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
            // Without a parent or a panel the loop below does nothing and the button changes
            // itself alone. Just the panel's direct children form the group; radio buttons in a
            // nested panel are not reached.
            InterfacePtr<IPanelControlData> panel(parent ? parent->GetParent() : nullptr, IID_IPANELCONTROLDATA);
            for (int32_t i = 0; panel && i < panel->Length(); ++i) {
                InterfacePtr<IBooleanControlData> other(panel->GetWidget(i), IID_IBOOLEANCONTROLDATA);
                // Push and picture buttons in the same panel have IBooleanControlData too; the
                // cast keeps them out of the group.
                auto* radio = dynamic_cast<RadioButtonControlData*>(other.get());
                // The others go off before this one goes on. With A selected and B clicked,
                // observers get A's false message first and then B's true message. Deselecting
                // passes selected = false, so it does not start this loop again.
                if (radio && radio != this && radio->IsSelected()) radio->Deselect(invalidate, notify);
            }
        }
        BooleanControlData::Set(selected, invalidate, notify);
    }
};

// The pictures of a picture button, normal and selected.
class PictureResourceData : public CPMUnknown<IPictureResourceData> {
public:
    explicit PictureResourceData(IPMUnknown* boss) : CPMUnknown(boss) {}
    RsrcID GetRsrcID() const override { return fNormal; }
    // Neither setter touches the control view; the ID the view itself holds has to be set
    // separately, as Fill does.
    void SetRsrcID(RsrcID rsrcID) override { fNormal = rsrcID; }
    RsrcID GetSelectedRsrcID() const override { return fSelected; }
    void SetSelectedRsrcID(RsrcID rsrcID) override { fSelected = rsrcID; }

private:
    RsrcID fNormal = 0;
    // Fill takes 0 as no separate picture for the selected state.
    RsrcID fSelected = 0;
};

}  // namespace

void RegisterButtonWidgetImplementations(ObjectModel& model)
{
    RegisterHostImplementation<TriStateControlData>(model, kTriStateControlDataImpl);
    RegisterHostImplementation<ButtonControlData>(model, kButtonControlDataImpl);
    RegisterHostImplementation<RadioButtonControlData>(model, kRadioButtonControlDataImpl);
    RegisterHostImplementation<BooleanControlData>(model, kBooleanControlDataImpl);
    RegisterHostImplementation<PictureResourceData>(model, kPictureResourceDataImpl);
}
