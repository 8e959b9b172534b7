/*
 * Sends module requests through a fixed table of three routes. RunScriptFileRequest packs its four
 * arguments into a long request, hands the block to RouteTindrelRequest and reports what the
 * receiver left in its status.
 */
#include "matrixcodes/TindrelRequests.h"

#include "common/bus/ScriptingRequests.h"

namespace {

constexpr ModuleRoute kTindrelRoutes[] = {
    BusRoute(kScriptingModuleCode),  // Ombrel
    BusRoute(kRulesModuleCode),       // Corvale
    BusRoute(kMergeModuleCode),      // Lumenfield's merge module
};

}  // namespace

std::span<const ModuleRoute> GetTindrelModuleRoutes() { return kTindrelRoutes; }

int32_t RouteTindrelRequest(int32_t code, int32_t /*unused*/, ModuleRequestBlock* block)
{
    return RouteModuleRequest(kTindrelRoutes, code, block);
}

int32_t RunScriptFileRequest(const uint8_t* scriptName, char** resultText, int32_t* resultLength,
                             const IDFile* folder)
{
    LongModuleRequest request;
    request.Prepare(SelectorNumber(ScriptingSelector::kRunScriptFile), NoModuleForCode,
                    LongModuleRequest::SenderCode::kWithout);
    EncodeScriptRunRequest({scriptName, resultText, resultLength, folder}, request.argument);
    // The router's answer can be dropped: an undelivered block keeps its preset status of -1,
    // which is returned.
    RouteTindrelRequest(kScriptingModuleCode, 0, &request.block);
    return request.block.status;
}
