#include "common/pdffiles/PdfResultFile.h"

#include "host/base/IDFile.h"
#include "platform/pdfkit/PdfDocument.h"

std::string NormalisedToolPath(std::string_view utf8Path) { return IDFile(utf8Path).GetPath(); }

bool FitsToolPathBuffer(const std::string& path) { return path.size() + 4 < kToolPathBufferSize; }

int16_t WriteResultFile(PdfDocument& document, const std::string& outputPath, const std::string& inputPath,
                        ResultFileStatuses statuses, const PdfWriteOptions& options)
{
    if (!document.IsOpen()) return 0;
    const std::string target = NormalisedToolPath(outputPath.empty() ? inputPath : outputPath);
    if (target.empty() || !FitsToolPathBuffer(target)) return statuses.cannotCreate;
    // The kit writes a new file of a unique name beside the target and renames it over the target in one step:
    // at every moment the target holds either its old bytes or the new ones, and it keeps its permissions.
    const PdfKitStatus written = document.WriteFile(target, options);
    if (written == PdfKitStatus::kCannotCreate) return statuses.cannotCreate;
    if (written != PdfKitStatus::kOk) return statuses.cannotWrite;
    return 0;
}

void SetImposerProducer(PdfDocument& document) { document.SetInfoEntry("Producer", kImposerProducer); }

PdfWriteOptions ToolWriteOptions(int32_t noCompression)
{
    PdfWriteOptions options;
    options.compress = noCompression == 0;
    return options;
}
