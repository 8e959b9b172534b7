// The document walk: one depth-first visit of the page items of every spread, then every master spread, then the
// items placed during the current merge step, handing groups and frames to a frame visitor and each story once,
// from its first frame, to a story visitor (the items anchored in a story right after it). Callers narrow the
// visit by page range, page scope, hidden layers and pasteboard items, or hand the rows of a spread-layer table
// instead of the document's own structure.
//
// Failures: a visitor's non-zero status ends the visit of the item's children and later siblings and is passed
// up, so the walk ends and answers it. The caller's cancel flag ends the walk too; the walk then answers 0 and
// skips the deferred items. The walk never clears the cancel flag.
#pragma once

#include <cstdint>
#include <vector>

#include "host/doc/UIDRef.h"
#include "main/document/PreflightCloneList.h"
#include "common/pageitems/VisitorCallbacks.h"

struct SpreadLayerRow;

// The page items anchored in a story, in text order (each the first child of its anchor's holder). False when
// the story cannot list them.
using AnchoredItemLister = bool (*)(const UIDRef& story, std::vector<UID>& items);
// The column holder (text frame part) that shows a character of a story; kInvalidUID when none shows it.
using TextFrameLocator = UID (*)(const UIDRef& story, int32_t index);
// The walk's own answers, installed in a fresh state: the items anchored in the host's text (every U+FFFC that
// carries one; items that are not page items, such as tables, are passed over by the visit), and the frame the
// composer set the character into (none for overset text or a story without frames).
bool ListHostAnchoredItems(const UIDRef& story, std::vector<UID>& items);
UID LocateComposedTextFrame(const UIDRef& story, int32_t index);
// Whether an item is the second placed copy of a preflight asset (the preflight lists' IsPreflightCopyItem).
using PreflightCopyTest = bool (*)(const UIDRef& item);

// The walk's process-wide values. A member of the plug-in's state object.
struct DocumentWalkState {
    // The visible flag of the layer whose items are being visited (1 before any walk).
    int16_t currentLayerVisible = 1;
    // Items a frame visitor inserted into the parent of the item it visits; read by the children loop.
    int32_t siblingIndexAdjustment = 0;
    // Items placed during the current merge step (null outside a step): skipped by the main pass and visited at
    // the end when the preference asks for it. Owned by the merge step.
    UIDList* deferredItems = nullptr;
    AnchoredItemLister anchoredItemLister = &ListHostAnchoredItems;
    PreflightCopyTest preflightCopyTest = &IsPreflightCopyItem;
    TextFrameLocator textFrameLocator = &LocateComposedTextFrame;
    void Reset() { *this = DocumentWalkState(); }
};
DocumentWalkState& GetDocumentWalkState();

// Page scopes of the walk.
enum : int32_t {
    kWalkDocumentPages = 0,
    kWalkMasterPages = 1,
    kWalkAllPages = 2,
    kWalkDocumentAndUsedMasterPages = 3,
};

// The narrowing arguments that the walk's entries share.
struct WalkOptions {
    int32_t firstPage = 0;  // 1-based; 0 and 0: every page
    int32_t lastPage = 0;
    int32_t pageScope = kWalkDocumentPages;
    int16_t skipHiddenLayers = 0;
    int16_t skipOffPageItems = 0;
    int16_t visitHiddenLayersAnyway = 0;  // non-zero: skipHiddenLayers has no effect
};

// The visit of the whole document (or of the rows, when given). itemCount is set to 0 and counts the groups and
// frames offered; characterCount is added to (each story's length without its final return).
int32_t WalkDocumentItems(const UIDRef& document, IFrameCallback* frameVisitor, IStoryCallback* storyVisitor,
                          const WalkOptions& options, int32_t* itemCount, int32_t* characterCount, int16_t* cancel,
                          const std::vector<SpreadLayerRow>* rows = nullptr);
// What every step of one walk shares: the document, the visitors, the narrowing, the counters (each may be null)
// and the caller's cancel flag (or null).
struct WalkArguments {
    UIDRef document;
    IFrameCallback* frameVisitor = nullptr;
    IStoryCallback* storyVisitor = nullptr;
    WalkOptions options = {};
    int32_t* itemCount = nullptr;
    int32_t* characterCount = nullptr;
    int16_t* cancel = nullptr;
};
// The visit of one spread, or of one spread row when given (the spread is then not read).
int32_t WalkSpreadItems(const WalkArguments& arguments, const UIDRef& spread, const SpreadLayerRow* row = nullptr);
// The visit of one item and, recursively, its children. The deferred pass visits the items placed during the merge
// step, which the main pass skips.
int32_t VisitPageItemTree(const WalkArguments& arguments, const UIDRef& item, bool deferredPass);
// Offers the items anchored in the whole story. 1 when the story cannot list them, else 0.
int32_t VisitStoryAnchoredItems(const UIDRef& story, IFrameCallback* frameVisitor, IStoryCallback* storyVisitor,
                                int32_t* itemCount, int32_t* characterCount, int16_t* cancel);
// The visit of one anchored item: no page, deferred or first-frame tests; a group's frames are offered, not the
// group.
int32_t VisitAnchoredItem(const UIDRef& item, IFrameCallback* frameVisitor, IStoryCallback* storyVisitor,
                          int32_t* itemCount, int32_t* characterCount, int16_t* cancel);
// The text frame that shows the character, written to out; out is left alone when no frame shows it.
void GetTextFrameOfTextIndex(const UIDRef& story, int32_t index, UIDRef& out);
bool IsPreflightClonedItem(const UIDRef& item);
// Offers every story of the document whole (its final return included), with no item and no cancel flag; the
// first non-zero status is answered.
int32_t RunStoryCallbackOnAllStories(const UIDRef& document, IStoryCallback* storyVisitor);
