// The driver's preferences record (DriverPrefsValues.h) in use: its defaults with the built-in presets, its file
// in the maker folder's "Config" folder, the checks a file must pass, and the preset operations of the output
// dialogs.
//
// Reading: the file is taken when it holds the whole record, carries this build's name and version and every
// pop-up value and count in its range (a value out of range is put back to its default, with one warning);
// paths are forced to end within their field. A file that is refused (another name or version, cut short) is
// kept beside the new one as "Quorrel.prf.old", with a warning, and the defaults are used and written; so is a
// file that is there but cannot be opened or read. A missing or empty file gives the defaults without a warning.
//
// Writing replaces the file whole: the record goes to a new file in the same folder, which is then renamed over
// the old one, so a failed write leaves the old file as it was. A failed write is silent; the record in memory
// stays valid and the next write tries again.
#pragma once

#include "driver/DriverBuild.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/DriverPrefsValues.h"
#include "host/base/IDFile.h"

// The driver's messages that this part uses: the warning of a refused file (^1 the record's name) and the names
// of the built-in presets.
constexpr int kDriverPrefsRefusedMessage = 42;
// The sentence that follows message 42 when the refused file was kept aside.
constexpr const char* kDriverPrefsKeptAsideKey = VSPD_KEY_PREFIX "kVSPDPrefsKeptAsideKey";
// The warning of values put back to their defaults (^1 the record's name).
constexpr const char* kDriverPrefsValuesRepairedKey = VSPD_KEY_PREFIX "kVSPDPrefsValuesRepairedKey";

// ---- The global record

// The record the run reads, the scripted requests change and the dialogs copy back.
DriverPrefsRecord& GetDriverPrefs();
// The run values left by the scripted requests.
ScriptedRunValues& GetScriptedRunValues();

// Fills the global record with the defaults and the built-in presets. No failure.
void ResetDriverPrefs();
// The same for any record (a dialog's working copy, a test's).
void ResetDriverPrefsRecord(DriverPrefsRecord& record);

// Reads, checks and, when needed, replaces the file (see above). 0 when the file was accepted as it was,
// otherwise the result of WriteDriverPrefsFile.
int16_t ReadDriverPrefsFile();
// Writes the whole global record to the file. 0 in every case (a failure is silent).
int16_t WriteDriverPrefsFile();
// Start-up: reads the file, then writes it back, so the file is rewritten at every start.
void ReadDriverPrefsAtStartup();

// "Quorrel.prf" in the maker folder's "Config" folder, each missing level of which is created.
IDFile GetDriverPrefsFile();

// ---- Checks of a file's bytes

enum class DriverPrefsCheck {
    kAccepted,     // the record, whole, with this build's name and version
    kEmpty,        // nothing to read
    kWrongHeader,  // another name or version
    kShort,        // the right header, but fewer bytes than the record
};
DriverPrefsCheck CheckDriverPrefsBytes(const uint8_t* bytes, size_t count);

// Puts every pop-up value, count and flag that lies outside its range back to its default, and ends every path
// field within its 1,024 bytes. Answers the number of values put back (a forced path terminator is not counted).
int RepairDriverPrefsRecord(DriverPrefsRecord& record);

// ---- Field codecs

// A length-prefixed text's characters.
std::string GetPrefsText(const uint8_t* lstr256);
// Stores the text length-prefixed, cut at 255 bytes; the rest of the field is cleared.
void SetPrefsText(uint8_t* lstr256, std::string_view text);
// A path field's text, up to its terminator (at most 1,023 bytes: the last byte is a terminator).
std::string GetPrefsPath(const uint8_t (&field)[kPrefsPathSize]);
// Stores the path with its terminator and clears the rest. A path that does not fit (1,024 bytes or more, or
// holding a NUL) is refused: false, and the field is left as it was.
bool SetPrefsPath(uint8_t (&field)[kPrefsPathSize], std::string_view path);
// A 16.16 fixed-point value from points: floor(points x 65536 + 0.5).
int32_t PointsToFixed(double points);

// ---- Presets

enum class DriverPresetKind { kPPML, kVPS, kPDF };

enum class DriverPresetResult {
    kDone,
    kNotFound,      // no in-use preset bears the name (the current preset's, for Save and Rename)
    kBuiltIn,       // a built-in preset is not updated, renamed or deleted
    kNameTaken,     // another preset already bears the name (message 28)
    kNoFreeSlot,    // all fifty slots are in use (message 29)
    kNameRefused,   // an empty name
};

// The first slot (0 to 49) in use whose name equals the length-prefixed name byte for byte; kDriverPresetNotFound
// when there is none.
int FindDriverPreset(const DriverPrefsRecord& record, DriverPresetKind kind, const uint8_t* name);
int FindDriverPreset(const DriverPrefsRecord& record, DriverPresetKind kind, std::string_view name);
// Whether the slot is in use and built in.
bool IsBuiltInDriverPreset(const DriverPrefsRecord& record, DriverPresetKind kind, int slot);
// The name of a slot (empty for a slot out of range).
std::string GetDriverPresetName(const DriverPrefsRecord& record, DriverPresetKind kind, int slot);
// The kind's current preset name.
std::string GetCurrentDriverPresetName(const DriverPrefsRecord& record, DriverPresetKind kind);

// Takes the named preset's settings as the current settings and its name as the current preset name.
DriverPresetResult SelectDriverPreset(DriverPrefsRecord& record, DriverPresetKind kind, std::string_view name);
// Save: the current settings into the current preset (found by the current preset name), unless it is built in.
DriverPresetResult SaveDriverPreset(DriverPrefsRecord& record, DriverPresetKind kind);
// Save As: the current settings under a name. The preset already bearing the name is overwritten only when it is
// the current preset (a built-in one then becomes a user preset); otherwise the first free slot is taken. The
// name becomes the current preset name.
DriverPresetResult SaveDriverPresetAs(DriverPrefsRecord& record, DriverPresetKind kind, std::string_view name);
// Rename: the current preset (a user preset) takes the new name and the current settings; the name becomes the
// current preset name. A name another preset bears is refused.
DriverPresetResult RenameDriverPreset(DriverPrefsRecord& record, DriverPresetKind kind, std::string_view name);
// Delete: frees the named user preset's slot. The current settings and the current preset name stay.
DriverPresetResult DeleteDriverPreset(DriverPrefsRecord& record, DriverPresetKind kind, std::string_view name);
