/*
 * Carries text threads through keys kept in the document itself: marking wipes the old keys and
 * numbers the chains, restoring collects the marked frames on the given pages and threads them, so
 * marking has to run first.
 */
#include "main/merge/ThreadedFrameChains.h"

#include "main/document/DocumentWalk.h"
#include "main/document/StoryText.h"
#include "main/merge/ItemCollectionVisitors.h"

void MarkThreadedFrameChains(const UIDRef& document)
{
    if (!document.GetDataBase()) return;
    {
        // Every item of the document, masters, hidden layers and the pasteboard included, loses its key.
        ORVSThreadedTextFramesCallback remove(nullptr, 1, false, "");
        WalkOptions options;
        options.pageScope = kWalkAllPages;
        (void)WalkDocumentItems(document, &remove, nullptr, options, nullptr, nullptr, nullptr);
    }
    // The numbering must follow the wipe, or a key left over from an earlier build could be taken
    // for part of a new chain.
    NumberThreadedFrameChains(document);
}

void RestoreThreadedFrameChains(const UIDRef& document, int32_t firstPage, int32_t lastPage)
{
    IDataBase* db = document.GetDataBase();
    if (!db) return;
    UIDList marked(db);
    {
        ORVSThreadedTextFramesCallback collect(&marked, 0, false, "");
        WalkOptions options;
        options.firstPage = firstPage;
        options.lastPage = lastPage;
        options.pageScope = kWalkDocumentPages;
        (void)WalkDocumentItems(document, &collect, nullptr, options, nullptr, nullptr, nullptr);
    }
    ThreadMarkedFrameChains(marked);
}
