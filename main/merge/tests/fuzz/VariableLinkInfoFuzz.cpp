// Fuzz target of the link-blob decoder: any bytes decode within the block (or are refused), and a blob that
// decodes encodes to a blob that decodes to the same record (a bmedia link: the same flags), whose own encoding
// is the same bytes again. The aux keys travel through a handle; no block is left.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/testing/FuzzHost.h"
#include "main/merge/VariableLinkInfo.h"
#include "platform/memory/ISessionMemoryService.h"

namespace {

bool SameRecord(const VariableLinkInfo& a, const VariableLinkInfo& b)
{
    const auto same = [](const uint8_t* x, const uint8_t* y) { return x[0] == y[0] && std::memcmp(x + 1, y + 1, x[0]) == 0; };
    const int32_t auxA = MemGetHandleSize(a.auxKeys), auxB = MemGetHandleSize(b.auxKeys);
    return a.linkType == b.linkType && a.locked == b.locked && a.associateMe == b.associateMe && same(a.key, b.key) &&
           same(a.searchCriteria, b.searchCriteria) && same(a.linkName, b.linkName) && same(a.styleName, b.styleName) &&
           same(a.note1, b.note1) && same(a.note2, b.note2) && same(a.note3, b.note3) && same(a.ruleName, b.ruleName) &&
           auxA == auxB && (auxA == 0 || std::memcmp(*a.auxKeys, *b.auxKeys, static_cast<size_t>(auxA)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 70000) return 0;
    FuzzHost& host = FuzzHost::Get();
    const auto faults = host.Query<ISessionMemoryFaults>();
    FuzzHost::Require(static_cast<bool>(faults), "the memory service's fault interface");
    const int64_t live = faults->GetLiveBlockCount();
    {
        // An exact copy, so that the sanitizer sees every read beyond the input.
        std::vector<uint8_t> bytes(data, data + size);
        static const uint8_t kNothing = 0;  // an empty block is still a block (a null blob is no call at all)
        const uint8_t* blobBytes = bytes.empty() ? &kNothing : bytes.data();
        VariableLinkInfo first;
        first.auxKeys = MemNewHandle(0);
        uint32_t total = 0;
        uint16_t kind = 0;
        const int16_t decoded = DecodeLinkInfo(blobBytes, static_cast<int32_t>(bytes.size()), &first, &total, &kind, 0);
        if (decoded == 0) {
            FuzzHost::Require(first.status == 0 && total >= 8 && total <= size, "a decoded blob lies within its block");
            Ptr blob = nullptr;
            const int16_t encoded = EncodeLinkInfo(&first, &blob, 0);
            if (encoded == 0) {
                const int32_t blobSize = MemGetPtrSize(blob);
                VariableLinkInfo second;
                second.auxKeys = MemNewHandle(0);
                FuzzHost::Require(DecodeLinkInfo(reinterpret_cast<uint8_t*>(blob), blobSize, &second, nullptr, nullptr, 0) == 0,
                                  "an encoded blob decodes");
                // A bmedia link keeps only its flags, whatever names its stored form carried.
                if (first.linkType != LinkType::kBmedia) FuzzHost::Require(SameRecord(first, second), "the round trip keeps the record");
                FuzzHost::Require(first.locked == second.locked && first.associateMe == second.associateMe, "the flags are kept");
                if (kind <= 5) FuzzHost::Require(LinkTypeNumber(second.linkType) == kind / 2, "the link type is the stored kind's");
                Ptr again = nullptr;
                FuzzHost::Require(EncodeLinkInfo(&second, &again, 0) == 0 && MemGetPtrSize(again) == blobSize &&
                                      std::memcmp(again, blob, static_cast<size_t>(blobSize)) == 0,
                                  "a decoded record encodes to the same bytes");
                MemDisposePtr(again);
                MemDisposePtr(blob);
                MemDisposeHandle(second.auxKeys);
            } else {
                FuzzHost::Require(encoded == kLinkInfoTooLarge && blob == nullptr, "only an outsized aux-key block fails");
            }
        } else {
            FuzzHost::Require(decoded == kLinkInfoMalformed || decoded == kLinkInfoUnknownTag, "a refusal is a codec status");
            FuzzHost::Require(first.status == -1, "a refused blob leaves the status alone");
        }
        MemDisposeHandle(first.auxKeys);
    }
    FuzzHost::Require(faults->GetLiveBlockCount() == live, "every block is freed");
    return 0;
}
