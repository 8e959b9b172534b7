/*
 * Saves a changed document under its final name by way of a temporary file beside the target. The
 * path is normalised and measured first, then the temporary file is written, given the old file's
 * mode and renamed over the target. The caller supplies the two failure statuses, so each tool
 * reports its own numbers.
 */
#include "scripting/pdftools/PdfResultFile.h"

#include <fcntl.h>

#include "host/base/FileSystem.h"
#include "host/base/IDFile.h"
#include "platform/pdfkit/PdfDocument.h"

std::string NormalisedToolPath(std::string_view utf8Path) { return IDFile(utf8Path).GetPath(); }

// The 4 is the length of ".tmp", and the strict comparison leaves one more byte for a terminator.
bool FitsToolPathBuffer(const std::string& path) { return path.size() + 4 < kToolPathBufferSize; }

int16_t WriteResultFile(PdfDocument& document, const std::string& outputPath, const std::string& inputPath,
                        ResultFileStatuses statuses, const PdfWriteOptions& options)
{
    if (!document.IsOpen()) return 0;
    const std::string target = NormalisedToolPath(outputPath.empty() ? inputPath : outputPath);
    if (target.empty() || !FitsToolPathBuffer(target)) return statuses.cannotCreate;
    const std::string temporary = target + ".tmp";
    FileSystem& fs = GetFileSystem();
    // A temporary file left by an earlier run is removed first; if there is none, the result is
    // ignored.
    fs.Unlink(temporary.c_str());

    const PdfKitStatus written = document.WriteFile(temporary, options);
    if (written == PdfKitStatus::kCannotCreate) return statuses.cannotCreate;
    if (written != PdfKitStatus::kOk) {
        fs.Unlink(temporary.c_str());
        return statuses.cannotWrite;
    }
    // A file that is replaced keeps its permissions.
    struct stat info {};
    if (fs.Stat(target.c_str(), &info) == 0) {
        const int fd = fs.Open(temporary.c_str(), O_RDONLY | O_CLOEXEC, 0);
        if (fd >= 0) {
            // The mask keeps the permission bits, with set-id and sticky bits, and drops the file
            // type.
            fs.ChangeMode(fd, info.st_mode & 07777);
            fs.Close(fd);
        }
    }
    // One rename replaces the target: at every moment it holds either its old bytes or the new ones.
    if (fs.Rename(temporary.c_str(), target.c_str()) != 0) {
        fs.Unlink(temporary.c_str());
        return statuses.cannotWrite;
    }
    return 0;
}

void SetImposerProducer(PdfDocument& document) { document.SetInfoEntry("Producer", "QVR Imposer"); }

PdfWriteOptions ToolWriteOptions(int32_t noCompression)
{
    PdfWriteOptions options;
    options.compress = noCompression == 0;
    return options;
}
