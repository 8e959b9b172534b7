/*
 * Puts a check for overset frames in front of four save and close actions. The filter replaces an
 * action's component class with its own and records the replaced class in a table queried from the
 * session workspace. When the action runs, the action component looks that class up, may offer to
 * go to an overset frame, and otherwise hands the action to the host component. An action must
 * therefore have passed the filter, in this session or in one whose table was read back, before it
 * can be forwarded.
 */
#include "textfit/DravelActions.h"

#include <algorithm>

#include "host/base/CAlert.h"
#include "host/base/IPMStream.h"
#include "host/base/StringTables.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IActionComponent.h"
#include "textfit/DravelFacade.h"
#include "textfit/DravelPanel.h"
#include "textfit/DravelState.h"

namespace {

// The position in this array is also the index into the preferences' checkBeforeAction, so
// reordering the entries would apply each setting to another action.
constexpr ActionID kFilteredActions[] = {kSaveDocumentActionID, kSaveDocumentAsActionID, kSaveDocumentCopyActionID,
                                         kCloseDocumentActionID};

// Holds at most one pair per action. The setters call Changing() before they touch the list, and
// only when something will really change: recording the same component twice returns early and
// marks nothing.
class DravelActionFilterDataBase : public CPMUnknown<IDravelActionFilterData> {
public:
    explicit DravelActionFilterDataBase(IPMUnknown* boss) : CPMUnknown(boss) {}
    void SetActionComponent(ActionID action, ClassID component) override
    {
        const auto found = Find(action);
        if (found != fPairs.end() && found->second == component) return;
        Changing();
        if (found != fPairs.end())
            found->second = component;
        else
            fPairs.emplace_back(action, component);
    }
    void RemoveActionComponent(ActionID action) override
    {
        const auto found = Find(action);
        if (found == fPairs.end()) return;
        Changing();
        fPairs.erase(found);
    }
    void ClearActionComponents() override
    {
        if (fPairs.empty()) return;
        Changing();
        fPairs.clear();
    }
    // An action without a pair gives a default ClassID, so callers test the answer with IsValid().
    ClassID GetActionComponent(ActionID action) const override
    {
        for (const auto& pair : fPairs)
            if (pair.first == action) return pair.second;
        return ClassID();
    }
    std::vector<std::pair<ActionID, ClassID>> GetPairs() const override { return fPairs; }

protected:
    virtual void Changing() {}
    std::vector<std::pair<ActionID, ClassID>>::iterator Find(ActionID action)
    {
        return std::find_if(fPairs.begin(), fPairs.end(), [&](const auto& pair) { return pair.first == action; });
    }
    std::vector<std::pair<ActionID, ClassID>> fPairs;
};

class DravelActionFilterData : public DravelActionFilterDataBase {
public:
    using DravelActionFilterDataBase::DravelActionFilterDataBase;
};

// On the session workspace: a change marks the workspace changed, so that it is written at shutdown.
class DravelActionFilterDataPersist : public DravelActionFilterDataBase {
public:
    using DravelActionFilterDataBase::DravelActionFilterDataBase;
    // Serves both directions: the count comes first, then action and component of each pair.
    // Reading replaces the list directly, without Changing(), so loading does not mark the
    // workspace modified.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        int32_t count = static_cast<int32_t>(fPairs.size());
        stream->XferInt32(count);
        if (stream->IsWriting()) {
            for (auto& [action, component] : fPairs) {
                uint32_t a = action.Get(), c = component.Get();
                stream->XferUInt32(a);
                stream->XferUInt32(c);
            }
            return;
        }
        fPairs.clear();
        for (int32_t i = 0; i < count && stream->GetStreamState() == IPMStream::StreamState::kGood; ++i) {
            uint32_t a = 0, c = 0;
            stream->XferUInt32(a);
            stream->XferUInt32(c);
            // Tested again after the two transfers so that a half-read pair is not stored. If the
            // stream fails within the second of three pairs, the first is kept and the rest
            // dropped.
            if (stream->GetStreamState() != IPMStream::StreamState::kGood) break;
            // The first valid pair wins: of (A, X) and (A, Y), X stays.
            if (GetActionComponent(ActionID(a)).IsValid()) continue;  // one pair per action
            fPairs.emplace_back(ActionID(a), ClassID(c));
        }
    }

protected:
    void Changing() override
    {
        InterfacePtr<IWorkspace> workspace(this, IID_IWORKSPACE);
        if (workspace) workspace->SetModified();
    }
};

// Gives an empty pointer when there is no session; callers must test the result.
InterfacePtr<IDravelActionFilterData> QueryFilterTable()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return {};
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    return InterfacePtr<IDravelActionFilterData>(workspace, IID_IDRAVELACTIONFILTERDATA);
}

