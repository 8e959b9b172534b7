/*
 * Unpacks a ZIP archive below an existing folder in two passes over the same open archive. The
 * first pass reads each entry's record, refuses names, links and sizes that break the rules, and
 * collects the entries in a vector; nothing is written until it has finished. The second pass
 * walks the archive again from its first entry, pairs each one with the vector by position, and
 * makes folders and files. A broken rule ends the call with a status and a reason, while an entry
 * that merely cannot be written goes into the skipped list and the next one follows.
 */
#include "platform/zip/ZipExtract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kExtractBufferSize = 64 * 1024;
constexpr uLong kUnixMadeBy = 3;

// Takes the result by value and returns it, so names and skipped entries gathered before the
// failure stay in the answer; a failure in the second pass still tells what was reached.
ZipExtractResult ExtractFailure(ZipExtractResult result, ZipStatus status, std::string reason)
{
    result.status = status;
    result.reason = std::move(reason);
    return result;
}

std::string QuotedEntry(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Closes the archive when the object goes.
class OpenArchive {
public:
    explicit OpenArchive(const std::string& path) : fArchive(unzOpen64(path.c_str())) {}
    ~OpenArchive()
    {
        if (fArchive) unzClose(fArchive);
    }
    // A copy would hold the same handle and close it a second time. ExtractZipArchive returns from
    // many places and relies on the single owner to close the archive on each of them.
    OpenArchive(const OpenArchive&) = delete;
    OpenArchive& operator=(const OpenArchive&) = delete;
    unzFile Get() const { return fArchive; }

private:
    unzFile fArchive;
};

struct ArchiveEntry {
    std::string name;
    unz_file_info64 info{};
};

// Asks minizip twice: first for the sizes alone, then for the name into a string of exactly that
// length. Because the length comes from the record and not from a terminator, a zero byte inside
// the name survives and UnsafeEntryName can find it.
bool ReadArchiveEntry(unzFile archive, ArchiveEntry& entry)
{
    if (unzGetCurrentFileInfo64(archive, &entry.info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    entry.name.assign(entry.info.size_filename, '\0');
    if (entry.info.size_filename > 0 &&
        unzGetCurrentFileInfo64(archive, &entry.info, entry.name.data(), entry.info.size_filename, nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return false;
    return true;
}

// The high byte of the version tells which system made the entry, and only for Unix do the upper
// 16 bits of the external attributes hold a file mode. For example, attributes 0xA1FF0000 give
// mode 0xA1FF, whose type bits 0xA000 are S_IFLNK.
bool IsSymbolicLink(const unz_file_info64& info)
{
    return (info.version >> 8) == kUnixMadeBy && ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
}

// Must be given the stored name: RelativePath removes the trailing separator this looks for.
bool IsFolderName(std::string_view name) { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }

// Makes each folder of the relative path below the root (the last part too when it is a folder). False, with
// errno, when a part exists and is not a folder, or is a symbolic link.
bool MakeFolders(const std::string& root, std::string_view relative, bool lastIsFolder)
{
    // For "a/b/c.txt" with lastIsFolder false this makes root/a and root/a/b and returns at
    // "c.txt"; with lastIsFolder true the last part becomes a folder as well.
    std::string path = root;
    size_t start = 0;
    while (start < relative.size()) {
        size_t slash = relative.find('/', start);
        if (slash == std::string_view::npos) {
            if (!lastIsFolder) return true;
            slash = relative.size();
        }
        path += '/';
        path += relative.substr(start, slash - start);
        struct stat info {};
        // lstat looks at the link itself. With stat, a link to a folder would pass as a folder,
        // and later files would land wherever it points.
        if (::lstat(path.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                errno = S_ISLNK(info.st_mode) ? ELOOP : ENOTDIR;
                return false;
            }
        } else if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
        start = slash + 1;
    }
    return true;
}

// The stored name with "\" read as "/" and a folder's trailing separator removed.
std::string RelativePath(std::string_view name)
{
    std::string path(name);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string UnsafeEntryName(std::string_view name)
{
    if (name.empty()) return "an empty name";
    if (name.find('\0') != std::string_view::npos) return "a name holding a zero byte";
    if (name.front() == '/' || name.front() == '\\') return "an absolute path";
    // Looks only at the second character, so "C:x" is refused and "ab:c" passes.
    if (name.size() >= 2 && name[1] == ':') return "a path with a drive";
    // The parts are checked in the same form the second pass uses to build its paths, so "a\..\b"
    // is seen as "a/../b" and refused. A folder's trailing separator is gone by now and does not
    // count as an empty part, while "a//b" still has one.
    const std::string path = RelativePath(name);
    if (path.empty()) return "an empty name";
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string_view part =
            std::string_view(path).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty()) return "an empty folder name";
        if (part == "." || part == "..") return "a \".\" or \"..\" part";
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return {};
}

ZipExtractResult ExtractZipArchive(std::string_view archivePath, std::string_view destinationFolder,
                                   const ZipExtractLimits& limits)
{
    ZipExtractResult result;
    // Trailing slashes go, but a lone "/" stays, so the root folder remains a valid destination.
    std::string root(destinationFolder);
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    struct stat rootInfo {};
    // stat follows links here on purpose of the check: the destination itself may be a link to a
    // folder, whereas MakeFolders refuses links below it.
    if (root.empty() || ::stat(root.c_str(), &rootInfo) != 0 || !S_ISDIR(rootInfo.st_mode))
        return ExtractFailure(std::move(result), ZipStatus::kNoDestination, "no folder " + QuotedEntry(destinationFolder));

    OpenArchive archive{std::string(archivePath)};
    if (!archive.Get())
        return ExtractFailure(std::move(result), ZipStatus::kNotAnArchive, QuotedEntry(archivePath) + " is not a ZIP archive");
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive.Get(), &global) != UNZ_OK)
        return ExtractFailure(std::move(result), ZipStatus::kNotAnArchive, QuotedEntry(archivePath) + " is not a ZIP archive");
    if (global.number_entry > limits.maxEntries)
        return ExtractFailure(std::move(result), ZipStatus::kTooLarge,
                       "the archive holds " + std::to_string(global.number_entry) + " entries");

    // First pass: every entry is checked before anything is written.
    std::vector<ArchiveEntry> entries;
    uint64_t declared = 0;
    for (int found = unzGoToFirstFile(archive.Get()); found == UNZ_OK; found = unzGoToNextFile(archive.Get())) {
        ArchiveEntry entry;
        if (!ReadArchiveEntry(archive.Get(), entry))
            return ExtractFailure(std::move(result), ZipStatus::kNotAnArchive, "an entry of the archive cannot be read");
        // The count checked above is the archive's own statement; this one counts the entries
        // actually met, so the vector cannot outgrow the limit.
        if (entries.size() >= limits.maxEntries)
            return ExtractFailure(std::move(result), ZipStatus::kTooLarge, "the archive holds too many entries");
        const std::string problem = UnsafeEntryName(entry.name);
        if (!problem.empty())
            return ExtractFailure(std::move(result), ZipStatus::kUnsafeEntry, "the entry " + QuotedEntry(entry.name) + " has " + problem);
        if (IsSymbolicLink(entry.info))
            return ExtractFailure(std::move(result), ZipStatus::kUnsafeEntry,
                           "the entry " + QuotedEntry(entry.name) + " is a symbolic link");
        declared += entry.info.uncompressed_size;
        // The entry is tested alone as well as in the sum, so one huge size cannot wrap the total
        // round to a small number. With the default limit of 4 GiB, entries of 3 GiB and 2 GiB are
        // refused at the second, when the sum reaches 5 GiB.
        if (entry.info.uncompressed_size > limits.maxTotalBytes || declared > limits.maxTotalBytes)
            return ExtractFailure(std::move(result), ZipStatus::kTooLarge, "the entries hold more than may be unpacked");
        entries.push_back(std::move(entry));
    }

    // Second pass: the entries in order, counting the bytes as they come.
    uint64_t written = 0;
    std::vector<char> buffer(kExtractBufferSize);
    size_t index = 0;
    // The index moves in the loop header together with the archive's cursor, so each "continue"
    // below keeps entry and cursor paired.
    for (int found = unzGoToFirstFile(archive.Get()); found == UNZ_OK && index < entries.size();
         found = unzGoToNextFile(archive.Get()), ++index) {
        const ArchiveEntry& entry = entries[index];
        result.names.push_back(entry.name);
        const std::string relative = RelativePath(entry.name);
        if (IsFolderName(entry.name)) {
            if (!MakeFolders(root, relative, true)) result.skipped.push_back(entry.name);
            continue;
        }
        // The folders come first: if they fail, the entry is never opened and needs no closing.
        if (!MakeFolders(root, relative, false) || unzOpenCurrentFile(archive.Get()) != UNZ_OK) {
            result.skipped.push_back(entry.name);
            continue;
        }
        const std::string target = root + "/" + relative;
        // O_NOFOLLOW makes the open fail when the last part is a symbolic link, which MakeFolders
        // does not examine for a file. A regular file already there is emptied and overwritten.
        const int descriptor = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            unzCloseCurrentFile(archive.Get());
            result.skipped.push_back(entry.name);
            continue;
        }
        bool good = true;
        bool tooLarge = false;
        uint64_t entryBytes = 0;
        while (true) {
            const int got = unzReadCurrentFile(archive.Get(), buffer.data(), static_cast<unsigned>(buffer.size()));
            if (got < 0) {
                good = false;
                break;
            }
            if (got == 0) break;
            entryBytes += static_cast<uint64_t>(got);
            written += static_cast<uint64_t>(got);
            // Tested before the write, so the block that crosses a limit never reaches the disk.
            // The total also includes bytes of entries that are later skipped.
            if (entryBytes > entry.info.uncompressed_size || written > limits.maxTotalBytes) {
                tooLarge = true;
                break;
            }
            // write may take fewer bytes than offered, so the loop continues from where it
            // stopped. An interrupted call is repeated; a result of zero counts as a failure,
            // otherwise the loop would not end.
            for (int done = 0; done < got;) {
                const ssize_t wrote = ::write(descriptor, buffer.data() + done, static_cast<size_t>(got - done));
                if (wrote < 0 && errno == EINTR) continue;
                if (wrote <= 0) {
                    good = false;
                    break;
                }
                done += static_cast<int>(wrote);
            }
            if (!good) break;
        }
        // A CRC that does not match the bytes read counts as a damaged entry.
        if (unzCloseCurrentFile(archive.Get()) != UNZ_OK) good = false;
        ::close(descriptor);
        // Exceeding a size ends the whole unpacking, and files of earlier entries stay in place. A
        // damaged or unwritable entry below only loses its own file.
        if (tooLarge) {
            ::unlink(target.c_str());
            return ExtractFailure(std::move(result), ZipStatus::kTooLarge,
                           "the entry " + QuotedEntry(entry.name) + " holds more than it declares or may be unpacked");
        }
        if (!good) {
            ::unlink(target.c_str());
            result.skipped.push_back(entry.name);
        }
    }
    return result;
}
