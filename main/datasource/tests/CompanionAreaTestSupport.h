// Test support of the requests to the ODBC and HTTP data companions: a host with the memory service and
// Lumenfield's resources, checks of the parameter area a double saw, a double's answer that fills the six
// error-detail outputs as a companion does, and the count of live blocks of the memory service.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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
};
