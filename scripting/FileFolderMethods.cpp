/*
 * Checks, deletes, packs and unpacks folders, and finds the folders and files that scripts work
 * with, turning each outcome into a status or a list. Packing first collects the whole tree into a
 * list of entries in memory and then hands that list to the archive writer in one call. Packing
 * and the listing of script files both read folders through the same sorted helper, so their order
 * does not depend on the file system. File system queries use the error-code overloads, so a
 * failed query counts as "no" instead of throwing.
 */
#include "scripting/FileFolderMethods.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/foundation/WorkingFolders.h"
#include "host/base/FileUtils.h"
#include "platform/zip/ZipArchive.h"
#include "platform/zip/ZipExtract.h"
#include "scripting/ScriptRunning.h"
#include "scripting/ScriptingUtilities.h"

namespace fs = std::filesystem;

namespace {

// Looks at the path itself without following a link, so a link whose target is gone still counts
// as existing and can be deleted.
bool Exists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

// Whether the two paths name the same file (the archive being written, found in the folder being packed).
bool SameFile(const fs::path& a, const fs::path& b)
{
    // While the archive does not exist yet the comparison fails and gives false, so no file is
    // left out on its account.
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

// The folder's entries in ascending order of their names; a folder that cannot be read gives none.
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder)
{
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) entries.push_back(*it);
    // Directory iteration has no specified order; sorting by name makes the result repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

// Adds the folder's tree: folders (not followed when they are links) as folder entries under prefix, files under
// prefix + name, or under the bare name when flat.
void CollectTree(const fs::path& folder, const std::string& prefix, bool flat, const fs::path& archive,
                 std::vector<ZipEntry>& entries)
{
    for (const fs::directory_entry& entry : SortedEntries(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.empty()) continue;
        std::error_code error;
        // is_directory follows links, hence the second test: without it a link to a parent folder
        // could recurse endlessly. Such a link then fails the regular-file test below and is left
        // out, while a link to a file passes it.
        if (entry.is_directory(error) && !entry.is_symlink(error)) {
            if (!flat) entries.push_back({entry.path().string(), prefix + name, true});
            // With prefix "Job/", the folder "Links" is stored as "Job/Links" and its file "a.png"
            // as "Job/Links/a.png"; when flat, only "a.png" is stored.
            CollectTree(entry.path(), flat ? prefix : prefix + name + "/", flat, archive, entries);
            continue;
        }
        if (!entry.is_regular_file(error)) continue;
        if (SameFile(entry.path(), archive)) continue;
        entries.push_back({entry.path().string(), flat ? name : prefix + name});
    }
}

}  // namespace

int16_t DeleteFolderContents(const std::string& path)
{
    if (!Exists(path)) return kNoSuchFileOrFolder;
    std::error_code error;
    fs::remove_all(path, error);  // a removal that fails is not reported
    return 0;
}

int16_t VerifyFolderWritable(const std::string& path)
{
    if (!Exists(path)) return kNoSuchFileOrFolder;
    int error = 0;
    return CanWriteToFolder(path.c_str(), error) ? 0 : kFolderNotWritable;
}

int16_t ZipFolder(const std::string& folder, const std::string& archive, bool contentsOnly)
{
    if (!IsFolder(folder) || archive.empty()) return kArchiveFailed;
    // A path ending in a separator has an empty last component, so "/work/Job/" is cut back to
    // "/work/Job" to make "Job" the stored name. The root path stops the loop, as it has no parent
    // to step up to.
    fs::path root(folder);
    while (root.has_filename() == false && root.has_parent_path() && root != root.root_path()) root = root.parent_path();
    std::vector<ZipEntry> entries;
    if (contentsOnly) {
        CollectTree(root, "", true, archive, entries);
    } else {
        const std::string top = root.filename().string();
        if (top.empty()) return kArchiveFailed;  // the file system's root has no name to store it under
        entries.push_back({root.string(), top, true});
        CollectTree(root, top + "/", false, archive, entries);
    }
    return WriteZipArchive(archive, entries).Ok() ? 0 : kArchiveFailed;
}

int16_t UnzipArchiveToFolder(const std::string& archive, const std::string& destination, std::string* firstEntryPath)
{
    // Cleared first, so the caller reads an empty path after a refusal as well as after an archive
    // without entries.
    if (firstEntryPath) firstEntryPath->clear();
    const ZipExtractResult result = ExtractZipArchive(archive, destination);
    if (!result.Ok()) return kArchiveFailed;
    if (firstEntryPath && !result.names.empty()) {
        // For a first entry "Job/" the caller gets the destination joined with "Job".
        std::string first = result.names.front();
        while (!first.empty() && (first.back() == '/' || first.back() == '\\')) first.pop_back();
        *firstEntryPath = AppendPathComponentUTF8(destination, first);
    }
    return 0;
}

IDFile GetHostScriptsFolder() { return FileUtils::GetAppFolder().Append("Scripts"); }

IDFile GetPluginsMakerFolder()
{
    IDFile folder;
    GetPluginMakerFolder(folder);
    return folder;
}

IDFile GetMakerConfigFolder()
{
    IDFile maker;
    GetMakerFolder(maker);
    return maker.Append(kConfigFolderName);
}

void ListFolderFiles(const IDFile& folder, std::vector<IDFile>& files)
{
    if (!folder.IsFolder()) return;
    for (const fs::directory_entry& entry : SortedEntries(folder.GetPath())) {
        std::error_code error;
        // Follows links, so a link to a folder is skipped like a folder.
        if (entry.is_directory(error)) continue;
        const std::string name = entry.path().filename().string();
        if (name.empty()) continue;
        const IDFile file(entry.path().string());
        if (CanRunScriptFile(file)) files.push_back(file);
    }
}
