/*
 * Keeps the run context's memory blocks either all made or all null after an allocation.
 */
#include "main/jobs/MergeLists.h"
#include "main/jobs/MergeRun.h"

int16_t AllocateMergeLists(int16_t status)
{
    if (status != 0) return status;
    FreeMergeLists(0);
    MergeListsState& state = CurrentRunContext().lists;
    for (Ptr& list : state.lists) {
        list = MemNewPtr(0);
        if (!list) {
            FreeMergeLists(0);
            return MemoryErrorOutOfMemory;
        }
    }
    return 0;
}

int16_t FreeMergeLists(int16_t status)
{
    for (Ptr& list : CurrentRunContext().lists.lists) {
        if (list) MemDisposePtr(list);
        // The null lets a repeated call pass over the block instead of disposing it twice.
        list = nullptr;
    }
    return status;
}
