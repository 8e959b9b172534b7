// The file, folder and archive work behind the script methods DelF, VerF, Dgcf, Dgpf, ZipF and UnZF, and the
// folder routines of the module service. All of it runs in Ombrel itself; nothing goes over the bus.
//
// Statuses the methods answer: 0 success; kNoSuchFileOrFolder when the named folder, file or archive does not
// exist; kArchiveFailed when the archive could not be written, opened or was refused; kFolderNotWritable (VerF).
//
// Archives are written whole or not at all: into a new file beside the archive, renamed over it when complete. A
// folder packed into an archive that lies inside it does not take the archive (nor its new file) along. Two
// files of the same name in a contents-only archive cannot both be kept in it: the archive is not written.
// Unpacking refuses an archive whose entries would land outside the destination, that holds symbolic links, or
// that would unpack to more than the limit (platform/zip/ZipExtract.h); it never changes the process's current
// folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/IDFile.h"

constexpr int16_t kNoSuchFileOrFolder = -6000;
constexpr int16_t kArchiveFailed = 1;
constexpr int16_t kFolderNotWritable = -1;

// DelF: removes the folder (or file) and everything below it; failures are not reported. 0, or
// kNoSuchFileOrFolder when nothing is there.
int16_t DeleteFolderContents(const std::string& path);
// VerF: 0 when the folder write test passes, kFolderNotWritable when it does not, kNoSuchFileOrFolder.
int16_t VerifyFolderWritable(const std::string& path);

// ZipF's work: 0 when the archive was written; kArchiveFailed when the folder is not a folder or the archive
// could not be written. With contentsOnly every file below the folder (at any depth) is stored under its bare
// name; otherwise the folder is stored under its own name with its whole tree, its own folder entry first.
int16_t ZipFolder(const std::string& folder, const std::string& archive, bool contentsOnly);
// UnZF's work: 0 when the archive was unpacked (entries that could not be written are skipped); kArchiveFailed
// when the destination is not a folder, the archive cannot be opened or it was refused. firstEntryPath (may be
// null) receives the destination, "/" and the first entry's name without a folder's trailing "/", or stays
// empty when nothing was unpacked.
int16_t UnzipArchiveToFolder(const std::string& archive, const std::string& destination, std::string* firstEntryPath);

// The application folder, then "Scripts".
IDFile GetHostScriptsFolder();
// The application folder, "Plug-Ins", "Talvern" (Dgpf).
IDFile GetPluginsMakerFolder();
// The maker folder's "Config" folder (Dgcf); nothing is created.
IDFile GetMakerConfigFolder();

// Appends the files lying directly in the folder (not in its sub-folders) that a script runner accepts, in
// ascending order of their names. Nothing for a path that is not a folder.
void ListFolderFiles(const IDFile& folder, std::vector<IDFile>& files);
