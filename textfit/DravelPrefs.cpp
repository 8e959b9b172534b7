/*
 * Converts the preferences record to and from its fixed byte layout, supplies the defaults and
 * moves the record between the configuration file and the plug-in's shared state. ReadDravelPrefs
 * puts the decoded record into the state only after the length and content checks pass; otherwise
 * it installs the defaults and calls WriteDravelPrefs. Writing takes its input from the state, so
 * a change must be stored there first. The encoder and the decoder repeat the same offsets and
 * have to be changed together.
 */
#include "textfit/DravelPrefs.h"

#include <algorithm>
#include <cstring>

#include "common/bytes/LittleEndianFields.h"
#include "common/foundation/PrefsFile.h"
#include "common/foundation/WorkingFolders.h"
#include "host/base/CAlert.h"
#include "host/base/FileUtils.h"
#include "host/base/StreamUtil.h"
#include "host/base/StringTables.h"
#include "textfit/DravelState.h"

namespace {

// The two tables adjoin: ten names of 32 bytes from 40 end at 360, and ten presets of 296 bytes
// from 360 end at 3320.
constexpr size_t kNamesOffset = 40;
constexpr size_t kPresetsOffset = 360;

// The first byte holds the length, which leaves room for 31: a 40-byte name is cut to 31. Bytes
// after the name are not touched; the encoder's zeroed buffer supplies them.
void PutPresetName(uint8_t* slot, const std::string& name)
{
    const size_t length = std::min(name.size(), kDravelPresetNameSize - 1);
    slot[0] = static_cast<uint8_t>(length);
    std::memcpy(slot + 1, name.data(), length);
}

std::string GetPresetName(const uint8_t* slot)
{
    // A stored length of 200 is taken as 31, so the copy cannot run into the next slot.
    const size_t length = std::min<size_t>(slot[0], kDravelPresetNameSize - 1);
    return std::string(reinterpret_cast<const char*>(slot + 1), length);
}

}  // namespace

std::array<uint8_t, kDravelPrefsRecordSize> EncodeDravelPrefs(const DravelPrefsRecord& r)
{
    std::array<uint8_t, kDravelPrefsRecordSize> out{};
    uint8_t* b = out.data();
    PutPresetName(b, r.name);
    LittleEndian::Put32(b + 32, static_cast<uint32_t>(r.version));
    LittleEndian::Put16(b + 36, static_cast<uint16_t>(r.fitScope));
    LittleEndian::Put16(b + 38, static_cast<uint16_t>(r.currentPreset));
    for (int i = 0; i < kFitPresetCount; ++i) {
        PutPresetName(b + kNamesOffset + kDravelPresetNameSize * i, r.presetNames[i]);
        EncodePrm(r.presets[i], b + kPresetsOffset + kPrmSize * i, FitByteOrder::kLittle);
    }
    // Bytes 3333 to 3343 are not assigned below and stay zero from the buffer's initialisation.
    std::memcpy(b + 3320, r.reserved3320.data(), 4);
    b[3324] = r.whiteSpace;
    std::memcpy(b + 3325, r.checkBeforeAction.data(), 4);
    b[3329] = r.reserved3329;
    b[3330] = r.confirm;
    b[3331] = r.reserved3331;
    b[3332] = r.suspend;
    return out;
}

DravelPrefsRecord DecodeDravelPrefs(const uint8_t* b)
{
    DravelPrefsRecord r;
    r.name = GetPresetName(b);
    r.version = LittleEndian::GetSigned32(b + 32);
    r.fitScope = static_cast<int16_t>(LittleEndian::Get16(b + 36));
    r.currentPreset = static_cast<int16_t>(LittleEndian::Get16(b + 38));
    for (int i = 0; i < kFitPresetCount; ++i) {
        r.presetNames[i] = GetPresetName(b + kNamesOffset + kDravelPresetNameSize * i);
        r.presets[i] = DecodePrm(b + kPresetsOffset + kPrmSize * i, FitByteOrder::kLittle);
    }
    std::memcpy(r.reserved3320.data(), b + 3320, 4);
    r.whiteSpace = b[3324];
    std::memcpy(r.checkBeforeAction.data(), b + 3325, 4);
    r.reserved3329 = b[3329];
    r.confirm = b[3330];
    r.reserved3331 = b[3331];
    r.suspend = b[3332];
    return r;
}

