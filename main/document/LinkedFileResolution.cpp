/*
 * Turns a record value into a file on disk and reports its kind, or that it was refused. The
 * folders and switches are gathered into one search object first; from it come both the order in
 * which folders are tried and the roots that a hit must lie under. Resolution tries the value as a
 * path, then its name in each folder, then, if asked, its name without extension. Every hit but
 * the plug-in's own file passes the real-path test before it is answered. Nothing is cached here,
 * so each resolution reads the folders afresh.
 */
#include "main/document/LinkedFileResolution.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <system_error>

#include "common/foundation/GroupedPictureFiles.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"

#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/WorkingCopyFiles.h"
#include "main/foundation/MergePrefs.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text)
{
    // std::tolower is undefined for negative values other than EOF, so bytes above 127 must arrive
    // as unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return text.size() >= n && Lower(text.substr(0, n)) == prefix;
}

bool IsUrl(const std::string& value)
{
    for (const char* prefix : {"http:", "https:", "get:http:", "get:https:"})
        if (StartsWithNoCase(value, prefix)) return true;
    return false;
}

// A zero-terminated path of a fixed buffer.
fs::path BufferPath(const void* bytes, size_t size)
{
    const char* text = static_cast<const char*>(bytes);
    return fs::path(std::string(text, strnlen(text, size)));
}

// The real path of an existing entry; empty when it cannot be had.
fs::path RealPath(const fs::path& path)
{
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    return error ? fs::path() : real;
}

bool IsWithin(const fs::path& file, const fs::path& folder)
{
    // Without this an empty folder would contain every file, since the loop below would run no
    // step.
    if (folder.empty()) return false;
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty()) continue;  // a trailing separator
        // Whole path parts are compared, so /data/pics2 is not within /data/pics though the text
        // begins alike. Both paths must be real ones, as links and ".." are not resolved here.
        if (f == file.end() || *f != *d) return false;
    }
    return true;
}

bool IsRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

using SearchFolder = LinkedFileSearchFolder;

std::vector<SearchFolder> SearchOrder(const LinkedFileSearch& search) { return LinkedFileSearchOrder(search); }

// The entries of a folder in name order (a folder that cannot be read has none).
std::vector<fs::directory_entry> Entries(const fs::path& folder)
{
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
        entries.push_back(*it);
    // The directory iterator promises no order; sorting makes the same file win on each run.
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    return entries;
}

// Folders below the folder, depth first in name order; symbolic links to folders are not followed.
void Subfolders(const fs::path& folder, std::vector<fs::path>& out, int depth = 0)
{
    // The first call adds level 1 and a call at depth 64 adds level 65; deeper folders are left
    // unsearched.
    if (depth > 64) return;
    for (const fs::directory_entry& entry : Entries(folder)) {
        std::error_code error;
        // The link test has to come first, as is_directory follows links: a link to a parent
        // folder would otherwise lead round in circles.
        if (entry.is_symlink(error) || !entry.is_directory(error)) continue;
        out.push_back(entry.path());
        Subfolders(entry.path(), out, depth + 1);
    }
}

// The first file of the name in the folder (and below it), inside the allowed folders.
// A file of that name that leads out of the folders (a symbolic link) sets refused and is passed over.
fs::path FindByName(const SearchFolder& location, const fs::path& name, const LinkedFileSearch& search, bool& refused)
{
    std::vector<fs::path> folders{location.folder};
    if (location.subfolders) Subfolders(location.folder, folders);
    for (const fs::path& folder : folders) {
        const fs::path candidate = folder / name;
        if (!IsRegularFile(candidate)) continue;
        if (IsInsideLinkedFileFolders(candidate, search)) return candidate;
        refused = true;
    }
    return {};
}

// The first file whose name without extension equals the stem, in any letter case.
fs::path FindByBaseName(const SearchFolder& location, const std::string& stem, const LinkedFileSearch& search)
{
    std::vector<fs::path> folders{location.folder};
    if (location.subfolders) Subfolders(location.folder, folders);
    const std::string wanted = Lower(stem);
    for (const fs::path& folder : folders) {
        for (const fs::directory_entry& entry : Entries(folder)) {
            // Only the last extension is cut off: logo.v2.pdf has the stem logo.v2. With logo.eps
            // and logo.pdf in one folder, name order gives logo.eps.
            if (Lower(entry.path().stem().string()) != wanted) continue;
            if (IsRegularFile(entry.path()) && IsInsideLinkedFileFolders(entry.path(), search)) return entry.path();
        }
    }
    return {};
}

