// The batch processor: runs one operation over a list of documents, one at a time. It opens each document,
// hands it to the owner's call-back, closes it again without saving and reports progress. The owner drives it
// in small steps from an idle task (StepBatch until it reports not running), so that the host stays responsive
// and document signals arrive between steps. Several plug-ins carry it, each with one processor in its state
// and its own string-key prefix; each plug-in's document responder hands the signals to RespondToSignal.
//
// Only the documents of the run move it on: a document that is opened or closed by someone else during a run
// changes nothing, and a document that was open before the run reached it is processed but left open.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"

// What the owner does with each document.
class IBatchItemCallback {
public:
    virtual ~IBatchItemCallback() = default;
    // document is null when it could not be opened or the run was cancelled before it was opened; isLast is 1
    // for the list's last entry; the call-back may set the cancel flag.
    virtual int32_t ProcessBatchItem(IDFile file, UIDRef document, int16_t isLast, int16_t* cancel) = 0;
};

struct BatchItemEntry {
    int16_t done = 0;
    IDFile file;
};

// Progress of a run: the translated message with the entry's file name, the percent (-1 closes the display) and
// the display mode; answers whether the user asked to cancel. Mode 0 shows nothing and is never asked.
using BatchProgressReporter = std::function<int16_t(const PMString& message, int32_t percent, int16_t mode)>;

// What the owner wants to know around the opening of an entry's document: beforeOpen just before the open is
// asked for, openFailed when it gave no document. Either may be empty.
struct BatchOpenHooks {
    std::function<void(const IDFile& file)> beforeOpen;
    std::function<void(const IDFile& file)> openFailed;
};

class BatchProcessor {
public:
    // The prefix of the message keys ("0x12d800kQVR" gives "0x12d800kQVRBatProcProgressDialogOpeningItemKey").
    explicit BatchProcessor(std::string keyPrefix) : fKeyPrefix(std::move(keyPrefix)) {}

    // The version of the processor's interface: 1.
    static constexpr int32_t kInterfaceVersion = 1;

    int32_t SetBatchOwner(int32_t owner, const PMString& title);
    void ClearBatchOwner();
    int16_t IsBatchOwner(int32_t owner) const { return owner == fOwner && owner != 0 ? 1 : 0; }
    const PMString& GetBatchTitle() const { return fTitle; }
    // Writes kInterfaceVersion; answers 0.
    int32_t GetBatchInterfaceVersion(int32_t* version) const;
    // The owner ID (0: none) and its title; answers 0.
    int32_t GetBatchOwner(int32_t* owner, PMString* title) const;

    int32_t GetBatchItemCount() const { return static_cast<int32_t>(fEntries.size()); }
    // 0 done, 1 for an index outside the list (outs unchanged).
    int16_t GetBatchItem(int32_t index, int16_t* done, IDFile* file) const;
    int16_t GetBatchItemFileName(int32_t index, PMString& name) const;
    int16_t GetBatchItemFile(int32_t index, IDFile& file) const;
    int32_t GetCurrentBatchIndex() const { return fCurrent; }
    // The current entry's file name while a run is on an entry (name unchanged otherwise); always answers 1.
    int16_t GetCurrentBatchFileName(PMString& name) const;
    int16_t GetCurrentBatchFile(IDFile& file) const;
    // The list (the batch list dialog edits it): entries are added in order; refused while a run is active.
    bool AddBatchItem(const IDFile& file);
    int32_t ClearBatchList();

    // Nothing for another owner. Keeps the call-back (freeing a previous one), clears the cancel flag and the
    // percent and opens the progress display.
    int32_t StartBatch(int32_t owner, int16_t showWindows, int16_t progressMode, std::unique_ptr<IBatchItemCallback> callback);
    // One step; running is 1 while the owner's run is active. Answers the step's status (the call-back's for
    // the processing step, the host's for a failed close).
    int32_t StepBatch(int32_t owner, int16_t* running);
    // Closes the progress display, reports the cancel flag; with release the call-back goes and the processor
    // waits for the next StartBatch.
    int32_t EndBatch(int16_t release, int16_t* cancelled);
    int16_t IsBatchRunning(int32_t owner) const { return IsBatchOwner(owner) && fCurrent != -1 ? 1 : 0; }

    // A document signal (3594 to 3610) with its document and file.
    void RespondToSignal(ServiceID signal, const UIDRef& document, const IDFile& file);

    void SetProgressReporter(BatchProgressReporter reporter) { fReport = std::move(reporter); }
    void SetOpenHooks(BatchOpenHooks hooks) { fOpenHooks = std::move(hooks); }
    int32_t GetPercent() const { return fPercent; }
    int32_t GetStepState() const { return fState; }

private:
    void Report(const char* key);
    bool IsCurrentFile(const IDFile& file) const;

    std::string fKeyPrefix;
    int32_t fOwner = 0;
    PMString fTitle;
    std::vector<BatchItemEntry> fEntries;
    int32_t fCurrent = -1;
    int32_t fState = -1;
    int16_t fShowWindows = 0;
    int16_t fProgressMode = 0;
    std::unique_ptr<IBatchItemCallback> fCallback;
    int16_t fCancel = 0;
    int32_t fPercent = 0;
    UIDRef fDocument;            // the current entry's document while open
    bool fOpenedByRun = false;   // whether the run opened it (and so closes it)
    BatchProgressReporter fReport;
    BatchOpenHooks fOpenHooks;
};
