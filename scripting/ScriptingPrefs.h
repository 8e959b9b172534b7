// Ombrel's preferences: one 320-byte record, QVRScriptingPrefsRecord, held for the session and kept raw in
// "Ombrel.prf" in the maker folder's "Config" folder. Little-endian:
//
//   offset  size  field                                               default
//        0    32  plug-in name, length-prefixed                       "Ombrel"
//       32     4  record version                                      1
//       36     1  reserved flag (cleared again when the defaults are taken)  0
//       37    11  reserved                                            0
//       48   256  text setting, length-prefixed                       "Test Data"
//      304     2  setting (int16)                                     1
//      306     1  setting                                             1
//      307     1  reserved                                            0
//      308     2  setting (int16)                                     257 (0x0101)
//      310     1  setting                                             1
//      311     1  reserved                                            0
//      312     4  setting (int32)                                     1
//      316     4  two UTF-16 code units                               'A' and 'D'
//
// Only the name and the version are ever read back. A file is taken only when it holds the whole record with
// the name "Ombrel" and version 1. A file that is missing, unreadable or shorter than the record gives the
// defaults without a word; a whole record of another name or version gives the defaults, with the reset warning
// where the user interface's language takes it (ShowsPrefsResetWarning).
// Either way the defaults are then written. The file is rewritten at every start-up, always whole or not at all
// (it is written to a new file beside it and renamed over it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/bytes/LittleEndianFields.h"
#include "host/base/IDFile.h"

constexpr const char* kScriptingPrefsName = "Ombrel";
constexpr int32_t kScriptingPrefsVersion = 1;
constexpr size_t kScriptingPrefsRecordSize = 320;
constexpr const char* kScriptingPrefsFileName = "Ombrel.prf";
constexpr const char* kScriptingPrefsResetWarningKey = "0x12d800kQVRScriptingMsgStr1Key";

struct QVRScriptingPrefsRecord {
    uint8_t name[32];
    LEInt32 version;
    uint8_t reservedFlag;
    uint8_t reserved37[11];
    uint8_t textSetting[256];
    LEInt16 setting304;
    uint8_t setting306;
    uint8_t reserved307;
    LEInt16 setting308;
    uint8_t setting310;
    uint8_t reserved311;
    LEInt32 setting312;
    LEInt16 codeUnits[2];
};
static_assert(sizeof(QVRScriptingPrefsRecord) == kScriptingPrefsRecordSize);
static_assert(offsetof(QVRScriptingPrefsRecord, version) == 32);
static_assert(offsetof(QVRScriptingPrefsRecord, reservedFlag) == 36);
static_assert(offsetof(QVRScriptingPrefsRecord, textSetting) == 48);
static_assert(offsetof(QVRScriptingPrefsRecord, setting304) == 304);
static_assert(offsetof(QVRScriptingPrefsRecord, setting308) == 308);
static_assert(offsetof(QVRScriptingPrefsRecord, setting312) == 312);
static_assert(offsetof(QVRScriptingPrefsRecord, codeUnits) == 316);

// The number of a user-interface locale's language ("enUS", "zhCN": the language's two letters, then the region's):
// the language in the high byte (the system's primary language numbers: 0x09 English, 0x04 Chinese, 0x07
// German, ...), 0 in the low byte; 0xFF00 for a locale whose language has no number here.
uint16_t UILanguageCode(const std::string& locale);
// Whether the warning about a replaced preferences file is shown in the locale: not for a language without a
// number (high byte 0xFF), nor for Chinese (0x04).
bool ShowsPrefsResetWarning(const std::string& locale);

// Fills the record with the defaults of the table.
void SetDefaultScriptingPrefs(QVRScriptingPrefsRecord& record);
// Maker folder / "Config" / "Ombrel.prf"; the folders are made when missing.
IDFile GetScriptingPrefsFile();
// Reads the file into the session's record (see above). Answers 0.
int16_t ReadScriptingPrefs();
// Writes the session's record, replacing the file whole or not at all; a file that cannot be written is skipped
// silently. Answers 0.
int16_t WriteScriptingPrefs();
