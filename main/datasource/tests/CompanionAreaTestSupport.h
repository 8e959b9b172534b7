// Test support of the requests to the ODBC and HTTP data companions: a host with the memory service and
// Lumenfield's resources, checks of the parameter area a double saw, a double's answer that fills the six
// error-detail outputs as a companion does, the count of live blocks of the memory service, and the harness that
// runs a bridge's table of requests against a double of its companion.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "host/testing/BusDouble.h"
#include "main/datasource/CompanionRequestArea.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "common/foundation/MemoryLayer.h"
#include "main/foundation/MergeRunResult.h"
#include "main/foundation/RequestMode.h"
#include "platform/memory/tests/SessionMemoryFixture.h"

// An 8-byte slot value expected at an offset of the area.
struct ExpectedSlot {
    uint32_t offset;
    uint64_t value;
};

inline uint64_t AddressOf(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

inline uint64_t SlotAt(const std::vector<uint8_t>& area, uint32_t offset)
{
    uint64_t value = 0;
    std::memcpy(&value, area.data() + offset, sizeof value);
    return value;
}

// The area as the companion found it: the version word, a clear result word, each expected slot, six non-null
// and distinct detail addresses from detailsAt (0: none), and zero in every other byte.
inline void ExpectArea(const std::vector<uint8_t>& area, size_t areaSize, int16_t versionWord,
                       const std::vector<ExpectedSlot>& slots, uint32_t detailsAt)
{
    ASSERT_EQ(area.size(), areaSize);
    std::vector<bool> checked(areaSize, false);
    int16_t version = 0;
    std::memcpy(&version, area.data(), 2);
    EXPECT_EQ(version, versionWord) << "version word at 0";
    checked[0] = checked[1] = true;
    for (const ExpectedSlot& slot : slots) {
        EXPECT_EQ(SlotAt(area, slot.offset), slot.value) << "slot at " << slot.offset;
        for (uint32_t i = 0; i < 8; ++i) checked[slot.offset + i] = true;
    }
    if (detailsAt != 0) {
        std::vector<uint64_t> seen;
        for (uint32_t i = 0; i < 6; ++i) {
            const uint64_t address = SlotAt(area, detailsAt + 8 * i);
            EXPECT_NE(address, 0u) << "detail slot at " << detailsAt + 8 * i;
            for (uint64_t other : seen) EXPECT_NE(address, other) << "detail slot at " << detailsAt + 8 * i;
            seen.push_back(address);
            for (uint32_t b = 0; b < 8; ++b) checked[detailsAt + 8 * i + b] = true;
        }
    }
    for (size_t i = 0; i < areaSize; ++i)
        if (!checked[i]) {
            EXPECT_EQ(area[i], 0) << "byte " << i << " is not cleared";
        }
}

// A new block of the memory service holding the text.
inline char* NewTextBlock(const std::string& text)
{
    Ptr block = MemNewPtr(static_cast<uint32_t>(text.size()));
    if (block && !text.empty()) std::memcpy(block, text.data(), text.size());
    return block;
}

// A companion's answer: fills the six detail outputs from detailsAt (0: none) with texts of the memory
// service, writes the result at offset 2 and status 0. The second text is left null when secondText is null;
// secondLength < 0 gives the text's own length.
inline BusDouble::Handler AnswerWithDetails(uint32_t detailsAt, int16_t result, const char* secondText = "second",
                                            int32_t secondLength = -1)
{
    return [=](ModuleRequestBlock& block) {
        uint8_t* area = block.replyArea;
        if (detailsAt != 0) {
            *static_cast<int16_t*>(GetAreaPointer(area, detailsAt)) = 7;
            *static_cast<char**>(GetAreaPointer(area, detailsAt + 8)) = NewTextBlock("first detail");
            *static_cast<int32_t*>(GetAreaPointer(area, detailsAt + 16)) = 12;
            *static_cast<int32_t*>(GetAreaPointer(area, detailsAt + 24)) = 42;
            char* second = secondText ? NewTextBlock(secondText) : nullptr;
            *static_cast<char**>(GetAreaPointer(area, detailsAt + 32)) = second;
            *static_cast<int32_t*>(GetAreaPointer(area, detailsAt + 40)) =
                secondLength >= 0 ? secondLength : (secondText ? static_cast<int32_t>(std::strlen(secondText)) : 0);
        }
        SetAreaInt16(area, 2, result);
        block.status = RequestHandled;
    };
}

// The caller's variables of every bridge request, so that a case can name their addresses.
struct CompanionCallVariables {
    void* handle = reinterpret_cast<void*>(0x5E55);  // the ODBC environment or the HTTP session
    void* connection = reinterpret_cast<void*>(0xC0CC);
    const char source[7] = "orders";
    const char user[5] = "mira";
    const char password[7] = "s3cret";
    const char request[11] = "GET <ID>/x";  // the SQL fragment or the HTTP request
    const char second[9] = "<REGION>";
    char* text = nullptr;
    int32_t length = 0;
    char* userText = nullptr;
    int32_t userLength = 0;
    char* passwordText = nullptr;
    int32_t passwordLength = 0;
    uint8_t cancelled = 0;
    int32_t index = 3;
    HTTPPlaceholderValue placeholders[3];
};

// One request of a bridge's table: the call on the caller's variables and the argument slots its area must hold.
struct CompanionRequestCase {
    const char* why;
    int32_t selector;
    std::function<bool(CompanionCallVariables&, int16_t*)> call;
    std::function<std::vector<ExpectedSlot>(const CompanionCallVariables&)> slots;  // argument slots, from offset 8
    uint32_t detailsAt;                                                             // 0: no detail slots
};

// The argument slots from offset 8, in order.
inline std::vector<ExpectedSlot> Slots(std::vector<uint64_t> values)
{
    std::vector<ExpectedSlot> slots;
    for (uint32_t i = 0; i < values.size(); ++i) slots.push_back({CompanionSlotOffset(i), values[i]});
    return slots;
}

class CompanionRequestTest : public LumenfieldFixture<SessionMemoryFixture> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        SessionMemoryFixture::ConfigureHost(options);
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    }
    void TearDown() override
    {
        UI().ExpectAllAnswered();
        SessionMemoryFixture::TearDown();
    }

    // Each case against a double of the companion that answers with the result and detail texts (which the bridge
    // must free): one request in the short form (no argument area) with the status preset, its area holding the
    // version word 1, the case's argument slots and six detail addresses, and the result word read back.
    void ExpectEachRequestFillsItsArea(InterfaceID companionInterface, size_t areaSize,
                                       const std::vector<CompanionRequestCase>& cases, int16_t answer,
                                       const char* detail)
    {
        for (const CompanionRequestCase& c : cases) {
            SCOPED_TRACE(c.why);
            BusDouble companion(companionInterface);
            ASSERT_TRUE(companion.IsInstalled());
            companion.RecordAreaBytes(areaSize, 0);
            companion.OnSelector(c.selector, AnswerWithDetails(c.detailsAt, answer, detail));
            const int64_t liveBefore = LiveBlocks();
            CompanionCallVariables v;
            int16_t result = 99;
            EXPECT_TRUE(c.call(v, &result));
            EXPECT_EQ(result, answer) << "the area's result word";
            ASSERT_EQ(companion.Requests().size(), 1u);
            const BusDouble::SeenRequest& seen = companion.Requests()[0];
            EXPECT_EQ(seen.selector, c.selector);
            EXPECT_EQ(seen.status, -1) << "status preset";
            EXPECT_TRUE(seen.hadReply);
            EXPECT_FALSE(seen.hadArgument) << "short form without an argument area";
            ExpectArea(seen.reply, areaSize, 1, c.slots(v), c.detailsAt);
            EXPECT_EQ(LiveBlocks(), liveBefore) << "the detail texts are freed";
        }
    }

    // With the companion not installed, then installed without a handler for the selectors: every request answers
    // false, sets the result to 0 before it is sent (a null result pointer is allowed), writes no text and
    // allocates nothing; an installed companion saw every request. alsoInEachPass runs at the end of each pass,
    // with the companion as it is then.
    void ExpectEveryRequestFindsNoCompanion(InterfaceID companionInterface,
                                            const std::vector<CompanionRequestCase>& cases,
                                            const std::function<void()>& alsoInEachPass = {})
    {
        for (const bool present : {false, true}) {
            SCOPED_TRACE(present ? "companion there, selector not handled" : "companion not installed");
            std::unique_ptr<BusDouble> companion;
            if (present) companion = std::make_unique<BusDouble>(companionInterface);
            const int64_t liveBefore = LiveBlocks();
            for (const CompanionRequestCase& c : cases) {
                SCOPED_TRACE(c.why);
                CompanionCallVariables v;
                int16_t result = 99;
                EXPECT_FALSE(c.call(v, &result));
                EXPECT_EQ(result, 0) << "set to 0 before the request, not copied after";
                EXPECT_EQ(v.text, nullptr);
                EXPECT_EQ(v.length, 0);
                EXPECT_FALSE(c.call(v, nullptr));
            }
            if (companion) {
                EXPECT_EQ(companion->Requests().size(), 2 * cases.size());
            }
            if (alsoInEachPass) alsoInEachPass();
            EXPECT_EQ(LiveBlocks(), liveBefore) << "nothing allocated";
        }
    }
};
