// Corvale's own requests, sent over the bus to 'AQMw' as the main plug-in sends them: the short form with the
// 2,440-byte parameter and argument areas, the slots written by the request structs of the bus header.
// Header-only, so that the integration tests of the shipped library use it too.
#pragma once

#include <span>

#include "common/bus/RulesRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "rules/RulesRequestService.h"

struct RulesRequest {
    ShortModuleRequestWithArguments<kLargeReplyAreaSize> request;
    explicit RulesRequest(int32_t selector) { request.Prepare(selector); }
    explicit RulesRequest(RulesSelector selector) : RulesRequest(SelectorNumber(selector)) {}
    // A request whose slots the struct writes, as its senders write them.
    template <typename Slots>
    RulesRequest(RulesSelector selector, const Slots& slots) : RulesRequest(selector)
    {
        Encode(slots);
    }
    template <typename Slots>
    void Encode(const Slots& slots)
    {
        slots.Encode(request.reply, request.argument);
    }
    uint8_t* P() { return request.reply; }
    uint8_t* A() { return request.argument; }
    int32_t Send()
    {
        RouteModuleRequest(std::span<const ModuleRoute>(kRoutes), kRulesModuleCode, &request.block);
        return request.block.status;
    }
    static constexpr ModuleRoute kRoutes[] = {{kRulesModuleCode, IID_IORVSCORVALE}};
};

// A frame or item reference of the wire from the receiver's own.
inline RuleObjectRef WireObject(const RuleItemRef& item)
{
    RuleObjectRef object{};
    std::memcpy(object.data(), item.bytes, object.size());
    return object;
}
