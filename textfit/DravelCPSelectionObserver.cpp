// The copy-fit panel's selection observer (DravelCPSelectionObserver): the panel's buttons are enabled as the
// selection, the front document and the undo history allow. It runs every enable rule when it attaches, when
// the selection changes, when the selection reports that the copy-fitting suite changed (a tag written, the
// selected text edited) and when the Fit button's label or the fit mode pop-up changes; when the undo history
// changes it runs only the undo button's rule. The panel's widget observer attaches it with the panel and
// detaches it when the panel goes.
#include <algorithm>
#include <vector>

#include "common/foundation/WidgetAccessors.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDocument.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/IObserver.h"
#include "host/om/ISession.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "textfit/DravelFacade.h"
#include "textfit/DravelPanel.h"
#include "textfit/DravelPanelWidgets.h"
#include "textfit/DravelState.h"
#include "textfit/DravelSuites.h"

namespace {

// D of the enable rules: a front document while the suspend flag is clear.
bool HasFrontDocument()
{
    return GetDravelState().prefs.suspend == 0 && LayoutUtils::GetFrontDocument() != nullptr;
}

InterfacePtr<ISelectionManager> Selection()
{
    return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
}

InterfacePtr<ICommandProcessor> Processor()
{
    return InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
}

// The panel widgets whose changes the rules depend on: the Fit button's label and the fit mode pop-up.
struct WatchedWidget {
    WidgetID widget;
    InterfaceID protocol;
};
constexpr WatchedWidget kWatchedWidgets[] = {{kDravelFitButton, IID_ITEXTCONTROLDATA},
                                             {kDravelModeListWidgetID, IID_ISTRINGLISTCONTROLDATA}};

InterfacePtr<ISubject> WidgetSubject(IPanelControlData* panel, WidgetID widget)
{
    IControlView* view = panel ? FindPanelWidgetByID(panel, widget) : nullptr;
    return InterfacePtr<ISubject>(view, IID_ISUBJECT);
}

class DravelCPSelectionObserver : public CPMUnknown<IDravelCPSelectionObserver> {
public:
    explicit DravelCPSelectionObserver(IPMUnknown* boss) : CPMUnknown(boss) {}

    void AutoAttach() override
    {
        if (InterfacePtr<ISelectionManager> selection = Selection(); selection) {
            selection->AttachActiveSelectionObserver(this);
            selection->AttachSelectionObserver(this);
        }
        if (InterfacePtr<ICommandProcessor> processor = Processor(); processor) processor->AttachHistoryObserver(this);
        InterfacePtr<IPanelControlData> panel(QueryDravelPanel());
        for (const WatchedWidget& w : kWatchedWidgets)
            if (InterfacePtr<ISubject> subject = WidgetSubject(panel.get(), w.widget); subject)
                subject->AttachObserver(this, w.protocol);
        RefreshPanelEnables();
    }
    void AutoDetach() override
    {
        if (InterfacePtr<ISelectionManager> selection = Selection(); selection) {
            selection->DetachActiveSelectionObserver(this);
            selection->DetachSelectionObserver(this);
        }
        if (InterfacePtr<ICommandProcessor> processor = Processor(); processor) processor->DetachHistoryObserver(this);
        InterfacePtr<IPanelControlData> panel(QueryDravelPanel());
        for (const WatchedWidget& w : kWatchedWidgets)
            if (InterfacePtr<ISubject> subject = WidgetSubject(panel.get(), w.widget); subject)
                subject->DetachObserver(this, w.protocol);
    }
    void Update(ClassID change, ISubject*, InterfaceID protocol, void* changedBy) override
    {
        if (change == kUndoHistoryChangedMessage && protocol == IID_ICOMMANDPROCESSOR) {
            RefreshPanelUndoEnable();
            return;
        }
        if (change == kSelectionAttributeChangedMessage) {
            const auto* suites = static_cast<const std::vector<InterfaceID>*>(changedBy);
            if (!suites || std::find(suites->begin(), suites->end(), IID_IDRAVELSUITE) == suites->end()) return;
        }
        RefreshPanelEnables();
    }
};

}  // namespace

void RefreshPanelEnables()
{
    InterfacePtr<IPanelControlData> panel(QueryDravelPanel());
    if (!panel) return;
    const DravelState& state = GetDravelState();
    const bool document = HasFrontDocument();
    InterfacePtr<IDravelSuite> suite(state.prefs.suspend ? nullptr : QueryDravelSuite());
    prm fields;
    const bool read = ReadPanelPrm(fields) != 0;
    const auto enable = [&](WidgetID widget, bool on) { EnableWidget(panel.get(), widget, on ? 1 : 0); };
    enable(kDravelPreviousButton, suite && suite->CanGoToPreviousOversetFrame());
    enable(kDravelNextButton, suite && suite->CanGoToNextOversetFrame());
    enable(kDravelFitButton,
           state.prefs.fitScope == kFitScopeSelection ? suite && read && suite->CanFitSelection(fields) : document);
    enable(kDravelLoadTagButton, suite && suite->IsSelectionTagged());
    enable(kDravelTagButton, suite && suite->CanTagSelection());
    enable(kDravelClearTagButton, suite && suite->IsAnySelectionTagged());
    enable(kDravelFirstOversetButton, document);
    enable(kDravelUndoButton, document && DravelFit::IsLastUndoAFit());
}

void RefreshPanelUndoEnable()
{
    InterfacePtr<IPanelControlData> panel(QueryDravelPanel());
    if (panel) EnableWidget(panel.get(), kDravelUndoButton, HasFrontDocument() && DravelFit::IsLastUndoAFit() ? 1 : 0);
}

CREATE_PMINTERFACE(DravelCPSelectionObserver, kDravelCPSelectionObserverImpl.Get())
