// Tindrel's preferences: one fixed-size record, SymbolPrefsRecord (13,480 bytes, version 10), held for the whole
// session and kept raw in "QVR Tindrel Module.prf" in the maker folder's "Config" folder. Little-endian:
//
//   offset  size    field                default        edited by
//        0     32   name                 "Tindrel"      (length-prefixed)
//       32      4   version              10
//       36     12   reserved             zero
//       48      2   popupChoice          1              preferences dialog, pop-up 0x169B34
//       50   1024   imageFolder          empty          preferences dialog ("Choose output folder for images")
//     1074      1   checkBox2C           0              preferences dialog, check box 0x169B2C
//     1075   1024   requestFolder        empty          preferences dialog ("Choose request file folder")
//     2099   1024   responseFolder       empty          preferences dialog ("Choose response file folder")
//     3123      1   padding
//     3124      4   number3B             300            preferences dialog, number field 0x169B3B
//     3128      4   number3C             65             preferences dialog, number field 0x169B3C
//     3132      1   checkBox30           0              preferences dialog, check box 0x169B30
//     3133      1   checkBox29           0              preferences dialog, check box 0x169B29
//     3134      1   exportCheckBox       1              export dialog, check box 0x169B63
//     3135      1   padding
//     3136  10328   symbol               the defaults   create/edit dialog: the options of the next symbol
//                                                       (SymbolParamsRecord, its fields little-endian)
//    13464      4   dialogLeft           -1             create/edit dialog position, -1 centred
//    13468      4   dialogTop            -1
//    13472      4   dialogRight          495.0 (16.16)  create/edit dialog's resizable area
//    13476      4   dialogBottom         453.0 (16.16)
//
// A file of another name or version, or shorter than the record, is not read: the user is warned and the
// defaults are written. No older version is converted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bytes/LittleEndianFields.h"
#include "host/base/IDFile.h"
#include "matrixcodes/SymbolParams.h"
#include "matrixcodes/SymbolParamsCodec.h"

constexpr const char* kSymbolPrefsName = "Tindrel";
constexpr int32_t kSymbolPrefsVersion = 10;
constexpr size_t kSymbolPrefsRecordSize = 13480;
constexpr const char* kSymbolPrefsFileName = "QVR Tindrel Module.prf";
constexpr const char* kSymbolPrefsResetMessageKey = "0x169b00kTNDRPrefsResetMessageKey";

struct SymbolPrefsRecord {
    uint8_t name[32];
    LEInt32 version;
    uint8_t reserved36[12];
    LEInt16 popupChoice;
    char imageFolder[1024];
    uint8_t checkBox2C;
    char requestFolder[1024];
    char responseFolder[1024];
    uint8_t padding3123;
    LEInt32 number3B;
    LEInt32 number3C;
    uint8_t checkBox30;
    uint8_t checkBox29;
    uint8_t exportCheckBox;
    uint8_t padding3135;
    uint8_t symbol[kSymbolParamsFieldBytes];
    LEInt32 dialogLeft;
    LEInt32 dialogTop;
    LEInt32 dialogRight;
    LEInt32 dialogBottom;

    // The symbol options as a record, and back.
    SymbolParamsRecord GetSymbolParams() const;
    void SetSymbolParams(const SymbolParamsRecord& params);
};
static_assert(sizeof(SymbolPrefsRecord) == kSymbolPrefsRecordSize);
static_assert(offsetof(SymbolPrefsRecord, version) == 32);
static_assert(offsetof(SymbolPrefsRecord, popupChoice) == 48);
static_assert(offsetof(SymbolPrefsRecord, imageFolder) == 50);
static_assert(offsetof(SymbolPrefsRecord, checkBox2C) == 1074);
static_assert(offsetof(SymbolPrefsRecord, requestFolder) == 1075);
static_assert(offsetof(SymbolPrefsRecord, responseFolder) == 2099);
static_assert(offsetof(SymbolPrefsRecord, number3B) == 3124);
static_assert(offsetof(SymbolPrefsRecord, number3C) == 3128);
static_assert(offsetof(SymbolPrefsRecord, checkBox30) == 3132);
static_assert(offsetof(SymbolPrefsRecord, exportCheckBox) == 3134);
static_assert(offsetof(SymbolPrefsRecord, symbol) == 3136);
static_assert(offsetof(SymbolPrefsRecord, dialogLeft) == 13464);
static_assert(offsetof(SymbolPrefsRecord, dialogBottom) == 13476);

// Clears all the bytes, then writes the header and every default of the table.
void MakeDefaultSymbolPrefs(SymbolPrefsRecord& record);
// Whether the bytes are a whole record of this plug-in's name and version.
bool IsSymbolPrefsRecordCurrent(const uint8_t* bytes, size_t count);

// The file: maker folder / "Config" / "QVR Tindrel Module.prf"; the folders are made when missing.
IDFile GetSymbolPrefsFile();
// Reads the file into the session's record. A file that cannot be opened gives the defaults without a word; one
// of another name or version, or shorter than the record, gives the reset warning and the defaults; the
// defaults are then written. Answers 0.
int16_t LoadPrefsFile();
// Writes the session's record to the file, replacing it whole or not at all. A file that cannot be written is
// skipped silently. Answers 0.
int16_t SavePrefsFile();

// The plug-in's start-up, in order: the plug-in's state reset and the maker folder chosen afresh, the record
// read and written back, the started flag set.
void StartTindrelPlugIn();
