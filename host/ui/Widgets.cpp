// The host's widgets: the control view, parents and subjects that every widget has, clicks and tips, and the
// widget classes with the registration of every implementation they serve. The implementations of each family
// of widgets are in Widgets_<family>.cpp (panels, text, buttons, lists, tree views, progress).

#include "host/ui/DVControlView.h"

#include <algorithm>
#include <vector>

#include "host/base/IPMStream.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/om/HostImplementation.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IEventHandler.h"
#include "host/ui/IObserver.h"
#include "host/ui/IPictureResourceData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ITip.h"
#include "host/ui/ITriStateControlData.h"
#include "host/ui/IWidgetParent.h"
#include "host/ui/UIRegistration.h"
#include "host/ui/WidgetSupport.h"

// ---- Helpers of every widget family

void NotifyWidgetObservers(const IPMUnknown* self, ClassID message, InterfaceID protocol)
{
    // The subject is looked up on the widget's own boss, and a widget without one tells nobody. No
    // changedBy is passed, so observers have to read the new state from the widget; callers
    // therefore store it before they call this.
    InterfacePtr<ISubject> subject(self, IID_ISUBJECT);
    if (subject) subject->Change(message, protocol, nullptr);
}

void InvalidateWidget(const IPMUnknown* self)
{
    InterfacePtr<IControlView> view(self, IID_ICONTROLVIEW);
    if (view) view->Invalidate();
}

// ---- Control view

void DVControlView::Enable(bool enable, bool invalidate)
{
    fEnabled = enable;
    if (invalidate) Invalidate();
}

void DVControlView::Show(bool show)
{
    // Invalidates for a real change alone, and does so while fVisible still holds the old value.
    if (fVisible != show) Invalidate();
    fVisible = show;
}

void DVControlView::SetFrame(const PMRect& frame, bool invalidate)
{
    fFrame = frame;
    if (invalidate) Invalidate();
}

// Stores the ID without asking for a redraw; a caller that wants the change drawn invalidates the
// widget itself.
void DVControlView::SetRsrcID(RsrcID rsrcID)
{
    fRsrcID = rsrcID;
}

// One method serves reading and writing, so the order of the calls is the format of the stream:
// moving, adding or dropping one makes data written before unreadable.
void DVControlView::ReadWrite(IPMStream* stream, ImplementationID)
{
    // The ID is transferred through a plain integer. On writing it carries the value out; on
    // reading it is filled by the stream and put back into fWidgetID at the end.
    uint32_t id = fWidgetID.Get();
    stream->XferUInt32(id);
    stream->XferReal(fFrame.left);
    stream->XferReal(fFrame.top);
    stream->XferReal(fFrame.right);
    stream->XferReal(fFrame.bottom);
    stream->XferUInt32(fBinding);
    stream->XferInt32(fRsrcID);
    stream->XferBool(fEnabled);
    stream->XferBool(fVisible);
    if (stream->IsReading()) fWidgetID = WidgetID(id);
}

