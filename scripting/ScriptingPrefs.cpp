/*
 * Loads, defaults and saves the preferences record held in GetOmbrelState().prefs, which the
 * reader and the writer share. ReadScriptingPrefs takes a stored record whose header matches;
 * otherwise it fills the session's record with defaults and ends in WriteScriptingPrefs, which
 * saves whatever that record then holds. The locale functions decide whether the user is told
 * about a rejected record.
 */
#include "scripting/ScriptingPrefs.h"

#include <cstring>

#include "common/foundation/PrefsFile.h"
#include "host/base/CAlert.h"
#include "host/base/StreamUtil.h"
#include "host/base/StringTables.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "scripting/OmbrelState.h"

namespace {

// The user interface's locale; empty without a session.
std::string UILocale()
{
    // Session and application may both be null here. The empty locale that results becomes 0xFF00
    // in UILanguageCode, so the reset warning is left out.
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    return application ? application->GetUILocale() : std::string();
}

}  // namespace

void SetDefaultScriptingPrefs(QVRScriptingPrefsRecord& record)
{
    // Zeroing first gives the reserved bytes and the unused tails of both texts a fixed value,
    // which matters because the whole record is saved raw.
    std::memset(&record, 0, sizeof record);
    const size_t nameLength = std::strlen(kScriptingPrefsName);
    // The first byte is the length and no terminator is copied: "Ombrel" stores 6, then its six
    // letters.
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

uint16_t UILanguageCode(const std::string& locale)
{
    struct Language {
        const char* letters;
        uint8_t number;
    };
    static constexpr Language kLanguages[] = {
        {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06}, {"de", 0x07},
        {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C}, {"he", 0x0D}, {"hu", 0x0E},
        {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13}, {"nb", 0x14}, {"no", 0x14},
        {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B}, {"sv", 0x1D},
        {"th", 0x1E}, {"tr", 0x1F}, {"uk", 0x22}, {"sl", 0x24}, {"et", 0x25}, {"lv", 0x26}, {"lt", 0x27},
    };
    if (locale.size() >= 2) {
        // The first two characters are compared, case included: "deDE" matches "de" and gives 0x07
        // << 8 = 0x0700.
        for (const Language& language : kLanguages)
            if (locale.compare(0, 2, language.letters) == 0) return static_cast<uint16_t>(language.number << 8);
    }
    return 0xFF00;
}

bool ShowsPrefsResetWarning(const std::string& locale)
{
    const uint8_t high = static_cast<uint8_t>(UILanguageCode(locale) >> 8);
    return high != 0xFF && high != 0x04;
}

IDFile GetScriptingPrefsFile() { return GetConfigFile(kScriptingPrefsFileName); }

int16_t ReadScriptingPrefs()
{
    QVRScriptingPrefsRecord& record = GetOmbrelState().prefs;
    if (auto stream = StreamUtil::CreateFileStreamRead(GetScriptingPrefsFile())) {
        // Read into a local, so that a short or rejected record does not overwrite part of the
        // session's one.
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
            if (ShowsPrefsResetWarning(UILocale())) CAlert::WarningAlert(TranslateKey(kScriptingPrefsResetWarningKey));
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
    // A short transfer has to be marked before Close, or an incomplete file could replace the old
    // one.
    if (stream->XferByte(bytes, kScriptingPrefsRecordSize) != kScriptingPrefsRecordSize)
        stream->SetStreamState(IPMStream::StreamState::kFailure);
    (void)stream->Close();  // a failed write leaves the old file as it was
    return 0;
}
