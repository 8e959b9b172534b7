/*
 * Packs files and folders into a ZIP archive through minizip. The whole list of entries is checked
 * before anything is created; then a replacement file is opened, and minizip writes into it
 * through callbacks that work on its descriptor. Entries are added in the order given, the archive
 * is closed, and only a complete archive is committed to its final path. The callbacks leave the
 * first system error in a shared ArchiveStream, which lets the code above them tell a failed write
 * from a failure inside the library. Each failure comes back as a status with a sentence for the
 * user.
 */
#include "platform/zip/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <set>

#include "host/base/FileSystem.h"

const char* ZipStatusText(ZipStatus status)
{
    switch (status) {
    case ZipStatus::kOk: return "ok";
    case ZipStatus::kBadArgument: return "bad argument";
    case ZipStatus::kBadName: return "the name inside the archive cannot be used";
    case ZipStatus::kDuplicateName: return "two files have the same name inside the archive";
    case ZipStatus::kCannotReadSource: return "the file to archive cannot be read";
    case ZipStatus::kCannotCreate: return "the archive cannot be created";
    case ZipStatus::kCannotWrite: return "the archive cannot be written";
    case ZipStatus::kFailed: return "the archive library failed";
    case ZipStatus::kNoDestination: return "the folder to unpack into does not exist";
    case ZipStatus::kNotAnArchive: return "the file is not a readable ZIP archive";
    case ZipStatus::kUnsafeEntry: return "an entry would land outside the folder or is a symbolic link";
    case ZipStatus::kTooLarge: return "the archive holds more than may be unpacked";
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    return "unknown status";
}

std::string ZipNameOfFile(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // "/data/photos/" loses its last slash and gives "photos"; a bare "notes.txt" is returned
    // whole. The path "/" gives an empty name, which NameProblem refuses.
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

namespace {

constexpr size_t kCopyBufferSize = 64 * 1024;
constexpr uint16_t kUtf8NamesFlag = 0x0800;  // general purpose bit 11: the entry's name is UTF-8

ZipResult Failure(ZipStatus status, std::string reason)
{
    return ZipResult{status, std::move(reason)};
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Why a name inside the archive cannot be used, or empty when it can.
std::string NameProblem(const std::string& name)
{
    if (name.empty()) return "an empty name";
    if (name.front() == '/') return "an absolute path";
    // Minizip takes the name as a C string and would cut it off at the zero byte.
    if (name.find('\0') != std::string::npos) return "a name holding a zero byte";
    // The format stores the length of a name in 16 bits.
    if (name.size() > 0xFFFF) return "a name longer than an archive can hold";
    size_t start = 0;
    while (true) {
        const size_t slash = name.find('/', start);
        const std::string_view part =
            std::string_view(name).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Catches "a//b" as well as a slash at the end, as in "a/". Folder entries are therefore
        // named without their slash, and AddFolderEntry appends it.
        if (part.empty()) return "an empty folder name";
        if (part == "." || part == "..") return "a \".\" or \"..\" part";
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return {};
}

bool IsAscii(const std::string& text)
{
    // The bytes are read as unsigned: where char is signed, those from 0x80 upwards would be
    // negative and the test would never be true.
    for (const unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// The archive's bytes go to the descriptor of the replacement file through the FileSystem seam. minizip sees
// one stream; the first failing call's errno is kept for the reason.
struct ArchiveStream {
    int descriptor = -1;
    int error = 0;

    void Fail(int e)
    {
        // Later errors are mostly consequences, so the first is kept. A zero errno is stored as
        // EIO, so that a nonzero error always means failure.
        if (error == 0) error = e != 0 ? e : EIO;
    }
};

voidpf OpenStream(voidpf opaque, const void* /*filename*/, int /*mode*/)
{
    // What is returned here comes back to the other callbacks as their stream argument, so all of
    // them share the one ArchiveStream.
    return opaque;  // the replacement file is already open
}

uLong ReadStream(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size)
{
    auto* s = static_cast<ArchiveStream*>(stream);
    uLong done = 0;
    // A read may deliver less than was asked for, so it is repeated until the buffer is full, the
    // file ends or an error is recorded. An interrupted call is simply tried again.
    while (done < size) {
        const ssize_t got = GetFileSystem().Read(s->descriptor, static_cast<char*>(buffer) + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            s->Fail(errno);
            break;
        }
        if (got == 0) break;
        done += static_cast<uLong>(got);
    }
    return done;
}

uLong WriteStream(voidpf /*opaque*/, voidpf stream, const void* bytes, uLong size)
{
    auto* s = static_cast<ArchiveStream*>(stream);
    uLong done = 0;
    while (done < size) {
        const ssize_t wrote =
            GetFileSystem().Write(s->descriptor, static_cast<const char*>(bytes) + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        // Writing nothing counts as a failure too, because the loop would otherwise never end.
        if (wrote <= 0) {
            s->Fail(wrote == 0 ? EIO : errno);
            break;
        }
        done += static_cast<uLong>(wrote);
    }
    return done;
}

ZPOS64_T TellStream(voidpf /*opaque*/, voidpf stream)
{
    auto* s = static_cast<ArchiveStream*>(stream);
    // Moving by 0 from the current position changes nothing and reports where the descriptor
    // stands.
    const off_t at = GetFileSystem().Seek(s->descriptor, 0, SEEK_CUR);
    if (at < 0) {
        s->Fail(errno);
        return static_cast<ZPOS64_T>(-1);
    }
    return static_cast<ZPOS64_T>(at);
}

// Minizip goes back to an entry's header to fill in checksum and sizes once the data is written,
// so the replacement file has to be seekable.
long SeekStream(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<ArchiveStream*>(stream);
    int whence = SEEK_SET;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_CUR: whence = SEEK_CUR; break;
    case ZLIB_FILEFUNC_SEEK_END: whence = SEEK_END; break;
    case ZLIB_FILEFUNC_SEEK_SET: whence = SEEK_SET; break;
    default: s->Fail(EINVAL); return -1;
    }
    if (GetFileSystem().Seek(s->descriptor, static_cast<off_t>(offset), whence) < 0) {
        s->Fail(errno);
        return -1;
    }
    return 0;
}

int CloseStream(voidpf /*opaque*/, voidpf /*stream*/)
{
    return 0;  // the replacement file is synced, closed and renamed by its owner
}

int StreamError(voidpf /*opaque*/, voidpf stream)
{
    // The error is not cleared, so a stream that failed once goes on reporting it until the
    // archive is closed.
    return static_cast<ArchiveStream*>(stream)->error;
}

// A source file open for reading; closed when the object goes.
class SourceFile {
public:
    ~SourceFile()
    {
        // AddEntry has many early returns; the destructor closes the source on each of them, and
        // -1 means that nothing was opened.
        if (fDescriptor >= 0) GetFileSystem().Close(fDescriptor);
    }
    int fDescriptor = -1;
};

// The DOS date of an entry: the source's modification time, local as unpackers show it.
zip_fileinfo EntryInfo(const struct stat& info)
{
    zip_fileinfo result;
    // The zeros matter: minizip uses tmz_date only while the packed dosDate field is 0.
    std::memset(&result, 0, sizeof result);
    std::tm local {};
    const time_t when = info.st_mtime;
    if (localtime_r(&when, &local) != nullptr && local.tm_year + 1900 >= 1980) {
        result.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
        result.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
        result.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
        result.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
        result.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
        // The C library counts years from 1900 and minizip takes the full year: 124 becomes 2024.
        // Months count from 0 in both and are passed on as they are.
        result.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    } else {
        result.tmz_date.tm_mday = 1;  // before the format's first day: 1 January 1980
        result.tmz_date.tm_year = 1980;
    }
    return result;
}

std::string SystemError(int error)
{
    // Zero is replaced so that a failure is not reported with the text for success.
    return std::strerror(error != 0 ? error : EIO);
}

// A folder entry: no bytes, stored, marked as a folder for both DOS and Unix unpackers.
ZipResult AddFolderEntry(zipFile archive, const ArchiveStream& stream, const ZipEntry& entry)
{
    struct stat info {};
    // The time starts at 0, in 1970. A folder without a source path, or one whose stat fails, thus
    // gets the earliest date, 1 January 1980.
    info.st_mtime = 0;
    if (!entry.sourcePath.empty()) (void)::stat(entry.sourcePath.c_str(), &info);
    zip_fileinfo fileInfo = EntryInfo(info);
    constexpr uLong kDosFolderAttribute = 0x10;
    // The upper 16 bits hold the Unix mode and the low byte the DOS attributes: 040755 is 0x41ED,
    // which gives 0x41ED0010.
    fileInfo.external_fa = (static_cast<uLong>(S_IFDIR | 0755) << 16) | kDosFolderAttribute;
    // ZIP has no separate kind of entry for folders; the slash at the end of the name is what
    // marks one.
    const std::string name = entry.nameInArchive + "/";
    const uLong flags = IsAscii(name) ? 0 : kUtf8NamesFlag;
    // Method 0 stores without compressing. The high byte 3 in 0x031E names Unix as the system of
    // origin, which tells unpackers to read the mode from the upper attribute bits.
    int result = zipOpenNewFileInZip4_64(archive, name.c_str(), &fileInfo, nullptr, 0, nullptr, 0,
                                         nullptr, 0, 0, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                         0x031E, flags, 0);
    if (result == ZIP_OK) result = zipCloseFileInZip(archive);
    if (result == ZIP_OK) return {};
    if (stream.error != 0 || result == ZIP_ERRNO) {
        return Failure(ZipStatus::kCannotWrite, "cannot write the archive (folder " + Quoted(entry.nameInArchive) +
                                                    "): " + SystemError(stream.error));
    }
    return Failure(ZipStatus::kFailed, "the archive library failed (folder " + Quoted(entry.nameInArchive) +
                                           "), code " + std::to_string(result));
}

// Adds one source under its name; the archive stream's error tells a failed write from a failed read.
ZipResult AddEntry(zipFile archive, const ArchiveStream& stream, const ZipEntry& entry)
{
    if (entry.isFolder) return AddFolderEntry(archive, stream, entry);
    FileSystem& fs = GetFileSystem();
    SourceFile source;
    source.fDescriptor = fs.Open(entry.sourcePath.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (source.fDescriptor < 0) {
        return Failure(ZipStatus::kCannotReadSource,
                       "cannot open " + Quoted(entry.sourcePath) + ": " + SystemError(errno));
    }
    struct stat info {};
    // The open descriptor is examined, not the path, so the date and size belong to the very file
    // that is read below, even if the path is replaced in between.
    if (fs.FileStat(source.fDescriptor, &info) != 0) {
        return Failure(ZipStatus::kCannotReadSource,
                       "cannot read " + Quoted(entry.sourcePath) + ": " + SystemError(errno));
    }
    // A folder can be opened for reading, so it gets this far and is refused here.
    if (!S_ISREG(info.st_mode)) {
        return Failure(ZipStatus::kCannotReadSource, Quoted(entry.sourcePath) + " is not a regular file");
    }
    const zip_fileinfo fileInfo = EntryInfo(info);
    const uLong flags = IsAscii(entry.nameInArchive) ? 0 : kUtf8NamesFlag;
    // The sizes are only known at the end, but room for 64-bit ones has to be reserved in the
    // header now. The 32-bit fields use 0xFFFFFFFF itself as the marker for ZIP64, hence >= and
    // not >.
    const int zip64 = static_cast<uint64_t>(info.st_size) >= 0xFFFFFFFFull ? 1 : 0;
    // The negative window size asks for raw deflate data without a zlib header, which is the form
    // ZIP entries hold.
    int result = zipOpenNewFileInZip4_64(archive, entry.nameInArchive.c_str(), &fileInfo, nullptr, 0, nullptr, 0,
                                         nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                         Z_DEFAULT_STRATEGY, nullptr, 0, 0, flags, zip64);
    // The result is captured by reference, so the message carries the code of whichever library
    // call failed last.
    auto writeFailure = [&](const char* what) {
        if (stream.error != 0 || result == ZIP_ERRNO) {
            return Failure(ZipStatus::kCannotWrite, std::string("cannot write the archive (") + what + " " +
                                                        Quoted(entry.nameInArchive) + "): " +
                                                        SystemError(stream.error));
        }
        return Failure(ZipStatus::kFailed, std::string("the archive library failed (") + what + " " +
                                               Quoted(entry.nameInArchive) + "), code " +
                                               std::to_string(result));
    };
    if (result != ZIP_OK) return writeFailure("starting");

    std::vector<char> buffer(kCopyBufferSize);
    while (true) {
        const ssize_t got = fs.Read(source.fDescriptor, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Saved first, because closing the entry writes to the archive and may change errno.
            const int error = errno;
            zipCloseFileInZip(archive);
            return Failure(ZipStatus::kCannotReadSource,
                           "cannot read " + Quoted(entry.sourcePath) + ": " + SystemError(error));
        }
        if (got == 0) break;
        result = zipWriteInFileInZip(archive, buffer.data(), static_cast<unsigned>(got));
        if (result != ZIP_OK) return writeFailure("writing");
    }
    // Closing pushes out the compressed data still held back, so a full disk may only become
    // visible here.
    result = zipCloseFileInZip(archive);
    if (result != ZIP_OK) return writeFailure("finishing");
    return {};
}

ZipResult CheckEntries(const std::vector<ZipEntry>& entries)
{
    if (entries.empty()) return Failure(ZipStatus::kBadArgument, "no files to archive");
    std::set<std::string> names;
    for (const ZipEntry& entry : entries) {
        // A folder may come without a source path, as only its date is taken from there; a file
        // has to have one.
        if (entry.sourcePath.empty() && !entry.isFolder)
            return Failure(ZipStatus::kBadArgument, "a file to archive has no path");
        const std::string problem = NameProblem(entry.nameInArchive);
        if (!problem.empty()) {
            return Failure(ZipStatus::kBadName,
                           "cannot archive " + Quoted(entry.sourcePath) + " under " + Quoted(entry.nameInArchive) +
                               ": " + problem);
        }
        // Names are compared exactly, so "a" and "A" may both appear. Folder names have no slash
        // yet at this point, which makes a file and a folder both called "a" clash.
        if (!names.insert(entry.nameInArchive).second) {
            return Failure(ZipStatus::kDuplicateName,
                           "more than one file under the name " + Quoted(entry.nameInArchive));
        }
    }
    return {};
}

}  // namespace

ZipResult WriteZipArchive(std::string_view archivePath, const std::vector<ZipEntry>& entries)
{
    if (archivePath.empty()) return Failure(ZipStatus::kBadArgument, "no archive path");
    // Checked before the replacement file is opened, so a bad list leaves nothing on disk.
    if (ZipResult checked = CheckEntries(entries); !checked.Ok()) return checked;

    ReplacementFile file;
    if (!file.Open(archivePath)) {
        return Failure(ZipStatus::kCannotCreate,
                       "cannot create the archive " + Quoted(archivePath) + ": " + SystemError(errno));
    }
    // Minizip holds a pointer to this object through opaque, so it must live until zipClose has
    // returned.
    ArchiveStream stream;
    stream.descriptor = file.Descriptor();
    zlib_filefunc64_def functions {};
    functions.zopen64_file = OpenStream;
    functions.zread_file = ReadStream;
    functions.zwrite_file = WriteStream;
    functions.ztell64_file = TellStream;
    functions.zseek64_file = SeekStream;
    functions.zclose_file = CloseStream;
    functions.zerror_file = StreamError;
    functions.opaque = &stream;

    // The path is only passed along as a name; OpenStream ignores it and uses the descriptor that
    // is already open.
    zipFile archive = zipOpen2_64(file.TemporaryPath().c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (archive == nullptr) {
        return Failure(ZipStatus::kFailed, "the archive library cannot start the archive " + Quoted(archivePath));
    }
    for (const ZipEntry& entry : entries) {
        ZipResult added = AddEntry(archive, stream, entry);
        if (!added.Ok()) {
            // The result is dropped on purpose: the caller should hear about the first failure,
            // not about one that follows from closing.
            zipClose(archive, nullptr);  // frees the library's state; the replacement file goes with `file`
            return added;
        }
    }
    const int closed = zipClose(archive, nullptr);
    // zipClose writes the central directory, without which the archive is unreadable. The stream's
    // own error is checked as well, so a failed write counts even when the library reports
    // success.
    if (closed != ZIP_OK || stream.error != 0) {
        if (stream.error != 0 || closed == ZIP_ERRNO) {
            return Failure(ZipStatus::kCannotWrite,
                           "cannot write the archive " + Quoted(archivePath) + ": " + SystemError(stream.error));
        }
        return Failure(ZipStatus::kFailed,
                       "the archive library cannot finish " + Quoted(archivePath) + ", code " + std::to_string(closed));
    }
    // This comes last, and each failure above returns before it, so an incomplete archive is not
    // put in place.
    if (!file.Commit()) {
        return Failure(ZipStatus::kCannotWrite,
                       "cannot put the archive in place at " + Quoted(archivePath) + ": " + SystemError(errno));
    }
    return {};
}
