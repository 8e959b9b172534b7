// Dialogs: the dialog and its window, the dialog manager, the controller and observer bases, and selectable
// dialogs.

#include "host/ui/IDialog.h"

#include <algorithm>
#include <vector>

#include "host/base/UIDriver.h"
#include "host/om/HostContext.h"
#include "host/om/ObjectModel.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/ui/CDialogObserver.h"
#include "host/om/HostImplementation.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/IEditBoxAttributes.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISelectableDialog.h"
#include "host/ui/ISubject.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/ITextValue.h"
#include "host/ui/IWidgetParent.h"
#include "host/ui/IWindow.h"
#include "host/ui/UIRegistration.h"
#include "host/ui/WidgetTree.h"

namespace {

// Runs dialogs from creation to closing. CreateNewDialog builds a widget tree from a view resource
// and gives the dialog its type and button IDs; Open registers it with the manager, lets the
// controllers fill the fields and then attaches the observers. A press of OK or cancel reaches
// CDialogObserver::Update, which calls ConfirmOK or CancelDialog, and both end in Close, where the
// manager drops its reference. Separately, a switcher fills its panel from registered panel
// creators and shows the selected one.
class DialogMgr;
DialogMgr* TheDialogMgr();

// Holds the state of one dialog, but no list of its parts: it finds controllers and observers by
// walking the widget tree of its boss at each step, so a panel added before a step takes part in
// it without registering.
class DialogImpl : public CPMUnknown<IDialog> {
public:
    explicit DialogImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

    // CreateNewDialog calls this before it hands the dialog out. Until then the defaults at the
    // fields hold: modal, with the two preset button IDs.
    void Setup(const RsrcSpec& rsrcSpec, DialogType type, WidgetID ok, WidgetID cancel)
    {
        fRsrcSpec = rsrcSpec;
        fType = type;
        fOK = ok;
        fCancel = cancel;
    }

    DialogType GetDialogType() const override { return fType; }
    const RsrcSpec& GetRsrcSpec() const override { return fRsrcSpec; }
    void Open(IPMUnknown*, bool) override;
    void Close() override;
    bool IsOpen() const override { return fOpen; }
    void WaitForDialog(bool runModeless) override
    {
        // A closed dialog has nothing to wait for, and a modeless one is run only when the caller
        // asks for it with runModeless.
        if (!fOpen || (!IsModal() && !runModeless)) return;
        // Closing makes the manager release its reference, which may be the last one, so this one
        // keeps the object alive until the method has finished with its members.
        InterfacePtr<IDialog> keep(this, IID_IDIALOG);
        GetUIDriver().RunModalDialog(*this);
        // Nobody is left to close a modal dialog: it is cancelled rather than waited for.
        if (fOpen && IsModal()) CancelDialog();
    }
    IPanelControlData* GetDialogPanel() const override
    {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        return panel.get();  // the boss keeps it
    }
    // Takes effect at the next Open, which copies it to the current focus; a dialog already open
    // keeps its focus.
    void SetInitialFocus(WidgetID widgetID) override { fInitialFocus = widgetID; }
    WidgetID GetFocus() const override { return fFocus; }
    void SetFocus(WidgetID widgetID) override { fFocus = widgetID; }
    WidgetID GetOKWidgetID() const override { return fOK; }
    WidgetID GetCancelWidgetID() const override { return fCancel; }
    // Answers true only when every controller accepted its fields. On a refusal nothing is
    // applied, the dialog stays open and the focus goes to the widget the controller named.
    bool ConfirmOK() override
    {
        if (!fOpen) return false;
        InterfacePtr<IDialog> keep(this, IID_IDIALOG);
        // The same list serves both passes. All controllers validate before the first one applies,
        // so a refusal by the third of three panels does not leave the first two already applied.
        const std::vector<InterfacePtr<IDialogController>> controllers = Controllers();
        for (const auto& controller : controllers) {
            const WidgetID invalid = controller->ValidateDialogFields(nullptr);
            if (invalid.IsValid()) {
                fFocus = invalid;
                return false;
            }
        }
        for (const auto& controller : controllers) controller->ApplyDialogFields(nullptr, fOK);
        // Must be set before Close, which records kClosed for a dialog whose outcome is still
        // kNone.
        fOutcome = kConfirmed;
        Close();
        return true;
    }
    void CancelDialog() override
    {
        if (!fOpen) return;
        InterfacePtr<IDialog> keep(this, IID_IDIALOG);
        // The controllers hear of the cancellation here and then get ClosingDialog from Close as
        // well, so cleanup common to both paths belongs there.
        for (const auto& controller : Controllers()) controller->UserCancelled();
        fOutcome = kCancelled;
        Close();
    }
    Outcome GetOutcome() const override { return fOutcome; }

private:
    // The dialog's controller first, then those of its panels in widget order.
    std::vector<InterfacePtr<IDialogController>> Controllers() const
    {
        // Collecting first and calling later keeps the tree walk apart from the controllers' own
        // code, and the pointers hold references while that code runs.
        std::vector<InterfacePtr<IDialogController>> controllers;
        VisitWidgetTree(Boss(), [&](IPMUnknown* widget) {
            InterfacePtr<IDialogController> controller(widget, IID_IDIALOGCONTROLLER);
            if (controller) controllers.push_back(controller);
        });
        return controllers;
    }
    std::vector<InterfacePtr<IObserver>> Observers() const
    {
        std::vector<InterfacePtr<IObserver>> observers;
        VisitWidgetTree(Boss(), [&](IPMUnknown* widget) {
            InterfacePtr<IObserver> observer(widget, IID_IOBSERVER);
            if (observer) observers.push_back(observer);
        });
        return observers;
    }