namespace {

// ---- Parents

class WidgetParent : public CPMUnknown<IWidgetParent> {
public:
    explicit WidgetParent(IPMUnknown* boss) : CPMUnknown(boss) {}
    IPMUnknown* GetParent() const override { return fParent; }
    void SetParent(IPMUnknown* parent) override { fParent = parent; }
    // Climbs from the parent upwards and answers with the nearest ancestor that has the interface.
    // The widget itself is not asked, so a panel looking for a panel finds the one around it.
    IPMUnknown* QueryParentFor(InterfaceID interfaceID) const override
    {
        // The depth guard stops a cycle of parents.
        IPMUnknown* current = fParent;
        for (int depth = 0; current && depth < 256; ++depth) {
            if (IPMUnknown* answer = current->QueryInterface(interfaceID)) return answer;
            // An ancestor without IWidgetParent, or with no parent set, ends the climb with
            // nullptr.
            InterfacePtr<IWidgetParent> up(current, IID_IWIDGETPARENT);
            current = up ? up->GetParent() : nullptr;
        }
        return nullptr;
    }

private:
    // Held without a reference, so a child does not keep its parent alive and the two form no
    // cycle. Whoever takes the child out must clear this, as ListControlData::Drop does.
    IPMUnknown* fParent = nullptr;
};

// ---- Subject

class Subject : public CPMUnknown<ISubject> {
public:
    explicit Subject(IPMUnknown* boss) : CPMUnknown(boss) {}
    void AttachObserver(IObserver* observer, InterfaceID protocol) override
    {
        // A pair of observer and protocol is kept once, so a single detach removes it however
        // often it was attached. The same observer under two protocols has two entries.
        if (!observer || IsAttached(observer, protocol)) return;
        fEntries.push_back({observer, protocol});
    }
    void DetachObserver(IObserver* observer, InterfaceID protocol) override
    {
        std::erase_if(fEntries, [&](const Entry& e) { return e.observer == observer && e.protocol == protocol; });
    }
    bool IsAttached(const IObserver* observer, InterfaceID protocol) const override
    {
        return std::any_of(fEntries.begin(), fEntries.end(),
                           [&](const Entry& e) { return e.observer == observer && e.protocol == protocol; });
    }
    // Counts pairs: an observer attached under two protocols counts as two.
    int32_t CountObservers() const override { return static_cast<int32_t>(fEntries.size()); }
    void Change(ClassID message, InterfaceID protocol, void* changedBy) override
    {
        // Changes that arrive while the flag is set are dropped, not held back for later. The flag
        // is read here once, so setting it from an observer does not stop a round already under
        // way.
        if (fFlag) return;
        // The subject's boss stays alive while its observers run, whatever they release.
        InterfacePtr<IPMUnknown> keep(Boss(), IID_IUNKNOWN);
        // Walks a copy, because an observer may attach or detach from within Update, which would
        // invalidate iterators into fEntries.
        const std::vector<Entry> entries = fEntries;
        for (const Entry& entry : entries) {
            // Asks the live list again for each entry of the copy: if the first observer detaches
            // the second, the second is not called any more. One attached during the round is not
            // in the copy and waits for the next change.
            if (entry.protocol != protocol || !IsAttached(entry.observer, protocol)) continue;
            // So does the observer's: a dialog's observer that closes its dialog (which may release the last
            // reference to it) still runs to its end.
            InterfacePtr<IPMUnknown> keepObserver(entry.observer, IID_IUNKNOWN);
            entry.observer->Update(message, this, protocol, changedBy);
        }
    }
    void SetSubjectFlag(bool flag) override { fFlag = flag; }
    bool GetSubjectFlag() const override { return fFlag; }

private:
    struct Entry {
        // Not a counted reference: an observer has to detach before it goes away, or this pointer
        // is left dangling.
        IObserver* observer;
        InterfaceID protocol;
    };
    std::vector<Entry> fEntries;
    bool fFlag = false;
};

}  // namespace

// ---- Clicks and tips

bool DVControlEventHandler::LButtonUp(const UIEvent&)
{
    // The kind of widget is told by its interfaces: a check box has tri-state data, the buttons
    // have boolean data. Widgets with neither answer false, meaning the click was not used.
    InterfacePtr<ITriStateControlData> box(this, IID_ITRISTATECONTROLDATA);
    if (box) {
        // Whatever IsSelected denies goes to kSelected, so a click does not produce the mixed
        // state.
        box->SetState(box->IsSelected() ? ITriStateControlData::kUnselected : ITriStateControlData::kSelected);
        return true;
    }
    InterfacePtr<IBooleanControlData> button(this, IID_IBOOLEANCONTROLDATA);
    if (!button) return false;
    // A picture button toggles; push and radio buttons select (a push button is pressed).
    InterfacePtr<IPictureResourceData> pictures(this, IID_IPICTURERSRCDATA);
    // Clicking a selected radio button selects it again instead of switching it off, so a click
    // cannot leave its group without a choice.
    if (pictures && button->IsSelected()) button->Deselect();
    else button->Select();
    return true;
}

