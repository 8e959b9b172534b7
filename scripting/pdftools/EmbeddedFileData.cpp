/*
 * Reads or replaces a named file embedded in a PDF by way of the shared routines, translating
 * their outcomes into the tools' own statuses. Reading opens the document here and passes it on,
 * whereas replacing passes the path on and leaves opening and writing to the shared routine.
 */
#include "scripting/pdftools/EmbeddedFileData.h"

#include "common/pdffiles/EmbeddedFileData.h"
#include "common/pdffiles/PdfResultFile.h"
#include "platform/pdfkit/PdfDocument.h"
#include "scripting/pdftools/ImpositionTemplate.h"
#include "scripting/pdftools/PdfToolStatus.h"

namespace {

PdfKitStatus OpenTool(PdfDocument& document, const std::string& path)
{
    const std::string normalised = NormalisedToolPath(path);
    // A path too long for the tools' buffer is reported like a file that cannot be opened, so the
    // caller needs no separate case for it.
    if (!FitsToolPathBuffer(normalised)) return PdfKitStatus::kCannotOpen;
    return document.Open(normalised);
}

}  // namespace

int16_t QVRGetPDFEmbeddedFileData(const std::string& path, std::string_view name, std::string& data)
{
    data.clear();
    PdfDocument document;
    const PdfKitStatus opened = OpenTool(document, path);
    // Lack of memory keeps its own status; every other failure to open is merged into one.
    if (opened == PdfKitStatus::kNoMemory) return kGetEmbeddedNoInstance;
    if (opened != PdfKitStatus::kOk) return kGetEmbeddedCannotOpen;
    size_t length = 0;
    return ReadEmbeddedFileData(document, name, &data, length, false);
}

int16_t QVRSetPDFEmbeddedFileData(const std::string& path, std::string_view name, std::string_view data,
                                  int32_t compress, const std::string& outputPath)
{
    // The initialiser is positional: the order here must match the member order of
    // EmbeddedFileStatuses, or failures would be reported under the wrong status.
    static constexpr EmbeddedFileStatuses kStatuses{kSetEmbeddedNoInstance,         kSetEmbeddedCannotOpen,
                                                    kSetEmbeddedCannotDelete,       kSetEmbeddedTooManyOfName,
                                                    kSetEmbeddedCannotAttach,       kSetEmbeddedCannotCreateOutput,
                                                    kSetEmbeddedCannotWriteOutput};
    return ReplaceEmbeddedFileData(path, name, data, compress != 0, outputPath, kImposerProducer, kStatuses);
}
