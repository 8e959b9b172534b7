/*
 * Loads the plug-in's settings into the shared state record and writes that record back to disk.
 * ReadPlexifigPrefs takes the file's bytes as they are when IsCurrentPlexifigPrefs accepts them;
 * otherwise it fills the state from DefaultPlexifigPrefs and saves at once. SavePlexifigPrefs
 * writes whatever the state holds, so a change must be in the state before the call. The string
 * helpers handle text stored as a length byte followed by its characters, with no closing zero.
 */
#include "groupedpictures/PlexifigPrefs.h"

#include <algorithm>
#include <cstring>

#include "common/foundation/PrefsFile.h"
#include "common/foundation/WorkingFolders.h"
#include "groupedpictures/PlexifigPlugIn.h"
#include "groupedpictures/PlexifigState.h"
#include "host/base/CAlert.h"
#include "host/base/FileUtils.h"
#include "host/base/StreamUtil.h"
#include "host/base/StringTables.h"

namespace {
constexpr size_t kPascalMaximum = 255;
}  // namespace

// The length byte takes one place of the field, so a 32-byte field holds at most 31 characters;
// bytes behind the text keep their old values.
uint8_t SetPascalFromCString(uint8_t* field, size_t fieldSize, std::string_view text)
{
    if (!field || fieldSize == 0) return 0;
    const size_t length = std::min({text.size(), kPascalMaximum, fieldSize - 1});
    field[0] = static_cast<uint8_t>(length);
    std::memcpy(field + 1, text.data(), length);
    return static_cast<uint8_t>(length);
}

void CopyPascalString(const uint8_t* from, uint8_t* to, size_t toSize)
{
    if (!from || !to || toSize == 0) return;
    // The length is read before anything is written and memmove allows overlap, so both fields may
    // share memory. A length of 200 going into 32 bytes becomes 31.
    const size_t length = std::min<size_t>(from[0], toSize - 1);
    std::memmove(to + 1, from + 1, length);
    to[0] = static_cast<uint8_t>(length);
}

int ComparePascalWithCString(const uint8_t* pascal, std::string_view text)
{
    const std::string_view cut = text.substr(0, std::min(text.size(), kPascalMaximum));
    const std::string_view stored(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
    // A stored text that is only the beginning of the other sorts first: "Plex" against "Plexifig"
    // gives -1.
    const int order = stored.compare(cut);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

PlexifigPrefsRecord DefaultPlexifigPrefs()
{
    PlexifigPrefsRecord record{};
    SetPascalFromCString(record.name, sizeof record.name, kPlexifigPrefsName);
    record.version.Set(kPlexifigPrefsVersion);
    SetPascalFromCString(record.reservedText, sizeof record.reservedText, "Test Data");
    record.reserved304 = 1;
    record.replacePlaced = 1;
    record.frameAction.Set(kPXFrameKeep);
    record.copyDocumentSettings = 1;
    record.placeMode.Set(kPXPlaceFront);
    record.followRotation = 1;
    record.includeLocked = 1;
    record.includeHidden = 1;
    record.releaseMasterItems = 1;
    return record;
}

bool IsCurrentPlexifigPrefs(const uint8_t* bytes, size_t count)
{
    return IsPrefsHeaderCurrent(bytes, count, kPlexifigPrefsRecordSize, kPlexifigPrefsName,
                                offsetof(PlexifigPrefsRecord, version), kPlexifigPrefsVersion);
}

IDFile GetPlexifigPrefsFile() { return GetConfigFile(kPlexifigPrefsFileName); }

void ReadPlexifigPrefs()
{
    PlexifigState& state = GetPlexifigState();
    bool warn = false;
    if (auto stream = StreamUtil::CreateFileStreamRead(GetPlexifigPrefsFile())) {
        std::array<uint8_t, kPlexifigPrefsRecordSize> bytes{};
        const size_t got = stream->XferByte(bytes.data(), bytes.size());
        stream->Close();
        if (got > 0) {
            // Only a whole record is taken: a short file would leave the rest of the record unset.
            if (IsCurrentPlexifigPrefs(bytes.data(), got)) {
                std::memcpy(&state.prefs, bytes.data(), sizeof state.prefs);
                return;
            }
            warn = true;
        }
    }
    if (warn) CAlert::WarningAlert(TranslateKey(kPlexifigPrefsResetMessageKey));
    state.prefs = DefaultPlexifigPrefs();
    SavePlexifigPrefs();
}

bool SavePlexifigPrefs()
{
    IDFile config;
    GetConfigFolder(config);
    FileUtils::CreateFolder(config, true);
    auto stream = StreamUtil::CreateFileStreamWrite(GetPlexifigPrefsFile());
    if (!stream) return false;
    uint8_t bytes[kPlexifigPrefsRecordSize];
    std::memcpy(bytes, &GetPlexifigState().prefs, sizeof bytes);
    // A short write has to be marked before Close, because Close's answer is the result the caller
    // gets.
    if (stream->XferByte(bytes, sizeof bytes) != sizeof bytes) stream->SetStreamState(IPMStream::StreamState::kFailure);
    return stream->Close();
}