// Plays a mouse click on the widget from code, sending button down and then up to its event
// handler. The widget's own enabled and visible flags are checked, but not those of the panels
// around it. Answers whether either event was used.
bool ClickWidget(IControlView* widget)
{
    if (!widget || !widget->IsEnabled() || !widget->IsVisible()) return false;
    InterfacePtr<IEventHandler> handler(widget, IID_IEVENTHANDLER);
    if (!handler) return false;
    const PMRect frame = widget->GetFrame();
    // The point is relative to the widget's own top-left corner: a widget 80 wide and 20 high is
    // clicked at (40, 10), wherever its frame lies.
    const UIEvent event{{frame.Width() / 2, frame.Height() / 2}, 1};
    const bool down = handler->LButtonDn(event);
    // Kept in a variable of its own so that the up event is sent even when the down event was
    // used; written straight into the || it would be skipped then.
    const bool up = handler->LButtonUp(event);
    return down || up;
}

// Asks for the tip at the middle of the widget. The base widget class brings no ITip, so a class
// without one of its own gives an empty string here.
PMString GetTipText(IControlView* widget)
{
    InterfacePtr<ITip> tip(widget, IID_ITIP);
    if (!tip) return PMString();
    const PMRect frame = widget->GetFrame();
    return tip->GetTipText({frame.Width() / 2, frame.Height() / 2});
}

// ---- Classes

namespace {

// What the other widget classes inherit through kBaseWidgetBoss; the tables below list what a
// class adds to its parent.
constexpr InterfaceEntry kWidgetInterfaces[] = {
    {IID_ICONTROLVIEW, kControlViewImpl},
    {IID_IWIDGETPARENT, kWidgetParentImpl},
    {IID_ISUBJECT, kSubjectImpl},
    {IID_IEVENTHANDLER, kControlEventHandlerImpl},
};
constexpr InterfaceEntry kPanelInterfaces[] = {{IID_IPANELCONTROLDATA, kPanelControlDataImpl}};
constexpr InterfaceEntry kTextInterfaces[] = {{IID_ITEXTCONTROLDATA, kTextControlDataImpl}};
constexpr InterfaceEntry kEditInterfaces[] = {
    {IID_ITEXTCONTROLDATA, kTextControlDataImpl}, {IID_IEDITBOXATTRIBUTES, kEditBoxAttributesImpl}};
// The number edit boxes add just the conversion of their text; the text and its attributes come
// from kTextEditBoxWidgetBoss.
constexpr InterfaceEntry kIntEditInterfaces[] = {{IID_ITEXTVALUE, kIntTextValueImpl}};
constexpr InterfaceEntry kRealEditInterfaces[] = {{IID_ITEXTVALUE, kRealTextValueImpl}};
constexpr InterfaceEntry kMeasureEditInterfaces[] = {{IID_ITEXTVALUE, kMeasureTextValueImpl}};
constexpr InterfaceEntry kCheckBoxInterfaces[] = {
    {IID_ITRISTATECONTROLDATA, kTriStateControlDataImpl}, {IID_ITEXTCONTROLDATA, kTextControlDataImpl}};
constexpr InterfaceEntry kRadioInterfaces[] = {
    {IID_IBOOLEANCONTROLDATA, kRadioButtonControlDataImpl}, {IID_ITEXTCONTROLDATA, kTextControlDataImpl}};
constexpr InterfaceEntry kButtonInterfaces[] = {
    {IID_IBOOLEANCONTROLDATA, kButtonControlDataImpl}, {IID_ITEXTCONTROLDATA, kTextControlDataImpl}};
// Boolean data that stays selected, together with picture data: that combination makes
// DVControlEventHandler toggle the button instead of selecting it.
constexpr InterfaceEntry kPictureButtonInterfaces[] = {
    {IID_IBOOLEANCONTROLDATA, kBooleanControlDataImpl}, {IID_IPICTURERSRCDATA, kPictureResourceDataImpl}};
constexpr InterfaceEntry kDropDownInterfaces[] = {
    {IID_ISTRINGLISTCONTROLDATA, kStringListControlDataImpl}, {IID_IDROPDOWNLISTCONTROLLER, kDropDownListControllerImpl}};
constexpr InterfaceEntry kListBoxInterfaces[] = {
    {IID_ILISTCONTROLDATA, kListControlDataImpl},
    {IID_ILISTBOXCONTROLLER, kListBoxControllerImpl},
    {IID_ILISTBOXATTRIBUTES, kListBoxAttributesImpl},
};
constexpr InterfaceEntry kRowInterfaces[] = {{IID_IINTDATA, kIntDataImpl}};
constexpr InterfaceEntry kTreeInterfaces[] = {{IID_ITREEVIEWCONTROLLER, kTreeViewControllerImpl}};
constexpr InterfaceEntry kProgressInterfaces[] = {{IID_IPROGRESSBARCONTROLDATA, kProgressBarControlDataImpl}};
constexpr InterfaceEntry kColorSampleInterfaces[] = {
    {IID_ITEXTCONTROLDATA, kTextControlDataImpl}, {IID_IREALNUMBERDATA, kRealNumberDataImpl}};

}  // namespace