void ResetPreset(DravelPrefsRecord& record, int index)
{
    // An index out of range leaves the record unchanged.
    if (index < 0 || index >= kFitPresetCount) return;
    std::string name = TranslateKey(kDravelPresetBaseNameKey).GetUTF8String();
    name += " " + std::to_string(index + 1);
    record.presetNames[index] = name.substr(0, kDravelPresetNameSize - 1);
    record.presets[index] = DefaultFitParameters();
}

void ResetAllPresets(DravelPrefsRecord& record)
{
    for (int i = 0; i < kFitPresetCount; ++i) ResetPreset(record, i);
}

DravelPrefsRecord DefaultDravelPrefs()
{
    DravelPrefsRecord record;
    record.name = kDravelPrefsName;
    record.version = kDravelPrefsVersion;
    record.fitScope = kFitScopeSelection;
    record.currentPreset = 0;
    ResetAllPresets(record);
    record.reserved3320 = {0, 1, 1, 0};
    record.checkBeforeAction = {0, 0, 0, 0};
    record.confirm = 1;
    return record;
}

IDFile GetDravelPrefsFile() { return GetConfigFile(kDravelPrefsFileName); }

namespace {

// Whether the record read from the file can be taken as it is: today's name and version, a scope and current
// preset in range and presets that keep the engine's limits.
bool IsCurrentRecord(const DravelPrefsRecord& record)
{
    if (record.name != kDravelPrefsName || record.version != kDravelPrefsVersion) return false;
    if (record.currentPreset < 0 || record.currentPreset >= kFitPresetCount) return false;
    if (record.fitScope < kFitScopeSelection || record.fitScope > kFitScopeTagged) return false;
    return std::all_of(record.presets.begin(), record.presets.end(), AreFitParametersUsable);
}

}  // namespace

void ReadDravelPrefs()
{
    DravelState& state = GetDravelState();
    bool warn = false;
    if (auto stream = StreamUtil::CreateFileStreamRead(GetDravelPrefsFile())) {
        std::array<uint8_t, kDravelPrefsRecordSize> bytes{};
        const size_t got = stream->XferByte(bytes.data(), bytes.size());
        stream->Close();
        // A file shorter than the record does not give all of it: it is replaced like one of another version.
        if (got > 0) {
            const DravelPrefsRecord read = DecodeDravelPrefs(bytes.data());
            // The length is compared as well because missing bytes decode as zero: a file cut at
            // 3,330 bytes would lose its confirm and suspend flags and could still pass
            // IsCurrentRecord.
            if (got == bytes.size() && IsCurrentRecord(read)) {
                state.prefs = read;
                return;
            }
            // Reached by a refused file that gave at least one byte; a missing or empty file gets
            // the defaults without an alert.
            warn = true;
        }
    }
    if (warn) CAlert::WarningAlert(TranslateKey(kDravelPrefsResetAlertKey));
    // The state is set before the write, which encodes from it. The defaults stay in use even if
    // the write fails.
    state.prefs = DefaultDravelPrefs();
    WriteDravelPrefs();
}

bool WriteDravelPrefs()
{
    IDFile config;
    GetConfigFolder(config);
    FileUtils::CreateFolder(config, true);
    auto stream = StreamUtil::CreateFileStreamWrite(GetDravelPrefsFile());
    if (!stream) return false;
    std::array<uint8_t, kDravelPrefsRecordSize> bytes = EncodeDravelPrefs(GetDravelState().prefs);
    // A short write marks the stream as failed before Close, whose result the caller receives.
    if (stream->XferByte(bytes.data(), bytes.size()) != bytes.size())
        stream->SetStreamState(IPMStream::StreamState::kFailure);
    return stream->Close();
}
