/*
 * Keeps the session's preferences record in step with its file. Start-up resets the plug-in's
 * state, fills the record held there from the file, or with defaults when the file is absent or
 * refused, and writes it back. Other code shares that one record through
 * GetTindrelState().Prefs(), and SavePrefsFile puts its current bytes on disk. The symbol options
 * stay encoded inside the record and are worked on as a decoded copy.
 */
#include "matrixcodes/SymbolPrefs.h"

#include <algorithm>
#include <cstring>

#include "common/foundation/PrefsFile.h"
#include "common/foundation/WorkingFolders.h"
#include "host/base/CAlert.h"
#include "host/base/StreamUtil.h"
#include "host/base/StringTables.h"
#include "host/om/CPMUnknown.h"
#include "host/om/IServices.h"
#include "matrixcodes/SymbolFramePlacement.h"
#include "matrixcodes/TindrelPlugIn.h"
#include "matrixcodes/TindrelState.h"

SymbolParamsRecord SymbolPrefsRecord::GetSymbolParams() const
{
    SymbolParamsRecord params;
    ReadSymbolParamsFields(symbol, params, FieldByteOrder::kLittleEndian);
    return params;
}

// A change to the copy from GetSymbolParams reaches the record only when it is handed back here.
void SymbolPrefsRecord::SetSymbolParams(const SymbolParamsRecord& params)
{
    WriteSymbolParamsFields(params, symbol, FieldByteOrder::kLittleEndian);
}

void MakeDefaultSymbolPrefs(SymbolPrefsRecord& record)
{
    std::memset(&record, 0, sizeof record);
    const size_t nameLength = std::strlen(kSymbolPrefsName);
    // The name is length-prefixed: "Tindrel" gives 7 in byte 0 and its letters in bytes 1 to 7.
    // The rest stays zero from the memset, which must therefore come first.
    record.name[0] = static_cast<uint8_t>(nameLength);
    std::memcpy(record.name + 1, kSymbolPrefsName, nameLength);
    record.version.Set(kSymbolPrefsVersion);
    record.popupChoice.Set(1);
    record.number3B.Set(300);
    record.number3C.Set(65);
    record.exportCheckBox = 1;
    SymbolParamsRecord params;
    SetDefaultSymbolParams(params);
    record.SetSymbolParams(params);
    record.dialogLeft.Set(-1);
    record.dialogTop.Set(-1);
    // The size is 16.16 fixed point, so 495 is stored as 495 x 65536 = 32,440,320; the position
    // above is in whole units.
    record.dialogRight.Set(495 * kFixedOne);
    record.dialogBottom.Set(453 * kFixedOne);
}

bool IsSymbolPrefsRecordCurrent(const uint8_t* bytes, size_t count)
{
    return IsPrefsHeaderCurrent(bytes, count, kSymbolPrefsRecordSize, kSymbolPrefsName,
                                offsetof(SymbolPrefsRecord, version), kSymbolPrefsVersion);
}

IDFile GetSymbolPrefsFile() { return GetConfigFile(kSymbolPrefsFileName); }

int16_t LoadPrefsFile()
{
    SymbolPrefsRecord& record = GetTindrelState().Prefs();
    if (auto stream = StreamUtil::CreateFileStreamRead(GetSymbolPrefsFile())) {
        // Reading goes into a local record, so the session's record takes nothing from a file that
        // fails the check.
        SymbolPrefsRecord read;
        const size_t got = stream->XferByte(reinterpret_cast<uint8_t*>(&read), sizeof read);
        stream->Close();
        if (IsSymbolPrefsRecordCurrent(reinterpret_cast<const uint8_t*>(&read), got)) {
            record = read;
            // The symbol options pass through the field codec, which ends every text field inside its bytes.
            record.SetSymbolParams(read.GetSymbolParams());
            return 0;
        }
        CAlert::WarningAlert(TranslateKey(kSymbolPrefsResetMessageKey));
    }
    MakeDefaultSymbolPrefs(record);
    SavePrefsFile();
    return 0;
}

int16_t SavePrefsFile()
{
    auto stream = StreamUtil::CreateFileStreamWrite(GetSymbolPrefsFile());
    if (!stream) return 0;
    auto* bytes = reinterpret_cast<uint8_t*>(&GetTindrelState().Prefs());
    if (stream->XferByte(bytes, kSymbolPrefsRecordSize) != kSymbolPrefsRecordSize)
        stream->SetStreamState(IPMStream::StreamState::kFailure);
    (void)stream->Close();  // a failed write leaves the old file as it was
    return 0;
}

void StartTindrelPlugIn()
{
    // The order matters: the load fills the record inside the state that Reset clears, and the
    // file's path depends on the maker folder chosen just before.
    GetTindrelState().Reset();
    DetectMakerFolderLocation();
    LoadPrefsFile();
    SavePrefsFile();
    AddShippedSymbolFont(TindrelPlugIn().GetModulePath());
    GetTindrelState().SetStarted(true);
}

// The start-up service: loads and rewrites the preferences; shutdown has nothing to keep.
class TNDRStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    explicit TNDRStartupShutdown(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Startup() override { StartTindrelPlugIn(); }
    void Shutdown() override { GetTindrelState().SetStarted(false); }
};
CREATE_PMINTERFACE(TNDRStartupShutdown, kTNDRStartupShutdownImpl.Get())
