// The common base of every frame visitor of the merge (frame merge, proofing, key changes, checks, counts,
// reports, conversions, clean-ups). For each page item it asks the derived visitor whether the item is of
// interest (BeginItem), reads the item's data entry under the visitor's key ('AQMp', the item's variable link,
// unless SetDataKey chose another), offers it (AcceptData, also when there is none), processes the item when
// the data was accepted (ProcessItemLink) and ends the item (EndItem). It drives the progress bar and keeps the
// visitor's result word.
#pragma once

#include <cstdint>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/UIDRef.h"
#include "common/pageitems/VisitorCallbacks.h"
#include "main/datasource/RecordDefinition.h"
#include "main/merge/PassProgress.h"

class ORVSFrameCallback : public IFrameCallback {
public:
    ORVSFrameCallback();
    ~ORVSFrameCallback() override = default;

    // Visits one item; on return item holds the visitor's current item (a visitor may replace it). 0 when
    // BeginItem declined the item, else EndItem's result.
    int32_t VisitItem(UIDRef& item, int16_t* abort) override;
    int32_t GetResult() const override { return fResult; }
    void SetProgressTotal(int32_t total) override { fProgress.total = total; }
    void SetDataKey(int32_t key) { fDataKey = key; }
    // The status word of the walk: the first failure the visitor met (0 none), which whoever runs the walk
    // answers. The visitor's own unless it shares another (the visitors of a merge run share the run context's).
    int16_t WalkStatus() const { return *fStatus; }
    void ShareStatusWord(int16_t* word) { fStatus = word ? word : &fOwnStatus; }

    // Hooks; they read the current item from fCurrentItem.
    virtual int16_t BeginItem();
    virtual int32_t EndItem();
    // The item's data block under the key, or null. The block is freed after the item: a visitor that keeps what
    // it says copies or decodes it here. 1 processes the item.
    virtual int16_t AcceptData(const char* data);
    virtual int32_t ProcessItemLink();

protected:
    // The definitions stay where they are while the visitor lives: a visitor keeps its definition's address
    // from its construction to its end, and a set replaced meanwhile is freed only after it.
    RecordDefinitionHold fDefinitionHold;
    int16_t fOwnStatus = 0;
    int16_t* fStatus = &fOwnStatus;
    int16_t* fAbort = nullptr;
    int32_t fProgressCount = 0;
    PassProgress fProgress;
    int32_t fResult = 0;
    const char* fAcceptedData = nullptr;  // the item's block while ProcessItemLink runs
    int16_t fAccepted = 0;
    UIDRef fCurrentItem;
    int32_t fDataKey;
    int16_t fScratch = 0;
};

// Whether the host's page-item test takes the item as a text frame (the visitors pass text frames to the text
// side).
bool IsTextFrameItem(const UIDRef& item);