    RsrcSpec fRsrcSpec;
    DialogType fType = kModal;
    WidgetID fOK{0x602};
    WidgetID fCancel{0x603};
    WidgetID fInitialFocus;
    // The current focus, as opposed to the initial one: set by Open, by SetFocus and by a failed
    // ConfirmOK.
    WidgetID fFocus;
    bool fOpen = false;
    // True only while Close is calling the controllers. fOpen is still true then, so it cannot
    // stop a nested Close by itself.
    bool fClosing = false;
    // Stays readable after the dialog has closed, so a caller can ask for it once WaitForDialog
    // returns; the next Open resets it to kNone.
    Outcome fOutcome = kNone;
};

// Keeps the window's title and position as plain values; Activate and ForceRedraw just count their
// calls.
class WindowImpl : public CPMUnknown<IWindow> {
public:
    explicit WindowImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
    PMString GetTitle() const override { return fTitle; }
    void SetTitle(const PMString& title) override { fTitle = title; }
    PMPoint GetPosition() const override { return fPosition; }
    void SetPosition(const PMPoint& where) override
    {
        fPosition = where;
        // An explicit position ends automatic placement, until SetAutoPosition turns it on again.
        fAutomatic = false;
    }
    void SetAutoPosition(bool automatic) override { fAutomatic = automatic; }
    bool GetAutoPosition() const override { return fAutomatic; }
    void Activate() override { ++fActivations; }
    int32_t GetActivateCount() const override { return fActivations; }
    void ForceRedraw() override { ++fRedraws; }
    int32_t GetForcedRedrawCount() const override { return fRedraws; }

private:
    PMString fTitle;
    PMPoint fPosition;
    bool fAutomatic = true;
    int32_t fActivations = 0;
    int32_t fRedraws = 0;
};

// Owns one reference to each open dialog, from Opened to Closed. Dialogs are matched by their
// IDialog pointer, so both calls must pass the same one.
class DialogMgr : public CPMUnknown<IDialogMgr> {
public:
    explicit DialogMgr(IPMUnknown* boss) : CPMUnknown(boss) {}
    ~DialogMgr() override { CloseAllDialogs(); }

