/*
 * Loads, stores and resets the session's preference record, which is held in CorvaleState and
 * moved to and from disk as raw bytes. Reading takes the file's content over only when a full
 * record arrives and its header passes the check; otherwise the record gets the defaults, which
 * are written back at once. Writing and resetting work on that same session record, and all three
 * answer 0 even when the disk fails.
 */
#include "rules/RulesPrefs.h"

#include <cstring>

#include "common/foundation/PrefsFile.h"
#include "host/base/CAlert.h"
#include "host/base/StreamUtil.h"
#include "host/base/StringTables.h"
#include "rules/CorvaleState.h"

void SetRulesPrefsDefaults(RulesPrefsRecord& record)
{
    std::memset(&record, 0, sizeof record);
    const size_t nameLength = std::strlen(kRulesPrefsName);
    // For "Corvale" the length byte is 7, the text fills bytes 1 to 7 and the rest of the field
    // stays zero from the memset.
    record.name[0] = static_cast<uint8_t>(nameLength);
    std::memcpy(record.name + 1, kRulesPrefsName, nameLength);
    record.version.Set(kRulesPrefsVersion);
    record.paletteExpanded = 1;
    record.paletteHeight.Set(kRulesPaletteDefaultHeight);
}

IDFile GetRulesPrefsFile() { return GetConfigFile(kRulesPrefsFileName); }

int16_t ReadRulesPrefs()
{
    RulesPrefsRecord& record = GetCorvaleState().prefs;
    if (auto stream = StreamUtil::CreateFileStreamRead(GetRulesPrefsFile())) {
        RulesPrefsRecord read;
        const size_t got = stream->XferByte(reinterpret_cast<uint8_t*>(&read), sizeof read);
        stream->Close();
        // A file longer than 72 bytes passes too, since no more than one record is asked for.
        if (got == sizeof read) {
            if (IsPrefsHeaderCurrent(reinterpret_cast<const uint8_t*>(&read), got, sizeof read, kRulesPrefsName,
                                     offsetof(RulesPrefsRecord, version), kRulesPrefsVersion)) {
                record = read;
                return 0;
            }
            CAlert::WarningAlert(TranslateKey(kRulesPrefsResetWarningKey));
        }
    }
    SetRulesPrefsDefaults(record);
    record.reserved36[0] = 0;
    WriteRulesPrefs();
    return 0;
}

int16_t WriteRulesPrefs()
{
    auto stream = StreamUtil::CreateFileStreamWrite(GetRulesPrefsFile());
    if (!stream) return 0;
    auto* bytes = reinterpret_cast<uint8_t*>(&GetCorvaleState().prefs);
    if (stream->XferByte(bytes, kRulesPrefsRecordSize) != kRulesPrefsRecordSize)
        stream->SetStreamState(IPMStream::StreamState::kFailure);
    (void)stream->Close();  // a failed write leaves the old file as it was
    return 0;
}

int16_t ResetRulesPrefs()
{
    CorvaleState& state = GetCorvaleState();
    SetRulesPrefsDefaults(state.prefs);
    WriteRulesPrefs();
    state.paletteRefresh = true;
    return 0;
}
