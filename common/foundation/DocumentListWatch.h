// A plug-in's watch of the application's document list: a responder to the host's document signals attaches an
// observer of the list when the session's first document is made or opened, and the observer detaches itself once
// no document is left. Each plug-in registers its own observer and responder implementations, derived from these.
#pragma once

#include "host/doc/CResponder.h"
#include "host/doc/IDocumentList.h"
#include "host/om/IObserver.h"
#include "host/om/InterfacePtr.h"

// The document list of the execution context's application; null without a session.
InterfacePtr<IDocumentList> SessionDocumentList();

// Attached to the document list with the first document, detached with the last; its updates change nothing.
class DocumentListWatchObserver : public CObserver {
public:
    explicit DocumentListWatchObserver(IPMUnknown* boss) : CObserver(boss) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID, ISubject*, InterfaceID, void*) override {}
};

// Answers the signals after a new and after an opened document by attaching the observer its boss carries under
// `observerInterface`.
class DocumentListWatchResponder : public CResponder {
public:
    DocumentListWatchResponder(IPMUnknown* boss, InterfaceID observerInterface)
        : CResponder(boss), fObserverInterface(observerInterface)
    {
    }
    void Respond(ISignalMgr* signalManager) override;

private:
    InterfaceID fObserverInterface;
};
