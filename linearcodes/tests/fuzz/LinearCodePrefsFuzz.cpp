// Fuzz target of the reading of Wexmoor's preferences file: whatever the file holds (another version, a header
// alone, a record cut short, fields out of every range), reading it ends with this plug-in's record of this version
// in memory, and the legacy encoders run with the options it holds without a crash: an option they do not know is
// taken as one they do.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "host/testing/FuzzHost.h"
#include "common/foundation/WorkingFolders.h"
#include "linearcodes/CodabarEncoder.h"
#include "linearcodes/Code39Encoder.h"
#include "linearcodes/LinearCodePrefs.h"
#include "linearcodes/MSIPlesseyEncoder.h"
#include "linearcodes/WexmoorPlugIn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2 * kLinearCodePrefsRecordSize) return 0;
    FuzzHost::Get({&WexmoorPlugIn()});
    GetWorkingFoldersState().Reset();
    GetLinearCodePrefsState().Reset();
    const IDFile file = GetLinearCodePrefsFile();
    std::ofstream(file.GetPath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    FuzzHost::Require(ReadLinearCodePrefs() == 0, "reading answers 0");
    const LinearCodePrefsRecord& record = GetLinearCodePrefsRecord();
    FuzzHost::Require(IsLinearCodePrefsHeaderCurrent(reinterpret_cast<const uint8_t*>(&record), sizeof record),
                      "the record in memory is this plug-in's of this version");
    const LinearCodePrefs& prefs = record.prefs;
    std::string out;
    for (bool fullASCII : {false, true}) {
        Code39LegacyText("CODE-39", fullASCII, prefs.code39CheckMode.Get(), prefs.code39UseAsterisk != 0, out);
    }
    MSILegacyText("1234567", prefs.msiFirstCheck.Get(), prefs.msiSecondCheck.Get(), out);
    CodabarLegacyText("40156", static_cast<char>(prefs.codabarStart.Get() & 0xFF),
                      static_cast<char>(prefs.codabarStop.Get() & 0xFF), out);
    return 0;
}
