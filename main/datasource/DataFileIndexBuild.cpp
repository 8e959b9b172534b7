// The index build's entry points: the build of a data file's index, its memory bound and a blank index file. The
// build's parts are sources of their own: the external sort (DataFileIndexBuild_Sort), the temporary files
// (DataFileIndexBuild_TempFiles), the index writer (DataFileIndexBuild_IndexWriter) and the passes
// (DataFileIndexBuild_Passes).
#include "main/datasource/DataFileIndexBuild.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "host/base/FileSystem.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileIndexBuildSupport.h"
#include "main/datasource/DataFileIndexBuild_Passes.h"
#include "main/datasource/DataFileIndexBuild_TempFiles.h"
#include "main/datasource/DataFileReader.h"
#include "main/datasource/DataSourceEngine.h"
#include "common/foundation/FileLayer.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProgressDialog.h"
#include "common/foundation/TimeUtils.h"

int64_t DataFileIndexBuildMemoryBound(const DataFileIndexBuildLimits& limits)
{
    using indexbuild::kEntryMaxSize, indexbuild::kNumberRangeBytesPerEntry, indexbuild::kSortKeyBytes;
    const int64_t batch = std::max<int64_t>(limits.batchBytes, kEntryMaxSize) +
                          int64_t{std::max(limits.batchEntries, 1)} * (4 + 2 * kSortKeyBytes);  // starts, sort keys
    const int64_t numbers = int64_t{std::max(limits.numberBatchEntries, 1)} * kNumberRangeBytesPerEntry;  // range
    const int64_t readers = int64_t{std::max(limits.mergeFanIn, 2)} *
                            std::max<int64_t>(limits.runReaderBytes, 2 * kEntryMaxSize);
    // The write buffers open at once (at most five: the section writers with the record-number runs), the
    // scanner's buffers with its batch of records, and the pages of the data file mapped while it is read in
    // place: those the scanner keeps behind it, its window, and what the system maps ahead at a fault (a whole
    // folio of its file cache, 2 MB at most).
    const int64_t writes = 5 * std::max<int64_t>(limits.copyBytes, 2 * kEntryMaxSize);
    const int64_t mapped = int64_t{kMappedBytesHeld} + kScannerReadBufferSize + (2 << 20);
    const int64_t scan = 2 * int64_t{kScannerReadBufferSize} + 256 * 1024 + mapped;
    return std::max(batch, numbers) + readers + writes + scan;
}