    IDialog* CreateNewDialog(const RsrcSpec& rsrcSpec, IDialog::DialogType type, bool) override
    {
        // The type is checked as a range, so this relies on kMovableModal being the lowest and
        // kModeless the highest value of DialogType.
        if (rsrcSpec.type != kViewRsrcType || type < IDialog::kMovableModal || type > IDialog::kModeless) return nullptr;
        const ViewResource* view = FindViewResource(rsrcSpec.pluginID, rsrcSpec.number);
        if (!view || view->kind != ViewKind::kDialog) return nullptr;
        auto* dialog = static_cast<IDialog*>(CreateWidgetFromTable(view->root, rsrcSpec.pluginID, IID_IDIALOG));
        // Only a dialog served by DialogImpl can take the settings; one with another IDialog
        // implementation is returned as it was built.
        if (auto* impl = dynamic_cast<DialogImpl*>(dialog)) impl->Setup(rsrcSpec, type, view->okWidget, view->cancelWidget);
        return dialog;
    }
    int32_t GetOpenDialogCount() const override { return static_cast<int32_t>(fOpen.size()); }
    IDialog* GetNthOpenDialog(int32_t n) const override
    {
        // Counts from the front, while the list has the frontmost dialog last: with three open, n
        // = 0 reads index 2 and n = 2 reads index 0. Any other n gives null. No reference is added
        // for the caller.
        return n >= 0 && n < GetOpenDialogCount() ? fOpen[fOpen.size() - 1 - static_cast<size_t>(n)] : nullptr;
    }
    IDialog* GetFrontmostDialog() const override { return GetNthOpenDialog(0); }
    void CloseAllDialogs() override
    {
        while (!fOpen.empty()) {
            IDialog* dialog = fOpen.back();
            // Closing the dialog drops the list's reference, yet the pointer is still needed for
            // the Closed call below.
            dialog->AddRef();
            // A modal dialog ends as cancelled, so its controllers get UserCancelled; a modeless
            // one ends as plainly closed.
            if (dialog->IsModal()) dialog->CancelDialog();
            else dialog->Close();
            Closed(dialog);  // in case the dialog could not reach this manager any more
            dialog->Release();
        }
    }

