// The run's asset lists. The asset file list holds every asset that a link resolved during a run (picture, PDF,
// grouped picture, matrix-symbol EPS, downloaded HTTP asset), once per distinct reference in order of first use,
// with where it was found and how its transfer or verification went; it is also the run's cache of answers. The
// usage lists (alive only during a preflight or package run) hold, per asset index, the links that used it.
// The preflight report, the preflight results, the asset package and the script interface read both.
//
// References that are URLs are compared exactly (the path of a URL is case-sensitive); every other reference
// without regard to letter case. Look-ups go through an index, not along the list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/base/PMString.h"
#include "main/datasource/RecordDefinition.h"

struct ExtractionRecord;

// File types of an asset.
constexpr int32_t kAssetFileGeneric = 0;
constexpr int32_t kAssetFileGroupedPicture = 1;        // ".indd" or ".gp"
constexpr int32_t kAssetFileGroupedPictureMaster = 2;  // a master spread of the document named by the data
constexpr int32_t kAssetFileMatrixSymbol = 3;          // the EPS file a matrix-symbol frame made

// Verification states of an asset.
constexpr int32_t kAssetNotVerified = 0;
constexpr int32_t kAssetVerified = 1;
constexpr int32_t kAssetDamaged = 2;

// Codes of the usage lists.
constexpr int16_t kAssetCollectionNoMemory = 347;
constexpr int16_t kAssetCollectionIndexBeyondLists = 370;

// How an asset's transfer (HTTP assets) or verification went.
struct AssetTransferStatus {
    int32_t code = -1;        // -1 nothing known; the HTTP status of the last transfer (200 OK) or the transfer error
    std::string text;         // "HTTP STATUS: OK", "HTTP STATUS: Error <n>" or "cURL ERROR: <n> - <text>"
    std::string file;         // the local file that a URL maps to (UTF-8)
    int32_t verification = kAssetNotVerified;
};

// One distinct asset reference; its position in the list is the asset's index.
struct AssetFileEntry {
    std::string reference;  // as the data named it (UTF-8)
    std::string path;       // the file found or downloaded (UTF-8); empty when missing
    int32_t fileType = kAssetFileGeneric;
    int16_t encoding = 0;   // 1 when the reference came as UTF-8, else 0 (platform encoding)
    AssetTransferStatus status;
    int32_t pageCount = 1;  // pages of a PDF; 1 for any other file
    int16_t ignoreExtension = 0;
};

// One use of an asset by a link.
struct CollectedAssetEntry {
    std::string reference;  // as the link's data gave it (UTF-8)
    std::string linkName;   // at most 255 bytes
    VariableLinkType linkKind = VariableLinkType::kPicture;  // the using link's type
    int16_t frameFlag = 0;  // 1 when the frame merge placed it, 0 when the text merge did
};

// The run's index of one searched folder tree: the folder, then (with subfolders) every folder below it depth
// first in name order; per name and per lower-case base name the files that carry it, in that order.
struct AssetFolderFile {
    std::string path;
    bool link = false;  // a symbolic link, which may lead out of the tree
};
struct AssetFolderIndex {
    std::vector<std::string> folders;
    std::unordered_map<std::string, std::vector<AssetFolderFile>> byName;
    std::unordered_map<std::string, std::vector<AssetFolderFile>> byLowerStem;
};

// The state of the lists; a member of the plug-in's state object.
struct AssetListsState {
    // The folder indexes of the run, by folder and subfolder flag ("1" or "0" in front of the folder).
    std::unordered_map<std::string, AssetFolderIndex> folderIndexes;
    std::vector<AssetFileEntry> files;
    std::unordered_map<std::string, size_t> index;  // look-up key of a reference -> position in files
    std::unique_ptr<std::vector<std::vector<CollectedAssetEntry>>> usage;
    // The report rows' cursor: the last row found, the asset and usage position it stood at.
    int32_t rowCursor = -1;
    size_t rowAsset = 0;
    size_t rowUsage = 0;
    void Reset();
};
AssetListsState& GetAssetListsState();

// ---- Asset file list.

// Enters the reference (UTF-8): an entry with this reference gets the path and, when given, the status (its type,
// encoding, page count and flag stay; pageCount is not set); otherwise a new entry is appended with the values
// (a path ending in ".pdf" asks the scripting plug-in for its page count, 1 when that fails).
void AddAssetFile(const std::string& reference, const std::string& path, int16_t encoding, int32_t fileType,
                  int16_t ignoreExtension, const AssetTransferStatus* status, int32_t* index, int32_t* pageCount);
