/*
 * Keeps a single observer on the document list, steered by the list's count. The responder turns a
 * new or opened document into AutoAttach, which does nothing once the list holds more than one
 * document; AutoDetach in turn does nothing while a document is left.
 */
#include "common/foundation/DocumentListWatch.h"

#include "host/om/ISession.h"
#include "host/om/ISubject.h"

InterfacePtr<IDocumentList> SessionDocumentList()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return {};
    InterfacePtr<IApplication> application(session->QueryApplication());
    return InterfacePtr<IDocumentList>(application, IID_IDOCUMENTLIST);
}

void DocumentListWatchObserver::AutoAttach()
{
    CObserver::AutoAttach();
    auto documents = SessionDocumentList();
    if (!documents || documents->GetDocCount() > 1) return;
    InterfacePtr<ISubject> subject(documents, IID_ISUBJECT);
    // The signals can arrive again while the count is still one, so IsAttached guards against
    // attaching twice.
    if (subject && !subject->IsAttached(this, IID_IDOCUMENTLIST)) subject->AttachObserver(this, IID_IDOCUMENTLIST);
}

void DocumentListWatchObserver::AutoDetach()
{
    CObserver::AutoDetach();
    auto documents = SessionDocumentList();
    if (!documents || documents->GetDocCount() > 0) return;
    InterfacePtr<ISubject> subject(documents, IID_ISUBJECT);
    if (subject && subject->IsAttached(this, IID_IDOCUMENTLIST)) subject->DetachObserver(this, IID_IDOCUMENTLIST);
}

void DocumentListWatchResponder::Respond(ISignalMgr* signalManager)
{
    if (!signalManager) return;
    const ServiceID signal = signalManager->GetSignal();
    if (signal != kAfterNewDocSignalResponderService && signal != kAfterOpenDocSignalResponderService) return;
    // The observer is looked up on the responder's own boss.
    InterfacePtr<IObserver> observer(this, fObserverInterface);
    if (observer) observer->AutoAttach();
}
