// The build of a data file's index file: one scan of the data file into record entries, an external merge
// sort of natural runs by key, a grouping pass that writes the key map, key groups and record informations,
// and, when record numbers are indexed, the record-number section made a range of record numbers at a time (no
// second sort: each record number has its own slot) from the record-number entries the grouping pass wrote.
// A batch of entries is sorted by a radix sort of the first sixteen bytes of their keys as compared; the merge
// takes the runs' entries through a tree of losers. The sort's merge passes stop once no more runs are left than
// one merge takes at once: the grouping pass takes the entries in order from that last merge as it is made, so the
// sorted entries are never written out whole to be read back. The three sections go straight into the new index
// file, each where it lies when every key is a group of its own (what the key pass counted): when keys are shared
// the key groups and record informations move down to meet the sections before them.
// Only bounded buffers are held whatever the size of the data file. The new index is written to a temporary file
// beside the index file and exchanged with it at the end, so a failed or declined build leaves the old index.
//
// Temporary files (all in the index file's folder, deleted after the build). Each build first makes a file of its
// own, ".index-build-XXXXXX.tmp" (six random characters, made exclusively), which it holds locked; the others are
// named from it with their part and six more random characters, ".index-build-XXXXXX-idx1-YYYYYY.tmp" and so on
// ("ix" becomes the new index file), each made exclusively and opened again only as a plain file, never through a
// link, so that two builds in one folder (two programs, or two hosts sharing the roaming folder) never touch each
// other's files and nobody else's file is written through a name put in their place. The names start
// with '.', which the pruning of the folder passes by. While the build runs, SIGINT and SIGTERM delete them
// before the process ends (UnfinishedFilesGuard).
//   "idx1" run directory of the key sort, 8-byte entries {int32 offset, int32 length} of runs in "idx2"
//   "idx2" record entries in sorted runs; "idxout" the output of a merge pass
//   "ix" the new index file; "km", "kg", "ri" sections 1 to 3 only when the room left for the key sections
//   would put section 3 past what an index file can address
//   "idx4" the record-number entries in key order (only with section 4)
//
// Record entry in "idx2" (little-endian): int32 entry length (29 + key length + 4 * field count), uint32
// flags, int32 record offset, int32 record length, int32 record number, the key (length-prefixed), int32
// field count, int32 field delimiter length, int32 length of each field.
// Record-number entry in "idx4", 12 bytes: int32 record number, int32 key index, int32 offset of the
// record's information from the start of its group in section 3.
#pragma once

#include <cstdint>

#include "main/datasource/AcquireResult.h"
#include "main/datasource/DataStatus.h"
#include "main/datasource/RecordDefinition.h"

// The largest data file an index can describe: offsets in an index file are 32-bit numbers.
constexpr int64_t kMaxDataFileSize = 2147483647;

// Result codes of a build.

// Sizes of the build's bounded buffers and the merge's fan-in. Any values give the same index file, because
// the sort order is total; tests shrink them to force many runs and merge passes. The defaults hold about
// 15 MB whatever the size of the data file (a 4 MB key batch with 2.5 MB of sort keys, 64 run readers of 64 KB,
// a record-number range of 819,200 records in the batch's room, 256 KB write buffers, and at most about 2.6 MB
// of the data file mapped while it is read) and sort a file of a million records in one merge pass.
// A member of LumenfieldState, which a reset puts back to these defaults.
struct DataFileIndexBuildLimits {
    int32_t batchBytes = 4 << 20;  // record entries of one key batch
    int32_t batchEntries = 49152;
    int32_t numberBatchEntries = 163840;  // sets the record-number range: 5 record numbers an entry (40 bytes)
    int32_t runReaderBytes = 65536;       // buffer of each run being merged
    int32_t copyBytes = 262144;           // chunks of copying and streaming writes
    int32_t mergeFanIn = 64;              // runs merged at once in a pass (2: pairwise passes)
};
DataFileIndexBuildLimits& GetDataFileIndexBuildLimits();
// The most the build's buffers hold at once with these limits, in bytes: the key batch with its entry starts
// and sort keys, the merge's run readers, the record-number range, the write buffers and the scanner's reading.
// The build's peak memory stays within it whatever the size of the data file (a test checks it).
int64_t DataFileIndexBuildMemoryBound(const DataFileIndexBuildLimits& limits);

// Hooks that the data-source choice provides: choosing a data file anew for a definition (answers 0 with the
// chosen file's path in dataFilePath, 1,024 bytes, or an answer through *resultCode with no file chosen),
// and the encoding check of a data file (answers kReady when nothing was asked, else the question's answer: one
// the user accepted lets the build go on, one declined ends it). A member of LumenfieldState; a reset leaves both
// null.
struct DataFileIndexBuildHooks {
    int16_t (*chooseDataFile)(RecordDefinition* definition, const char* indexPath, char* dataFilePath,
                              AcquireResult* resultCode) = nullptr;
    AcquireResult (*checkDataFileEncoding)(RecordDefinition* definition, const char* dataFilePath) = nullptr;
};
DataFileIndexBuildHooks& GetDataFileIndexBuildHooks();

// With a non-zero status answers it. Rebuilds the index file at indexPath from the data file its header names.
// noPrompt: never choose a data file anew; ask: the verification may ask its questions; recheck: check the
// data file's encoding first. *resultCode: kReady, kNoIndexFile, kNoDataFile, or the answer of a question
// (kDeclined for the verification; an accepted encoding question's answer when the build went on). The message log (length-prefixed, 256 bytes) may be null.
int16_t BuildDataFileIndex(RecordDefinition* definition, const char* indexPath, bool noPrompt, bool ask, bool recheck,
                           AcquireResult* resultCode, uint8_t* messageLog, int16_t status);

// Makes the index file empty with a blank header naming the data file (when a data file is chosen). 0, or a
// file-layer status.
int16_t CreateBlankIndexFile(const char* indexPath, const char* dataFilePath, int16_t status);
