// Finding the file that a record value names: for a picture, PDF, document or article link of a frame, and for a
// text link whose value names a text file (LinkedTextFile.h); both go through ResolveLinkedFile. A value is a
// file name, a path relative to the document ("./..."), an absolute path or a URL. Names are looked for in the
// document's folder, the data file's folder, the record definition's picture search folder and the global
// search folders of the preferences, in that order, each where its switch is on.
//
// Record values are outside input: whatever a value says, the file found must lie inside one of those folders
// (the document's folder always counts). The test is made on real paths, so ".." steps and symbolic links that
// lead out of a folder are refused. A URL is never read as a local path; it is not fetched here either (the
// URL service answers for those), so it resolves to nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/doc/UIDRef.h"

class IDataBase;
struct RecordDefinition;

// The folder of the document the database belongs to; empty when the document was never saved.
IDFile GetDocumentFolder(IDataBase* db);
// The folder that the document's relative paths ("./...") and its own folder's search stand for: the folder of
// the user's document when the database's document is an output run's working copy (which lives in
// "TempFiles", WorkingCopyFiles.h), otherwise GetDocumentFolder.
IDFile GetRelativePathBase(IDataBase* db);

// The folders a value may be resolved in, in search order.
struct LinkedFileSearch {
    std::filesystem::path documentFolder;  // empty for a document never saved
    std::filesystem::path dataFileFolder;  // empty when the data source is no file
    std::filesystem::path definitionFolder;
    bool definitionSubfolders = false;
    std::vector<std::filesystem::path> globalFolders;
    bool searchDocumentFolder = true;
    bool searchDataFileFolder = true;
    bool subfolders = true;  // for every folder but the definition's
};

// One folder of the search, with whether its subfolders are searched too.
struct LinkedFileSearchFolder {
    std::filesystem::path folder;
    bool subfolders = false;
};
// The search's folders in search order, each where its switch is on, empty ones left out.
std::vector<LinkedFileSearchFolder> LinkedFileSearchOrder(const LinkedFileSearch& search);

// The search of the document's base folder (GetRelativePathBase), the current data file, the definition's picture search (when the
// definition is given and its search is on) and the preferences' switches and global folders.
void GetLinkedFileSearch(const RecordDefinition* definition, const UIDRef& document, LinkedFileSearch& search);

// File kinds of a resolved file.
constexpr int16_t kLinkedFilePicture = 0;   // a picture, PDF or EPS file
constexpr int16_t kLinkedFileDocument = 1;  // a document (".indd") or grouped picture (GroupedPictureFiles.h)
constexpr int16_t kLinkedFileBarcode = 3;   // the EPS file of a matrix symbol

struct LinkedFileAnswer {
    std::string path;  // the file found (UTF-8); empty when none
    bool found = false;
    int16_t fileKind = kLinkedFilePicture;
    bool url = false;      // the value is a URL
    bool refused = false;  // the value pointed at a file outside every allowed folder
};

// Options of one resolution.
struct LinkedFileOptions {
    bool ignoreExtension = false;  // a second pass compares names without their extensions
    // The value is the path of a file this plug-in made itself (a symbol's EPS file), not a record's value: it
    // is taken as it stands, wherever it lies.
    bool ownFile = false;
};

// Resolves the value. A pending status is answered unchanged and nothing is looked at; otherwise 0.
int16_t ResolveLinkedFile(const std::string& value, const LinkedFileSearch& search, const LinkedFileOptions& options,
                          LinkedFileAnswer& answer, int16_t status);

// Whether the file lies inside one of the search's folders (the document's folder always counts), both taken as
// real paths. A file that does not exist is not inside.
bool IsInsideLinkedFileFolders(const std::filesystem::path& file, const LinkedFileSearch& search);

// The kind of a file by its name: kLinkedFileDocument for ".indd" and the grouped-picture extensions
// (GroupedPictureFiles.h) in any letter case, else kLinkedFilePicture.
int16_t LinkedFileKindOfName(const std::string& name);
