// Fuzz target of the reading of Lumenfield's preferences file: whatever the file holds, reading it ends with a
// record of this plug-in and version in memory and on disk, every field the engine takes as a count or a size in
// its range, and the readers of the record's tables (output extensions, output drivers, saved record ranges)
// inside their slots.
//
// Input: byte 0 chooses the form. Even: the rest is the whole file as it stands. Odd: the rest is laid over a
// record of the defaults from the offset in bytes 1-2 (little-endian, modulo the record's size), so that a current
// header carries fuzzed fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "host/base/PMString.h"
#include "host/testing/FuzzHost.h"
#include "common/foundation/WorkingFolders.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"
#include "main/plugin/LumenfieldPlugIn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > kMergePrefsRecordSize + 3) return 0;
    FuzzHost& host = FuzzHost::Get({&LumenfieldPlugIn()});
    GetWorkingFoldersState().Reset();
    GetMergePrefsState().Reset();
    std::string bytes;
    if ((data[0] & 1) == 0) {
        bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        MergePrefsRecord record{};
        ResetMergePrefsToDefaults(record, PrefsReset::kAll, ProductMode::kMerge);
        bytes.assign(reinterpret_cast<const char*>(&record), sizeof record);
        const size_t at = (data[1] | (data[2] << 8)) % kMergePrefsRecordSize;
        const size_t count = std::min(size - 3, kMergePrefsRecordSize - at);
        std::memcpy(bytes.data() + at, data + 3, count);
    }
    const IDFile file = GetMergePrefsFile();
    std::ofstream(file.GetPath(), std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    FuzzHost::Require(ReadMergePrefs() == 0, "reading answers 0");
    const MergePrefsRecord& prefs = GetMergePrefs();
    FuzzHost::Require(IsMergePrefsRecordCurrent(prefs), "the record in memory is this plug-in's of this version");
    FuzzHost::Require(prefs.mostIndexFilesKept.Get() >= 1, "at least one index file is kept");
    const int32_t sniff = prefs.encodingSniffByteCount.Get();
    FuzzHost::Require(sniff == -1 || sniff >= 1, "the encoding check reads some bytes");
    std::ifstream in(file.GetPath(), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    FuzzHost::Require(written.size() == kMergePrefsRecordSize &&
                          std::memcmp(written.data(), &prefs, kMergePrefsRecordSize) == 0,
                      "the file holds the record in force");

    uint8_t extension[8];
    for (int32_t kind = 0; kind < 12; ++kind) {
        if (GetOutputFileExtension(prefs, kind, extension) == 0) {
            FuzzHost::Require(extension[0] < sizeof extension, "an extension inside its slot");
        }
        const int entry = FindOutputDriverEntry(prefs, kind);
        FuzzHost::Require(entry >= -1 && entry < kOutputDriverCount, "a driver entry of the table");
    }
    const auto ranges = static_cast<int16_t>(sizeof prefs.savedRecordRanges / sizeof prefs.savedRecordRanges[0]);
    for (int16_t n = 0; n < ranges; ++n) {
        PMString text;
        GetSavedRecordRangeText(n, text, prefs);
    }
    (void)host;
    return 0;
}
