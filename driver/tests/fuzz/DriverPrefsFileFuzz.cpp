// Fuzz target of the reading of the driver's preferences file: whatever the file holds, reading it ends with a
// record of this build's name and version in memory and on disk, every pop-up value and count in its range, every
// path ending within its field, and the preset lookups inside their slots.
//
// Input: byte 0 chooses the form. Even: the rest is the whole file as it stands. Odd: the rest is laid over a
// record of the defaults from the offset in bytes 1-3 (little-endian, modulo the record's size), so that a current
// header carries fuzzed fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "common/foundation/WorkingFolders.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverState.h"
#include "driver/QuorrelPlugIn.h"
#include "host/testing/FuzzHost.h"

namespace {

bool PathEnds(const uint8_t (&field)[kPrefsPathSize]) { return field[kPrefsPathSize - 1] == 0; }

template <typename Settings>
void RequireKind(const DriverPrefsRecord& prefs, DriverPresetKind kind, const Settings& current,
                 const DriverPreset<Settings> (&presets)[kDriverPresetCount])
{
    FuzzHost::Require(current.paperSizeChoice.Get() >= 1 && current.paperSizeChoice.Get() <= 18, "a paper size item");
    FuzzHost::Require(current.zundraMode.Get() >= 1 && current.zundraMode.Get() <= 3, "an optimizer mode");
    for (int slot = 0; slot < kDriverPresetCount; ++slot) {
        const int found = FindDriverPreset(prefs, kind, presets[slot].name);
        FuzzHost::Require(found >= 0 && found <= kDriverPresetNotFound, "a lookup answers a slot or not found");
        if (presets[slot].inUse == 1) FuzzHost::Require(found <= slot, "an in-use preset is found by its name");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > kDriverPrefsRecordSize + 4) return 0;
    FuzzHost& host = FuzzHost::Get({&QuorrelPlugIn()});
    GetWorkingFoldersState().Reset();
    std::string bytes;
    if ((data[0] & 1) == 0) {
        bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        static DriverPrefsRecord defaults;
        ResetDriverPrefsRecord(defaults);
        bytes.assign(reinterpret_cast<const char*>(&defaults), sizeof defaults);
        const size_t at = (data[1] | (data[2] << 8) | (data[3] << 16)) % kDriverPrefsRecordSize;
        const size_t count = std::min(size - 4, kDriverPrefsRecordSize - at);
        std::memcpy(bytes.data() + at, data + 4, count);
    }
    const IDFile file = GetDriverPrefsFile();
    std::ofstream(file.GetPath(), std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    FuzzHost::Require(ReadDriverPrefsFile() == 0, "reading answers 0");
    const DriverPrefsRecord& prefs = GetDriverPrefs();
    FuzzHost::Require(CheckDriverPrefsBytes(reinterpret_cast<const uint8_t*>(&prefs), sizeof prefs) ==
                          DriverPrefsCheck::kAccepted,
                      "the record in memory is this build's of this version");
    FuzzHost::Require(JobSplitModeSetting(prefs.general).has_value(), "a job split mode");
    FuzzHost::Require(prefs.general.pageSetsPerJob.Get() >= 0, "a page-set count");
    FuzzHost::Require(PathEnds(prefs.ppmlCurrent.destinationFolder) && PathEnds(prefs.ppmlCurrent.reusableObjectsFolder) &&
                          PathEnds(prefs.vpsCurrent.destinationFolder) && PathEnds(prefs.pdfCurrent.destinationFolder) &&
                          PathEnds(prefs.pdfCurrent.impositionTemplatePath),
                      "every path ends within its field");
    FuzzHost::Require(GetPrefsPath(prefs.pdfCurrent.impositionTemplatePath).size() < kPrefsPathSize, "a path's text");
    RequireKind(prefs, DriverPresetKind::kPPML, prefs.ppmlCurrent, prefs.ppmlPresets);
    RequireKind(prefs, DriverPresetKind::kVPS, prefs.vpsCurrent, prefs.vpsPresets);
    RequireKind(prefs, DriverPresetKind::kPDF, prefs.pdfCurrent, prefs.pdfPresets);

    std::ifstream in(file.GetPath(), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    FuzzHost::Require(written.size() == kDriverPrefsRecordSize || written == bytes,
                      "the file holds the record in force, or the file that was accepted as it was");
    if (written.size() == kDriverPrefsRecordSize && written != bytes)
        FuzzHost::Require(std::memcmp(written.data(), &prefs, kDriverPrefsRecordSize) == 0,
                          "a rewritten file holds the record in force");
    (void)host;
    return 0;
}
