/*
 * Rewrites the names inside stored links, once for links tagged on text runs and once for links
 * kept on page items. Both visitors work in two steps that share one record, fLinkInfo: the
 * accepting step decodes the stored bytes into it, and the processing step renames, encodes and
 * stores from it. Processing therefore relies on the accepting step having just run for the same
 * link. Comparing encoded bytes with the stored ones decides whether anything is written. Each
 * visitor owns the record's aux-keys handle from constructor to destructor.
 */
#include "main/merge/PlaceholderVisitors.h"

#include <cstring>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/TextEditPrimitives.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/LinkValueFinishing.h"

namespace {

// Clears the record for the next link, keeping (and emptying) its aux-keys handle.
void ResetLinkInfo(VariableLinkInfo& info)
{
    // The assignment below resets every field, the handle included, so it is held aside; otherwise
    // the block from the constructor would leak and the destructor would have nothing to dispose.
    Handle auxKeys = info.auxKeys;
    info = VariableLinkInfo();
    info.auxKeys = auxKeys;
    if (auxKeys) MemSetHandleSize(auxKeys, 0);
}

// A link needs both its key and its variable-link name; a rewrite that empties either leaves no link.
bool HasKeyAndName(const VariableLinkInfo& info) { return info.key[0] != 0 && info.linkName[0] != 0; }

bool RemoveEmptiedLinks() { return MergingPreferences().placeholderSearchReplace.removeEmptiedNames != 0; }

// Copies a block by the size the memory layer reports for it; a null block gives an empty vector.
std::vector<uint8_t> BlobBytes(Ptr blob)
{
    const int32_t size = blob ? MemGetPtrSize(blob) : 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(blob);
    return std::vector<uint8_t>(bytes, bytes + (size > 0 ? size : 0));
}

}  // namespace

// ---- Story visitor

ORVSSrchRplcPhTextCallback::ORVSSrchRplcPhTextCallback(int16_t showProgress, int32_t progressTotal,
                                                       const char* messageKey)
{
    // Failure is the starting value, so the early return for a missing handle reports it without
    // further work; 0 is set only once setup is complete.
    fResult = 1;
    fOwnerName = GetProductModeName();
    fLinkInfo.auxKeys = MemNewHandle(0);
    if (!fLinkInfo.auxKeys) return;
    fProgress.Open(showProgress, progressTotal, messageKey);
    fResult = 0;
}

ORVSSrchRplcPhTextCallback::~ORVSSrchRplcPhTextCallback()
{
    // After a failed setup the progress was never opened, its show is still 0 and Close does
    // nothing.
    fProgress.Close();
    if (fLinkInfo.auxKeys) MemDisposeHandle(fLinkInfo.auxKeys);
}

int16_t ORVSSrchRplcPhTextCallback::IsLinkRun(const UIDRef&, const DataTagAttribute& tag)
{
    // Tags of another owner are refused before the record is touched. For an owned tag the answer
    // is 1 even when decoding fails; the failure travels in the status word.
    if (tag.label.table.GetUTF8String() != fOwnerName) return 0;
    ResetLinkInfo(fLinkInfo);
    *fStatus = DecodeLinkInfo(tag.data.data(), static_cast<int32_t>(tag.data.size()), &fLinkInfo, nullptr,
                              nullptr, *fStatus);
    return 1;
}

