// Pre-placed preflight copies. Before an output run merges its working copy, the output driver asks for clones
// (request 616): for every asset that frames alike receive more than once, one copy of the frame is made on the
// pasteboard and the asset placed into it once; the merge then moves a copy into the frame's place instead of
// placing the file again (UseClonedAssetForFrame). After the preflight placed each distinct asset once, the
// driver asks to align the copies onto the frames that use them (request 617). Also: the check that the clone
// list still matches the document and the re-resolution of the preflight's assets.
//
// The lists are those of PreflightCloneList.h: an asset's placements are its clones, a clone entry is a linked
// frame's object with its asset uses (a use's placement index is its clone index, its copy-pair index its
// placement index within the clone).
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"
#include "main/document/PDFCropKind.h"

// PlaceAssetIntoItemCopy's errors.
constexpr int16_t kCloneNotDuplicated = -1;
constexpr int16_t kCloneGroupedPictureNotImported = 1000;
constexpr int16_t kCloneTextNotPlaced = 1001;
constexpr int16_t kClonePDFPageBeyondFile = 1002;
constexpr int16_t kCloneTextWithMarkup = 1003;

// Job condition code of an asset that could not be prepared.
constexpr int32_t kJobConditionAssetNotPrepared = 5;

// Reads the document's stored preflight information into the lists and prepares the copies. 0xFFFF for an
// invalid document; 0 when the document holds no preflight information or it cannot be used (a newer version,
// missing, not parsed); otherwise the reader's result (0 or a warning that still allows cloning). *cancelled is
// set when the user chose not to go on after an asset could not be prepared.
uint16_t ClonePreflightAssets(const UIDRef& document, uint8_t* cancelled);

// Records the frame's use of the asset (with the page, crop and transparency options and the use count) in the
// asset's clones, sharing a clone of an equal placement when the preferences allow it, and places the asset once
// a clone is used twice. 0 with the clone index and the placement index (left as the caller set it while the
// clone is used once), or PlaceAssetIntoItemCopy's error.
int16_t AssignPreflightClone(const UIDRef& frame, int32_t assetIndex, int32_t page, PDFCropKind cropKind,
                             int16_t transparent, int32_t useCount, int32_t* cloneIndex, int32_t* placementIndex);

// A copy of the frame with the asset placed into it as the frame's link places it, parked on the pasteboard left
// of the spread (its separately placed content right of it) and without the frame's link. 0 with the copy's and
// the content's UIDs (the content 0 when the placed item is the copy itself); otherwise the error above or the
// placing routine's, and no copy is left.
int16_t PlaceAssetIntoItemCopy(const UIDRef& frame, int32_t assetIndex, int32_t page, PDFCropKind cropKind,
                               int16_t transparent, int32_t* copyUID, int32_t* contentUID);

// 1 when both frames hold content placed alike (class, transform and offset from the frame) or neither holds any;
// 0 otherwise, also when only one of them holds content.
uint16_t HaveSameContentPlacement(const UIDRef& a, const UIDRef& b);

// Moves every placed copy (and its content item) that a clone entry's use names onto the use's frame; a content
// item of a variable placement is then dissolved unless it is one of the host's own items. With *mode 3 the outs
// receive whether no page carried page rules at job start and whether a page has a parent-page rule. 0, -1 without
// a document.
int16_t AlignClonedAssetsToFrames(const UIDRef& document, int16_t* noPageRules, const int32_t* mode,
                                  int16_t* rulePages);
// Whether a page of the document has a rule tag with action 23 or 24 (the parent-page rules).
bool AnyPageHasRuleActions(const UIDRef& document);

// 0 when every linked frame of the document has a clone entry; entries of frames no longer linked are removed
// (and *changed set) while fewer than 7 are stale; 1 otherwise, also without a document.
int16_t PrunePreflightCloneList(const UIDRef& document, int16_t* changed);
// Resolves every asset again (the search option of its record): found assets get their path and "OK", the others
// an empty path and "MISSING". 1 when one is missing, also without a document; *verified is set when there is an
// asset.
int16_t VerifyPreflightAssets(const UIDRef& document, int16_t* verified);
