/*
 * Turns host signals and menu actions into work on rule tags, frames and pages. The host reaches
 * the classes through the implementation IDs registered at the end; the classes add no fields and
 * leave the real work to two free functions. A duplicate-spread signal runs from its responder
 * through CopyPageRuleTagsToSpreadCopies to one command per page. An action ID runs from the
 * action component to PerformRulesAction, which calls the document side or the rule-action runner.
 * The evaluation document in the shared Corvale state is borrowed for one action and must be put
 * back afterwards.
 */
#include "rules/CorvaleShell.h"

#include <algorithm>
#include <vector>

#include "common/foundation/DocumentListWatch.h"
#include "common/frametag/IFrameTagData.h"
#include "host/base/StringTables.h"
#include "host/doc/CResponder.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/ISpread.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/LayoutViewUtils.h"
#include "host/om/IObserver.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IActionComponent.h"
#include "rules/CorvaleState.h"
#include "rules/HostRuleDocumentSide.h"
#include "rules/RuleActions.h"
#include "rules/RuleTagData.h"
#include "rules/RulesUtilities.h"

namespace {

// ---- Document signals

class ORVSDocWatchServiceProvider : public CDocSignalServiceProvider {
public:
    using CDocSignalServiceProvider::CDocSignalServiceProvider;
};

// Attached to the document list with the session's first document; its updates change nothing.
class ORVSDocWatchObserver : public DocumentListWatchObserver {
public:
    using DocumentListWatchObserver::DocumentListWatchObserver;
};

class ORVSDocWatchResponder : public DocumentListWatchResponder {
public:
    explicit ORVSDocWatchResponder(IPMUnknown* boss) : DocumentListWatchResponder(boss, IID_IORVSDOCWATCHOBSERVER) {}
};

// ---- The front document: the active context of a host without layout views is the document list's front
// document, which the list's subject announces. The observer keeps nothing that another part reads.
class ORVSRulesPageObserver : public CObserver {
public:
    explicit ORVSRulesPageObserver(IPMUnknown* boss) : CObserver(boss) {}
    // The IsAttached test makes a repeated call harmless: the observer is attached once for this
    // interface ID, not once per call.
    void AutoAttach() override
    {
        auto documents = SessionDocumentList();
        InterfacePtr<ISubject> subject(documents, IID_ISUBJECT);
        if (subject && !subject->IsAttached(this, IID_IDOCUMENTLIST)) subject->AttachObserver(this, IID_IDOCUMENTLIST);
    }
    // Looks the subject up again, since no pointer to it is kept from AutoAttach, and detaches
    // only what is attached.
    void AutoDetach() override
    {
        auto documents = SessionDocumentList();
        InterfacePtr<ISubject> subject(documents, IID_ISUBJECT);
        if (subject && subject->IsAttached(this, IID_IDOCUMENTLIST)) subject->DetachObserver(this, IID_IDOCUMENTLIST);
    }
};

// ---- Spreads duplicated

class ORVSRulesDupSpreadServiceProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    explicit ORVSRulesDupSpreadServiceProvider(IPMUnknown* boss) : CPMUnknown(boss) {}
    void GetServiceIDs(std::vector<ServiceID>& serviceIDs) const override
    {
        // This ID names the signal that the responder on the same boss answers.
        serviceIDs.push_back(kDuplicateSpreadSignalResponderService);
    }
};

class ORVSRulesDupSpreadResponder : public CResponder {
public:
    explicit ORVSRulesDupSpreadResponder(IPMUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* signalManager) override
    {
        InterfacePtr<IDuplicateSpreadSignalData> data(signalManager, IID_IDUPLICATESPREADSIGNALDATA);
        // A signal without data or without copies ends here, before either spread list is read.
        if (!data || data->GetCopiesMade() == 0) return;
        CopyPageRuleTagsToSpreadCopies(data->GetSourceSpreads(), data->GetCopiedSpreads());
    }
};

// Stores the source page's whole tag block (or none) on the page through one page-tag set-data command, with
// Corvale as the block's writer. False when the command cannot be had or fails.
bool StorePageTagBlock(IFrameTagData& source, const UIDRef& page)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kORVSPageTagSetDataCmdBoss));
    InterfacePtr<IFrameTagData> commandData(command, IID_IORVSPAGETAGDATA);
    if (!command || !commandData) return false;
    Ptr block = source.CopyData();
    // A null copy has two meanings. When the source holds no block, null is right and goes on to
    // the command, so the page ends up with none. When the source does hold one, the copy failed,
    // and storing null would pass the failure off as a page without tags.
    if (source.GetData() && !block) return false;
    commandData->SetString1(PMString(kCorvalePlugInName, PMString::kDontTranslateDuringCall));
    commandData->SetData(block);  // the command's data owns it now
    command->SetItemList(UIDList(page));
    return CmdUtils::ProcessCommand(command) == kSuccess;
}

// ---- Actions

// The first frame of the layout selection, when there is one.
UIDRef FirstSelectedFrame()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<ISelectionManager> selection(session, IID_ISELECTIONMANAGER);
    if (!selection) return UIDRef();
    // An empty selection gives an invalid reference, which the caller has to test with IsValid.
    const UIDList items = selection->GetLayoutSelection();
    return items.IsEmpty() ? UIDRef() : items.GetRef(0);
}

class ORVSRulesActionComponent : public CActionComponent {
public:
    explicit ORVSRulesActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}
    // The status is dropped here; code that needs it calls PerformRulesAction directly.
    void DoAction(ActionID actionID, IPMUnknown*) override { PerformRulesAction(actionID); }
    // Every action keeps the state its menu definition gives it: enabled.
    void UpdateActionStates(std::vector<ActionState>& states, IPMUnknown*) override
    {
        for (ActionState& state : states) state.enabled = true;
    }
};

}  // namespace

