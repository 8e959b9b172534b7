/*
 * Connects the action-frame code to the running merge through two function pointers in the run
 * context's document-pass state.
 */
#include "main/jobs/ActionFrameRun.h"

#include "main/jobs/BuiltPageSections.h"
#include "main/jobs/MergeRun.h"
#include "main/merge/ActionFrames.h"
#include "main/merge/DocumentPasses.h"

int32_t CountStoryActionFrames(const UIDRef& story)
{
    int32_t count = 0;
    BuildActionFrameList(story, 0, &count);
    return count;
}

void ApplyRunActionFrames(const UIDRef& document)
{
    // The context is fetched inside the callback, so each page is flagged in the run current at
    // that moment.
    ApplyActionFrames(document, [](const UIDRef& doc, int32_t pageIndex) -> int32_t {
        RunContext& ctx = CurrentRunContext();
        return SetBuiltPageFlags(ctx, doc, pageIndex, 1, true);
    });
}

void InstallActionFrameRun()
{
    DocumentPassState& state = CurrentRunContext().documentPasses;
    state.countActionFrames = &CountStoryActionFrames;
    state.applyActionFrames = &ApplyRunActionFrames;
}
