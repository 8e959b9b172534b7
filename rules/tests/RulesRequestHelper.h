// Corvale's own requests, sent over the bus to 'AQMw' as the main plug-in sends them: the short form with the
// 2,440-byte parameter and argument areas. Header-only, so that the integration tests of the shipped library
// use it too.
#pragma once

#include <span>

#include "common/foundation/ModuleRequestBus.h"
#include "rules/RulesRequestService.h"

struct RulesRequest {
    ShortModuleRequestWithArguments<kLargeReplyAreaSize> request;
    explicit RulesRequest(int32_t selector) { request.Prepare(selector); }
    uint8_t* P() { return request.reply; }
    uint8_t* A() { return request.argument; }
    void Pointer(uint32_t offset, const void* pointer) { SetAreaPointer(request.reply, offset, pointer); }
    int32_t Send()
    {
        RouteModuleRequest(std::span<const ModuleRoute>(kRoutes), kRulesModuleCode, &request.block);
        return request.block.status;
    }
    static constexpr ModuleRoute kRoutes[] = {{kRulesModuleCode, IID_IORVSCORVALE}};
};
