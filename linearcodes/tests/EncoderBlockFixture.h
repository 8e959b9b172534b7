// A running host with the shared memory service, for tests that hand data blocks to the encoders: blocks are
// made from text, read back, and every block of a test must be freed by its end. Wexmoor's state is reset before
// the host starts and after it stops.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "linearcodes/LinearEncoderHelpers.h"
#include "linearcodes/tests/WexmoorFixture.h"
#include "common/foundation/MemoryLayer.h"
#include "platform/memory/tests/SessionMemoryFixture.h"

class EncoderBlockFixture : public WexmoorFixture<SessionMemoryFixture> {
protected:
    // A block of the memory layer holding exactly the text's bytes.
    static Ptr Block(std::string_view text)
    {
        const Ptr block = MemNewPtrClear(static_cast<uint32_t>(text.size()));
        if (block && !text.empty()) std::memcpy(block, text.data(), text.size());
        return block;
    }

    struct BlockResult {
        uint16_t result;
        std::string data;  // the bytes of the final block
        int32_t length;
        int32_t blockSize;  // the final block's size as the service reports it
    };

    // Hands a block of the input to the encoder, reads the final block back and frees it.
    static BlockResult RunOnBlock(std::string_view input, const std::function<uint16_t(Ptr*, int32_t*)>& encoder)
    {
        Ptr data = Block(input);
        int32_t length = static_cast<int32_t>(input.size());
        BlockResult out{};
        out.result = encoder(&data, &length);
        out.length = length;
        out.blockSize = data ? MemGetPtrSize(data) : -1;
        if (data && length > 0) out.data.assign(data, static_cast<size_t>(length));
        MemDisposePtr(data);
        return out;
    }
};
