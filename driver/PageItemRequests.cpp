/*
 * Puts questions about page items and built pages to two other modules and copies the answers out.
 * Each function hands the answering module pointers to its own locals, which must live until Send
 * returns. Apart from the optimizer's rectangles, which go straight to the caller's vector,
 * outputs change only on result 0.
 */
#include "driver/PageItemRequests.h"

#include <cstdlib>
#include <cstring>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/OptimizerRequests.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "driver/DriverShell.h"

namespace {

// Being non-zero, it takes the same path in the callers as a refusal, so their outputs stay as
// they were.
constexpr int16_t kNotAnswered = -1708;

struct Request {
    explicit Request(int32_t selector)
    {
        // Prepare is told to go without a sender code; the driver's own code is then written into
        // the reply area by hand.
        long_.Prepare(selector, NoModuleForCode, LongModuleRequest::SenderCode::kWithout);
        SetAreaInt32(long_.reply, kSenderCodeOffset, GetDriverModuleCode());
    }
    int16_t Send(ModuleCode code)
    {
        RouteDriverRequest(code, 0, &long_.block);
        // The reply's first int16 counts as a result only if the request was handled; otherwise it
        // is not read.
        return long_.block.status == RequestHandled ? GetAreaInt16(long_.reply, 0) : kNotAnswered;
    }
    LongModuleRequest long_;
};

}  // namespace

int16_t QueryOptimizerItemData(const UIDRef& item, std::string* path, std::vector<PMRect>* rectangles)
{
    Request request(SelectorNumber(ReadOptimizedItemDataRequest::kSelector));
    // The request takes a non-const pointer, so it gets a copy of the caller's reference.
    UIDRef ref = item;
    Ptr text = nullptr;
    ReadOptimizedItemDataRequest{.item = &ref, .path = path ? &text : nullptr, .rectangles = rectangles}.Encode(
        request.long_.argument);
    const int16_t result = request.Send(kOptimizerModuleCode);
    // The block is freed whatever the result is, but its text is copied only on 0. With a null
    // path no address was passed, so text is still null here.
    if (text) {
        if (path && result == 0) *path = std::string(text);
        MemDisposePtr(text);
    }
    return result;
}

int16_t GetPlacedFrameContent(const UIDRef& item, PlacedFrameContent& content)
{
    Request request(SelectorNumber(GetPlacedFrameContentRequest::kSelector));
    UIDRef ref = item;
    char* name = nullptr;
    int32_t contentClass = 0;
    PMRect bounds;
    double values[4] = {};
    // Starts at 1, so an answer that leaves the flag alone reads as a first placement, like the
    // struct's default.
    int16_t flag = 1;
    EncodeLumenfieldArguments(GetPlacedFrameContentRequest{.frame = &ref,
                                                           .picturePath = &name,
                                                           .contentClass = &contentClass,
                                                           .bounds = &bounds,
                                                           .transform = {&values[0], &values[1], &values[2], &values[3]},
                                                           .placementFlag = &flag},
                              request.long_.argument);
    const int16_t result = request.Send(kMergeModuleCode);
    if (result == 0) {
        content.name = name ? name : "";
        content.contentClass = contentClass;
        content.contentBounds = bounds;
        for (int i = 0; i < 4; ++i) content.transform[i] = values[i];
        content.firstPlacement = flag != 0;
    }
    // This name is released with the C heap's free, not MemDisposePtr as the optimizer's path is.
    // It runs on failure too; free accepts null.
    std::free(name);
    return result;
}

int16_t QueryPassThruImage(const UIDRef& item, bool& passThru)
{
    Request request(SelectorNumber(QueryPassThruImageRequest::kSelector));
    UIDRef ref = item;
    int16_t flag = 0;
    EncodeLumenfieldArguments(QueryPassThruImageRequest{.item = &ref, .passThru = &flag}, request.long_.argument);
    const int16_t result = request.Send(kMergeModuleCode);
    // Only the exact value 1 counts as the mark; another non-zero flag gives false.
    if (result == 0) passThru = flag == 1;
    return result;
}

int16_t GetPageRecordInfo(const UIDRef& document, int32_t pageIndex, PageRecordInfo& info)
{
    Request request(SelectorNumber(GetBuiltPageInfoRequest::kSelector));
    UIDRef ref = document;
    // Filled in place of info, so a failed request cannot leave the caller a half-written record.
    PageRecordInfo got;
    EncodeLumenfieldArguments(GetBuiltPageInfoRequest{.builtPage = pageIndex,
                                                      .workingCopy = &ref,
                                                      .pageSet = &got.pageSet,
                                                      .pageInSet = &got.pageInSet,
                                                      .firstRecord = &got.firstRecord,
                                                      .lastRecord = &got.lastRecord},
                              request.long_.argument);
    const int16_t result = request.Send(kMergeModuleCode);
    if (result == 0) info = got;
    return result;
}
