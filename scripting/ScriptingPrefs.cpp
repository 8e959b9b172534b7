#include "scripting/ScriptingPrefs.h"

#include <cstring>

#include "common/foundation/PrefsFile.h"
#include "host/base/CAlert.h"
#include "host/base/StreamUtil.h"
#include "host/base/StringTables.h"
#include "scripting/OmbrelState.h"

void SetDefaultScriptingPrefs(QVRScriptingPrefsRecord& record)
{
    std::memset(&record, 0, sizeof record);
    const size_t nameLength = std::strlen(kScriptingPrefsName);
    record.name[0] = static_cast<uint8_t>(nameLength);
    std::memcpy(record.name + 1, kScriptingPrefsName, nameLength);
    record.version.Set(kScriptingPrefsVersion);
    constexpr const char* kTextSetting = "Test Data";
    const size_t textLength = std::strlen(kTextSetting);
    record.textSetting[0] = static_cast<uint8_t>(textLength);
    std::memcpy(record.textSetting + 1, kTextSetting, textLength);
    record.setting304.Set(1);
    record.setting306 = 1;
    record.setting308.Set(0x0101);
    record.setting310 = 1;
    record.setting312.Set(1);
    record.codeUnits[0].Set(0x0041);
    record.codeUnits[1].Set(0x0044);
}

IDFile GetScriptingPrefsFile() { return GetConfigFile(kScriptingPrefsFileName); }

int16_t ReadScriptingPrefs()
{
    QVRScriptingPrefsRecord& record = GetOmbrelState().prefs;
    if (auto stream = StreamUtil::CreateFileStreamRead(GetScriptingPrefsFile())) {
        QVRScriptingPrefsRecord read;
        const size_t got = stream->XferByte(reinterpret_cast<uint8_t*>(&read), sizeof read);
        stream->Close();
        // Only a whole record is compared and taken: a short file is as good as none.
        if (got == sizeof read) {
            if (IsPrefsHeaderCurrent(reinterpret_cast<const uint8_t*>(&read), got, sizeof read, kScriptingPrefsName,
                                     offsetof(QVRScriptingPrefsRecord, version), kScriptingPrefsVersion)) {
                record = read;
                return 0;
            }
            CAlert::WarningAlert(TranslateKey(kScriptingPrefsResetWarningKey));
        }
    }
    SetDefaultScriptingPrefs(record);
    record.reservedFlag = 0;
    return WriteScriptingPrefs();
}

int16_t WriteScriptingPrefs()
{
    auto stream = StreamUtil::CreateFileStreamWrite(GetScriptingPrefsFile());
    if (!stream) return 0;
    auto* bytes = reinterpret_cast<uint8_t*>(&GetOmbrelState().prefs);
    if (stream->XferByte(bytes, kScriptingPrefsRecordSize) != kScriptingPrefsRecordSize)
        stream->SetStreamState(IPMStream::StreamState::kFailure);
    (void)stream->Close();  // a failed write leaves the old file as it was
    return 0;
}
