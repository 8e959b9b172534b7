/*
 * Turns the reference of a picture link into a local file. ResolvePictureFilePath tries its
 * sources in a fixed order and stops at the first that settles the matter: a URL, an answer
 * already in the asset file list, a symbol file, a path with a folder, the search folders and last
 * a master spread. The searches read folder indexes kept in the shared asset list state, so a tree
 * is walked on its first use and looked up after that. Files met through links or through folders
 * in the name must pass IsInsideLinkedFileFolders before they become an answer. With the record
 * flag, misses are entered as well as hits, so a later request for the same reference is answered
 * from the list.
 */
#include "main/document/PictureResolution.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "host/doc/IDataBase.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/MasterSpreadUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/foundation/CompanionRequests.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/TextAndPathHelpers.h"

namespace fs = std::filesystem;

namespace {

// The lambda takes unsigned char because tolower is undefined for negative values, which bytes
// above 127 would be where char is signed.
std::string LowerAsciiText(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Only the text is lowered, so the prefix must be passed in lower case: "HTTP:" matches "http:",
// but a prefix written "HTTP:" would match nothing.
bool PictureStartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return text.size() >= n && LowerAsciiText(text.substr(0, n)) == prefix;
}

bool IsDirectAssetURL(const std::string& text) { return PictureStartsWithNoCase(text, "http:") || PictureStartsWithNoCase(text, "https:"); }
bool IsIndirectAssetURL(const std::string& text)
{
    return PictureStartsWithNoCase(text, "get:http:") || PictureStartsWithNoCase(text, "get:https:");
}

// The overload with an error code does not throw, so a missing or unreadable path is simply not a
// file. Links are followed: a link to a regular file counts.
bool IsRegularAssetFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Walks the folder (and, with subfolders, every folder below it, depth first in name order; symbolic links to
// folders are not followed) into the index. The entries' kinds come from the directory listing where it tells
// them; only links are followed to see what they name.
void IndexFolder(const fs::path& folder, bool subfolders, AssetFolderIndex& index, int depth)
{
    // Folders are noted in the order of the walk, parent before children. FindFileInFolder joins
    // names that have folders of their own to this list.
    index.folders.push_back(folder.string());
    struct Entry {
        std::string name;
        fs::file_type type;
    };
    std::vector<Entry> entries;
    std::error_code error;
    // An error ends the listing without throwing; the entries read up to then are still indexed.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        std::error_code kind;
        // symlink_status reports a link as a link instead of following it, which lets the loop
        // below treat links apart. An entry whose kind cannot be read gets a type that matches no
        // branch and is left out.
        entries.push_back({it->path().filename().string(), it->symlink_status(kind).type()});
    }
    // Directory listings come in no fixed order. Since the first allowed candidate wins, sorting
    // makes the choice between files of the same name repeatable.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    std::vector<fs::path> below;
    for (const Entry& entry : entries) {
        const fs::path path = folder / entry.name;
        bool link = entry.type == fs::file_type::symlink;
        bool regular = entry.type == fs::file_type::regular;
        // A link to a file is indexed but keeps its link mark, so FirstAllowedFile checks where it
        // leads. A link to a folder stays non-regular and is not of type directory, so it is
        // neither indexed nor entered.
        if (link) regular = IsRegularAssetFile(path);
        if (regular) {
            const AssetFolderFile file{path.string(), link};
            index.byName[entry.name].push_back(file);
            // The key drops the last extension and the letter case: "Logo.TIF" goes under "logo",
            // "a.b.jpg" under "a.b". FindFileByBaseName must build its key in the same way.
            index.byLowerStem[LowerAsciiText(fs::path(entry.name).stem().string())].push_back(file);
        } else if (subfolders && depth < 64 && entry.type == fs::file_type::directory) {
            // The starting folder has depth 0, so folders at depth 64 are still indexed but
            // nothing below them is.
            below.push_back(path);
        }
    }
    // The files of a folder come before those of its subfolders.
    for (const fs::path& sub : below) IndexFolder(sub, subfolders, index, depth + 1);
}

// Builds the index on first use and returns a reference into the shared state, which must not be
// used after ClearAssetFolderIndexes. Files added to a folder after its walk stay unseen until
// then.
const AssetFolderIndex& FolderIndex(const fs::path& folder, bool subfolders)
{
    AssetListsState& state = GetAssetListsState();
    // The leading digit keeps the index of a folder alone apart from the index of the same folder
    // with its subfolders.
    const std::string key = (subfolders ? "1" : "0") + folder.string();
    auto it = state.folderIndexes.find(key);
    if (it != state.folderIndexes.end()) return it->second;
    AssetFolderIndex& index = state.folderIndexes[key];
    IndexFolder(folder, subfolders, index, 0);
    return index;
}

// The first of the candidates that lies inside the allowed folders; refused when one did not. A file that the walk
// of an allowed folder met as a file (not a link) lies inside it: only links, and files of a folder that is not
// itself allowed, are taken to their real paths.
AssetSearchHit FirstAllowedFile(const std::vector<AssetFolderFile>& candidates, const LinkedFileSearch& search,
                                bool allowedFolder)
{
    AssetSearchHit hit;
    for (const AssetFolderFile& candidate : candidates) {
        // This shortcut spares the real-path check for plain files. It holds only because
        // IndexFolder never goes through a linked folder, so callers must pass allowedFolder as
        // false for paths that were not met by the walk.
        if (allowedFolder && !candidate.link) {
            hit.path = candidate.path;
            return hit;
        }
        // Candidates that FindFileInFolder put together from a folder and a name may not exist.
        // Skipping them here keeps a plain miss from counting as a refusal.
        if (!IsRegularAssetFile(candidate.path)) continue;
        if (IsInsideLinkedFileFolders(candidate.path, search)) {
            hit.path = candidate.path;
            return hit;
        }
        // A refusal does not end the loop: a later candidate may still be allowed, and the hit
        // then carries both its path and the refused flag.
        hit.refused = true;
    }
    return hit;
}

bool IsSearchFolder(const fs::path& folder, const LinkedFileSearch& search);

using AssetSearchLocation = LinkedFileSearchFolder;

std::vector<AssetSearchLocation> AssetSearchLocations(const LinkedFileSearch& search)
{
    return LinkedFileSearchOrder(search);
}

// Whether the folder is one of the search's own (as given, not as reached through a reference).
bool IsSearchFolder(const fs::path& folder, const LinkedFileSearch& search)
{
    // Paths are compared as written, without resolving them. A search folder spelled differently
    // is not recognised, and its files then merely take the stricter check of their real paths.
    if (folder == search.documentFolder) return true;
    for (const AssetSearchLocation& location : AssetSearchLocations(search))
        if (location.folder == folder) return true;
    return false;
}

// Compares the full name of each master spread with the wanted one; without a database there is
// nothing to compare and the answer is false.
bool HasMasterSpreadNamed(IDataBase* db, const std::string& name)
{
    if (!db) return false;
    const PMString wanted(name);
    for (UID masterUID : MasterSpreadUtils::GetMasterSpreads(db)) {
        InterfacePtr<IMasterSpread> master(UIDRef(db, masterUID), IID_IMASTERSPREAD);
        if (master && master->GetName() == wanted) return true;
    }
    return false;
}

int32_t AssetFileTypeOf(const PictureReference& request, const std::string& path)
{
    // The symbol flag decides before the name does. Otherwise the file name tells whether the file
    // is a document, which is placed as a grouped picture, or something generic.
    if (request.barcode) return kAssetFileMatrixSymbol;
    return LinkedFileKindOfName(fs::path(path).filename().string()) == kLinkedFileDocument ? kAssetFileGroupedPicture
                                                                                           : kAssetFileGeneric;
}

// Does nothing without the record flag, so index and pageCount then keep their defaults. An answer
// with an empty path is entered too, which is how a miss is remembered.
void EnterAnswer(const PictureReference& request, PictureAnswer& answer, const AssetTransferStatus* transfer)
{
    if (!request.record) return;
    AddAssetFile(request.reference, answer.path, request.encoding, answer.fileType, request.ignoreExtension, transfer,
                 &answer.index, &answer.pageCount);
}

// Leaves the refused flag and the transfer status alone; a caller whose hit follows an earlier
// refusal has to clear the flag itself.
void SetHit(PictureAnswer& answer, const std::string& path, int32_t fileType)
{
    answer.path = path;
    answer.found = 1;
    answer.fileType = fileType;
}

// The folder that holds the document's downloads.
fs::path HttpAssetsFolder(const PictureReference& request, const LinkedFileSearch& search)
{
    // The database's own base folder goes first and the search's document folder is the fallback.
    // When both are empty the result is empty, and ResolveHttpAsset then transfers nothing.
    fs::path base;
    if (request.database) {
        const IDFile folder = GetRelativePathBase(request.database);
        if (!folder.IsEmpty()) base = folder.GetPath();
    }
    if (base.empty()) base = search.documentFolder;
    return base.empty() ? fs::path() : base / kHttpAssetsFolderName;
}

uint64_t URLHashOf(const std::string& text)
{
    // The hash becomes part of a file name that is looked for again before a download, so it must
    // give the same value in every run; std::hash does not promise that.
    uint64_t hash = 1469598103934665603ull;  // FNV-1a, 64 bits
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The text cut to at most max bytes, not inside a UTF-8 sequence.
std::string CutUTF8Name(const std::string& text, size_t max)
{
    if (text.size() <= max) return text;
    // text[end] is the first byte to be dropped. While it is a continuation byte the cut moves
    // back, so that the lead byte goes too: for the bytes 61 C3 A9 and a max of 2, A9 moves the
    // cut to 1 and only 61 stays.
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

std::string EncodeURLSpaces(const std::string& url)
{
    std::string out;
    out.reserve(url.size());
    for (char c : url) {
        if (c == ' ') out += "%20";
        else out += c;
    }
    return out;
}

std::string LocalNameOfURL(const std::string& url)
{
    std::string name;
    name.reserve(url.size());
    for (unsigned char c : url) {
        // strchr also finds the terminating zero of its list, hence the test for 0; a zero byte is
        // replaced by the control-character branch instead.
        if (std::strchr(":/\\?<>\"|*", c) != nullptr && c != 0) name += '-';
        else if (c < 0x20 || c == 0x7F) name += '-';
        else name += static_cast<char>(c);
    }
    // The extension of the URL's path, so that the file is placed by its kind.
    std::string path = url.substr(0, url.find_first_of("?#"));
    // The query and fragment are already cut off here, so a URL ending in "/a.jpg?v=2" leaves
    // "a.jpg" and yields the extension ".jpg".
    const size_t slash = path.find_last_of('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string extension;
    const size_t dot = last.find_last_of('.');
    // Accepts a dot followed by one to nine letters or digits. Anything else, such as a lone final
    // dot, leaves the extension empty.
    if (dot != std::string::npos && last.size() - dot >= 2 && last.size() - dot <= 10 &&
        std::all_of(last.begin() + static_cast<std::ptrdiff_t>(dot) + 1, last.end(),
                    [](unsigned char c) { return std::isalnum(c) != 0; }))
        extension = last.substr(dot);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(URLHashOf(url)));
    // Reserves one byte for the dash, 16 for the hash digits and the length of the extension: with
    // ".jpg" the readable part gets 255 - 1 - 16 - 4 = 234 bytes. The extension has at most 10
    // bytes, so the subtraction cannot wrap.
    const size_t room = 255 - 1 - 16 - extension.size();
    return CutUTF8Name(name, room) + "-" + hash + extension;
}

int16_t DownloadAssetFile(const std::string& url, const std::string& target, int16_t exists, int16_t download,
                          std::string* pathOut, AssetTransferStatus* transfer, int16_t status)
{
    if (status != 0) return status;
    if (exists) {
        if (pathOut) *pathOut = target;
        return 0;
    }
    std::error_code error;
    if (download && !target.empty()) fs::create_directories(fs::path(target).parent_path(), error);
    // Starts at -1 so that a call which never reached a transfer can be told from one that ended
    // with code 0; the check after DownloadUrl relies on it.
    int32_t transferError = -1;
    std::string errorText;
    int32_t httpStatus = 0;
    int32_t timeValue = download ? 0 : kDownloadUrlCheckOnly;
    // Blanks are encoded only for the request itself. The local name and the asset file list go on
    // using the URL as it was given.
    const int16_t sent = DownloadUrl(EncodeURLSpaces(url), target, &timeValue, &transferError, &errorText, &httpStatus);
    if (sent != 0 && transferError == -1 && errorText.empty()) errorText = "no URL transfer service";
    if (!transfer) {
        if (transferError == 0 && httpStatus == 200 && download && pathOut) *pathOut = target;
        return 0;
    }
    transfer->file = target;
    // A server that answered with an error status is an HTTP answer, not a failed transfer (the service reports
    // both: its transfer code 22 and the status).
    if (transferError != 0 && httpStatus >= 400) transferError = 0;
    if (transferError != 0) {
        // Whatever the failed transfer left at the target is deleted, because a file lying there
        // would be taken as the finished download by the next request.
        if (download) fs::remove(target, error);
        transfer->text = "cURL ERROR: " + std::to_string(transferError) + " - " + errorText;
        // The code field holds one of two things: the transfer error here, or the HTTP status
        // further down. A transfer code of 22 with status 404 ends up as 404 with the text "HTTP
        // STATUS: Error 404".
        transfer->code = transferError;
        return 0;
    }
    if (httpStatus == 200) {
        transfer->text = "HTTP STATUS: OK";
        // A mere check reports the status but sets no path, since nothing was stored.
        if (download && pathOut) *pathOut = target;
    } else {
        if (download) fs::remove(target, error);
        transfer->text = "HTTP STATUS: Error " + std::to_string(httpStatus);
    }
    transfer->code = httpStatus;
    return 0;
}

AssetSearchHit FindFileInFolder(const fs::path& folder, bool subfolders, const std::string& name,
                                const LinkedFileSearch& search)
{
    const AssetFolderIndex& index = FolderIndex(folder, subfolders);
    if (name.find('/') == std::string::npos) {
        const auto it = index.byName.find(name);
        return it == index.byName.end() ? AssetSearchHit()
                                         : FirstAllowedFile(it->second, search, IsSearchFolder(folder, search));
    }
    // A name with folders of its own is looked for inside each folder of the tree, each taken to its real path.
    std::vector<AssetFolderFile> candidates;
    // These paths are joined, not met by the walk, and the name may lead through a linked folder.
    // Marking them as links, and passing false below, sends each one through the real-path check.
    for (const std::string& each : index.folders) candidates.push_back({(fs::path(each) / name).string(), true});
    return FirstAllowedFile(candidates, search, false);
}

AssetSearchHit FindFileByBaseName(const fs::path& folder, bool subfolders, const std::string& name,
                                  const LinkedFileSearch& search)
{
    const AssetFolderIndex& index = FolderIndex(folder, subfolders);
    // Folders in the name are dropped and the extension is ignored, so "sub/Logo.eps" can be
    // answered by "logo.tif".
    const auto it = index.byLowerStem.find(LowerAsciiText(fs::path(name).filename().stem().string()));
    return it == index.byLowerStem.end() ? AssetSearchHit()
                                          : FirstAllowedFile(it->second, search, IsSearchFolder(folder, search));
}

AssetSearchHit SearchAssetFolders(const std::string& name, const LinkedFileSearch& search, bool baseNamePass,
                                  const fs::path& ownFolder)
{
    AssetSearchHit result;
    std::vector<AssetSearchLocation> order;
    // In the base-name pass the folder that the reference itself named is tried before the search
    // folders, without its subfolders.
    if (baseNamePass && !ownFolder.empty()) order.push_back({ownFolder, false});
    for (const AssetSearchLocation& location : AssetSearchLocations(search)) order.push_back(location);
    for (const AssetSearchLocation& location : order) {
        const AssetSearchHit hit = baseNamePass ? FindFileByBaseName(location.folder, location.subfolders, name, search)
                                                : FindFileInFolder(location.folder, location.subfolders, name, search);
        if (!hit.path.empty()) return hit;
        // Refusals add up over the locations, so a search without a hit can still report that a
        // file of the name lay outside.
        result.refused = result.refused || hit.refused;
    }
    return result;
}

void ClearAssetFolderIndexes() { GetAssetListsState().folderIndexes.clear(); }

bool ResolveHttpAsset(PictureReference& request, PictureAnswer& answer)
{
    std::string url = request.reference;
    if (IsIndirectAssetURL(url)) {
        std::string resolved;
        int32_t code = -1;
        // Both the call and its code must be zero. On failure the reference is still unchanged,
        // and the caller goes on to treat it as a file name.
        if (ResolveUrl(url.substr(4), &resolved, &code) != 0 || code != 0) return false;
        // The answer is text from a server and may end in a line break, which would otherwise
        // become part of the URL and of the local file name.
        const size_t end = resolved.find_last_not_of(" \t\r\n");
        resolved = end == std::string::npos ? std::string() : resolved.substr(0, end + 1);
        if (!IsDirectAssetURL(resolved)) return false;
        url = resolved;
        // The resolved URL replaces the "get:" form in the request, so the caller sees the address
        // that was really used.
        request.reference = url;
    } else if (!IsDirectAssetURL(url)) {
        return false;
    }

    if (request.record) {
        std::string known;
        if (FindAssetFile(url.c_str(), 0, known, 1, nullptr, &answer.transfer, &answer.index, &answer.pageCount)) {
            // A known URL without a file still returns true: it was handled before and is not
            // transferred again during the run.
            if (!known.empty()) SetHit(answer, known, kAssetFileGeneric);
            return true;
        }
    }
    LinkedFileSearch own;
    if (!request.search) GetLinkedFileSearch(FindCurrentRecordDefinition(), request.database ?
                             UIDRef(request.database, request.database->GetRootUID()) : UIDRef(), own);
    const fs::path folder = HttpAssetsFolder(request, request.search ? *request.search : own);
    std::string path;
    if (!folder.empty()) {
        const fs::path target = folder / LocalNameOfURL(url);
        // A file already at the target is used without a transfer. With download 0 and no such
        // file, path stays empty and only the transfer status is filled.
        DownloadAssetFile(url, target.string(), IsRegularAssetFile(target) ? 1 : 0, request.download, &path,
                          &answer.transfer, 0);
    }
    answer.fileType = kAssetFileGeneric;
    if (!path.empty()) SetHit(answer, path, kAssetFileGeneric);
    // The entry is made even when path is empty, together with the transfer status, so that the
    // lookup above finds the failure next time.
    if (request.record)
        AddAssetFile(url, path, 1, kAssetFileGeneric, 0, &answer.transfer, &answer.index, &answer.pageCount);
    return true;
}

int16_t ResolvePictureFilePath(PictureReference& request, PictureAnswer& answer, int16_t status)
{
    // The request is changed along the way: its reference may be converted or replaced, its
    // encoding becomes 1 and its record flag may be cleared. A caller that needs the original
    // values must keep a copy.
    if (status != 0) return status;
    answer = PictureAnswer();
    if (request.encoding != 1) {
        PMString text;
        text.SetPlatformString(request.reference);
        request.reference = text.GetUTF8String();
        // Marks the reference as converted, so that passing the same request in again does not
        // convert it twice.
        request.encoding = 1;
    }
    if (request.reference.empty()) return 0;
    // Clearing the flag here, before the first lookup, keeps both the reading and the writing of
    // the asset file list out of this mode.
    if (GetMergePrefsState().productMode == ProductMode::kPricing) request.record = 0;

    // 1. URLs.
    if (ResolveHttpAsset(request, answer)) return 0;
    const std::string& reference = request.reference;

    // 2. A reference the run already resolved.
    if (request.record) {
        std::string known;
        int32_t fileType = kAssetFileGeneric;
        if (FindAssetFile(reference.c_str(), request.ignoreExtension, known, 1, &fileType, &answer.transfer,
                          &answer.index, &answer.pageCount)) {
            if (!known.empty()) SetHit(answer, known, fileType);
            return 0;
        }
    }

    // Declared at function level because search may refer to it until the end of the routine.
    LinkedFileSearch own;
    if (!request.search)
        GetLinkedFileSearch(FindCurrentRecordDefinition(),
                            request.database ? UIDRef(request.database, request.database->GetRootUID()) : UIDRef(), own);
    const LinkedFileSearch& search = request.search ? *request.search : own;

    // A file this plug-in made itself (a symbol's EPS file) is taken where it lies.
    if (request.barcode) {
        if (IsRegularAssetFile(reference)) SetHit(answer, reference, kAssetFileMatrixSymbol);
        // A missing symbol file is entered as well, with an empty path and the generic file type.
        EnterAnswer(request, answer, nullptr);
        return 0;
    }

    // 3. A path with a folder: relative to the document, or absolute; it must lie in the allowed folders.
    std::string name = reference;
    fs::path ownFolder;
    const bool relative = reference.rfind("./", 0) == 0;
    // A drive-letter path of data made on Windows is not opened as a path here; only its file name can be found.
    const bool driveLetter = !relative && IsDriveLetterPath(reference.c_str(), nullptr) != 0;
    const bool absolute = !relative && (driveLetter || fs::path(reference).is_absolute());
    if (relative || absolute) {
        fs::path direct;
        if (absolute && !driveLetter) direct = reference;
        else if (!search.documentFolder.empty()) direct = search.documentFolder / reference.substr(2);
        // Set whether or not the file exists, since the base-name pass may find the same picture
        // there under another extension.
        if (!direct.empty()) ownFolder = direct.parent_path();
        if (!direct.empty() && IsRegularAssetFile(direct)) {
            // The file exists, but lying outside the allowed folders it does not become the
            // answer; only the refusal is noted.
            if (IsInsideLinkedFileFolders(direct, search)) SetHit(answer, direct.string(), AssetFileTypeOf(request, direct.string()));
            else answer.refused = true;
        }
        if (request.record && (answer.found || !request.ignoreExtension)) {
            EnterAnswer(request, answer, nullptr);
            return 0;
        }
        // From here on only the last part of the path counts: "D:\pics\a.tif" is searched as
        // "a.tif".
        name = driveLetter ? reference.substr(reference.find_last_of('\\') + 1) : fs::path(reference).filename().string();
        // A path that ends in a slash has no file name, and the dot names stand for folders, so
        // there is nothing to search for.
        if (name.empty() || name == "." || name == "..") {
            EnterAnswer(request, answer, nullptr);
            return 0;
        }
    } else {
        // A name with folders of its own stays inside each search folder: ".." steps are refused.
        for (const fs::path& part : fs::path(reference))
            if (part == "..") {
                // The test is made on whole path parts: "a/../b.tif" is refused, while "a..b.tif"
                // is an ordinary name.
                answer.refused = true;
                EnterAnswer(request, answer, nullptr);
                return 0;
            }
    }

    // 4. The search: by name, then (ignoreExtension) by base name; then a master spread of that name.
    AssetSearchHit hit = SearchAssetFolders(name, search, false, fs::path());
    if (hit.path.empty() && request.ignoreExtension) {
        const AssetSearchHit second = SearchAssetFolders(name, search, true, ownFolder);
        // A refusal from the second pass is carried over even when that pass finds nothing.
        if (second.refused) hit.refused = true;
        if (!second.path.empty()) hit = second;
    }
    if (!hit.path.empty()) {
        SetHit(answer, hit.path.string(), AssetFileTypeOf(request, hit.path.string()));
        // The file found passed the checks of the search, so an earlier refusal of the direct path
        // no longer describes the answer.
        answer.refused = false;
    } else if (!answer.found) {
        answer.refused = answer.refused || hit.refused;
        // The full reference is compared, not the shortened file name, and on a match the path
        // holds the master spread's name instead of a file.
        if (request.masterCheck && HasMasterSpreadNamed(request.database, reference))
            SetHit(answer, reference, kAssetFileGroupedPictureMaster);
    }
    EnterAnswer(request, answer, nullptr);
    return 0;
}
