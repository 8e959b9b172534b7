/*
 * Converts linked text in both directions, one story at a time. The first visitor hands each
 * story's range to the tag-text parser and moves the progress by the range's length. The second
 * works in two steps: IsLinkRun accepts a run and decodes its link into fLinkInfo, then
 * ProcessLinkRun takes the tag off and writes the markup from that record. fDecoded ties the steps
 * together, as the record holds one link at a time.
 */
#include "main/merge/ConversionVisitors.h"

#include <algorithm>

#include "common/foundation/PStringUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "main/document/TextEditPrimitives.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/ProgressDialog.h"
#include "main/foundation/TagAttributes.h"

// ---- Markup into data tags

ORVSConvertStoryCallback::ORVSConvertStoryCallback(ProductMode mode, int16_t showProgress, int32_t progressTotal,
                                                   const char* messageKey, Confirmation goOn)
    : fMode(mode), fGoOn(goOn)
{
    fProgress.Open(showProgress, progressTotal, messageKey);
    fResult = 0;
}

ORVSConvertStoryCallback::~ORVSConvertStoryCallback() { fProgress.Close(); }

int32_t ORVSConvertStoryCallback::VisitStory(const UIDRef& story, int32_t& start, int32_t& length, const UIDRef&, int16_t*)
{
    if (!InterfacePtr<ITextModel>(story, IID_ITEXTMODEL)) return 1;
    ApplyDataTagsInTextCounting(fMode, story, start, length, &fCounts, fGoOn);
    fProgressDone += length;
    // Shown after every story, however little it moved.
    if (fProgress.show) {
        // The product is taken in 64 bits, since 30,000,000 characters times 100 would not fit in
        // 32. With 50 of 200 done this gives 25; a total of 0 counts as finished.
        const int32_t total = fProgress.total;
        fProgress.percent = total == 0 ? 100 : static_cast<int32_t>(static_cast<int64_t>(fProgressDone) * 100 / total);
        uint8_t text[256] = {};
        PMStringToPStringMax(PMString(fProgress.message), text, kPStringMaxLength);
        // The dialog takes 16 bits, so the percentage is clamped before the cast could wrap it.
        UpdateMergeProgressDialog(text, static_cast<int16_t>(std::clamp(fProgress.percent, 0, 32767)), 1, 0, 0, 0);
        fProgress.lastShown = fProgress.percent;
    }
    return 0;
}

// ---- Data tags into markup

ORVSConvertLinksToTagsCallback::ORVSConvertLinksToTagsCallback(ProductMode mode, int16_t showProgress,
                                                               int32_t progressTotal, const char* messageKey)
    : fMode(mode)
{
    // Failure is assumed until both handles exist, so the early return leaves 1 behind.
    fResult = 1;
    fOwnerName = GetProductModeName();
    fLinkInfo.auxKeys = MemNewHandle(0);
    fSpareHandle = MemNewHandle(0);
    if (!fLinkInfo.auxKeys || !fSpareHandle) return;
    fProgress.Open(showProgress, progressTotal, messageKey);
    fResult = 0;
}

ORVSConvertLinksToTagsCallback::~ORVSConvertLinksToTagsCallback()
{
    fProgress.Close();
    if (fLinkInfo.auxKeys) MemDisposeHandle(fLinkInfo.auxKeys);
    if (fSpareHandle) MemDisposeHandle(fSpareHandle);
}

int16_t ORVSConvertLinksToTagsCallback::IsLinkRun(const UIDRef& story, const DataTagAttribute& tag)
{
    // Cleared before the first test, so a refused run cannot leave the previous link to be
    // written.
    fDecoded = false;
    if (tag.label.table.GetUTF8String() != fOwnerName) return 0;
    if (!IsCountableLinkRun(story, fPosition, fRunLength)) return 0;
    // The handle outlives the record's reset: it is set aside, put back and emptied of the last
    // link's keys.
    Handle auxKeys = fLinkInfo.auxKeys;
    fLinkInfo = VariableLinkInfo();
    fLinkInfo.auxKeys = auxKeys;
    MemSetHandleSize(auxKeys, 0);
    const int16_t decoded =
        DecodeLinkInfo(tag.data.data(), static_cast<int32_t>(tag.data.size()), &fLinkInfo, nullptr, nullptr, 0);
    if (decoded != 0) {
        *fStatus = decoded;
        return 0;
    }
    fDecoded = true;
    return 1;
}

int32_t ORVSConvertLinksToTagsCallback::ProcessLinkRun(const UIDRef& story)
{
    if (!fPendingTag || !fDecoded) return 0;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return 1;
    // A joined run may hold an anchored item beyond its first piece: such a link stays a data tag.
    if (HoldsAnchoredItem(story, fPendingStart, fPendingLength)) return 0;
    const int32_t start = fPendingStart;
    // A length of 10 with fThreadEnd 1 converts 9 characters.
    const int32_t length = fPendingLength - fThreadEnd;
    if (length <= 0) return 0;

    ClassID tagClass;
    GetTagAttributeBossID(tagClass);
    // fPendingTag still holds the removed tag, which the too-long branch below needs to put it
    // back.
    int32_t at = start;
    ClearTextAttributeOnRange(model, at, length, tagClass);
    int32_t before = 0, after = 0;
    const int32_t written = WriteLinkAsTagText(fMode, story, start, length, fLinkInfo, &before, &after);
    if (written == kTagTextTooLong) {
        // The tag goes back as it was (the same attribute, its ID and data unchanged).
        ApplyTagToRangeClipped(story, start, length, fPendingTag->ToTextAttribute());
        ++fLeftTooLong;
        return 0;
    }
    if (written != 0) return written;
    ++fWritten;
    // The story has grown, so the range's end and the progress total grow with it. A run at 100 of
    // length 10 with 30 characters before and 4 after moves the position to 144.
    fRangeEnd += before + after;
    fProgress.total += before + after;
    // The walk goes on behind the run and its markup.
    fPosition = start + length + before + after;
    fRunLength = 0;
    return 0;
}
