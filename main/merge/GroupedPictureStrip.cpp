/*
 * Walks a document with a frame visitor that removes grouped pictures from linked frames, after a
 * counting walk that supplies the progress total when progress is shown. For an item, BeginItem
 * filters by scope, AcceptData decodes the link data into fLinkInfo and ProcessItemLink decides on
 * the deletion from it, so they depend on that order. The question callback sits in one static
 * slot that the passes share.
 */
#include "main/merge/GroupedPictureStrip.h"

#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/DocumentWalk.h"
#include "main/foundation/CompanionRequests.h"
#include "main/foundation/EngineGlobals.h"
#include "main/merge/DocumentPasses.h"

namespace {

GroupedPictureQuestion& InstalledQuestion()
{
    static GroupedPictureQuestion question = nullptr;
    return question;
}


// The link of a picture frame whose no-data handling is to keep its content asks before its grouped picture goes.
constexpr NoDataOption kNoDataAsks = NoDataOption::kUseCopy;

}  // namespace

// Handing back the earlier callback lets a caller restore it when done.
GroupedPictureQuestion InstallGroupedPictureQuestion(GroupedPictureQuestion question)
{
    GroupedPictureQuestion previous = InstalledQuestion();
    InstalledQuestion() = question;
    return previous;
}

ORVSDeletePlexifigCallback::ORVSDeletePlexifigCallback(int16_t showProgress, int32_t progressTotal,
                                                       const char* messageKey, int32_t scope)
    : fScope(scope)
{
    // The result stays 1 until both the handle and the definition are there, so each early return
    // marks the visitor as not set up; the destructor therefore also copes with a null handle.
    fResult = 1;
    fLinkInfo.auxKeys = MemNewHandle(0);
    if (!fLinkInfo.auxKeys) return;
    const EngineGlobals& globals = GetEngineGlobals();
    fDefinition = globals.currentDefinition;
    if (!fDefinition && FindRecordDefinition(globals.currentDefinitionName, &fDefinition, 0) != 0) fDefinition = nullptr;
    if (!fDefinition) return;
    fProgress.Open(showProgress, progressTotal, messageKey);
    fResult = 0;
}

ORVSDeletePlexifigCallback::~ORVSDeletePlexifigCallback()
{
    fProgress.Close();
    if (fLinkInfo.auxKeys) MemDisposeHandle(fLinkInfo.auxKeys);
}

int16_t ORVSDeletePlexifigCallback::BeginItem()
{
    const bool text = IsTextFrameItem(fCurrentItem);
    return (text && (fScope == kScopeTextFrames || fScope == kScopeAllItems)) ||
                   (!text && (fScope == kScopeAllButTextFrames || fScope == kScopeAllItems))
               ? 1
               : 0;
}

int16_t ORVSDeletePlexifigCallback::AcceptData(const char* data)
{
    if (!data) return 0;
    // Resetting the struct would lose the handle it owns, so the handle is carried over and only
    // emptied. One allocation serves the whole pass and no keys of the previous item remain.
    Handle auxKeys = fLinkInfo.auxKeys;
    fLinkInfo = VariableLinkInfo();
    fLinkInfo.auxKeys = auxKeys;
    if (auxKeys) MemSetHandleSize(auxKeys, 0);
    *fStatus = DecodeLinkInfo(reinterpret_cast<const uint8_t*>(data), MemGetPtrSize(const_cast<char*>(data)),
                              &fLinkInfo, nullptr, nullptr, *fStatus);
    // Answers 1 even when decoding failed: the failure sits in *fStatus, which ProcessItemLink
    // tests before it touches the frame.
    return 1;
}

int32_t ORVSDeletePlexifigCallback::ProcessItemLink()
{
    ExtractionRecord* link = nullptr;
    if (FindExtractionRecord(fDefinition, fLinkInfo.linkName, &link, 0) != 0 || !link) return *fStatus;
    if (IsTextFrameItem(fCurrentItem) || *fStatus != 0 || fLinkInfo.locked != 0 || link->locked != 0) return 0;

    uint8_t holds = 0, replace = 0;
    if (GetFrameGroupedPictureState(fCurrentItem, &holds, &replace) != 0 || holds == 0 || replace == 0) return 0;
    // fApplyToAll outlives the frame: once the question sets it along with a delete answer, later
    // frames skip the question and go straight to the deletion.
    if (link->nodata == kNoDataAsks && fApplyToAll == 0) {
        int16_t answer = kDeleteGroupedPictureAnswer;
        if (GroupedPictureQuestion question = InstalledQuestion()) answer = question(fCurrentItem, &fApplyToAll);
        if (answer != kDeleteGroupedPictureAnswer) {
            if (fAbort) *fAbort = 1;
            return 0;
        }
    }
    if (DeleteFrameGroupedPicture(fCurrentItem) == 0) ++fDeleted;
    return 0;
}

int32_t RunGroupedPictureStripPass(const UIDRef& document, int16_t showProgress)
{
    int32_t items = 0, characters = 0;
    int16_t cancel = 0;
    if (showProgress) WalkDocumentItems(document, nullptr, nullptr, WalkOptions{}, &items, &characters, &cancel);
    ORVSDeletePlexifigCallback strip(showProgress, items, kFramesPassMessageKey, kScopeAllItems);
    if (strip.GetResult() != 0) return 0;
    // The counting walk was given the same variable, so it is cleared before the real walk.
    cancel = 0;
    const int32_t walked = WalkDocumentItems(document, &strip, nullptr, WalkOptions{}, &items, &characters, &cancel);
    return walked != 0 ? walked : strip.WalkStatus();
}
