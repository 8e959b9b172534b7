#include "driver/DocWatch.h"

#include "host/doc/CResponder.h"
#include "host/doc/IDocumentList.h"
#include "host/om/IObserver.h"
#include "host/om/ISession.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

namespace {

InterfacePtr<IDocumentList> DocumentList()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return {};
    InterfacePtr<IApplication> application(session->QueryApplication());
    return InterfacePtr<IDocumentList>(application, IID_IDOCUMENTLIST);
}

class VSPDDocWatchServiceProvider : public CDocSignalServiceProvider {
public:
    using CDocSignalServiceProvider::CDocSignalServiceProvider;
};

class VSPDDocWatchObserver : public CObserver {
public:
    explicit VSPDDocWatchObserver(IPMUnknown* boss) : CObserver(boss) {}
    // Attached with the first document, once.
    void AutoAttach() override
    {
        CObserver::AutoAttach();
        auto documents = DocumentList();
        if (!documents || documents->GetDocCount() > 1) return;
        InterfacePtr<ISubject> subject(documents, IID_ISUBJECT);
        if (subject && !subject->IsAttached(this, IID_IDOCUMENTLIST)) subject->AttachObserver(this, IID_IDOCUMENTLIST);
    }
    // Detached once no document is left.
    void AutoDetach() override
    {
        CObserver::AutoDetach();
        auto documents = DocumentList();
        if (!documents || documents->GetDocCount() > 0) return;
        InterfacePtr<ISubject> subject(documents, IID_ISUBJECT);
        if (subject && subject->IsAttached(this, IID_IDOCUMENTLIST)) subject->DetachObserver(this, IID_IDOCUMENTLIST);
    }
    void Update(ClassID, ISubject*, InterfaceID, void*) override {}
};

class VSPDDocWatchResponder : public CResponder {
public:
    explicit VSPDDocWatchResponder(IPMUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* signalManager) override
    {
        if (!signalManager) return;
        const ServiceID signal = signalManager->GetSignal();
        if (signal != kAfterNewDocSignalResponderService && signal != kAfterOpenDocSignalResponderService) return;
        InterfacePtr<IObserver> observer(this, IID_IVSPDDOCWATCHOBSERVER);
        if (observer) observer->AutoAttach();
    }
};

}  // namespace

CREATE_PMINTERFACE(VSPDDocWatchServiceProvider, kVSPDDocWatchServiceProviderImpl.Get())
CREATE_PMINTERFACE(VSPDDocWatchResponder, kVSPDDocWatchResponderImpl.Get())
CREATE_PMINTERFACE(VSPDDocWatchObserver, kVSPDDocWatchObserverImpl.Get())
