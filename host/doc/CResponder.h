// Responders to document signals. A plug-in declares a boss with a service provider (CServiceProvider-like,
// answering one or more of the document signal service IDs kBeforeNewDocSignalResponderService ...
// kAfterCloseDocSignalResponderService) and an IResponder; the host calls Respond for each signal of the
// provider's services, in the order the plug-ins were loaded. The signal manager names the signal and carries
// its data (IDocumentSignalData).
#pragma once

#include "host/base/IDFile.h"
#include "host/doc/UIDRef.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostIDs.h"
#include "host/om/IServices.h"

class ISignalMgr : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISIGNALMGR;
    // The service ID of the signal being delivered.
    virtual ServiceID GetSignal() const = 0;
};

// The data of a document signal, on the signal manager's boss.
class IDocumentSignalData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDOCUMENTSIGNALDATA;
    // The document; invalid before a new document is made, before it is opened and after it closed.
    virtual UIDRef GetDocument() const = 0;
    // The document's file: the one opened, the one saved to (save as, save a copy) or the document's own.
    virtual IDFile GetFile() const = 0;
};

// The data of the spreads-duplicated signal (kDuplicateSpreadSignalResponderService), beside IDocumentSignalData
// on the signal manager's boss: the source spreads and their copies, in the same order, in the document's
// database. The flag is 1 when the copies hold their sources' pages in the same order and the sources' items;
// a responder that copies data of pages works only when it is set.
class IDuplicateSpreadSignalData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDUPLICATESPREADSIGNALDATA;
    virtual int16_t GetCopiesMade() const = 0;
    virtual const UIDList& GetSourceSpreads() const = 0;
    virtual const UIDList& GetCopiedSpreads() const = 0;
};

// Delivers the spreads-duplicated signal to its responders (host/doc's own commands send it; tests may too).
// Nothing can cancel it; a responder's failure (the global error code it sets) is not handed on.
void DeliverDuplicateSpreadSignal(const UIDList& sources, const UIDList& copies, int16_t copiesMade);

class IResponder : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IRESPONDER;
    virtual void Respond(ISignalMgr* signalManager) = 0;
};

class CResponder : public CPMUnknown<IResponder> {
public:
    explicit CResponder(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Respond(ISignalMgr*) override {}
};

// The service provider of a responder that hears every document signal, from before-new to after-close.
class CDocSignalServiceProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    explicit CDocSignalServiceProvider(IPMUnknown* boss) : CPMUnknown(boss) {}
    void GetServiceIDs(std::vector<ServiceID>& serviceIDs) const override
    {
        for (uint32_t id = kBeforeNewDocSignalResponderService.Get(); id <= kAfterCloseDocSignalResponderService.Get(); ++id)
            serviceIDs.push_back(ServiceID(id));
    }
};