void Found(LinkedFileAnswer& answer, const fs::path& path, bool ownFile)
{
    answer.path = path.string();
    answer.found = true;
    answer.fileKind = ownFile ? kLinkedFileBarcode : LinkedFileKindOfName(path.filename().string());
}

}  // namespace

std::vector<LinkedFileSearchFolder> LinkedFileSearchOrder(const LinkedFileSearch& search)
{
    std::vector<LinkedFileSearchFolder> order;
    auto add = [&](const fs::path& folder, bool subfolders) {
        if (!folder.empty()) order.push_back({folder, subfolders});
    };
    if (search.searchDocumentFolder) add(search.documentFolder, search.subfolders);
    if (search.searchDataFileFolder) add(search.dataFileFolder, search.subfolders);
    // No switch is tested for this folder: GetLinkedFileSearch leaves it empty when the
    // definition's search is off, and add drops empty folders.
    add(search.definitionFolder, search.definitionSubfolders);
    for (const fs::path& folder : search.globalFolders) add(folder, search.subfolders);
    return order;
}

// The folder that holds the file, as an absolute path: a file named without a folder ("members.indd", opened
// from the folder it lies in) lies in the current folder, as "./members.indd" does.
static IDFile FolderOfFile(const IDFile& file)
{
    if (file.IsEmpty()) return IDFile();
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(file.GetPath()), error);
    if (error) return file.GetParent();
    // From /work both members.indd and ./members.indd come out as /work; the normalising is done
    // on the text alone.
    return IDFile(absolute.lexically_normal().parent_path().string());
}

IDFile GetDocumentFolder(IDataBase* db)
{
    if (!db) return IDFile();
    InterfacePtr<IDocument> document(LayoutUtils::GetDocumentRef(db), IID_IDOCUMENT);
    if (!document) return IDFile();
    return FolderOfFile(document->GetFile());
}

IDFile GetRelativePathBase(IDataBase* db)
{
    const IDFile folder = GetDocumentFolder(db);
    if (folder.IsEmpty()) return folder;
    InterfacePtr<IDocument> document(LayoutUtils::GetDocumentRef(db), IID_IDOCUMENT);
    // The working copy stands for the user's document: what lies beside the user's document is what its
    // relative paths name.
    const WorkingCopyState& copies = GetWorkingCopyState();
    // The document itself must be the working copy; any other document open during a run keeps its
    // own folder.
    if (!copies.sourceFile.IsEmpty() && !copies.workingCopyFile.IsEmpty() && document->GetFile() == copies.workingCopyFile)
        return FolderOfFile(copies.sourceFile);
    return folder;
}

int16_t LinkedFileKindOfName(const std::string& name)
{
    const std::string lower = Lower(name);
    constexpr std::string_view kDocument = ".indd";
    // The length test keeps the subtraction from wrapping round for names shorter than the
    // extension. Flyer.INDD has 10 characters, so the comparison starts at 5.
    if (lower.size() >= kDocument.size() && lower.compare(lower.size() - kDocument.size(), kDocument.size(), kDocument) == 0)
        return kLinkedFileDocument;
    return IsGroupedPictureFileName(name) ? kLinkedFileDocument : kLinkedFilePicture;
}

void GetLinkedFileSearch(const RecordDefinition* definition, const UIDRef& document, LinkedFileSearch& search)
{
    search = LinkedFileSearch();
    const IDFile folder = GetRelativePathBase(document.GetDataBase());
    if (!folder.IsEmpty()) search.documentFolder = fs::path(folder.GetPath());
    const char* dataFile = GetCurrentDataFilePath();
    // A data file named without a folder gives an empty path here, and the search order then
    // leaves it out.
    if (dataFile && *dataFile) search.dataFileFolder = fs::path(dataFile).parent_path();
    if (definition && definition->pictureSearchOn) {
        search.definitionFolder = BufferPath(definition->searchPath, sizeof definition->searchPath);
        search.definitionSubfolders = definition->subDirs != 0;
    }
    const MergePrefsRecord& prefs = GetMergePrefs();
    search.searchDataFileFolder = prefs.searchIn.dataFileFolder != 0;
    search.searchDocumentFolder = prefs.searchIn.documentFolder != 0;
    search.subfolders = prefs.searchIn.subfolders != 0;
    for (const auto& slot : prefs.searchPaths) {
        const fs::path folder = BufferPath(slot, sizeof slot);
        if (!folder.empty()) search.globalFolders.push_back(folder);
    }
}

