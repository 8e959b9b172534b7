#include "driver/PageItemRequests.h"

#include <cstdlib>
#include <cstring>

#include "common/bus/ModuleRequest.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "driver/DriverShell.h"

namespace {

constexpr int32_t kPageRecordInfoSelector = 543;
constexpr int32_t kOptimizerItemDataSelector = 574;
constexpr int32_t kPlacedFrameContentSelector = 575;
constexpr int32_t kPassThruImageSelector = 587;
constexpr uint32_t kPageIndexOffset = 100;
constexpr int16_t kNotAnswered = -1708;

struct Request {
    explicit Request(int32_t selector)
    {
        long_.Prepare(selector, NoModuleForCode, LongModuleRequest::SenderCode::kWithout);
        SetAreaInt32(long_.reply, kSenderCodeOffset, GetDriverModuleCode());
    }
    void Slot(uint32_t index, const void* address) { SetAreaPointer(long_.argument, PointerSlotOffset(index), address); }
    int16_t Send(ModuleCode code)
    {
        RouteDriverRequest(code, 0, &long_.block);
        return long_.block.status == RequestHandled ? GetAreaInt16(long_.reply, 0) : kNotAnswered;
    }
    LongModuleRequest long_;
};

}  // namespace

int16_t QueryOptimizerItemData(const UIDRef& item, std::string* path, std::vector<PMRect>* rectangles)
{
    Request request(kOptimizerItemDataSelector);
    UIDRef ref = item;
    Ptr text = nullptr;
    request.Slot(0, &ref);
    if (path) request.Slot(1, &text);
    if (rectangles) request.Slot(2, rectangles);
    const int16_t result = request.Send(kOptimizerModuleCode);
    if (text) {
        if (path && result == 0) *path = std::string(text);
        MemDisposePtr(text);
    }
    return result;
}

int16_t GetPlacedFrameContent(const UIDRef& item, PlacedFrameContent& content)
{
    Request request(kPlacedFrameContentSelector);
    UIDRef ref = item;
    char* name = nullptr;
    int32_t contentClass = 0;
    PMRect bounds;
    double values[4] = {};
    int16_t flag = 1;
    request.Slot(0, &ref);
    request.Slot(1, &name);
    request.Slot(2, &contentClass);
    request.Slot(3, &bounds);
    for (uint32_t i = 0; i < 4; ++i) request.Slot(4 + i, &values[i]);
    request.Slot(8, &flag);
    const int16_t result = request.Send(kMergeModuleCode);
    if (result == 0) {
        content.name = name ? name : "";
        content.contentClass = contentClass;
        content.contentBounds = bounds;
        for (int i = 0; i < 4; ++i) content.transform[i] = values[i];
        content.firstPlacement = flag != 0;
    }
    std::free(name);
    return result;
}

int16_t QueryPassThruImage(const UIDRef& item, bool& passThru)
{
    Request request(kPassThruImageSelector);
    UIDRef ref = item;
    int16_t flag = 0;
    request.Slot(0, &ref);
    request.Slot(1, &flag);
    const int16_t result = request.Send(kMergeModuleCode);
    if (result == 0) passThru = flag == 1;
    return result;
}

int16_t GetPageRecordInfo(const UIDRef& document, int32_t pageIndex, PageRecordInfo& info)
{
    Request request(kPageRecordInfoSelector);
    UIDRef ref = document;
    PageRecordInfo got;
    SetAreaInt32(request.long_.argument, kPageIndexOffset, pageIndex);
    request.Slot(0, &ref);
    request.Slot(1, &got.pageSet);
    request.Slot(2, &got.pageInSet);
    request.Slot(3, &got.firstRecord);
    request.Slot(4, &got.lastRecord);
    const int16_t result = request.Send(kMergeModuleCode);
    if (result == 0) info = got;
    return result;
}
