// Picture resolution: the reference that a picture, PDF, grouped-picture or bar-code link gets from a record (a
// file name, a path or a URL) becomes a local file. URLs are downloaded through the URL transfer service into the
// "HTTP-ASSETS" folder beside the document, "./" paths are taken relative to the document, absolute paths as they
// stand, and names are looked for along the search folders (LinkedFileResolution.h), whose confinement every
// answer keeps. Every resolution with the record flag is entered into the asset file list (AssetLists.h), which
// is also the run's cache of answers.
//
// A folder tree is walked once per run: the first search of a folder builds its index (kept until the asset
// file list is cleared), and every later name is looked up in it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "main/document/AssetLists.h"
#include "main/document/LinkedFileResolution.h"

class IDataBase;

// The name of the folder beside the document that holds downloaded assets.
constexpr const char* kHttpAssetsFolderName = "HTTP-ASSETS";

// What to resolve and how.
struct PictureReference {
    IDataBase* database = nullptr;  // the document the reference belongs to (its folder, its master spreads)
    std::string reference;          // UTF-8; a "get:" URL becomes the URL it answered
    int16_t encoding = 1;           // 1 UTF-8, else platform text (converted on entry)
    // The folders to search; null: those of the database's document and the current record definition.
    const LinkedFileSearch* search = nullptr;
    int16_t masterCheck = 0;      // a master spread named like the reference answers (file type 2)
    int16_t record = 0;           // enter the answer into the asset file list (and take known answers from it)
    int16_t barcode = 0;          // the reference is a matrix-symbol EPS file this plug-in made (file type 3)
    int16_t download = 1;         // download URLs (0: a preflight, which only checks them)
    int16_t ignoreExtension = 0;  // a second pass compares base names
};

// What came out.
struct PictureAnswer {
    std::string path;  // the local file (UTF-8); empty when missing
    int16_t found = 0;
    int32_t fileType = kAssetFileGeneric;
    AssetTransferStatus transfer;  // of a URL
    int32_t index = -1;            // in the asset file list, with the record flag
    int32_t pageCount = 1;
    bool refused = false;  // the reference pointed outside every allowed folder
};

// Resolves the reference; a pending status is answered unchanged and nothing is done. Otherwise 0: a missing
// file is no error.
int16_t ResolvePictureFilePath(PictureReference& request, PictureAnswer& answer, int16_t status);

// The URL branch: true when the reference is a URL (after "get:" resolution) and was handled.
bool ResolveHttpAsset(PictureReference& request, PictureAnswer& answer);

// The local file of a URL in the folder: a name made from the URL with ": / \ ? < > " | *" replaced by "-" and a
// hash of the whole URL, so that two URLs never share a file, at most 255 bytes, keeping the URL's extension.
std::string LocalNameOfURL(const std::string& url);

// Downloads (download non-zero) or only checks (0) the URL into the target. With exists the target's path is the
// answer and nothing is transferred. The outcome is in the transfer status (each out may be null); the result is
// 0, or a pending status unchanged.
int16_t DownloadAssetFile(const std::string& url, const std::string& target, int16_t exists, int16_t download,
                          std::string* pathOut, AssetTransferStatus* transfer, int16_t status);

// The URL with every blank replaced by "%20" (nothing else is encoded).
std::string EncodeURLSpaces(const std::string& url);

// The search: the locations of the search in order; the first hit wins. fileType is set from the hit.
struct AssetSearchHit {
    std::filesystem::path path;
    bool refused = false;  // a file of the name lay outside the allowed folders
};
AssetSearchHit SearchAssetFolders(const std::string& name, const LinkedFileSearch& search, bool baseNamePass,
                                  const std::filesystem::path& ownFolder);
// The file of the name in the folder or (with subfolders) below it, depth first in name order, through the run's
// folder index.
AssetSearchHit FindFileInFolder(const std::filesystem::path& folder, bool subfolders, const std::string& name,
                                const LinkedFileSearch& search);
// The first file whose name without extension equals the name's, in any letter case.
AssetSearchHit FindFileByBaseName(const std::filesystem::path& folder, bool subfolders, const std::string& name,
                                  const LinkedFileSearch& search);

// Forgets the run's folder indexes (ClearAssetFileList does it too).
void ClearAssetFolderIndexes();