int32_t ORVSSrchRplcPhTextCallback::ProcessLinkRun(const UIDRef& story)
{
    // Without a pending tag there is nothing to do, which counts as success; a story without a
    // text model is an error.
    if (!fPendingTag) return 0;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return 1;
    ApplySearchReplaceToLinkNames(fLinkInfo);

    if (!HasKeyAndName(fLinkInfo)) {
        // With the removal switch off the link stays as it was, and the links after it in the story are still
        // rewritten.
        if (!RemoveEmptiedLinks()) {
            ++fCounts.kept;
            return 0;
        }
        ClassID tagClass;
        GetTagAttributeBossID(tagClass);
        int32_t start = fPendingStart;
        // Clearing the tag attribute takes only the link off the range; the text stays.
        const ErrorCode cleared = ClearTextAttributeOnRange(model, start, fPendingLength, tagClass);
        if (cleared != kSuccess) {
            ++fCounts.failed;
            return cleared;
        }
        ++fCounts.removed;
        return 0;
    }

    Ptr blob = nullptr;
    *fStatus = EncodeLinkInfo(&fLinkInfo, &blob, *fStatus);
    if (*fStatus != 0) {
        MemDisposePtr(blob);
        ++fCounts.failed;
        return 1;
    }
    // The bytes are copied out so that the block can be freed here, ahead of the several returns
    // below.
    std::vector<uint8_t> data = BlobBytes(blob);
    MemDisposePtr(blob);
    // A link the settings do not touch keeps its tag as it is.
    if (data == fPendingTag->data) return 0;

    DataTagAttribute tag = *fPendingTag;
    tag.data = std::move(data);
    int32_t start = fPendingStart;
    const ErrorCode applied =
        ApplyTextAttributesToRangeClipped(model, start, fPendingLength - fThreadEnd, {tag.ToTextAttribute()});
    if (applied != kSuccess) {
        ++fCounts.failed;
        return applied;
    }
    // Updated only after the command succeeded, so the pending tag matches what the story now
    // holds.
    fPendingTag = tag;
    ++fCounts.rewritten;
    return 0;
}

// ---- Frame visitor

ORVSSrchRplcPhFrameCallback::ORVSSrchRplcPhFrameCallback(ProductMode mode, int16_t showProgress, int32_t progressTotal,
                                                         const char* messageKey)
    : fMode(mode)
{
    fResult = 1;
    fLinkInfo.auxKeys = MemNewHandle(0);
    if (!fLinkInfo.auxKeys) return;
    fProgress.Open(showProgress, progressTotal, messageKey);
    fResult = 0;
}

ORVSSrchRplcPhFrameCallback::~ORVSSrchRplcPhFrameCallback()
{
    fProgress.Close();
    if (fLinkInfo.auxKeys) MemDisposeHandle(fLinkInfo.auxKeys);
}

// Decoding starts from a status of 0 and only a failure is written to the walk's status word, so a
// link that decodes well does not overwrite what is already there.
int16_t ORVSSrchRplcPhFrameCallback::AcceptData(const char* data)
{
    if (!data) return 0;
    ResetLinkInfo(fLinkInfo);
    const int16_t decoded = DecodeLinkInfo(reinterpret_cast<const uint8_t*>(data),
                                           MemGetPtrSize(const_cast<char*>(data)), &fLinkInfo, nullptr, nullptr, 0);
    if (decoded != 0) {
        *fStatus = decoded;
        return 0;
    }
    return 1;
}

int32_t ORVSSrchRplcPhFrameCallback::ProcessItemLink()
{
    // Copied before anything is stored, as the measure for whether the rewrite changed the link.
    const std::vector<uint8_t> before =
        BlobBytes(const_cast<Ptr>(reinterpret_cast<const char*>(fAcceptedData)));
    ApplySearchReplaceToLinkNames(fLinkInfo);
    const ProductMode mode = fMode;

    if (!HasKeyAndName(fLinkInfo)) {
        if (!RemoveEmptiedLinks()) {
            ++fCounts.kept;
            return 0;
        }
        // A null block of length 0 takes the entry away. This call reports success as 1, unlike
        // the text commands, which return kSuccess.
        if (SetFrameTagDataEntry(fCurrentItem, kMainPageItemKind, FrameTagKey("AQMp"), nullptr, 0, mode) != 1) {
            ++fCounts.failed;
            return 1;
        }
        ++fCounts.removed;
        return 0;
    }

    Ptr blob = nullptr;
    *fStatus = EncodeLinkInfo(&fLinkInfo, &blob, *fStatus);
    if (*fStatus != 0) {
        MemDisposePtr(blob);
        ++fCounts.failed;
        return 1;
    }
    // Nothing takes over the block on this path, so it is freed here.
    if (BlobBytes(blob) == before) {
        MemDisposePtr(blob);
        return 0;
    }
    const int32_t length = MemGetPtrSize(blob);
    // The entry takes the block.
    if (SetFrameTagDataEntry(fCurrentItem, kMainPageItemKind, FrameTagKey("AQMp"), blob, length, mode) != 1) {
        ++fCounts.failed;
        return 1;
    }
    ++fCounts.rewritten;
    return 0;
}
