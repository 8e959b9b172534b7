// The two run-wide lists behind pre-placed preflight copies: the preflight asset list (one record per asset a
// preflight found, with the copies placed of it) and the preflight clone list (one entry per linked frame, with
// the asset uses it will receive). A preflight run fills them; the frame merge then moves a pre-placed copy into
// a frame's place instead of placing the file again, and the job control dissolves the groups so placed.
//
// UIDs in the lists are of the run document's database; 0 means none.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/document/PDFCropKind.h"

// One placed copy set of an asset.
struct AssetPlacement {
    PMString text;
    int32_t count = 0;  // handed back to the frame merge with a used copy
    int16_t flag = 0;   // non-zero: the placed item is a group to dissolve once it is in place
    // {the pre-placed copy, a second placed item (0 when none)}.
    std::vector<std::pair<int32_t, int32_t>> copyPairs;
    // The frame whose copy carries the placement, and the PDF page, crop kind and transparent-background flag
    // it was placed with; placed is set once the prepared copy holds the asset (the flag above then says
    // whether its content is variable). count is the use count of the placement.
    int32_t frameUID = 0;
    int32_t pdfPage = 0;
    PDFCropKind cropKind = PDFCropKind::kNone;
    int16_t transparent = 0;
    uint8_t placed = 0;
};

struct PreflightAssetRecord {
    PMString resolvedPath;
    PMString pathData;
    PMString status;  // "OK" or "MISSING"
    int16_t searchOption = 0;  // the link's option to find the file by its base name (ignoreExtension)
    int32_t fileType = 0;      // the asset's file type (AssetLists.h)
    std::vector<AssetPlacement> placements;
    int32_t fileKind = 0;  // kAssetFileKindGroupedPictureName: a grouped picture given by its name
};
constexpr int32_t kAssetFileKindGroupedPictureName = 2;

// One asset use of a frame; the placement and copy-pair indexes are -1 until a copy was placed.
struct CloneUse {
    int32_t assetIndex = -1;
    int32_t placementIndex = -1;
    int32_t copyPairIndex = -1;
    int32_t count = 0;
    int32_t pdfPage = 0;
    PDFCropKind cropKind = PDFCropKind::kNone;
    int16_t transparent = 0;
};

struct PreflightCloneEntry {
    int32_t frameUID = 0;
    int32_t duplicateUID = 0;
    std::vector<CloneUse> uses;
};

// A member of the plug-in's state object.
struct PreflightListsState {
    std::vector<PreflightAssetRecord> assets;
    std::vector<PreflightCloneEntry> clones;
    void Reset()
    {
        assets.clear();
        clones.clear();
    }
};
PreflightListsState& GetPreflightListsState();

// The flag of the placement whose copy pairs name the item as their second UID; 0 when none does. The clone
// entries are scanned in order, all uses of an entry and all placements of each use's asset (a later match
// replacing an earlier one); the scan stops after the first entry that yields a non-zero flag.
int16_t GetClonedItemFlag(const UIDRef& item);
// Whether the item is the second placed item of a copy pair reached from any clone entry's asset uses (asset
// indexes of -1 or beyond the asset list are passed over): the document walk leaves such groups alone.
bool IsPreflightCopyItem(const UIDRef& item);

// Whether a copy was pre-placed for the frame's use of the file with these options; when so it takes the frame's
// place: the copy and the pair's second item (when there is one) are moved onto the frame, the second item is
// added to the walk's deferred items (when a merge step keeps them) and the placement's count handed back, and
// the frame is parked on the pasteboard left of its spread. The frame reference becomes the copy's. 1 when a copy
// was used, else 0 (count 0). Errors of the moves are not reported.
int16_t UseClonedAssetForFrame(UIDRef& frame, const IDFile& file, int32_t pdfPage, PDFCropKind cropKind,
                               int16_t transparent, int32_t& count);

// Puts the copy in the anchored item's place in its text: the copy is anchored at the item's text position, the
// item deleted and its anchoring settings carried over to the copy. 1 when either reference is invalid or the item
// is not anchored; an error of the anchoring at once; otherwise the deletion's result.
int32_t ReplaceAnchoredItemWithCopy(const UIDRef& anchored, const UIDRef& copy);
// For a frame whose clone entry has a duplicate: the duplicate is moved onto the frame and the frame parked left of
// its spread; 1. 0 when the frame has no entry or its entry no duplicate.
int16_t MoveClonedCopyIntoFrame(const UIDRef& frame);
// Whether the item may be duplicated for pre-placing: not when its class cannot be read, not for the content of
// a graphic frame, not for a frame with a rule action 14 to 18; any other item but a text frame may; a text frame
// only when it is threaded to no other frame.
int16_t IsCloneCandidate(const UIDRef& item);

// Empties both lists.
void ClearPreflightAssetLists();
