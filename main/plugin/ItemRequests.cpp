#include "main/plugin/ItemRequests.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/doc/UIDRef.h"
#include "main/document/DocumentMarks.h"
#include "main/document/PageInfo.h"
#include "main/document/PlacedPictureRecords.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/merge/NamedObjectLookup.h"

// File-local helpers, in a namespace of their own: the plug-in's sources are compiled several to a unit.
namespace ItemRequestsFile {

constexpr int16_t kItemMissing = 1;
constexpr int16_t kScriptNameNotStored = 0;

// The text buffers of the request's outs.
constexpr size_t kTextOutSize = 256;

// Copies a length-prefixed text of a record field of that size into an out buffer (when given); a length byte
// that claims more than the field holds is read as the field's room.
template <size_t N>
void CopyField(uint8_t* out, const uint8_t (&field)[N])
{
    static_assert(N <= kTextOutSize);
    if (!out) return;
    const size_t length = std::min<size_t>(field[0], N - 1);
    out[0] = static_cast<uint8_t>(length);
    std::memcpy(out + 1, field + 1, length);
}

}  // namespace ItemRequestsFile


int16_t GetObjectRuleInfo(const MergeModuleRequest& request)
{
    // 627 and 625 lay out their arguments alike.
    const auto args = request.Decode<GetObjectRuleInfoRequest>();
    uint8_t* ruleName = args.ruleName;
    uint8_t* key = args.key;
    uint8_t* searchCriteria = args.setName;
    uint8_t* pageName = args.pageName;
    int32_t* pageNumber = args.pageNumber;
    for (uint8_t* text : {ruleName, key, searchCriteria, pageName})
        if (text) text[0] = 0;
    if (pageNumber) *pageNumber = 0;

    UIDRef item = args.item ? *args.item : UIDRef();
    if (!item.IsValid()) return ItemRequestsFile::kItemMissing;
    RuleTagRecord tag;
    const uint16_t status = GetFrameRuleTag(ToRuleObjectRef(item), &tag, nullptr);
    if (status != 0) return static_cast<int16_t>(status);
    // The record's texts by place: the rule name at 5, the key at 261, the search criteria name at 326.
    ItemRequestsFile::CopyField(ruleName, tag.collectionName);
    ItemRequestsFile::CopyField(key, tag.setText);
    ItemRequestsFile::CopyField(searchCriteria, tag.keyText);

    int32_t pageIndex = -1;
    PageInfoOut out;
    out.pageIndex = &pageIndex;
    out.pageName = pageName;
    GetPageInfoOfItem(item, out);
    if (pageNumber) *pageNumber = pageIndex >= 0 ? pageIndex + 1 : 0;
    return 0;
}

int16_t SetItemScriptNameRequest(const MergeModuleRequest& request)
{
    const auto args = request.Decode<ItemScriptNameAssignment>();
    const UIDRef item = args.item ? *args.item : UIDRef();
    if (!item.IsValid()) return ItemRequestsFile::kScriptNameNotStored;
    return SetItemScriptName(GetMergePrefsState().productMode, item, args.name);
}

int16_t GetPlacedFrameContentOperation(const MergeModuleRequest& request)
{
    const auto args = request.Decode<GetPlacedFrameContentRequest>();
    const UIDRef* frame = args.frame;
    if (!frame) return -1;
    int32_t index = -1;
    int16_t flag = 0;
    if (GetFramePlacedPictureIndex(*frame, &index, &flag) != 1) return -1;
    const std::vector<PlacedPictureRecord>& records = GetPlacedPictureRecordsState().records;
    if (index < 0 || static_cast<size_t>(index) >= records.size()) return -1;
    const PlacedPictureRecord& record = records[static_cast<size_t>(index)];
    if (char** name = args.picturePath) {
        const std::string path = record.filePath.GetUTF8String();
        *name = static_cast<char*>(std::malloc(path.size() + 1));
        if (*name) std::memcpy(*name, path.c_str(), path.size() + 1);
    }
    if (int32_t* contentClass = args.contentClass) *contentClass = static_cast<int32_t>(record.contentClass.Get());
    if (PMRect* bounds = args.bounds) *bounds = record.contentBounds;
    const double values[4] = {record.contentTransform.rotation, record.contentTransform.skew,
                              record.contentTransform.xScale, record.contentTransform.yScale};
    for (uint32_t i = 0; i < 4; ++i) {
        if (double* value = args.transform[i]) *value = values[i];
    }
    if (int16_t* placement = args.placementFlag) *placement = flag;
    return 0;
}

int16_t ReportPassThruImageMark(const MergeModuleRequest& request)
{
    const auto args = request.Decode<QueryPassThruImageRequest>();
    int16_t* flag = args.passThru;
    if (flag) *flag = 0;
    const UIDRef* item = args.item;
    if (item && flag) *flag = ItemHasPassThruImageMark(*item);
    return 0;
}
