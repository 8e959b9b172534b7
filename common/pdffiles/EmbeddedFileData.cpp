/*
 * Swaps an embedded file inside an opened PDF: every entry of the name is removed, one is
 * attached, and the document is written out last. A failure before that write returns without
 * touching the output.
 */
#include "common/pdffiles/EmbeddedFileData.h"

#include "common/pdffiles/PdfResultFile.h"
#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfEmbeddedFiles.h"

int16_t ReplaceEmbeddedFileData(const std::string& path, std::string_view name, std::string_view data, bool compress,
                                const std::string& outputPath, const std::string& producer,
                                const EmbeddedFileStatuses& statuses)
{
    PdfDocument document;
    const std::string normalised = NormalisedToolPath(path);
    // The longest accepted path has 2043 bytes, since its size plus 4 must stay below 2048.
    const PdfKitStatus opened = FitsToolPathBuffer(normalised) ? document.Open(normalised) : PdfKitStatus::kCannotOpen;
    if (opened == PdfKitStatus::kNoMemory) return statuses.noMemory;
    if (opened != PdfKitStatus::kOk) return statuses.cannotOpen;
    PdfEmbeddedFiles files(document);
    for (int rounds = 0;; ++rounds) {
        bool found = false;
        if (files.Has(name, found) != PdfKitStatus::kOk) return statuses.cannotDelete;
        if (!found) break;
        // Counts the removals done, so the loop ends even if matches keep appearing after 1,000.
        if (rounds >= 1000) return statuses.tooMany;
        if (files.Remove(name) != PdfKitStatus::kOk) return statuses.cannotDelete;
    }
    if (files.Attach(name, data, compress) != PdfKitStatus::kOk) return statuses.cannotAttach;
    if (!producer.empty()) document.SetInfoEntry("Producer", producer);
    // The 0 turns compression on for the written document; the compress argument concerns only the
    // attached data.
    return WriteResultFile(document, outputPath, path, {statuses.cannotCreate, statuses.cannotWrite}, ToolWriteOptions(0));
}
