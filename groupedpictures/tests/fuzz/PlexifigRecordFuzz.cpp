// The records Plexifig reads from outside: the preferences file and the item data kept with documents. Input:
// byte 0 chooses the reader, the rest is its input.
//   0: a frame-tag data block of a page item; the 'AQMf' and 'AQMh' entries found in it decode only at their
//      exact lengths and encode back to the same fields;
//   1: the stored document data (two int16 values, a length, the bytes); whatever length it claims, the object
//      holds no more bytes than the stream had, and writes back what it holds;
//   2: the preferences file; it is taken only when it holds a whole record of today's name and version.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/frametag/FrameTagDataBlock.h"
#include "common/frametag/FrameTagDataFamily.h"
#include "groupedpictures/PlexifigItemData.h"
#include "groupedpictures/PlexifigPlugIn.h"
#include "groupedpictures/PlexifigPrefs.h"
#include "host/base/MemoryStream.h"
#include "host/root/Host.h"

namespace {

using DocPrefs = frametag::FrameTagDocumentPrefs<kPlexifigDocPrefsImpl.Get()>;

// The object without a boss: it is only streamed, never stored.
class NoBoss : public IPMUnknown {
public:
    IPMUnknown* QueryInterface(InterfaceID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
};

void Require(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "PlexifigRecordFuzz: %s\n", what);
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
        Require(started->Errors().empty(), "the memory service did not load");
        return started;
    }();
    (void)host;
}

void CheckEntries(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) return;
    Ptr block = MemNewPtr(static_cast<uint32_t>(size));
    Require(block != nullptr || size == 0, "no memory");
    if (size) std::memcpy(block, data, size);
    for (const int32_t key : {kPlacedPictureKey, kPlacedPictureOwnerKey}) {
        Ptr copy = nullptr;
        int32_t length = -1;
        if (FindFrameTagDataEntry(block, key, &copy, &length) != 1) continue;
        Require(length >= 0 && static_cast<size_t>(length) + 16 <= size, "an entry larger than its block");
        const auto* bytes = reinterpret_cast<const uint8_t*>(copy);
        if (key == kPlacedPictureKey) {
            const auto record = DecodePlacedPicture(bytes, static_cast<size_t>(length));
            Require(record.has_value() == (length == 12), "'AQMf' read at another length");
            if (record) {
                const auto again = EncodePlacedPicture(*record);
                Require(std::memcmp(again.data(), bytes, 2) == 0 && std::memcmp(again.data() + 4, bytes + 4, 8) == 0,
                        "'AQMf' does not encode back");
            }
        } else {
            const auto record = DecodePlacedPictureOwner(bytes, static_cast<size_t>(length));
            Require(record.has_value() == (length == 24), "'AQMh' read at another length");
            if (record) {
                const auto again = EncodePlacedPictureOwner(*record);
                Require(std::memcmp(again.data(), bytes, 2) == 0 && std::memcmp(again.data() + 4, bytes + 4, 8) == 0,
                        "'AQMh' does not encode back");
            }
        }
        if (copy) MemDisposePtr(copy);
    }
    if (block) MemDisposePtr(block);
}

void CheckDocumentData(const uint8_t* data, size_t size)
{
    NoBoss boss;
    DocPrefs prefs(&boss);
    MemoryStreamRead in(std::vector<uint8_t>(data, data + size));
    prefs.ReadWrite(&in, kPlexifigDocPrefsImpl);
    Ptr copy = prefs.CopyBlob();
    const size_t held = copy ? static_cast<size_t>(MemGetPtrSize(copy)) : 0;
    Require(held + 8 <= size || held == 0, "a block larger than the stream");
    MemoryStreamWrite out;
    prefs.ReadWrite(&out, kPlexifigDocPrefsImpl);
    Require(out.GetBytes().size() == 8 + held, "written back otherwise than held");
    if (copy) MemDisposePtr(copy);
}

void CheckPrefs(const uint8_t* data, size_t size)
{
    if (!IsCurrentPlexifigPrefs(data, size)) return;
    Require(size >= kPlexifigPrefsRecordSize, "a short record taken");
    PlexifigPrefsRecord record;
    std::memcpy(&record, data, sizeof record);
    Require(record.version.Get() == kPlexifigPrefsVersion, "another version taken");
    Require(ComparePascalWithCString(record.name, kPlexifigPrefsName) == 0, "another name taken");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    StartHost();
    switch (data[0] % 3) {
    case 0: CheckEntries(data + 1, size - 1); break;
    case 1: CheckDocumentData(data + 1, size - 1); break;
    default: CheckPrefs(data + 1, size - 1); break;
    }
    return 0;
}
