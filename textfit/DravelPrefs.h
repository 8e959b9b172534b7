// Dravel's preferences: one fixed-size record held in the plug-in's state from start-up to quit, kept in the
// file "QVR Dravel.prf" of the maker folder's Config folder, little-endian, 3,344 bytes:
//
//   offset  size  field
//        0    32  name, a length-prefixed string: "Dravel"
//       32     4  int32 version: 105
//       36     2  int16 fit scope of the panel's Fit button: 1 the selected frame, 2 all frames, 3 tagged frames
//       38     2  int16 current preset, 0 to 9
//       40   320  ten preset names, each a length-prefixed string in 32 bytes (at most 31 characters)
//      360  2960  ten presets, each a prm of 296 bytes (FitRecords.h)
//     3320     4  reserved: the defaults write 0, 1, 1, 0
//     3324     1  white-space flag: passed to every fit's overset test
//     3325     4  check the front document for overset frames before host action 260, 261, 2563, 113411
//     3329     1  reserved
//     3330     1  confirm flag: confirm before fitting all or tagged frames
//     3331     1  reserved
//     3332     1  suspend flag: no check runs, the panel sees no front document, requests are refused
//     3333    11  reserved, zero
//
// A file is taken when it holds all 3,344 bytes, the name and version are today's and every preset keeps the
// limits of the engine (FitRecords.h); otherwise the user is warned (a shorter file or a missing one silently)
// and the defaults are written back. The file is rewritten through a temporary file renamed over it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/base/IDFile.h"
#include "textfit/FitRecords.h"

constexpr size_t kDravelPrefsRecordSize = 3344;
constexpr const char* kDravelPrefsName = "Dravel";
constexpr int32_t kDravelPrefsVersion = 105;
constexpr const char* kDravelPrefsFileName = "QVR Dravel.prf";
constexpr const char* kDravelPrefsResetAlertKey = "F4BPrfsResetAlrt";
constexpr const char* kDravelPresetBaseNameKey = "F4BkDravelSetBaseNameString";
constexpr size_t kDravelPresetNameSize = 32;

// Fit scopes of the panel's Fit button.
constexpr int16_t kFitScopeSelection = 1;
constexpr int16_t kFitScopeAll = 2;
constexpr int16_t kFitScopeTagged = 3;

struct DravelPrefsRecord {
    std::string name;  // at most 31 bytes
    int32_t version = 0;
    int16_t fitScope = 0;
    int16_t currentPreset = 0;
    std::array<std::string, kFitPresetCount> presetNames;  // each at most 31 bytes
    std::array<prm, kFitPresetCount> presets{};
    std::array<uint8_t, 4> reserved3320{};
    uint8_t whiteSpace = 0;
    // Before host actions 260, 261, 2563 and 113411.
    std::array<uint8_t, 4> checkBeforeAction{};
    uint8_t reserved3329 = 0;
    uint8_t confirm = 0;
    uint8_t reserved3331 = 0;
    uint8_t suspend = 0;
};

// The record's bytes and back. Names are cut to 31 bytes on reading whatever their length byte says.
std::array<uint8_t, kDravelPrefsRecordSize> EncodeDravelPrefs(const DravelPrefsRecord& record);
DravelPrefsRecord DecodeDravelPrefs(const uint8_t* bytes);

// The defaults: name, version, scope 1, preset 0, every preset reset, the flag bytes as the plug-in ships them.
DravelPrefsRecord DefaultDravelPrefs();
// The name ("<base name> <index + 1>") and the default parameters of one preset (0 to 9), or of all ten.
void ResetPreset(DravelPrefsRecord& record, int index);
void ResetAllPresets(DravelPrefsRecord& record);

IDFile GetDravelPrefsFile();
// Reads and checks the file into the state's record, or sets the defaults and writes them (see above).
void ReadDravelPrefs();
// Writes the state's record to the file (creating the folders); false when it could not be written, which is
// not reported further.
bool WriteDravelPrefs();
