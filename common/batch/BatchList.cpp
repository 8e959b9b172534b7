/*
 * Edits a batch list held as a vector of entries that the caller owns and passes in, so no state
 * is kept here between calls. Lists are written to text with one path per line and read back, or
 * filled from a folder scan that passes each file through the extension filter and then the shared
 * add routine. Sorting, duplicate removal and moving rearrange the same vector in place. A drag in
 * a list is meant to go through the drop index calculation first, since a move expects the final
 * position.
 */
#include "common/batch/BatchList.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "host/base/FileSystem.h"

namespace {

#ifdef _WIN32
constexpr const char* kLineEnd = "\r\n";
#else
constexpr const char* kLineEnd = "\n";
#endif

std::string Lower(std::string text)
{
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 become where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string WithoutLeadingDot(const std::string& text) { return !text.empty() && text[0] == '.' ? text.substr(1) : text; }

}  // namespace

bool ExportBatchList(const std::vector<BatchItemEntry>& entries, const IDFile& file)
{
    std::string text;
    for (const BatchItemEntry& entry : entries) text.append(entry.file.GetPath()).append(kLineEnd);
    return ReplaceFileContents(file.GetPath(), text);
}

void ImportBatchList(std::vector<BatchItemEntry>& entries, const IDFile& file)
{
    // Binary mode keeps line ends as stored, so the loop handles both "\n" and "\r\n" on either
    // platform.
    std::ifstream in(file.GetPath(), std::ios::binary);
    if (!in) return;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        // Only an unterminated last line can be dropped here; an empty line further up still
        // becomes an entry with an empty path.
        if (last && (line.empty() || line == "\xFF")) break;
        entries.push_back({0, IDFile(line)});
    }
}

void SortBatchList(std::vector<BatchItemEntry>& entries)
{
    // Only the file name counts, not its folder, and entries with equal names keep their relative
    // order.
    std::stable_sort(entries.begin(), entries.end(), [](const BatchItemEntry& a, const BatchItemEntry& b) {
        return Lower(a.file.GetName()) < Lower(b.file.GetName());
    });
}

void RemoveDuplicateBatchItems(std::vector<BatchItemEntry>& entries)
{
    // The first occurrence survives, so A B A C becomes A B C. Each entry is compared with all
    // kept ones, so time grows quadratically.
    std::vector<BatchItemEntry> kept;
    for (const BatchItemEntry& entry : entries) {
        if (std::none_of(kept.begin(), kept.end(), [&](const BatchItemEntry& k) { return k.file == entry.file; })) {
            kept.push_back(entry);
        }
    }
    entries = std::move(kept);
}

bool MoveBatchItem(std::vector<BatchItemEntry>& entries, int32_t from, int32_t to)
{
    const int32_t count = static_cast<int32_t>(entries.size());
    if (from < 0 || from >= count || to < 0 || to >= count) return false;
    const BatchItemEntry moved = entries[static_cast<size_t>(from)];
    entries.erase(entries.begin() + from);
    // The target counts positions after the removal: moving 0 to 2 in A B C D gives B C A D.
    entries.insert(entries.begin() + to, moved);
    return true;
}

int32_t DropTargetIndex(int32_t from, int32_t dropBefore, int32_t rowCount)
{
    if (dropBefore < 0 || dropBefore > rowCount) return -1;
    // Removing a row above the gap shifts the gap up by one: row 1 dropped before row 3 lands at
    // 2. A gap equal to the row count means the end.
    return from < dropBefore ? dropBefore - 1 : dropBefore;
}

bool AddBatchFile(std::vector<BatchItemEntry>& entries, const IDFile& file, bool noDuplicates)
{
    if (noDuplicates && std::any_of(entries.begin(), entries.end(), [&](const BatchItemEntry& e) { return e.file == file; })) {
        return false;
    }
    entries.push_back({0, file});
    return true;
}

bool ExtensionPasses(const std::string& fileName, const std::string& extensionList)
{
    const std::string list = Trimmed(extensionList);
    if (list.empty()) return true;
    const auto dot = fileName.find_last_of('.');
    const std::string extension = Lower(dot == std::string::npos ? std::string() : fileName.substr(dot + 1));
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        // The test for an empty extension stops a file without one from matching the empty item
        // that a trailing comma leaves.
        if (Lower(WithoutLeadingDot(list.substr(start, end - start))) == extension && !extension.empty()) return true;
        start = end + 1;
    }
    return false;
}

void ScanFolderIntoBatchList(std::vector<BatchItemEntry>& entries, const IDFile& folder, bool includeSubfolders,
                             const std::string& extensionList, bool noDuplicates)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder.GetPath(), error);
    if (error) return;
    for (const auto& entry : it) {
        std::error_code statusError;
        const bool isFolder = entry.is_directory(statusError);
        if (statusError) continue;
        const std::string name = entry.path().filename().string();
        if (isFolder) {
            // Linked folders are not entered, so a link back to a parent cannot cause endless
            // recursion.
            if (includeSubfolders && !entry.is_symlink()) {
                ScanFolderIntoBatchList(entries, IDFile(entry.path().string()), true, extensionList, noDuplicates);
            }
            continue;
        }
        if (name.empty() || name[0] == '.' || !ExtensionPasses(name, extensionList)) continue;
        AddBatchFile(entries, IDFile(entry.path().string()), noDuplicates);
    }
}