// The same with zero-terminated texts: the reference is UTF-8 when encoding is 1, else platform text; the path
// is UTF-8.
void AddAssetFileFromText(const char* reference, const char* path, int16_t encoding, int32_t fileType,
                          int16_t ignoreExtension, const AssetTransferStatus* status, int32_t* index, int32_t* pageCount);
// 1 when an entry has the reference (UTF-8 when encoding is 1, else platform text) and this ignoreExtension value:
// path receives the entry's whole path (UTF-8), and the other outs (each may be null) its values; else 0.
int16_t FindAssetFile(const char* reference, int16_t ignoreExtension, std::string& path, int16_t encoding,
                      int32_t* fileType, AssetTransferStatus* status, int32_t* index, int32_t* pageCount);
// The entry at the index: 1, or 0 beyond the end. Every out may be null.
int16_t GetAssetFileEntry(int32_t index, std::string* reference, std::string* path, int16_t* encoding,
                          int32_t* fileType, int16_t* ignoreExtension, AssetTransferStatus* status, int32_t* pageCount);
// The number of entries.
int32_t GetAssetFileCount();
// Found (a path and not damaged) and missing (every other) entries; either out may be null.
void CountAssetFiles(int32_t* found, int32_t* missing);
// Removes every entry (at the start of a merge run and after the preflight that the output check asks for).
void ClearAssetFileList();
// The entry's reference, translated file-type text and path: 1 for a valid index, else 0.
int16_t GetAssetListEntryText(int32_t index, PMString& reference, PMString& fileTypeText, PMString& path,
                              AssetTransferStatus* status);

// ---- Usage lists.

// Creates the empty usage lists: 0, or 347 with outOfMemory set to 1. A pending status is answered unchanged.
int16_t StartAssetCollection(int16_t& outOfMemory, int16_t status);
// 1 while the usage lists exist.
int16_t IsAssetCollectionActive();
// Appends a use of the asset at the index by the link (unless the list holds the same link name and reference):
// the reference is length bytes, UTF-8 when utf8 is 1, else platform text. Without usage lists collecting is set
// to 0, else to 1. An index below 0 adds nothing; one equal to the number of lists appends a list; a greater one
// gives 370. A pending status is answered unchanged.
int16_t AddCollectedAsset(const ExtractionRecord* link, int16_t frameFlag, const char* reference, int32_t length,
                          int16_t utf8, int32_t assetIndex, int16_t* collecting, int16_t status);
// The uses of the asset at the index; null when there are none or no usage lists.
const std::vector<CollectedAssetEntry>* GetCollectedAssets(int32_t assetIndex);
// Frees the usage lists; the status is answered unchanged.
int16_t EndAssetCollection(int16_t status);

// ---- Report rows: one per use whose reference equals its asset's, asset by asset.

// One report row: the asset's reference, file-type text and path, the use's link name and kind text, the status
// text, the asset's transfer code and text, and the asset's index.
struct PreflightReportRow {
    PMString reference, fileTypeText, linkName, linkKindText, statusText, path, transferText;
    int32_t transferCode = -1;
    int32_t assetIndex = -1;
};

// 1 when the row exists, with its texts in out (with translate: string keys translated; without: the fixed
// English texts). rowCount always receives the last row found + 1, so asking for row 2147483647 counts the rows.
// Either out may be null; the row is cleared first.
int16_t GetPreflightReportRow(int32_t row, int16_t translate, PreflightReportRow* out, int32_t* rowCount);

// ---- The packaging and report writers, which belong to the reports above this layer; the plug-in installs
// them at start-up so that the runs below the reports reach them. Without them nothing is written (-1).
struct AssetPackagingHooks {
    // CopyAssetsAndWriteLog (AssetPackaging.h).
    std::function<int16_t(const char* logPathUTF8, int16_t download, int16_t verify, int16_t progressType)> copyAssetsAndWriteLog;
    // WritePreflightReportFile (AssetPackaging.h).
    std::function<int16_t(const char* pathUTF8, int16_t encoding)> writePreflightReportFile;
    // VerifyAssets (AssetPackaging.h).
    std::function<int16_t()> verifyAssets;
};
AssetPackagingHooks& GetAssetPackagingHooks();
