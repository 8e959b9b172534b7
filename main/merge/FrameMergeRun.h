// The run-wide state of the frame merge (FrameMergeVisitor.h): the run's switches that concern frames, the frames
// merged in the pass, and the files that were missing, could not be placed or were collected.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/doc/UIDRef.h"
#include "main/foundation/MergeResultCodes.h"

// What the frame merge keeps for the whole run beside the merge run context: the run's switches that concern
// frames, the frames merged in the pass, and the files that were missing or could not be placed. The job control
// fills the switches and empties the lists when a run starts. A member of the plug-in's state object.
struct FrameMergeRunState {
    MergeResult jobType{};           // the run's job type
    uint8_t placePrompts = 1;        // ask the user about files that are missing or cannot be placed
    uint8_t matrixSymbols = 1;       // frames of the matrix-symbol companion are encoded, not filled
    uint8_t perPageAssetResults = 0; // build runs count missing and damaged files per page
    uint8_t imageCompanionReported = 0;  // the missing image companion was reported in this run
    // The output run reuses placed pictures (the clone-list switch of its merge step): a file placed once with
    // the same picture position and PDF page is not placed again; the frame only gets the record's index.
    uint8_t placedPictureCache = 0;
    // The links inside an imported grouped picture take the key of the frame's link (the merge options' switch).
    uint8_t groupedPictureChangeKeys = 0;
    // Keeps a numbering frame (kind 0 names the output file, 1 gives the copies) for the built page it lies on,
    // while a run builds pages; installed by the job control at start-up. Null: numbering frames are not kept.
    int16_t (*setPageNumberingFrame)(int32_t pageIndex, const UIDRef& item, int16_t kind, int16_t status) = nullptr;
    std::vector<UID> frameDone;      // frames whose content the pass replaced: never merged twice in one pass

    struct MissingAsset {
        UIDRef item;
        int32_t record = 0;
        std::string value;  // UTF-8
        int16_t placement = 0;
    };
    std::vector<MissingAsset> missingAssets;
    struct PageAssetResults {
        int32_t missing = 0;
        int32_t damaged = 0;
    };
    std::map<int32_t, PageAssetResults> pageAssetResults;  // by page index
    // Leaves a built page of the document out of the output (a PDF page missing, with the frame's option) and
    // starts a page-numbering section after it; installed by the job control at start-up. Null: nothing is left out.
    int32_t (*omitBuiltPage)(const UIDRef& document, int32_t pageIndex) = nullptr;
    // The files an asset pass (preflight, packaging) met: each item's use of a file for a record, with whether the
    // file was found (the value as it stands when not). The asset reports read them.
    struct CollectedAsset {
        UIDRef item;
        int32_t record = 0;
        std::string path;
        bool found = false;
    };
    std::vector<CollectedAsset> assets;

    void Reset() { *this = FrameMergeRunState{}; }
};
FrameMergeRunState& GetFrameMergeRunState();
