// The batch processor as an interface on the session, so that other plug-ins reach the processor a plug-in
// carries (its list, its owner, its runs). Operations that take a leading int32 they do not use keep it so that
// callers can pass their owner ID or 0. Each carrier declares the interface under its own ID, with a traits type
// that names its processor and its list dialog:
//
//   struct MergeBatchFamily {
//       using Interface = IZOTBatchProcessor;                 // an IBatchProcessor with the carrier's kDefaultIID
//       static constexpr ImplementationID kProcessorImpl{0x1B9D0C};
//       static BatchProcessor& Processor();                   // the processor in the plug-in's state
//       static int32_t EditList();                            // opens the plug-in's batch list dialog
//   };
//   REGISTER_BATCH_PROCESSOR_INTERFACE(MergeBatchFamily)
//
// and adds (kDefaultIID, kProcessorImpl) to the session in its resources.
#pragma once

#include <cstdint>
#include <memory>

#include "common/batch/BatchProcessor.h"
#include "host/om/CPMUnknown.h"
#include "host/om/IPMUnknown.h"
#include "host/om/shell/PlugInShell.h"

// Lumenfield's processor on the session.
constexpr InterfaceID IID_IZOTBATCHPROCESSOR{0x1B9D02};

class IBatchProcessor : public IPMUnknown {
public:
    virtual int32_t SetBatchOwner(int32_t owner, const PMString& title) = 0;
    virtual void ClearBatchOwner(int32_t ignored) = 0;
    virtual int16_t IsBatchOwner(int32_t owner) = 0;
    // Writes 1; answers 0.
    virtual int32_t GetBatchInterfaceVersion(int32_t* version) = 0;
    virtual int32_t GetBatchOwner(int32_t ignored, int32_t* owner, PMString& title) = 0;
    virtual int32_t GetBatchTitle(int32_t ignored, PMString& title) = 0;
    virtual int32_t GetBatchItemCount(int32_t ignored, int32_t* count) = 0;
    // These three answer 0, or 1 for an index outside the list (outs unchanged).
    virtual int16_t GetBatchItem(int32_t ignored, int32_t index, int16_t* done, IDFile* file) = 0;
    virtual int16_t GetBatchItemFileName(int32_t ignored, int32_t index, PMString& name) = 0;
    virtual int16_t GetBatchItemFile(int32_t ignored, int32_t index, IDFile& file) = 0;
    // -1 when no run is active; answers 1.
    virtual int32_t GetCurrentBatchIndex(int32_t ignored, int32_t* index) = 0;
    // The current entry's file name when the run is on an entry; answers 1.
    virtual int32_t GetCurrentBatchFileName(int32_t ignored, PMString& name) = 0;
    virtual int16_t GetCurrentBatchFile(int32_t ignored, IDFile& file) = 0;
    virtual int32_t EditBatchList(int32_t ignored) = 0;
    virtual int32_t ClearBatchList(int32_t ignored) = 0;
    virtual int32_t StartBatch(int32_t owner, int16_t showWindows, int16_t progressMode,
                               std::unique_ptr<IBatchItemCallback> callback) = 0;
    virtual int32_t StepBatch(int32_t owner, int16_t* running) = 0;
    virtual int32_t EndBatch(int32_t ignored, int16_t release, int16_t* cancelled) = 0;
    virtual int16_t IsBatchRunning(int32_t owner) = 0;
};

class IZOTBatchProcessor : public IBatchProcessor {
public:
    static constexpr InterfaceID kDefaultIID = IID_IZOTBATCHPROCESSOR;
};

namespace batch {

// Hands every operation to the carrier's processor; the object itself holds nothing.
template <typename Family>
class BatchProcessorInterface : public CPMUnknown<typename Family::Interface> {
public:
    explicit BatchProcessorInterface(IPMUnknown* boss) : CPMUnknown<typename Family::Interface>(boss) {}

    int32_t SetBatchOwner(int32_t owner, const PMString& title) override { return P().SetBatchOwner(owner, title); }
    void ClearBatchOwner(int32_t) override { P().ClearBatchOwner(); }
    int16_t IsBatchOwner(int32_t owner) override { return P().IsBatchOwner(owner); }
    int32_t GetBatchInterfaceVersion(int32_t* version) override { return P().GetBatchInterfaceVersion(version); }
    int32_t GetBatchOwner(int32_t, int32_t* owner, PMString& title) override { return P().GetBatchOwner(owner, &title); }
    int32_t GetBatchTitle(int32_t, PMString& title) override
    {
        title = P().GetBatchTitle();
        return 0;
    }
    int32_t GetBatchItemCount(int32_t, int32_t* count) override
    {
        if (count) *count = P().GetBatchItemCount();
        return 0;
    }
    int16_t GetBatchItem(int32_t, int32_t index, int16_t* done, IDFile* file) override
    {
        return P().GetBatchItem(index, done, file);
    }
    int16_t GetBatchItemFileName(int32_t, int32_t index, PMString& name) override
    {
        return P().GetBatchItemFileName(index, name);
    }
    int16_t GetBatchItemFile(int32_t, int32_t index, IDFile& file) override { return P().GetBatchItemFile(index, file); }
    int32_t GetCurrentBatchIndex(int32_t, int32_t* index) override
    {
        if (index) *index = P().GetCurrentBatchIndex();
        return 1;
    }
    int32_t GetCurrentBatchFileName(int32_t, PMString& name) override { return P().GetCurrentBatchFileName(name); }
    int16_t GetCurrentBatchFile(int32_t, IDFile& file) override { return P().GetCurrentBatchFile(file); }
    int32_t EditBatchList(int32_t) override { return Family::EditList(); }
    int32_t ClearBatchList(int32_t) override { return P().ClearBatchList(); }
    int32_t StartBatch(int32_t owner, int16_t showWindows, int16_t progressMode,
                       std::unique_ptr<IBatchItemCallback> callback) override
    {
        return P().StartBatch(owner, showWindows, progressMode, std::move(callback));
    }
    int32_t StepBatch(int32_t owner, int16_t* running) override { return P().StepBatch(owner, running); }
    int32_t EndBatch(int32_t, int16_t release, int16_t* cancelled) override { return P().EndBatch(release, cancelled); }
    int16_t IsBatchRunning(int32_t owner) override { return P().IsBatchRunning(owner); }

private:
    static BatchProcessor& P() { return Family::Processor(); }
};

}  // namespace batch

#define REGISTER_BATCH_PROCESSOR_INTERFACE(Family)                                                               \
    namespace {                                                                                                  \
    using Family##ProcessorInterface = batch::BatchProcessorInterface<Family>;                                   \
    }                                                                                                            \
    CREATE_PMINTERFACE(Family##ProcessorInterface, Family::kProcessorImpl.Get())