int16_t BuildDataFileIndex(RecordDefinition* definition, const char* indexPath, bool noPrompt, bool ask, bool recheck,
                           AcquireResult* resultCode, uint8_t* messageLog, int16_t status)
{
    if (status != 0) return status;
    AcquireResult localResult = AcquireResult::kReady;
    if (!resultCode) resultCode = &localResult;
    *resultCode = AcquireResult::kReady;
    if (!definition || !indexPath) return kBuildStatusPathFailed;
    // Only index files of the index-files folder are rewritten: any other path may name a file of the user's.
    if (!IsInIndexFilesFolder(indexPath)) {
        *resultCode = AcquireResult::kNoIndexFile;
        return 0;
    }

    // Find the data file through the index file's header, read into the shared header buffer.
    status = InitDataSourceEngine(0);
    if (status != 0) return status;
    uint8_t* headerBuffer = reinterpret_cast<uint8_t*>(GetDataSourceEngineState().indexHeaderBuffer);
    char dataFilePath[kDataFileIndexPathSize] = {};
    bool fromHeader = true;
    {
        int file = -1;
        if (OpenFileAtPath(indexPath, 1, &file, nullptr, 0) != 0) {
            *resultCode = AcquireResult::kNoIndexFile;
        } else {
            int32_t count = kDataFileIndexHeaderSize;
            const int16_t read = ReadFileBytes(file, headerBuffer, &count, nullptr, 0);
            CloseFileHandle(file);
            uint32_t date = 0;
            if (read != 0 || count != kDataFileIndexHeaderSize) {
                *resultCode = AcquireResult::kNoDataFile;
            } else {
                std::memcpy(dataFilePath, headerBuffer + 256, kDataFileIndexPathSize - 1);
                if (GetFileModificationDate(dataFilePath, &date) != 0) *resultCode = AcquireResult::kNoDataFile;
            }
        }
    }
    if (*resultCode != AcquireResult::kReady) {
        const DataFileIndexBuildHooks& hooks = GetDataFileIndexBuildHooks();
        if (noPrompt || !hooks.chooseDataFile) return 0;
        AcquireResult chosen = AcquireResult::kReady;
        if (hooks.chooseDataFile(definition, indexPath, dataFilePath, &chosen) != 0) {
            *resultCode = chosen != AcquireResult::kReady ? chosen : *resultCode;
            return 0;
        }
        dataFilePath[kDataFileIndexPathSize - 1] = 0;
        if (CreateBlankIndexFile(indexPath, nullptr, 0) != 0) return kBuildStatusRecreateIndex;
        *resultCode = AcquireResult::kReady;
        fromHeader = false;
    }
    if (fromHeader && recheck && GetDataFileIndexBuildHooks().checkDataFileEncoding) {
        // A declined question ends the build; an accepted one is the build's answer (the definition reads the
        // file's encoding from now on).
        const AcquireResult checked = GetDataFileIndexBuildHooks().checkDataFileEncoding(definition, dataFilePath);
        if (checked != AcquireResult::kReady) *resultCode = checked;
        if (!AcquireResultOpens(checked)) return 0;
    }

    // Offsets in an index file are 32-bit numbers: a larger data file is refused before anything is made.
    {
        struct stat info {};
        if (GetFileSystem().Stat(dataFilePath, &info) == 0 && info.st_size > kMaxDataFileSize) {
            return kBuildStatusDataFileTooLarge;
        }
    }

    // The temporary files, beside the index file, under names of this build's own (see the header): builds that
    // run at the same time in one folder never share a file, and an interrupted build deletes its own.
    const bool numbers = GetMergePrefs().buildRecordNumberSection != 0;
    char folder[kDataFileIndexPathSize] = {};
    GetFolderPathOfFile(indexPath, folder, kDataFileIndexPathSize);
    if (std::strlen(folder) + 48 >= static_cast<size_t>(kDataFileIndexPathSize)) return kBuildStatusPathFailed;
    indexbuild::DeleteOrphanedBuildFiles(folder);
    UnfinishedFilesGuard interrupted;
    std::string lockPath;
    const int lock = indexbuild::OpenNotedUniqueFile(folder, indexbuild::kBuildFilePrefix, ".tmp", lockPath);
    if (lock < 0) return kBuildStatusTempCreate;
    flock(lock, LOCK_EX | LOCK_NB);  // made just now: nobody else holds it
    indexbuild::TempFiles temp;
    const std::string stem = lockPath.substr(0, lockPath.size() - 4);
    const std::pair<std::string*, const char*> parts[] = {
        {&temp.ix, "ix"}, {&temp.idx1, "idx1"}, {&temp.idx2, "idx2"}, {&temp.idxout, "idxout"},
        {&temp.km, "km"}, {&temp.kg, "kg"},     {&temp.ri, "ri"},     {&temp.idx4, "idx4"}};
    for (const auto& [path, part] : parts) {
        const bool numberFile = path == &temp.idx4;
        if (status == 0 && (numbers || !numberFile)) status = indexbuild::MakeTempFile(stem, part, path);
    }

    if (status == 0) {
        UpdateMergeProgressDialogByKey(indexbuild::kBuildProgressKey, 0, 1, 0, 0, 1);
        bool proceed = true;
        AcquireResult verifyResult = AcquireResult::kReady;
        status = VerifyDefinitionAgainstDataFile(definition, dataFilePath, ask, &proceed, &verifyResult, messageLog, 0);
        if (status == 0 && verifyResult != AcquireResult::kReady) *resultCode = verifyResult;
        // A block that a pass could not have, wherever it was asked for, ends the build with its no-memory status.
        if (status == 0 && proceed) {
            status = indexbuild::WithoutMemoryFailure(kBuildStatusSortNoMemory, [&] {
                return indexbuild::RunBuildPasses(definition, indexPath, dataFilePath, temp, numbers, messageLog);
            });
        }
    }

    // The lock file goes last, and only when every other file went: files left behind by a deletion that failed
    // keep their lock file, through which a later build finds and deletes them.
    if (temp.DeleteAll()) DeleteFileAtPath(lockPath.c_str(), nullptr, 0);
    GetFileSystem().Close(lock);
    // The finished bar stays in view a moment before the dialog closes; without a dialog there is nothing to see.
    if (GetOpenProgressDialog()) DelayTicks(8, nullptr);
    UpdateMergeProgressDialogByKey(indexbuild::kBuildProgressKey, kProgressClose, 1, 0, 0, 1);
    return status;
}