    void Opened(IDialog* dialog)
    {
        dialog->AddRef();
        fOpen.push_back(dialog);
    }
    void Closed(IDialog* dialog)
    {
        const auto found = std::find(fOpen.begin(), fOpen.end(), dialog);
        // A second call for the same dialog ends here, so its reference is not released twice.
        // CloseAllDialogs depends on this, because Close has normally reported the dialog already.
        if (found == fOpen.end()) return;
        // The entry goes before the release, since the release may destroy the dialog and the list
        // must not hold a dead pointer.
        fOpen.erase(found);
        dialog->Release();
    }

private:
    std::vector<IDialog*> fOpen;  // each holds a reference; frontmost last
};

DialogMgr* TheDialogMgr()
{
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    // Null when there is no session or application, or when the manager is of another class; Open
    // and Close then go on without one.
    return dynamic_cast<DialogMgr*>(manager.get());  // the application keeps it
}

void DialogImpl::Open(IPMUnknown*, bool)
{
    // Opening an open dialog changes nothing: the fields are not initialised again and the
    // observers are not attached twice.
    if (fOpen) return;
    InterfacePtr<IDialog> keep(this, IID_IDIALOG);
    fOpen = true;
    fOutcome = kNone;
    fFocus = fInitialFocus;
    if (DialogMgr* manager = TheDialogMgr()) manager->Opened(this);
    // Fields are filled before the observers attach, so changes made here do not reach them
    // through AutoAttach's attachments as if the user had made them.
    for (const auto& controller : Controllers()) controller->InitializeDialogFields(nullptr);
    for (const auto& observer : Observers()) observer->AutoAttach();
    InterfacePtr<IWindow> window(this, IID_IWINDOW);
    if (window) window->Activate();
    // The driver is told last, when the fields, observers and window are ready for it to act on.
    GetUIDriver().DialogOpened(*this);
}

void DialogImpl::Close()
{
    if (!fOpen) return;
    InterfacePtr<IDialog> keep(this, IID_IDIALOG);
    // ConfirmOK and CancelDialog have set their outcome by now, so kClosed marks a dialog closed
    // in some other way.
    if (fOutcome == kNone) fOutcome = kClosed;
    // A controller closing the dialog itself from ClosingDialog does not close it twice.
    if (fClosing) return;
    fClosing = true;
    // Controllers run while the dialog still counts as open and its observers are still attached;
    // only afterwards do the observers detach and fOpen turn false.
    for (const auto& controller : Controllers()) controller->ClosingDialog();
    fClosing = false;
    for (const auto& observer : Observers()) observer->AutoDetach();
    fOpen = false;
    if (DialogMgr* manager = TheDialogMgr()) manager->Closed(this);
}

// The dialog a widget belongs to (itself or an ancestor), without a reference added.
IDialog* DialogOf(const IPMUnknown* widget)
{
    // The widget's own boss is asked first, so a controller or observer on the dialog itself finds
    // it without going through the parents.
    InterfacePtr<IDialog> own(widget, IID_IDIALOG);
    if (own) return own.get();
    InterfacePtr<IWidgetParent> parent(widget, IID_IWIDGETPARENT);
    InterfacePtr<IDialog> dialog(parent ? static_cast<IDialog*>(parent->QueryParentFor(IID_IDIALOG)) : nullptr);
    return dialog.get();  // the dialog holds its widgets, and they hold nothing of it
}

// ---- Selectable dialogs

class SelectableDialogSwitcher : public CPMUnknown<ISelectableDialogSwitcher> {
public:
    explicit SelectableDialogSwitcher(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t SetUp(uint32_t dialogKey, ServiceID panelService, InterfaceID panelInterface,
                  InterfaceID creatorInterface) override
    {
        // The panels go into the panel data of this same boss. Without it, or without a service
        // registry, the method returns 0 and leaves the earlier panels as they were.
        InterfacePtr<IPanelControlData> own(this, IID_IPANELCONTROLDATA);
        ISession* session = GetExecutionContextSession();
        InterfacePtr<IK2ServiceRegistry> registry(session, IID_IK2SERVICEREGISTRY);
        if (!own || !registry) return 0;
        // Each call starts afresh, so calling it again replaces the panels instead of adding them
        // a second time.
        own->ReleaseAll();
        fPanels.clear();
        const int count = registry->GetServiceProviderCount(panelService);
        for (int i = 0; i < count; ++i) {
            InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(panelService, i));
            InterfacePtr<IPanelCreator> creator(provider, creatorInterface);
            // Many dialogs may share one panel service; the key picks the creators meant for this
            // one.
            if (!creator || creator->GetDialogKey() != dialogKey) continue;
            const RsrcSpec spec{WLocaleSetting::GetLocale(), creator->GetPanelPluginID(), kViewRsrcType,
                                creator->GetPanelRsrcNumber()};
            InterfacePtr<IControlView> panel(static_cast<IControlView*>(CreateObject(spec, IID_ICONTROLVIEW)));
            InterfacePtr<IPMUnknown> served(panel, panelInterface);
            // A panel that could not be built or does not serve panelInterface is left out. With
            // five providers, two of them for other keys and one panel lacking the interface, the
            // result is 2.
            if (!panel || !served) continue;
            own->AddWidget(panel);
            fPanels.push_back(panel->GetWidgetID());
        }
        fSelected = WidgetID();
        // The first panel in provider order starts out selected, without a message. With no panels
        // the selection stays invalid.
        if (!fPanels.empty()) SelectPanel(fPanels.front(), false);
        return static_cast<int32_t>(fPanels.size());
    }
    bool SelectPanel(WidgetID panelWidgetID, bool notify) override
    {
        // An ID that SetUp did not add is refused before any panel is shown or hidden.
        if (std::find(fPanels.begin(), fPanels.end(), panelWidgetID) == fPanels.end()) return false;
        InterfacePtr<IPanelControlData> own(this, IID_IPANELCONTROLDATA);
        for (int32_t i = 0; own && i < own->Length(); ++i) {
            IControlView* panel = own->GetWidget(i);
            panel->Show(panel->GetWidgetID() == panelWidgetID);
        }
        // Compared before fSelected is overwritten. Selecting the current panel again still
        // answers true and sets the visibility, but sends no message.
        const bool changed = fSelected != panelWidgetID;
        fSelected = panelWidgetID;
        if (notify && changed) {
            InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
            if (subject) subject->Change(kPanelSwitchedMessage, IID_ISELECTABLEDIALOGSWITCHER, nullptr);
        }
        return true;
    }
    WidgetID GetSelectedPanel() const override { return fSelected; }
    int32_t GetPanelCount() const override { return static_cast<int32_t>(fPanels.size()); }

private:
    std::vector<WidgetID> fPanels;
    WidgetID fSelected;
};

// A boss with this provider is listed under kDialogService, where QueryDialogCreator searches.
class DialogServiceProvider : public CServiceProvider {
public:
    explicit DialogServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kDialogService) {}
};

class PanelCreatorServiceProvider : public CServiceProvider {
public:
    explicit PanelCreatorServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kSelectablePanelService) {}
};

// These four share one boss, which is why the dialog, its window, controller and observer can
// reach each other by querying themselves. IPanelControlData is not listed, so it has to come from
// the parent class.
constexpr InterfaceEntry kDialogInterfaces[] = {
    {IID_IDIALOG, kDialogImpl},
    {IID_IWINDOW, kWindowImpl},
    {IID_IDIALOGCONTROLLER, kDialogControllerImpl},
    {IID_IOBSERVER, kDialogObserverImpl},
};
constexpr InterfaceEntry kSwitcherInterfaces[] = {{IID_ISELECTABLEDIALOGSWITCHER, kSelectableDialogSwitcherImpl}};
constexpr InterfaceEntry kApplicationAddIns[] = {{IID_IDIALOGMGR, kDialogMgrImpl}};

}  // namespace

