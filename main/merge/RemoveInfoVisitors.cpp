/*
 * Strips link information from a document by deleting tags and leaving the text and items in
 * place. The story visitor relies on the base walk, which asks IsLinkRun about a tagged piece and
 * calls ProcessLinkRun once the joined run is complete. The frame visitor accepts an item for its
 * link data or its rule tag, then tries to remove both and counts the outcome.
 */
#include "main/merge/RemoveInfoVisitors.h"

#include "common/bus/ModuleRequest.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/TextEditPrimitives.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/PageItemLinkOps.h"

uint16_t RemoveFrameRuleTag(const UIDRef& frame)
{
    const uint16_t status = ClearFrameRuleTag(ToRuleObjectRef(frame));
    // Nobody to keep rule tags, or no tag on the frame: there is nothing to remove.
    switch (static_cast<int16_t>(status)) {
    case NoModuleForCode:
    case RequestNotHandled:
    case RequestNotAnswered:
    case kRulesFrameTagNotFound:
        return 0;
    default:
        return status;
    }
}

// ---- Story visitor

ORVSRemoveInfoCallback::ORVSRemoveInfoCallback(int16_t showProgress, int32_t progressTotal, const char* messageKey)
{
    fOwnerName = GetProductModeName();
    fProgress.Open(showProgress, progressTotal, messageKey);
}

ORVSRemoveInfoCallback::~ORVSRemoveInfoCallback() { fProgress.Close(); }

int16_t ORVSRemoveInfoCallback::IsLinkRun(const UIDRef&, const DataTagAttribute& tag)
{
    return tag.label.table.GetUTF8String() == fOwnerName ? 1 : 0;
}

int32_t ORVSRemoveInfoCallback::ProcessLinkRun(const UIDRef& story)
{
    if (!fPendingTag) return 0;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return 1;
    ClassID tagClass;
    GetTagAttributeBossID(tagClass);
    int32_t start = fPendingStart;
    const ErrorCode cleared = ClearTextAttributeOnRange(model, start, fPendingLength, tagClass);
    if (cleared == kSuccess) ++fRemoved;
    // Only an attribute goes and the text keeps its length, so fRangeEnd and fRunLength need no
    // adjustment here.
    return cleared;
}

// ---- Frame visitor

ORVSRemoveInfoFrameCallback::ORVSRemoveInfoFrameCallback(ProductMode mode, int16_t showProgress, int32_t progressTotal,
                                                         const char* messageKey)
    : fMode(mode)
{
    fProgress.Open(showProgress, progressTotal, messageKey);
}

ORVSRemoveInfoFrameCallback::~ORVSRemoveInfoFrameCallback() { fProgress.Close(); }

int16_t ORVSRemoveInfoFrameCallback::AcceptData(const char* data)
{
    // Link data alone is enough. The rule tag is looked up just for items without data, so that an
    // item with nothing but a rule tag is still visited.
    if (data) return 1;
    return HasActiveFrameRuleTag(fCurrentItem) ? 1 : 0;
}

int32_t ORVSRemoveInfoFrameCallback::ProcessItemLink()
{
    bool removed = true;
    // An item accepted for its rule tag alone has null fAcceptedData, and the link entry is then
    // left untouched.
    if (fAcceptedData &&
        SetFrameTagDataEntry(fCurrentItem, kMainPageItemKind, FrameTagKey("AQMp"), nullptr, 0, fMode) != 1)
        removed = false;
    // Runs even when the link could not be removed, so one failure does not keep the other tag in
    // place. An item failing on both still adds one to fFailed.
    if (RemoveFrameRuleTag(fCurrentItem) != 0) removed = false;
    if (!removed) {
        ++fFailed;
        return 1;
    }
    ++fRemoved;
    return 0;
}
