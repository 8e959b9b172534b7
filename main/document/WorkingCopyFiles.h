// The files of an output run's working copies. An output run never merges into the user's document: it merges
// into a working copy saved in the product's "TempFiles" folder (main/jobs/WorkingCopies.h keeps these files up
// to date). The document layer reads them so that the working copy's relative picture paths keep resolving next
// to the user's document (GetRelativePathBase, LinkedFileResolution.h).
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/IDFile.h"

// The open working copy, the document the current record set merges into, and whether the set opened it are
// the run state's (MergeRunState: workingCopy, mergeDocument and range.OpenedByRun). A member of the plug-in's
// state object.
struct WorkingCopyState {
    IDFile sourceFile;              // the user's document as RememberSourceDocument saved it
    bool sourceHadWindow = false;
    IDFile workingCopyFile;         // the copy in "TempFiles"
    int16_t savedWorkingCopy = 0;   // 1 after SaveTempCopy succeeded in the run
    std::vector<IDFile> madeCopies; // the copies the run saved, deleted when it releases its files
    void Reset() { *this = WorkingCopyState{}; }
};
WorkingCopyState& GetWorkingCopyState();
