// Nettick's preferences: one fixed-size record, NettickPrefsRecord (39,280 bytes, version 5), held for the whole
// session and kept in the file "QVR Nettick.prf" of the maker folder's "Config" folder. It carries the settings
// of the query dialog, the default source text, the REQ fragments last chosen and the table of 50 replaceable
// parameters that the request builder fills into REQ fragments.
//
// The file is the record, byte for byte, little-endian. Length-prefixed strings hold a length byte and at most
// 255 bytes of text.
//
//   offset  size  field                  meaning
//        0    32  name                   length-prefixed "Nettick"
//       32     4  version                5; a file of another name or version is replaced by the defaults
//       36   256  defaultSource          the default source text (log-in answer, fragment editor's source)
//      292    12  unused, zero
//      304     1  useSourceFolders       1: each data source keeps its fragments in a subfolder of its own
//      305     1  showQueryDialog        1: every REQ query of the merge opens the query dialog first
//      306     1  previewWithParameters  1: the query dialog previews the request with the parameters filled in
//      307     1  autoRunQuery           1: the query dialog runs a pending query as soon as it opens
//      308     1  autoConnect            1: the query dialog connects as soon as it opens without a pending query
//      309     1  showRawAnswer          1: the query dialog shows answers unparsed
//      310   256  firstFragmentName      the first REQ fragment last chosen in the query dialog
//      566   256  secondFragmentName     the second REQ fragment last chosen
//      822     1  unused, zero
//      823 38450  parameters             50 ReplaceableParameterEntry of 769 bytes: name (256), value (256),
//                                        description (257), each length-prefixed; an empty name is a free entry
//    39273     7  unused, zero
//
// A file shorter than the record whose header is right is taken as far as it goes; the rest keeps the defaults.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bytes/LittleEndianFields.h"
#include "common/foundation/FileLayer.h"
#include "host/base/IDFile.h"

constexpr const char* kNettickPrefsName = "Nettick";
constexpr int32_t kNettickPrefsVersion = 5;
constexpr size_t kNettickPrefsRecordSize = 39280;
constexpr const char* kNettickPrefsFileName = "QVR Nettick.prf";
constexpr int32_t kReplaceableParameterCount = 50;
constexpr int32_t kDefaultReplaceableParameterCount = 24;
// The warning shown when the file holds another record or another version.
constexpr const char* kHTTPPrefsResetMessageKey = "0x1DB100kHTTPPrefsResetMessageKey";
// The warning shown when a change of the preferences could not be written to the file (^0 the file).
constexpr const char* kHTTPPrefsNotWrittenKey = "0x1DB100kHTTPPrefsNotWrittenKey";

struct ReplaceableParameterEntry {
    uint8_t name[256];
    uint8_t value[256];
    uint8_t description[257];
};
static_assert(sizeof(ReplaceableParameterEntry) == 769);

struct NettickPrefsRecord {
    uint8_t name[32];
    LEInt32 version;
    uint8_t defaultSource[256];
    uint8_t unused292[12];
    uint8_t useSourceFolders;
    uint8_t showQueryDialog;
    uint8_t previewWithParameters;
    uint8_t autoRunQuery;
    uint8_t autoConnect;
    uint8_t showRawAnswer;
    uint8_t firstFragmentName[256];
    uint8_t secondFragmentName[256];
    uint8_t unused822;
    ReplaceableParameterEntry parameters[kReplaceableParameterCount];
    uint8_t unused39273[7];
};
static_assert(sizeof(NettickPrefsRecord) == kNettickPrefsRecordSize);
static_assert(offsetof(NettickPrefsRecord, version) == 32);
static_assert(offsetof(NettickPrefsRecord, defaultSource) == 36);
static_assert(offsetof(NettickPrefsRecord, useSourceFolders) == 304);
static_assert(offsetof(NettickPrefsRecord, showRawAnswer) == 309);
static_assert(offsetof(NettickPrefsRecord, firstFragmentName) == 310);
static_assert(offsetof(NettickPrefsRecord, secondFragmentName) == 566);
static_assert(offsetof(NettickPrefsRecord, parameters) == 823);
static_assert(offsetof(NettickPrefsRecord, unused39273) == 39273);

// The defaults: the record cleared, then the name, the version and the 24 named parameters with their
// descriptions and empty values.
void MakeDefaultNettickPrefs(NettickPrefsRecord& record);
// The defaults into the session's record.
void ResetNettickPrefs();
// Whether the bytes begin with this plug-in's name and version (at least the 36 header bytes are needed).
bool IsNettickPrefsHeaderCurrent(const uint8_t* bytes, size_t count);

// The file: maker folder / "Config" / "QVR Nettick.prf"; the folders are made when missing.
IDFile GetNettickPrefsFile();
// Loads the session's record from the file. A file of another name or version gives the warning; then, as for
// a missing, unreadable or empty file, the defaults are taken and written. Answers 0.
int16_t ReadNettickPrefs();
// Writes the session's record over the file (a new file renamed over the old one, so a failed write leaves the
// old file whole). Answers 0, or kFileLayerCreateError when the file cannot be made and kFileLayerWriteError
// when the bytes cannot be written; the record in memory stays valid either way.
int16_t WriteNettickPrefs();
// WriteNettickPrefs for a change the user made: a failure is reported with a warning naming the file.
int16_t WriteNettickPrefsReporting();

// Copies text (at most 255 bytes, and at most the field's size - 1) into a length-prefixed field, clearing the
// rest of the field.
void SetPStringField(uint8_t* field, size_t fieldSize, const char* text, size_t length);
template <size_t N>
void SetPStringField(uint8_t (&field)[N], const char* text, size_t length)
{
    SetPStringField(field, N, text, length);
}

// The plug-in's start-up, in order: the maker-folder choice made afresh, the "Talvern" and "HTTP" folders
// made, the record read and written back.
void StartNettickPlugIn();
