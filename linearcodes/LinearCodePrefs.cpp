/*
 * Keeps the plug-in's settings in one session-wide record and moves it to and from a file. Reading
 * fills a temporary block first, so the shared record changes only once the header is accepted;
 * every other outcome puts the defaults in the record and tries to save them. The getters return
 * references to that same record, so an edit made through the writable one is seen by all readers
 * and reaches the file at the next write. Start-up runs the load after the working folders are
 * settled.
 */
#include "linearcodes/LinearCodePrefs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PrefsFile.h"
#include "common/foundation/WorkingFolders.h"
#include "host/base/CAlert.h"
#include "host/base/StreamUtil.h"
#include "host/om/IServices.h"
#include "host/om/shell/PlugInShell.h"
#include "linearcodes/BarFont.h"
#include "linearcodes/Code39Encoder.h"
#include "linearcodes/LinearCodeModule.h"
#include "linearcodes/WexmoorPlugIn.h"

namespace {

// The first byte holds the length and the text follows, so N bytes take at most N - 1 characters,
// and 255 is the most a length byte can say. In the 32-byte name, "Wexmoor" becomes 7, seven
// letters and 24 zeros.
template <size_t N>
void SetSlotText(uint8_t (&slot)[N], const char* text)
{
    const size_t length = std::min({std::strlen(text), N - 1, size_t{255}});
    std::memset(slot, 0, N);
    slot[0] = static_cast<uint8_t>(length);
    std::memcpy(slot + 1, text, length);
}

// Reads at most the record's size from the file into the block; false when the file cannot be opened.
bool ReadRecordBytes(const IDFile& file, uint8_t* block, size_t& got)
{
    got = 0;
    auto stream = StreamUtil::CreateFileStreamRead(file);
    if (!stream) return false;
    // The count may be below the record size for a short file; the caller decides what to do with
    // a partial record.
    got = stream->XferByte(block, kLinearCodePrefsRecordSize);
    stream->Close();
    return true;
}

}  // namespace

void LinearCodePrefsState::Reset() { MakeDefaultLinearCodePrefs(record); }

LinearCodePrefsRecord& GetLinearCodePrefsRecord() { return GetLinearCodePrefsState().record; }

const LinearCodePrefs& GetLinearCodePrefs() { return GetLinearCodePrefsState().record.prefs; }

void MakeDefaultLinearCodePrefs(LinearCodePrefsRecord& record)
{
    // Padding and reserved bytes are cleared too, so equal settings give equal bytes in the file.
    std::memset(&record, 0, sizeof record);
    SetSlotText(record.name, kLinearCodePrefsName);
    record.version.Set(kLinearCodePrefsVersion);
    SetSlotText(record.sampleText, kLinearCodeDefaultSampleText);
    record.utilityTypeIndex.Set(0);
    LinearCodePrefs& prefs = record.prefs;
    prefs.showEncodeErrors = 1;
    // The enumerator's own number goes into the file, so renumbering Code39Check would change the
    // meaning of saved records.
    prefs.code39CheckMode.Set(static_cast<int16_t>(Code39Check::kModulo43));
    prefs.code39UseAsterisk = 1;
    prefs.i2of5CheckDigit = 1;
    prefs.msiFirstCheck.Set(1);
    prefs.msiSecondCheck.Set(0);
    prefs.codabarStart.Set('A');
    prefs.codabarStop.Set('D');
}

void ResetLinearCodePrefs() { MakeDefaultLinearCodePrefs(GetLinearCodePrefsRecord()); }

bool IsLinearCodePrefsHeaderCurrent(const uint8_t* bytes, size_t count)
{
    return IsPrefsHeaderCurrent(bytes, count, offsetof(LinearCodePrefsRecord, reserved36), kLinearCodePrefsName,
                                offsetof(LinearCodePrefsRecord, version), kLinearCodePrefsVersion);
}

IDFile GetLinearCodePrefsFile() { return GetConfigFile(kLinearCodePrefsFileName); }

int16_t ReadLinearCodePrefs()
{
    const IDFile file = GetLinearCodePrefsFile();
    LinearCodePrefsRecord& record = GetLinearCodePrefsRecord();

    auto* block = reinterpret_cast<uint8_t*>(MemNewPtrClear(kLinearCodePrefsRecordSize));
    if (block != nullptr) {
        size_t got = 0;
        const bool opened = ReadRecordBytes(file, block, got);
        if (opened && got > 0) {
            if (IsLinearCodePrefsHeaderCurrent(block, got)) {
                // A short file is taken as far as it goes; the rest of the record keeps the defaults.
                MakeDefaultLinearCodePrefs(record);
                // Only the bytes read are copied. With 100 bytes, the header, the reserved area
                // and the first 52 bytes of the sample text slot come from the file, and offsets
                // 100 to 323 keep the defaults.
                std::memcpy(&record, block, got);
                // This early return has to release the block itself, as it skips the release
                // further down.
                MemDisposePtr(reinterpret_cast<Ptr>(block));
                return 0;
            }
            CAlert::WarningAlert(PMString(kLinearCodePrefsResetMessageKey));
        }
        MemDisposePtr(reinterpret_cast<Ptr>(block));
    }

    // A failed allocation of the block also ends here, without a warning.
    ResetLinearCodePrefs();
    WriteLinearCodePrefs();
    return 0;
}

int16_t WriteLinearCodePrefs()
{
    const IDFile file = GetLinearCodePrefsFile();
    auto stream = StreamUtil::CreateFileStreamWrite(file);
    if (!stream) return 0;
    auto* bytes = reinterpret_cast<uint8_t*>(&GetLinearCodePrefsRecord());
    // The failure has to be marked before Close, because closing decides whether the new bytes
    // take the old file's place.
    if (stream->XferByte(bytes, kLinearCodePrefsRecordSize) != kLinearCodePrefsRecordSize)
        stream->SetStreamState(IPMStream::StreamState::kFailure);
    // A failed write leaves the old file as it was (the new bytes replace it only on a clean close).
    (void)stream->Close();
    return 0;
}

void StartLinearCodePlugIn()
{
    GetWorkingFoldersState().Reset();
    DetectMakerFolderLocation();
    ReadLinearCodePrefs();
    // After a short file was read, this write brings the file up to the full record size, with the
    // defaults in the part that was absent.
    WriteLinearCodePrefs();
    FillLinearCodeTypeTable();
    AddShippedBarFont(WexmoorPlugIn().GetModulePath());
}

// The start-up service: loads the preferences and fills the type table; shutdown has nothing to do.
class WXMStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    explicit WXMStartupShutdown(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Startup() override { StartLinearCodePlugIn(); }
    void Shutdown() override {}
};
CREATE_PMINTERFACE(WXMStartupShutdown, kWXMStartupShutdownImpl.Get())
