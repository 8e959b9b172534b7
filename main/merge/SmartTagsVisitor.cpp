/*
 * Tightens data tags to the text they bind. RunSmartTagsPass builds the visitor and walks the
 * document only when the constructor left a result of 0. During the walk IsLinkRun filters the
 * runs and decodes their link, and ProcessLinkRun hands each joined run to the trimming call.
 */
#include "main/merge/SmartTagsVisitor.h"

#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/DocumentWalk.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/ProductModes.h"

ORVSSmartTagsCallback::ORVSSmartTagsCallback(int16_t showProgress, const char* messageKey)
{
    // Stays 1 until the last step of the set-up, so each early return below reports failure.
    fResult = 1;
    fOwnerName = GetProductModeName();
    EngineGlobals& globals = GetEngineGlobals();
    fDefinition = globals.currentDefinition;
    if (!fDefinition) {
        const int16_t found = FindRecordDefinition(globals.currentDefinitionName, &fDefinition, 0);
        if (found != 0) *fStatus = found;
    }
    if (!fDefinition) return;
    fLinkInfo.auxKeys = MemNewHandle(0);
    if (!fLinkInfo.auxKeys) return;
    fProgress.Open(showProgress, 0, messageKey);
    fResult = 0;
}

ORVSSmartTagsCallback::~ORVSSmartTagsCallback()
{
    fProgress.Close();
    if (fLinkInfo.auxKeys) MemDisposeHandle(fLinkInfo.auxKeys);
}

int16_t ORVSSmartTagsCallback::IsLinkRun(const UIDRef& story, const DataTagAttribute& tag)
{
    if (tag.label.table.GetUTF8String() != fOwnerName) return 0;
    if (!IsCountableLinkRun(story, fPosition, fRunLength)) return 0;
    // The handle is carried across the reset, which would otherwise lose the only pointer the
    // destructor can free. Its size goes back to 0 so that keys of the previous link do not
    // remain.
    Handle auxKeys = fLinkInfo.auxKeys;
    fLinkInfo = VariableLinkInfo();
    fLinkInfo.auxKeys = auxKeys;
    if (auxKeys) MemSetHandleSize(auxKeys, 0);
    *fStatus =
        DecodeLinkInfo(tag.data.data(), static_cast<int32_t>(tag.data.size()), &fLinkInfo, nullptr, nullptr, *fStatus);
    return 1;
}

int32_t ORVSSmartTagsCallback::ProcessLinkRun(const UIDRef& story)
{
    if (!fPendingTag) return 0;
    // A run joined from several pieces may hold an anchored item beyond its first piece.
    if (HoldsAnchoredItem(story, fPendingStart, fPendingLength)) return 0;
    PMString scratch;
    // The trimming call works on copies, so the pending range stays as the walk set it.
    int32_t start = fPendingStart;
    int32_t length = fPendingLength;
    TrimTaggedRangeWhiteSpace(story, start, length, fThreadEnd, scratch, *fPendingTag, true);
    return 0;
}

int32_t RunSmartTagsPass(const UIDRef& document)
{
    ORVSSmartTagsCallback smartTags(0, nullptr);
    if (smartTags.GetResult() != 0) return smartTags.GetResult();
    int16_t cancel = 0;
    WalkDocumentItems(document, nullptr, &smartTags, WalkOptions{}, nullptr, nullptr, &cancel);
    return smartTags.GetResult();
}