int32_t CopyPageRuleTagsToSpreadCopies(const UIDList& sources, const UIDList& copies)
{
    int32_t stored = 0;
    IDataBase* sourceDB = sources.GetDataBase();
    IDataBase* copyDB = copies.GetDataBase();
    if (!sourceDB || !copyDB) return 0;
    // Surplus spreads in the longer list are ignored: 2 sources and 3 copies make 2 pairs.
    const int32_t pairs = std::min(sources.Length(), copies.Length());
    for (int32_t pair = 0; pair < pairs; ++pair) {
        InterfacePtr<ISpread> source(sourceDB, sources[pair], IID_ISPREAD);
        InterfacePtr<ISpread> copy(copyDB, copies[pair], IID_ISPREAD);
        if (!source || !copy) continue;
        // Pages are matched by index. With 2 pages on both sides, k runs 1, 0. If the source has 3
        // pages and the copy 2, k starts at 2 and the pair ends before any page is stored; extra
        // pages of a longer copy are left alone.
        for (int32_t k = source->GetNumPages() - 1; k >= 0; --k) {
            if (k >= copy->GetNumPages()) break;
            InterfacePtr<IFrameTagData> tags(sourceDB, source->GetNthPageUID(k), IID_IORVSPAGETAGDATA);
            // The break leaves only the page loop, so pages already stored stay counted and the
            // next pair still gets its turn.
            if (!tags || !StorePageTagBlock(*tags, UIDRef(copyDB, copy->GetNthPageUID(k)))) break;
            ++stored;
        }
    }
    return stored;
}

// The branches are ordered by what they need: the about text needs nothing, the test parent needs
// a front document, and the rest need a selected frame. Where that is lacking the answer is 0, the
// same as for success.
int16_t PerformRulesAction(ActionID actionID)
{
    RuleDocumentSide& side = GetHostRuleDocumentSide();
    if (actionID == kORVSRulesAboutActionID) {
        ShowRulesModalAlert(TranslateKey(kORVSRulesAboutBoxStringKey), kRulesAlertOK);
        return 0;
    }
    if (actionID == kORVSRulesApplyTestParentActionID) {
        IDocument* front = LayoutUtils::GetFrontDocument();
        if (!front) return 0;
        // The page that the front layout view shows; 1 when the view shows no page of the document.
        int32_t pageNumber = 1;
        const UIDRef shown = LayoutViewUtils::GetFrontLayoutViewPage();
        InterfacePtr<IPageList> pages(GetUIDRef(front), IID_IPAGELIST);
        // Page indexes count from 0 and page numbers from 1, so index 4 gives page 5. A negative
        // index means that the list lacks the page, and the number stays 1.
        if (shown.IsValid() && pages && pages->GetPageIndex(shown.GetUID()) >= 0)
            pageNumber = pages->GetPageIndex(shown.GetUID()) + 1;
        CorvaleState& state = GetCorvaleState();
        // The previous document is saved because an evaluation may already have set one. The front
        // document stands in for it only while the action runs; a return added between here and
        // the restoring line would leave the wrong document in the shared state.
        IDocument* const evaluated = state.evaluationDocument;
        state.evaluationDocument = front;
        std::vector<RuleAction> actions{RuleAction{.code = 23, .data = "B-Test"}};
        RuleData data;
        RuleEvaluationContext context;
        context.pageNumber = pageNumber;
        ExpandedActionTexts texts;
        int16_t status = 0;
        // The outcome comes back through status, which stays 0 unless the call changes it.
        PerformRuleActions(actions, data, context, RuleEvaluationMode::kAllActions, "", texts, status);
        state.evaluationDocument = evaluated;
        return status;
    }
    const UIDRef frame = FirstSelectedFrame();
    if (!frame.IsValid()) return 0;
    const RuleItemRef item = ToRuleItemRef(frame);
    // The labels are the raw values of the action IDs in the header, from
    // kORVSRulesFillBlackActionID (0xE6302) to kORVSRulesStrokeTintActionID (0xE6307), so a number
    // changed there must be changed here too. Other IDs, such as the palette's 0xE6301, fall to
    // the default and do nothing.
    switch (actionID.Get()) {
    case 0xE6302: return side.SetFrameFillColor(item, "Black");
    case 0xE6303: return side.SetFrameStrokeColor(item, "Magenta");
    case 0xE6304: return side.SetFrameStrokeWeight(item, 5.0);
    case 0xE6305: return side.DeletePageItem(item);
    case 0xE6306: return side.SetFrameFillTint(item, 50.0);
    case 0xE6307: return side.SetFrameStrokeTint(item, 50.0);
    default: return 0;
    }
}

// Each line ties a class to its implementation number; a class added above needs its own line and
// an unused ID.
CREATE_PMINTERFACE(ORVSDocWatchServiceProvider, kORVSDocWatchServiceProviderImpl.Get())
CREATE_PMINTERFACE(ORVSDocWatchResponder, kORVSDocWatchResponderImpl.Get())
CREATE_PMINTERFACE(ORVSDocWatchObserver, kORVSDocWatchObserverImpl.Get())
CREATE_PMINTERFACE(ORVSRulesPageObserver, kORVSRulesPageObserverImpl.Get())
CREATE_PMINTERFACE(ORVSRulesDupSpreadServiceProvider, kORVSRulesDupSpreadServiceProviderImpl.Get())
CREATE_PMINTERFACE(ORVSRulesDupSpreadResponder, kORVSRulesDupSpreadResponderImpl.Get())
CREATE_PMINTERFACE(ORVSRulesActionComponent, kORVSRulesActionComponentImpl.Get())
