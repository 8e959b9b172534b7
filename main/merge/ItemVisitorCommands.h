// Commands that run the story and frame visitors outside a merge pass: over one page item and what it holds
// (merge the item with the current record), or over a whole document (take the variable-link information out of
// it, rewrite its placeholders' names by the search-and-replace settings). The document commands are one undoable
// step each, named as their menu action; their failures are told to the user by alert and answered to the caller.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"
#include "main/merge/PlaceholderVisitors.h"

class IFrameCallback;
class IStoryCallback;

// Texts of the document commands.
constexpr const char* kRemoveInfoSequenceKey = "0x1B9B00kORVSRemoveInfoSequenceStringKey";
constexpr const char* kRemovingInfoMessageKey = "0x1B9B00kORVSRemovingInfoMessageStringKey";
constexpr const char* kRemoveInfoFailedKey = "0x1B9B00kORVSErrorRemoveInfoSequenceFailed";
constexpr const char* kSearchReplaceSequenceKey = "0x1B9B00kORVSSearchReplaceSequenceStringKey";
constexpr const char* kSearchReplaceFailedKey = "0x1B9B00kORVSErrorSearchReplaceSequenceFailed";
constexpr const char* kProcessingFramesMessageKey = "0x1B9B00kORVSProcessingDocumentFramesMessageStringKey";
constexpr const char* kProcessingTextMessageKey = "0x1B9B00kORVSProcessingDocumentTextMessageStringKey";
constexpr const char* kProcessingFrameSelectionMessageKey = "0x1B9B00kORVSProcessingFrameSelectionMessageStringKey";

// Offers the item and its descendants to the visitors: a text frame's column holder gives its story, whole but
// its final return, to the story visitor (the holder as the frame the text was reached through), then the items
// anchored in the story to both visitors; a spline gives the text on its path to the story visitor, then itself
// to the frame visitor; any other item only its children. Children follow from the last to the first. A story
// threaded through several frames of the item is offered once. 0; 1 when a column holder's story has no text;
// otherwise the first non-zero status of a visit.
int32_t VisitPageItemWithVisitors(const UIDRef& item, IFrameCallback* frameVisitor, IStoryCallback* storyVisitor);

// Merges the item and what it holds with the current record: the frame and text merge visitors (no progress,
// every kind of item) through VisitPageItemWithVisitors. 1 when a visitor could not be made (no record
// definition or data source), else the status of the visit.
int32_t MergePageItem(const UIDRef& item);

// What taking the link information out of a document did.
struct LinkInfoRemoval {
    bool completed = false;  // both passes ran over the whole document
    int32_t items = 0;       // page items whose link or rule tag was removed
    int32_t itemFailures = 0;
    int32_t textLinks = 0;   // link runs whose data tag was removed
    int32_t status = 0;      // the first failure that ended a pass (0 none)
};
// Removes every variable link of the product mode given from the document's page items (with their rule tags) and
// text, then asks the rules companion to clear the rule tag of every page; one command sequence. A sequence that
// cannot be begun, or a pass that fails, shows the failure alert.
LinkInfoRemoval RemoveDocumentLinkInfo(ProductMode mode, const UIDRef& document);

// What a search and replace over a document did.
struct PlaceholderRewrite {
    bool completed = false;
    PlaceholderRewriteCounts items;
    PlaceholderRewriteCounts text;
    int32_t status = 0;
};
// Rewrites the names of every link of the product mode given of the document's page items and text by the
// search-and-replace settings of the preferences; one command sequence. Failures as RemoveDocumentLinkInfo.
PlaceholderRewrite SearchReplacePlaceholders(ProductMode mode, const UIDRef& document);
