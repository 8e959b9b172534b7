// The batch processor's document watch: the service provider that asks for the document signals 3594 to 3610
// and the responder that hands them to the plug-in's processor. Every plug-in that carries the processor
// compiles them under its own IDs, given as a traits type:
//
//   struct MergeBatchFamily {
//       static constexpr ImplementationID kProviderImpl{0x1B9D0D}, kResponderImpl{0x1B9D0E};
//       static BatchProcessor& Processor();   // the processor in the plug-in's state
//   };
//   REGISTER_BATCH_DOC_WATCH(MergeBatchFamily)
//
// and declares in its resources a class with IK2ServiceProvider (kProviderImpl) and IResponder (kResponderImpl).
#pragma once

#include <vector>

#include "common/batch/BatchProcessor.h"
#include "host/doc/CResponder.h"
#include "host/om/CPMUnknown.h"
#include "host/om/IServices.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

namespace batch {

constexpr uint32_t kFirstDocumentSignal = kBeforeNewDocSignalResponderService.Get();
constexpr uint32_t kLastDocumentSignal = kAfterCloseDocSignalResponderService.Get();

template <typename Family>
class BatchDocWatchProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    explicit BatchDocWatchProvider(IPMUnknown* boss) : CPMUnknown(boss) {}
    void GetServiceIDs(std::vector<ServiceID>& ids) const override
    {
        for (uint32_t id = kFirstDocumentSignal; id <= kLastDocumentSignal; ++id) ids.push_back(ServiceID(id));
    }
};

template <typename Family>
class BatchDocWatchResponder : public CResponder {
public:
    explicit BatchDocWatchResponder(IPMUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* manager) override
    {
        InterfacePtr<IDocumentSignalData> data(manager, IID_IDOCUMENTSIGNALDATA);
        if (data) Family::Processor().RespondToSignal(manager->GetSignal(), data->GetDocument(), data->GetFile());
    }
};

}  // namespace batch

#define REGISTER_BATCH_DOC_WATCH(Family)                                                                         \
    namespace {                                                                                                  \
    using Family##DocWatchProvider = batch::BatchDocWatchProvider<Family>;                                       \
    using Family##DocWatchResponder = batch::BatchDocWatchResponder<Family>;                                     \
    }                                                                                                            \
    CREATE_PMINTERFACE(Family##DocWatchProvider, Family::kProviderImpl.Get())                                    \
    CREATE_PMINTERFACE(Family##DocWatchResponder, Family::kResponderImpl.Get())