// Registers the implementations first and then the classes that name them. Each class with a
// parent is added after that parent: the edit box before its three number variants, the generic
// panel before the list row. A new implementation needs both its registration and an entry in a
// class's table.
void RegisterWidgetImplementations(ObjectModel& model)
{
    RegisterHostImplementation<DVControlView>(model, kControlViewImpl);
    RegisterHostImplementation<WidgetParent>(model, kWidgetParentImpl);
    RegisterHostImplementation<Subject>(model, kSubjectImpl);
    RegisterHostImplementation<DVControlEventHandler>(model, kControlEventHandlerImpl);
    RegisterPanelWidgetImplementations(model);
    RegisterTextWidgetImplementations(model);
    RegisterButtonWidgetImplementations(model);
    RegisterListWidgetImplementations(model);
    RegisterTreeViewWidgetImplementations(model);
    RegisterProgressWidgetImplementations(model);

    const PluginID host = kHostPluginID;
    model.AddClass(host, kBaseWidgetBoss, ClassID(), kWidgetInterfaces);
    model.AddClass(host, kGenericPanelWidgetBoss, kBaseWidgetBoss, kPanelInterfaces);
    model.AddClass(host, kStaticTextWidgetBoss, kBaseWidgetBoss, kTextInterfaces);
    model.AddClass(host, kTextEditBoxWidgetBoss, kBaseWidgetBoss, kEditInterfaces);
    model.AddClass(host, kIntEditBoxWidgetBoss, kTextEditBoxWidgetBoss, kIntEditInterfaces);
    model.AddClass(host, kRealEditBoxWidgetBoss, kTextEditBoxWidgetBoss, kRealEditInterfaces);
    model.AddClass(host, kMeasureEditBoxWidgetBoss, kTextEditBoxWidgetBoss, kMeasureEditInterfaces);
    model.AddClass(host, kCheckBoxWidgetBoss, kBaseWidgetBoss, kCheckBoxInterfaces);
    model.AddClass(host, kRadioButtonWidgetBoss, kBaseWidgetBoss, kRadioInterfaces);
    model.AddClass(host, kButtonWidgetBoss, kBaseWidgetBoss, kButtonInterfaces);
    model.AddClass(host, kPictureButtonWidgetBoss, kBaseWidgetBoss, kPictureButtonInterfaces);
    // Adds no interface: the resource ID held by the inherited control view is enough for an icon.
    model.AddClass(host, kIconWidgetBoss, kBaseWidgetBoss, {});
    model.AddClass(host, kDropDownListWidgetBoss, kBaseWidgetBoss, kDropDownInterfaces);
    model.AddClass(host, kListBoxWidgetBoss, kBaseWidgetBoss, kListBoxInterfaces);
    // A row is a panel, so it can hold widgets of its own, plus one number.
    model.AddClass(host, kListRowWidgetBoss, kGenericPanelWidgetBoss, kRowInterfaces);
    model.AddClass(host, kTreeViewWidgetBoss, kBaseWidgetBoss, kTreeInterfaces);
    model.AddClass(host, kProgressBarWidgetBoss, kBaseWidgetBoss, kProgressInterfaces);
    model.AddClass(host, kColorSampleWidgetBoss, kBaseWidgetBoss, kColorSampleInterfaces);
}
