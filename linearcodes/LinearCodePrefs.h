// Wexmoor's preferences: one fixed-size record, LinearCodePrefsRecord (324 bytes, version 5), held for the whole
// session and kept in the file "QVR Wexmoor.prf" of the maker folder's "Config" folder. The record carries the
// options of the legacy encoders (LinearCodePrefs), the switch for encoder error alerts and the remembered state
// of the bar-code utility dialog.
//
// The file is the record, byte for byte, little-endian:
//
//   offset  size  field               default      meaning
//        0    32  name                "Wexmoor"    length-prefixed, the record's owner
//       32     4  version             5            a file of another version is replaced by the defaults
//       36    12  reserved            zero
//       48   256  sample text         "Test Data"  length-prefixed: the last text encoded in the utility dialog
//      304     2  utility type index  0            item last chosen in the utility dialog's type popup
//      306     1  showEncodeErrors    1            encoder failures are reported with alerts
//      307     1  padding             zero
//      308     2  code39CheckMode     2            legacy Code 39 check character: 0 none, 1 modulo 10, 2 modulo 43
//      310     1  code39UseAsterisk   1            legacy Code 39 start and stop glyph "*" (1) or "#" (0)
//      311     1  padding             zero
//      312     1  i2of5CheckDigit     1            legacy Interleaved 2 of 5 adds its check digit
//      313     1  padding             zero
//      314     2  msiFirstCheck       1            legacy MSI Plessey first check digit: 0 none, 1 mod 10, 2 mod 11
//      316     2  msiSecondCheck      0            legacy MSI Plessey second check digit, same codes
//      318     2  codabarStart        'A'          legacy Codabar start character (low byte)
//      320     2  codabarStop         'D'          legacy Codabar stop character (low byte)
//      322     2  padding             zero
//
// Every field is made of bytes (numbers through the little-endian accessors below), so the struct has no padding
// of the compiler's choosing and its offsets, checked below, are the offsets in the file. A reader that meets
// another name or version does not try to read it: it warns and writes the defaults. A file shorter than the
// record but with the right header is taken as far as it goes; the rest keeps the defaults.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bytes/LittleEndianFields.h"
#include "host/base/IDFile.h"

// ---- The record

constexpr const char* kLinearCodePrefsName = "Wexmoor";
constexpr int32_t kLinearCodePrefsVersion = 5;
constexpr size_t kLinearCodePrefsRecordSize = 324;
constexpr const char* kLinearCodePrefsFileName = "QVR Wexmoor.prf";
constexpr const char* kLinearCodeDefaultSampleText = "Test Data";
// The warning shown when the file holds another plug-in's record or another version.
constexpr const char* kLinearCodePrefsResetMessageKey = "0x122100kWXMPrefsResetMessageKey";

// The options of the legacy encoders and the alert switch (offsets 306 to 323 of the record).
struct LinearCodePrefs {
    uint8_t showEncodeErrors;      // 306
    uint8_t padding307;
    LEInt16 code39CheckMode;    // 308
    uint8_t code39UseAsterisk;     // 310
    uint8_t padding311;
    uint8_t i2of5CheckDigit;       // 312
    uint8_t padding313;
    LEInt16 msiFirstCheck;      // 314
    LEInt16 msiSecondCheck;     // 316
    LEInt16 codabarStart;       // 318
    LEInt16 codabarStop;        // 320
    uint8_t padding322[2];
};
static_assert(sizeof(LinearCodePrefs) == 18);

struct LinearCodePrefsRecord {
    uint8_t name[32];              // 0
    LEInt32 version;            // 32
    uint8_t reserved36[12];        // 36
    uint8_t sampleText[256];       // 48
    LEInt16 utilityTypeIndex;   // 304
    LinearCodePrefs prefs;         // 306
};
static_assert(sizeof(LinearCodePrefsRecord) == kLinearCodePrefsRecordSize);
static_assert(offsetof(LinearCodePrefsRecord, version) == 32);
static_assert(offsetof(LinearCodePrefsRecord, sampleText) == 48);
static_assert(offsetof(LinearCodePrefsRecord, utilityTypeIndex) == 304);
static_assert(offsetof(LinearCodePrefsRecord, prefs) == 306);
static_assert(offsetof(LinearCodePrefsRecord, prefs) + offsetof(LinearCodePrefs, code39CheckMode) == 308);
static_assert(offsetof(LinearCodePrefsRecord, prefs) + offsetof(LinearCodePrefs, code39UseAsterisk) == 310);
static_assert(offsetof(LinearCodePrefsRecord, prefs) + offsetof(LinearCodePrefs, i2of5CheckDigit) == 312);
static_assert(offsetof(LinearCodePrefsRecord, prefs) + offsetof(LinearCodePrefs, msiFirstCheck) == 314);
static_assert(offsetof(LinearCodePrefsRecord, prefs) + offsetof(LinearCodePrefs, msiSecondCheck) == 316);
static_assert(offsetof(LinearCodePrefsRecord, prefs) + offsetof(LinearCodePrefs, codabarStart) == 318);
static_assert(offsetof(LinearCodePrefsRecord, prefs) + offsetof(LinearCodePrefs, codabarStop) == 320);

// The session's record: valid from start-up to shutdown; the encoders, the dispatcher's alert switch and the
// dialogs read it. It holds the defaults until start-up reads the file. A member of
// WexmoorState.
struct LinearCodePrefsState {
    LinearCodePrefsState() { Reset(); }
    LinearCodePrefsRecord record;
    void Reset();  // the defaults
};
LinearCodePrefsState& GetLinearCodePrefsState();
LinearCodePrefsRecord& GetLinearCodePrefsRecord();
const LinearCodePrefs& GetLinearCodePrefs();

// The defaults: all 324 bytes cleared, then the fields of the table above.
void MakeDefaultLinearCodePrefs(LinearCodePrefsRecord& record);
// The defaults into the session's record.
void ResetLinearCodePrefs();
// Whether the bytes begin with this plug-in's name and version (at least the 36 header bytes are needed).
bool IsLinearCodePrefsHeaderCurrent(const uint8_t* bytes, size_t count);

// The file: maker folder / "Config" / "QVR Wexmoor.prf"; the folders are made when missing (unreported).
IDFile GetLinearCodePrefsFile();
// Loads the record from the file. A file of another name or version gives the warning; then, as for a missing,
// unreadable or empty file, the defaults are taken and written. Answers 0.
int16_t ReadLinearCodePrefs();
// Writes the session's record to the file, replacing it whole (a new file renamed over the old one). A file that
// cannot be written is skipped silently: the session runs with the record in memory. Answers 0.
int16_t WriteLinearCodePrefs();

// The plug-in's start-up, in order: the maker-folder choice made afresh, the record read, the file rewritten,
// the type table filled.
void StartLinearCodePlugIn();
