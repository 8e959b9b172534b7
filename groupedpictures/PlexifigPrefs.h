// Plexifig's preferences: one fixed-layout record of 324 bytes held in the plug-in's state from start-up to quit
// and kept, as its raw bytes and nothing else, in the file "QVR Plexifig.prf" of the maker folder's Config folder.
// Integers are little-endian.
//
//   offset  size  field                   default      meaning
//        0    32  name                    "Plexifig"   length-prefixed text
//       32     4  version                 8
//       36    12  reserved                0
//       48   256  reserved text           "Test Data"  length-prefixed text, read by nothing
//      304     1  reserved                1
//      305     1  reserved                0
//      306     1  import provider on      0            the place tool may place grouped-picture files
//      307     1  replace placed          1            a frame's earlier grouped picture goes before a new one
//      308     4  frame action            0            0 keep the frame, 1 delete it, 2 fit it to the picture
//      312     1  group with frame        0
//      313     1  copy document settings  1            a new grouped-picture file takes the source's settings
//      314     2  reserved                0
//      316     4  place mode              0            used when a request leaves the place mode open
//      320     1  follow rotation         1            turn the picture with a rotated target frame
//      321     1  include locked          1            copy locked items of the source page
//      322     1  include hidden          1            copy hidden items of the source page
//      323     1  release master items    1            release the source pages' master items before copying
//
// A file is taken only when it holds the whole record, its name is "Plexifig" and its version 8; a file that is
// there but shorter or of another name or version is replaced by the defaults with one warning; a missing or
// empty file silently. The file is rewritten at every start and after every change, through a temporary file
// that replaces it only when all 324 bytes are written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/bytes/LittleEndianFields.h"
#include "host/base/IDFile.h"

constexpr size_t kPlexifigPrefsRecordSize = 324;
constexpr const char* kPlexifigPrefsName = "Plexifig";
constexpr int32_t kPlexifigPrefsVersion = 8;
constexpr const char* kPlexifigPrefsFileName = "QVR Plexifig.prf";

// Frame actions (offset 308) and place modes (offset 316, and the import's own).
constexpr int16_t kPXFrameKeep = 0;
constexpr int16_t kPXFrameDelete = 1;
constexpr int16_t kPXFrameFit = 2;
constexpr int16_t kPXPlaceFront = 0;
constexpr int16_t kPXPlaceBack = 1;
constexpr int16_t kPXPlaceModeFromPrefs = -1;

struct PlexifigPrefsRecord {
    uint8_t name[32];
    LEInt32 version;
    uint8_t reserved36[12];
    uint8_t reservedText[256];
    uint8_t reserved304;
    uint8_t reserved305;
    uint8_t importProviderOn;
    uint8_t replacePlaced;
    LEInt32 frameAction;
    uint8_t groupWithFrame;
    uint8_t copyDocumentSettings;
    uint8_t reserved314[2];
    LEInt32 placeMode;
    uint8_t followRotation;
    uint8_t includeLocked;
    uint8_t includeHidden;
    uint8_t releaseMasterItems;
};
static_assert(sizeof(PlexifigPrefsRecord) == kPlexifigPrefsRecordSize && alignof(PlexifigPrefsRecord) == 1);
static_assert(offsetof(PlexifigPrefsRecord, importProviderOn) == 306 && offsetof(PlexifigPrefsRecord, frameAction) == 308 &&
              offsetof(PlexifigPrefsRecord, placeMode) == 316 && offsetof(PlexifigPrefsRecord, releaseMasterItems) == 323);

// The defaults of the table above, every other byte zero.
PlexifigPrefsRecord DefaultPlexifigPrefs();
// Whether the bytes hold a whole record of today's name and version.
bool IsCurrentPlexifigPrefs(const uint8_t* bytes, size_t count);

// Length-prefixed strings of the record: the text cut at 255 bytes (and at the field's size less one) into
// the field, answering the length; a copy of one field into another of the given size; and the byte-wise
// comparison of a text, cut at 255 bytes, with the string (-1, 0 or 1).
uint8_t SetPascalFromCString(uint8_t* field, size_t fieldSize, std::string_view text);
void CopyPascalString(const uint8_t* from, uint8_t* to, size_t toSize);
int ComparePascalWithCString(const uint8_t* pascal, std::string_view text);

IDFile GetPlexifigPrefsFile();
// Reads and checks the file into the state's record, or sets the defaults (with the warning for a file that is
// there but not today's) and writes them.
void ReadPlexifigPrefs();
// Writes the state's record to the file, creating the folders; false when it could not be written, which is
// not reported further.
bool SavePlexifigPrefs();
