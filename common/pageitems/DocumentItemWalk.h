// The page-item walk that the main plug-in and its companions share: every spread of a document and then every
// master spread, each spread layer by layer from its second layer on (the first holds the pages), each item
// with its children, the last child first. Each item that passes the walk's tests is handed to a frame visitor.
#pragma once

#include <cstdint>

#include "common/pageitems/VisitorCallbacks.h"
#include "host/doc/UIDRef.h"

// Which pages' items a walk hands on.
enum class WalkMasterMode : int16_t {
    kDocumentPages = 0,  // items on master pages are passed over
    kMasterPages = 1,    // items on document pages are passed over
    kAllPages = 2,       // none is passed over for its page
};

struct DocumentItemWalkArguments {
    IFrameCallback* visitor = nullptr;
    // Document page numbers (1-based): an item on a document page outside first..last is passed over. Items on
    // master pages and items on no page have no page number and are not tested against the range.
    int32_t firstPage = 1;
    int32_t lastPage = 1;
    WalkMasterMode masterMode = WalkMasterMode::kDocumentPages;
    // Set: only layers that are shown are walked.
    bool shownLayersOnly = false;
    // Set: an item that lies on no page (on the pasteboard) is passed over.
    bool skipPasteboardItems = false;
    int32_t* visitCount = nullptr;  // or null: counts the items handed to the visitor
    int32_t* itemCount = nullptr;   // or null: counts every item the walk meets, passed over or not
    int16_t* stop = nullptr;        // or null: the walk stops once it is set (the visitor gets it as its abort flag)
};

// Walks the document's items. Answers 0, or the first non-zero answer of a visit, which ends the walk; 1 when
// there is no document or no visitor.
int32_t VisitDocumentItems(const UIDRef& document, const DocumentItemWalkArguments& arguments);

// One spread (or master spread) of the document, layer by layer from its second layer on.
int32_t VisitSpreadItems(const UIDRef& spread, const DocumentItemWalkArguments& arguments);

// One item and then its children, the last child first.
int32_t VisitItemTree(const UIDRef& item, const DocumentItemWalkArguments& arguments);