// ---- Controller and observer bases

IPanelControlData* CDialogController::GetPanel() const
{
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    return panel.get();  // the boss keeps it
}

// Null when the boss has no panel data or the widget is not found. The accessors below pass that
// on to InterfacePtr, so a setter then does nothing and a getter returns its default.
IControlView* CDialogController::FindWidget(WidgetID widgetID) const
{
    IPanelControlData* panel = GetPanel();
    return panel ? panel->FindWidget(widgetID) : nullptr;
}

void CDialogController::SetTextControlData(WidgetID widgetID, const PMString& text, bool invalidate, bool notify)
{
    InterfacePtr<ITextControlData> data(FindWidget(widgetID), IID_ITEXTCONTROLDATA);
    if (data) data->SetString(text, invalidate, notify);
}

PMString CDialogController::GetTextControlData(WidgetID widgetID) const
{
    InterfacePtr<ITextControlData> data(FindWidget(widgetID), IID_ITEXTCONTROLDATA);
    return data ? data->GetString() : PMString();
}

void CDialogController::SetTriStateControlData(WidgetID widgetID, ITriStateControlData::TriState state, bool invalidate,
                                               bool notify)
{
    InterfacePtr<ITriStateControlData> data(FindWidget(widgetID), IID_ITRISTATECONTROLDATA);
    if (data) data->SetState(state, invalidate, notify);
}

ITriStateControlData::TriState CDialogController::GetTriStateControlData(WidgetID widgetID) const
{
    InterfacePtr<ITriStateControlData> data(FindWidget(widgetID), IID_ITRISTATECONTROLDATA);
    // A missing widget and an unselected one look the same to the caller.
    return data ? data->GetState() : ITriStateControlData::kUnselected;
}

void CDialogController::SetTextValue(WidgetID widgetID, double value, bool invalidate, bool notify)
{
    InterfacePtr<ITextValue> data(FindWidget(widgetID), IID_ITEXTVALUE);
    if (data) data->SetTextFromValue(value, invalidate, notify);
}

double CDialogController::GetTextValue(WidgetID widgetID, bool* ok) const
{
    InterfacePtr<ITextValue> data(FindWidget(widgetID), IID_ITEXTVALUE);
    // Here a missing field can be told from a real zero, provided the caller passes ok; a null ok
    // is allowed.
    if (!data) {
        if (ok) *ok = false;
        return 0;
    }
    return data->GetTextAsValue(ok);
}

void CDialogController::SelectDialogWidget(WidgetID widgetID)
{
    IControlView* widget = FindWidget(widgetID);
    if (!widget) return;
    // The search goes up through the parents, so a controller on a nested panel moves the focus of
    // the whole dialog.
    if (IDialog* dialog = DialogOf(this)) dialog->SetFocus(widgetID);
    InterfacePtr<IEditBoxAttributes> edit(widget, IID_IEDITBOXATTRIBUTES);
    if (edit) edit->SetSelection(0, 32767);
}

void CDialogController::SetOKButtonEnable(bool enable)
{
    // The button is looked up in the dialog's panel, not this controller's own, because a nested
    // panel does not contain it.
    IDialog* dialog = DialogOf(this);
    IPanelControlData* panel = dialog ? dialog->GetDialogPanel() : nullptr;
    IControlView* ok = panel ? panel->FindWidget(dialog->GetOKWidgetID()) : nullptr;
    if (ok) ok->Enable(enable);
}

IPanelControlData* CDialogObserver::GetPanel() const
{
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    return panel.get();
}

IDialog* CDialogObserver::GetDialog() const
{
    return DialogOf(this);
}

void CDialogObserver::AttachToWidget(WidgetID widgetID, InterfaceID protocol)
{
    IPanelControlData* panel = GetPanel();
    InterfacePtr<ISubject> subject(panel ? panel->FindWidget(widgetID) : nullptr, IID_ISUBJECT);
    if (subject) subject->AttachObserver(this, protocol);
}

// Undoes AttachToWidget only when given the same widget and protocol.
void CDialogObserver::DetachFromWidget(WidgetID widgetID, InterfaceID protocol)
{
    IPanelControlData* panel = GetPanel();
    InterfacePtr<ISubject> subject(panel ? panel->FindWidget(widgetID) : nullptr, IID_ISUBJECT);
    if (subject) subject->DetachObserver(this, protocol);
}

