// Ombrel's side of the module message bus: its router table, the long request form as its request functions
// fill it, and the two conventions that turn an answer into a 16-bit result.
//
// Long form: a 368-byte reply area and the 2440-byte argument area beside the 24-byte header in the request
// function's own frame. Argument slot N is the 8-byte pointer at byte 584 + 8N of the argument area; the sender
// code 'AQMS' lies at byte 360 of the reply area (requests to the URL transfer service 'AQMl' leave it 0).
//
// General convention: a status other than 0 after the call answers -1708 (absent receiver, unknown selector or
// any other failure); status 0 answers the int16 at byte 0 of the reply area. URL transfer convention: status
// still -1 answers -1708, otherwise the low 16 bits of the status.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/foundation/ModuleRequestBus.h"

constexpr int16_t kReceiverAbsent = -1708;

// The codes Ombrel's router knows, each bound to one interface ID on the session.
std::span<const ModuleRoute> GetOmbrelModuleRoutes();

// Hands the block to the receiver of the code through Ombrel's router: 0 when it was called, -1 for a code the
// router does not know or a receiver that is not there (the block is then untouched).
int32_t RouteOmbrelRequest(int32_t code, int32_t unused, ModuleRequestBlock* block);

// Reverses the byte order of a 32-bit value.
constexpr uint32_t SwapFourCharCode(uint32_t value)
{
    const uint32_t low = value & 0xFFFF;
    const uint32_t high = value >> 16;
    const auto swap16 = [](uint32_t half) { return ((half & 0xFF) << 8) | (half >> 8); };
    return (swap16(low) << 16) | swap16(high);
}
static_assert(SwapFourCharCode(0x4D7A6F52) == 0x526F7A4D);

// The module code of a code a script gives as text (its first four bytes in reading order). A text shorter than
// four bytes names no code: the answer is 0, which no router knows.
ModuleCode ModuleCodeFromText(std::string_view text);

// One request in the long form. Prepare clears everything, presets the status to -1 and writes the selector, the
// area pointers and (with sender code) 'AQMS'. Arguments are encoded into it from their request's struct.
struct OmbrelRequest {
    enum class SenderCode { kWithout, kWith };
    ModuleRequestBlock block;
    ModuleRequestReplyArea reply[kLongReplyAreaSize];
    ModuleRequestArgumentArea argument[kArgumentAreaSize];

    OmbrelRequest(int32_t selector, SenderCode senderCode = SenderCode::kWith);
    explicit OmbrelRequest(LumenfieldSelector selector, SenderCode senderCode = SenderCode::kWith)
        : OmbrelRequest(SelectorNumber(selector), senderCode)
    {
    }
    // Routes the block to the code (the router's own answer is not looked at).
    void Send(ModuleCode code) { RouteOmbrelRequest(code, 0, &block); }
    // The result by the general convention.
    int16_t GeneralResult() const;
    // The result by the URL transfer convention.
    int16_t URLTransferResult() const;
};
