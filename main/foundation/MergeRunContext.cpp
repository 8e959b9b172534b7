/*
 * Keeps the bookkeeping of a merge run: counters, slot and step lookups, the missing-data decision
 * and the list of overset items. Most functions work on the run context passed in, whereas the
 * last two accessors go to the one from GetMergeRunContext. Functions that take a status hand a
 * nonzero one straight back and record nothing, so an earlier error survives a chain of calls.
 */
#include "main/foundation/MergeRunContext.h"

#include <cstring>

#include "common/foundation/MemoryLayer.h"
#include "main/foundation/MergePrefs.h"

int16_t CountSkippedLink(MergeRunContext& run)
{
    ++run.skippedLinks;
    return 1;
}

int16_t CountEmptyLinkData(MergeRunContext& run)
{
    ++run.emptyLinkData;
    return 1;
}

int16_t CountLinkLookupFailure(MergeRunContext& run)
{
    ++run.linkLookupFailures;
    return 1;
}

// Returns 0 with choice untouched when prompts are off, otherwise 1 with an answer. A choice
// already stored in the run wins over asking, and without a handler the answer is kDelete, which
// is not stored.
int16_t ConfirmMissingFileAction(MergeRunContext& run, MissingDataAnswer* choice, const PMString& linkName,
                                 const PMString& reason)
{
    if (!run.missingDataPrompts) return 0;
    MissingDataAnswer answer = run.missingDataChoice;
    if (answer == MissingDataAnswer::kNotAsked) {
        if (!run.askMissingData) {
            answer = MissingDataAnswer::kDelete;
        } else {
            bool forRestOfRun = false;
            const MissingDataAnswer asked = run.askMissingData(linkName, reason, &forRestOfRun);
            // Any answer other than leave or delete becomes kWriteNote before it is stored, so
            // kNotAsked can never be remembered as the choice.
            answer = asked == MissingDataAnswer::kLeave || asked == MissingDataAnswer::kDelete
                         ? asked
                         : MissingDataAnswer::kWriteNote;
            if (forRestOfRun) run.missingDataChoice = answer;
        }
    }
    if (choice) *choice = answer;
    return 1;
}

int32_t GetRecordNumberOfSlot(const MergeRunContext& run, int32_t slot)
{
    const std::vector<int32_t>& records = run.slotRecords;
    return slot >= 0 && static_cast<size_t>(slot) < records.size() ? records[static_cast<size_t>(slot)] : -1;
}

int32_t GetFirstRecordOfStep(const MergeRunContext& run, int32_t step)
{
    const std::vector<int32_t>& firsts = run.stepFirstRecords;
    // Steps count from 1 and slots from 0: step 3 reads entry 2, and step 0 gives -1.
    return step >= 1 && static_cast<size_t>(step) <= firsts.size() ? firsts[static_cast<size_t>(step) - 1] : -1;
}

int32_t GetLongestDataRecordForLink(const uint8_t* linkName)
{
    const int32_t record = FindLineTestRecord(linkName);
    // A result of 0 therefore covers both a failed lookup and a record 0.
    return record < 0 ? 0 : record;
}

int16_t MergeRecordSlotUse(MergeRunContext& run, int32_t slot, int32_t record, Ptr* value, int32_t* length,
                           int16_t* missingCode, int16_t status)
{
    if (status != 0) return status;
    if (slot >= 0) {
        // Marked before the handler runs, so use is noted either way. Slot 4 on a vector of two
        // grows it to five, with zeros in between.
        if (run.slotsUsed.size() <= static_cast<size_t>(slot)) run.slotsUsed.resize(static_cast<size_t>(slot) + 1, 0);
        run.slotsUsed[static_cast<size_t>(slot)] = 1;
    }
    if (run.recordSlotUse) return run.recordSlotUse(slot, record, value, length, missingCode, status);
    if (record >= 0) return 0;
    // Set before the pad text is considered, so a missing record is reported even when no text can
    // be supplied.
    if (missingCode) *missingCode = -2;
    if (!value || !length) return 0;
    const uint8_t* pad = run.Preferences().textMarkers[kMarkerStackPad].text;
    if (pad[0] == 0) return 0;
    // The pad's first byte is its length. The old block is released only once the new one is
    // filled, so a failed allocation leaves value and length as they were. The caller must pass
    // null or a block that MemDisposePtr accepts, and owns the new one, which has no terminator.
    Ptr block = MemNewPtr(pad[0]);
    if (!block) return 0;
    std::memcpy(block, pad + 1, pad[0]);
    if (*value) MemDisposePtr(*value);
    *value = block;
    *length = pad[0];
    return 0;
}

int16_t RecordOversetItem(MergeRunContext& run, const UIDRef& item, int32_t recordIndex, int16_t status)
{
    if (status != 0) return status;
    // The -1 marks an item recorded without a slot.
    run.oversetItems.push_back({item, recordIndex, -1});
    return 0;
}

int16_t RecordOversetOnSlot(MergeRunContext& run, int32_t slot, const UIDRef& item, int32_t recordIndex, int16_t status)
{
    if (status != 0) return status;
    run.oversetItems.push_back({item, recordIndex, slot});
    return 0;
}

const MergePrefsRecord& MergeRunContext::Preferences() const { return preferences ? *preferences : GetMergePrefs(); }

LineTestState& GetLineTestState() { return GetMergeRunContext().lineTests; }

const MergePrefsRecord& MergingPreferences() { return GetMergeRunContext().Preferences(); }