class DravelActionFilter : public CPMUnknown<IActionFilter> {
public:
    explicit DravelActionFilter(IPMUnknown* boss) : CPMUnknown(boss) {}
    void FilterAction(ActionID actionID, ClassID& componentClass) override
    {
        // An action that already carries our class is left alone; recording it would overwrite the
        // host's class with our own, and nothing could be forwarded any more.
        if (FilteredActionIndex(actionID) < 0 || componentClass == kDravelActionComponentBoss) return;
        InterfacePtr<IDravelActionFilterData> table = QueryFilterTable();
        // Without a table the action stays with its host component, since a replaced class could
        // not be found again.
        if (!table) return;
        // Must come before the assignment below, which overwrites the host's class.
        table->SetActionComponent(actionID, componentClass);
        componentClass = kDravelActionComponentBoss;
    }
};

class DravelActionFilterServiceProvider : public CServiceProvider {
public:
    explicit DravelActionFilterServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kActionFilterService) {}
};

// Looks for an overset frame before the action; true when the user chose to go to it (the action is dropped).
bool GoesToOversetFrameInstead(ActionID actionID)
{
    const DravelState& state = GetDravelState();
    // The index is -1 for other actions and has to be ruled out before it is cast to size_t for
    // the lookup.
    const int index = FilteredActionIndex(actionID);
    if (state.prefs.suspend != 0 || index < 0 || state.prefs.checkBeforeAction[static_cast<size_t>(index)] == 0)
        return false;
    IDocument* front = LayoutUtils::GetFrontDocument();
    if (!front) return false;
    const UIDRef frame = DravelFit::FindFirstOversetFrame(GetUIDRef(front), state.prefs.whiteSpace != 0);
    if (!frame.IsValid()) return false;
    // Answer 1 is the first button, Yes; with any other answer the action goes on.
    if (CAlert::ModalAlert(TranslateKey(kDravelOversetBeforeActionAlertKey), PMString("Yes"), PMString("No"),
                           PMString(), 1, 2) != 1)
        return false;
    DravelFit::SelectFitItem(frame);
    DravelFit::ShowFitItem(frame);
    if (!IsDravelPanelShown()) SetDravelPanelShown(true);
    return true;
}

class DravelActionComponent : public CActionComponent {
public:
    explicit DravelActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}
    void DoAction(ActionID actionID, IPMUnknown* widget) override
    {
        if (actionID == kDravelAboutActionID) {
            CAlert::ModalAlert(TranslateKey(kDravelAboutTextKey), PMString("OK"), PMString(), PMString(), 1, 0,
                               CAlert::kInformationIcon);
            return;
        }
        IActionComponent* host = HostComponent(actionID);
        if (!host) return;
        // Asked only once a host component is known, so the user gets no question about an action
        // that cannot be carried out anyway.
        if (GoesToOversetFrameInstead(actionID)) return;
        host->DoAction(actionID, widget);
    }
    void UpdateActionStates(std::vector<ActionState>& states, IPMUnknown* widget) override
    {
        for (auto it = states.rbegin(); it != states.rend(); ++it) {
            if (it->actionID == kDravelAboutActionID) {
                it->enabled = true;
                continue;
            }
            IActionComponent* host = HostComponent(it->actionID);
            if (!host) continue;
            // The host is asked about one state at a time, because the actions in the list may
            // belong to different components. Only enabled, checked and name are taken over; a
            // state without a host component stays as it came.
            std::vector<ActionState> single{*it};
            host->UpdateActionStates(single, widget);
            it->enabled = single[0].enabled;
            it->checked = single[0].checked;
            it->name = single[0].name;
        }
    }

private:
    // The recorded host component of the action, made once per class.
    IActionComponent* HostComponent(ActionID actionID)
    {
        InterfacePtr<IDravelActionFilterData> table = QueryFilterTable();
        const ClassID componentClass = table ? table->GetActionComponent(actionID) : ClassID();
        // Our own class is refused here as well, since forwarding to it would lead back into this
        // lookup without end.
        if (!componentClass.IsValid() || componentClass == kDravelActionComponentBoss) return nullptr;
        for (auto& [known, component] : fComponents)
            if (known == componentClass) return component.get();
        // The list owns the component and the caller gets a plain pointer, valid as long as this
        // object keeps its entry. An empty result is stored too and not tried again.
        fComponents.emplace_back(componentClass, CreateObject2<IActionComponent>(componentClass));
        return fComponents.back().second.get();
    }
    std::vector<std::pair<ClassID, InterfacePtr<IActionComponent>>> fComponents;
};

}  // namespace

// Gives the position 0 to 3 in kFilteredActions, or -1 for an action that is not filtered. The
// bound 4 has to follow the array's length.
int FilteredActionIndex(ActionID action)
{
    for (int i = 0; i < 4; ++i)
        if (kFilteredActions[i] == action) return i;
    return -1;
}

CREATE_PMINTERFACE(DravelActionFilterData, kDravelActionFilterDataImpl.Get())
CREATE_PERSIST_PMINTERFACE(DravelActionFilterDataPersist, kDravelActionFilterDataPersistImpl.Get())
CREATE_PMINTERFACE(DravelActionFilter, kDravelActionFilterImpl.Get())
CREATE_PMINTERFACE(DravelActionFilterServiceProvider, kDravelActionFilterServiceProviderImpl.Get())
CREATE_PMINTERFACE(DravelActionComponent, kDravelActionComponentImpl.Get())