WidgetID CDialogObserver::WidgetOf(ISubject* subject)
{
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    return view ? view->GetWidgetID() : WidgetID();
}

void CDialogObserver::AutoAttach()
{
    // Asks only its own boss, unlike GetDialog. If nested panels' observers attached here too, one
    // press of OK would reach several observers.
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    if (!dialog) return;  // the observer of a panel: its dialog's observer runs OK and cancel
    if (dialog->GetOKWidgetID().IsValid()) AttachToWidget(dialog->GetOKWidgetID(), IID_IBOOLEANCONTROLDATA);
    if (dialog->GetCancelWidgetID().IsValid()) AttachToWidget(dialog->GetCancelWidgetID(), IID_IBOOLEANCONTROLDATA);
}

void CDialogObserver::AutoDetach()
{
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    if (!dialog) return;
    if (dialog->GetOKWidgetID().IsValid()) DetachFromWidget(dialog->GetOKWidgetID(), IID_IBOOLEANCONTROLDATA);
    if (dialog->GetCancelWidgetID().IsValid()) DetachFromWidget(dialog->GetCancelWidgetID(), IID_IBOOLEANCONTROLDATA);
}

void CDialogObserver::Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void*)
{
    // Only a button turning on counts as a press; other messages and protocols are ignored.
    if (theChange != kTrueStateMessage || protocol != IID_IBOOLEANCONTROLDATA) return;
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    if (!dialog || !dialog->IsOpen()) return;
    const WidgetID widget = WidgetOf(theSubject);
    if (!widget.IsValid()) return;
    // The answer is not needed: after a refusal the dialog is still open, with its focus on the
    // invalid field.
    if (widget == dialog->GetOKWidgetID()) dialog->ConfirmOK();
    else if (widget == dialog->GetCancelWidgetID()) dialog->CancelDialog();
}

// The caller owns the reference in the result and must release it, as the InterfacePtr users here
// do. Null without a session or application.
IDialogMgr* QueryDialogMgr()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    return application ? static_cast<IDialogMgr*>(application->QueryInterface(IID_IDIALOGMGR)) : nullptr;
}

IDialog* CDialogCreator::CreateDialog()
{
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    if (!manager) return nullptr;
    // The resource is asked for in the current locale. The dialog is only created here; opening it
    // is up to the caller.
    return manager->CreateNewDialog(RsrcSpec{WLocaleSetting::GetLocale(), fPluginID, kViewRsrcType, fRsrcNumber}, fType);
}

IDialogCreator* QueryDialogCreator(ClassID dialogCreatorClass)
{
    ObjectModel* model = CurrentHostContext().model;
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IK2ServiceRegistry> registry(session, IID_IK2SERVICEREGISTRY);
    if (!model || !registry) return nullptr;
    const int count = registry->GetServiceProviderCount(kDialogService);
    for (int i = 0; i < count; ++i) {
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kDialogService, i));
        // Providers are matched by the class of their boss and the first match ends the search,
        // even if that boss does not serve IDialogCreator.
        if (model->ClassOf(provider) != dialogCreatorClass) continue;
        return static_cast<IDialogCreator*>(provider->QueryInterface(IID_IDIALOGCREATOR));
    }
    return nullptr;
}

void RegisterDialogImplementations(ObjectModel& model)
{
    RegisterHostImplementation<DialogImpl>(model, kDialogImpl);
    RegisterHostImplementation<WindowImpl>(model, kWindowImpl);
    RegisterHostImplementation<CDialogController>(model, kDialogControllerImpl);
    RegisterHostImplementation<CDialogObserver>(model, kDialogObserverImpl);
    RegisterHostImplementation<DialogMgr>(model, kDialogMgrImpl);
    RegisterHostImplementation<SelectableDialogSwitcher>(model, kSelectableDialogSwitcherImpl);
    RegisterHostImplementation<DialogServiceProvider>(model, kDialogServiceProviderImpl);
    RegisterHostImplementation<PanelCreatorServiceProvider>(model, kPanelCreatorServiceProviderImpl);
    const PluginID host = kHostPluginID;
    model.AddClass(host, kDialogBoss, kGenericPanelWidgetBoss, kDialogInterfaces);
    model.AddClass(host, kSelectableDialogSwitcherWidgetBoss, kGenericPanelWidgetBoss, kSwitcherInterfaces);
    // The manager is added to the application's own boss, which is where QueryDialogMgr looks for
    // it.
    model.AddAddIn(host, kApplicationBoss, kApplicationAddIns);
}