bool IsInsideLinkedFileFolders(const fs::path& file, const LinkedFileSearch& search)
{
    const fs::path real = RealPath(file);
    if (real.empty()) return false;
    // The document's folder is added apart from the order, which omits it when its switch is off.
    // A location's subfolder setting isn't looked at: a file at any depth below a root counts.
    std::vector<fs::path> roots{search.documentFolder};
    for (const SearchFolder& location : SearchOrder(search)) roots.push_back(location.folder);
    for (const fs::path& root : roots) {
        if (root.empty()) continue;
        // Roots are resolved like the file. If /jobs/pics is a link to /store/pics, the file
        // /jobs/pics/a.jpg is really /store/pics/a.jpg and matches only the root's real path.
        const fs::path realRoot = RealPath(root);
        if (!realRoot.empty() && IsWithin(real, realRoot)) return true;
    }
    return false;
}

int16_t ResolveLinkedFile(const std::string& value, const LinkedFileSearch& search, const LinkedFileOptions& options,
                          LinkedFileAnswer& answer, int16_t status)
{
    if (status != 0) return status;
    answer = LinkedFileAnswer();
    if (value.empty()) return 0;
    if (IsUrl(value)) {
        answer.url = true;
        return 0;
    }
    if (options.ownFile) {
        if (IsRegularFile(value)) Found(answer, value, true);
        return 0;
    }

    // A path with a folder: relative to the document, or absolute.
    fs::path name(value);
    const bool relative = value.rfind("./", 0) == 0;
    const bool absolute = !relative && fs::path(value).is_absolute();
    if (relative || absolute) {
        fs::path direct;
        if (absolute) direct = value;
        else if (!search.documentFolder.empty()) direct = search.documentFolder / value.substr(2);
        if (!direct.empty() && IsRegularFile(direct)) {
            if (IsInsideLinkedFileFolders(direct, search)) {
                Found(answer, direct, false);
                return 0;
            }
            // The refusal is provisional: the bare file name is still looked for in the folders,
            // and a hit there clears it.
            answer.refused = true;
        }
        // Only the last part goes on to the search: /old/disk/logo.pdf is looked for as logo.pdf.
        name = fs::path(value).filename();
        // A value ending in a slash has an empty file name, and joined to a folder it would name
        // the folder itself.
        if (name.empty() || name == "." || name == "..") return 0;
    } else {
        // A name, perhaps with folders of its own, looked for inside each folder: ".." steps out of one are refused.
        for (const fs::path& part : name)
            if (part == "..") answer.refused = true;
        if (answer.refused) return 0;
    }

    const std::vector<SearchFolder> order = SearchOrder(search);
    for (const SearchFolder& location : order) {
        const fs::path hit = FindByName(location, name, search, answer.refused);
        if (!hit.empty()) {
            Found(answer, hit, false);
            answer.refused = false;
            return 0;
        }
    }
    // This pass starts only after all folders failed on the exact name, so logo.tif in the last
    // folder beats logo.pdf in the first.
    if (options.ignoreExtension) {
        // Folders in the name are dropped here: sub/logo.tif is looked for as logo in the search
        // folder itself, and below it where subfolders are on.
        const std::string stem = name.filename().stem().string();
        for (const SearchFolder& location : order) {
            const fs::path hit = FindByBaseName(location, stem, search);
            if (!hit.empty()) {
                Found(answer, hit, false);
                answer.refused = false;
                return 0;
            }
        }
    }
    // The return value is 0 here too; that nothing was found shows only in the answer, where
    // refused may tell why.
    return 0;
}
