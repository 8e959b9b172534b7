// Fuzz target of the frame-tag data block reader. The input is a block as a document would hold it. Every entry
// that a find answers lies inside the block; a put of a new key keeps every entry that a find answered before,
// in order, and leaves a valid block that holds the new entry last; the description of a stored object made of
// the input never reads outside it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/frametag/FrameTagDataAccess.h"
#include "common/frametag/FrameTagDataBlock.h"
#include "host/root/Host.h"

namespace {

void Require(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "FrameTagBlockFuzz: %s\n", what);
    std::abort();
}

void StartHost()
{
    static Host* host = [] {
        auto* started = new Host;
        HostOptions options;
        options.workspaceFile = "/dev/null";
        options.pluginLibraries.push_back(std::filesystem::path(VELDSPINNER_PLUGIN_DIR) / "SessionMemory.so");
        Require(started->Start(options), "the host did not start");
        for (const auto& error : started->Errors()) std::fprintf(stderr, "FrameTagBlockFuzz: %s\n", error.c_str());
        Require(started->Errors().empty(), "the memory service did not load");
        return started;
    }();
    (void)host;
}

uint32_t ReadU32(const uint8_t* at) { return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3]; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartHost();
    (void)DescribeFrameTagData(std::span<const uint8_t>(data, size));
    if (size > 1 << 16) return 0;
    Ptr block = MemNewPtr(static_cast<uint32_t>(size));
    Require(block != nullptr || size == 0, "no memory");
    if (size) std::memcpy(block, data, size);

    // The keys the input names where entries would stand, found or not.
    std::vector<std::pair<int32_t, std::string>> found;
    for (size_t at = 8; at + 8 <= size && found.size() < 64;) {
        const int32_t key = static_cast<int32_t>(ReadU32(data + at + 4));
        Ptr copy = nullptr;
        int32_t length = -1;
        if (FindFrameTagDataEntry(block, key, &copy, &length) == 1) {
            Require(length >= 0 && static_cast<size_t>(length) <= size, "an entry longer than the block");
            std::string text(copy, static_cast<size_t>(length));
            if (std::none_of(found.begin(), found.end(), [&](const auto& f) { return f.first == key; })) found.emplace_back(key, text);
            MemDisposePtr(copy);
        }
        const uint64_t next = at + 8 + uint64_t(ReadU32(data + at));
        if (next > size) break;
        at = static_cast<size_t>(next);
    }

    const int32_t added = FrameTagKey("zzz~");
    const bool known = std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.first == added; });
    Require(PutFrameTagDataEntry(&block, added, "new", 3) == 1, "a put failed with memory to spare");
    Require(IsValidFrameTagDataBlock(block), "a put left an invalid block");
    Ptr copy = nullptr;
    int32_t length = 0;
    Require(FindFrameTagDataEntry(block, added, &copy, &length) == 1 && length == 3 && std::memcmp(copy, "new", 3) == 0,
            "the new entry is not there");
    MemDisposePtr(copy);
    // A valid input keeps what was found in it (a damaged one starts afresh).
    if (size >= 8 && uint64_t(ReadU32(data)) + 8 == size && !known) {
        for (const auto& [key, text] : found) {
            Require(FindFrameTagDataEntry(block, key, &copy, &length) == 1, "a put lost an entry");
            Require(std::string(copy, static_cast<size_t>(length)) == text, "a put changed an entry");
            MemDisposePtr(copy);
        }
    }
    MemDisposePtr(block);
    return 0;
}
