// A request to Lumenfield's request entry as a sender keeps it in its frame: the long-form reply area and the
// argument area. The reply area is filled with a pattern (its one pointer, at 320, null) so that what the
// dispatcher wrote shows; the argument area starts as zeros (no pointers, zero integers).
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "common/bus/ModuleRequest.h"
#include "main/foundation/MergePrefs.h"
#include "main/plugin/MergeModuleRequests.h"

// Traces and failure messages name a selector by its number.
inline std::ostream& operator<<(std::ostream& out, LumenfieldSelector selector)
{
    return out << SelectorNumber(selector);
}

struct MergeModuleTestRequest {
    static constexpr uint8_t kPattern = 0xAB;

    ModuleRequestBlock block{};
    std::array<uint8_t, kLongReplyAreaSize> reply{};
    std::array<uint8_t, kArgumentAreaSize> arguments{};
    std::array<uint8_t, kLongReplyAreaSize> sent{};

    // From a bare number: for a number no selector table has, which the frame must leave alone. A request the
    // table knows is built from its LumenfieldSelector or its struct.
    explicit MergeModuleTestRequest(int32_t selector, bool withReply = true, bool withArguments = true)
    {
        reply.fill(kPattern);
        SetAreaPointer(reply.data(), kMergeReplyNameBufferOffset, nullptr);
        sent = reply;
        block.status = 4711;  // whatever the sender preset
        block.selector = selector;
        block.replyArea = withReply ? reply.data() : nullptr;
        block.argumentArea = withArguments ? arguments.data() : nullptr;
    }
    explicit MergeModuleTestRequest(LumenfieldSelector selector, bool withReply = true, bool withArguments = true)
        : MergeModuleTestRequest(SelectorNumber(selector), withReply, withArguments)
    {
    }
    // A request whose arguments are encoded from its struct, as a sender encodes them.
    template <typename Arguments>
    requires requires { Arguments::kSelector; }
    explicit MergeModuleTestRequest(const Arguments& args, LumenfieldSelector selector = Arguments::kSelector)
        : MergeModuleTestRequest(selector)
    {
        EncodeLumenfieldArguments(args, arguments.data());
    }
    void SetSender(ModuleCode code) { SetAreaInt32(reply.data(), kMergeReplySenderCodeOffset, code); }
    int32_t Result() const { return GetAreaInt32(reply.data(), kMergeReplyResultOffset); }
    std::string ReplyName() const
    {
        return std::string(reinterpret_cast<const char*>(reply.data() + kMergeReplyNameOffset + 1),
                           reply[kMergeReplyNameOffset]);
    }
    bool ReplyUntouched() const { return reply == sent; }
    // Straight to the dispatcher, as both module objects hand it on.
    void Send() { HandleMergeModuleMessage(&block); }
};

// A fixture whose requests switch the product mode by the preference alone, without the menus and panels a real
// switch rebuilds; merge mode again afterwards.
template <typename Fixture>
class WithModeSwitchByPreference : public Fixture {
protected:
    using Fixture::Fixture;
    void SetUp() override
    {
        Fixture::SetUp();
        if (Fixture::HasFatalFailure()) return;
        GetMergeModuleState().switchProductMode = [](ProductMode mode, int16_t) {
            GetMergePrefsState().productMode = mode;
            return int16_t{0};
        };
    }
    void TearDown() override
    {
        GetMergePrefsState().productMode = ProductMode::kMerge;
        GetMergeModuleState().switchProductMode = nullptr;
        Fixture::TearDown();
    }
};
