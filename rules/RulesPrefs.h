// Corvale's preferences: one 72-byte record, RulesPrefsRecord, held for the session and kept raw in
// "Corvale.prf" in the maker folder's "Config" folder. Little-endian:
//
//   offset  size  field                                            default
//        0    32  plug-in name, length-prefixed                    "Corvale"
//       32     4  version                                          104
//       36    12  reserved (byte 36 is cleared again by a reset)   0
//       48     1  test rule dialog: show data values               0
//       49     1  rules builder: description shows the whole set   0
//       50     1  reserved                                         0
//       51     1  palette expanded                                 1, and set to 1 at every start-up
//       52     4  palette height, points as 16.16 fixed point      20,512,768 (313 points)
//       56    16  test rule dialog: last window bounds, 4 int32    0
//
// A file that cannot be read, or is shorter than the record, gives the defaults without a word; one of
// another name or version gives the reset warning and the defaults; the defaults are then written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bytes/LittleEndianFields.h"
#include "host/base/IDFile.h"

constexpr const char* kRulesPrefsName = "Corvale";
constexpr int32_t kRulesPrefsVersion = 104;
constexpr size_t kRulesPrefsRecordSize = 72;
constexpr const char* kRulesPrefsFileName = "Corvale.prf";
constexpr int32_t kRulesPaletteDefaultHeight = 20'512'768;
constexpr const char* kRulesPrefsResetWarningKey = "0xE6300kORVSRulesPrefsResetWarningKey";

struct RulesPrefsRecord {
    uint8_t name[32];
    LEInt32 version;
    uint8_t reserved36[12];
    uint8_t testShowsDataValues;
    uint8_t builderShowsWholeSet;
    uint8_t reserved50;
    uint8_t paletteExpanded;
    LEInt32 paletteHeight;
    LEInt32 testDialogBounds[4];
};
static_assert(sizeof(RulesPrefsRecord) == kRulesPrefsRecordSize);
static_assert(offsetof(RulesPrefsRecord, version) == 32);
static_assert(offsetof(RulesPrefsRecord, testShowsDataValues) == 48);
static_assert(offsetof(RulesPrefsRecord, paletteExpanded) == 51);
static_assert(offsetof(RulesPrefsRecord, paletteHeight) == 52);
static_assert(offsetof(RulesPrefsRecord, testDialogBounds) == 56);

// Zeroes the record and writes the name, the version, the expanded byte and the height.
void SetRulesPrefsDefaults(RulesPrefsRecord& record);
// Maker folder / "Config" / "Corvale.prf"; the folders are made when missing.
IDFile GetRulesPrefsFile();
// Reads the file into the session's record (see above). Answers 0.
int16_t ReadRulesPrefs();
// Writes the session's record, replacing the file whole or not at all; a file that cannot be written is
// skipped silently. Answers 0.
int16_t WriteRulesPrefs();
// The defaults written, and the palette asked to refresh. Answers 0.
int16_t ResetRulesPrefs();
