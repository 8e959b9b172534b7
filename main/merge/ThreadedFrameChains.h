// Text threads kept across the page copying of a document build: before the pages are copied each chain of
// threaded text frames is marked (chain keys 'rozK', StoryText.h), afterwards the marked frames are threaded
// again. The marked frames are found with the threaded-frame visitor (ItemCollectionVisitors.h).
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"

// Removes every chain key of the document, then numbers its chains of threaded text frames afresh.
void MarkThreadedFrameChains(const UIDRef& document);
// Threads the marked frames on the pages (1-based, 0 and 0: every page) again, chain by chain, in the order of
// their positions; a chain ends at its first missing position.
void RestoreThreadedFrameChains(const UIDRef& document, int32_t firstPage, int32_t lastPage);
