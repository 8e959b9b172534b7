/*
 * Finds out whether a PDF has a document-part root, turns a tool's mode into a plain flag, and
 * writes one record per page when that flag is set. ResolveDPartMode calls HasDocumentPartRoot for
 * the mode that follows the source, and its flag is in the form WritePageDPartNodes expects.
 */
#include "scripting/pdftools/DocumentPartRecords.h"

#include "common/pdffiles/PdfResultFile.h"
#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfDocumentParts.h"
#include "scripting/pdftools/PdfToolStatus.h"

int16_t HasDocumentPartRoot(const std::string& path, bool& has)
{
    // Set before the first early return, so a failed check leaves false and not the caller's old
    // value.
    has = false;
    const std::string normalised = NormalisedToolPath(path);
    if (!FitsToolPathBuffer(normalised)) return kPartsCheckCannotOpen;
    PdfDocument document;
    const PdfKitStatus opened = document.Open(normalised);
    if (opened == PdfKitStatus::kNoMemory) return kPartsCheckNoInstance;
    if (opened != PdfKitStatus::kOk) return kPartsCheckCannotOpen;
    if (PdfDocumentParts(document).HasRoot(has) != PdfKitStatus::kOk) return kPartsCheckCannotOpen;
    return kPdfToolOK;
}

int16_t ResolveDPartMode(const std::string& sourcePath, int32_t mode, int32_t& flag, PartsCheckStatuses statuses)
{
    flag = mode;
    // Other modes return here without opening the source, so a bad path goes unnoticed at this
    // point.
    if (mode != kDocumentPartsAsInSource) return kPdfToolOK;
    bool has = false;
    const int16_t status = HasDocumentPartRoot(sourcePath, has);
    if (status == kPartsCheckNoInstance) return statuses.noInstance;
    if (status == kPartsCheckCannotOpen) return statuses.cannotOpen;
    if (status == kPartsCheckCloseFailed) return statuses.closeFailed;
    flag = has ? 1 : 0;
    return kPdfToolOK;
}

bool WritePageDPartNodes(PdfDocument& document, int32_t flag, int32_t pageCount)
{
    // Having nothing to write counts as success, and no empty root is created.
    if (flag == 0 || pageCount < 1) return true;
    PdfDocumentParts parts(document);
    if (parts.CreateRoot({"Root", "Record", "Page"}, 1) != PdfKitStatus::kOk) return false;
    for (int32_t page = 1; page <= pageCount; ++page) {
        // A parent of -1 puts the record under the root; the index it receives is then the leaf's
        // parent, so the record must be added first. Three pages give three records with leaves
        // 1-1, 2-2 and 3-3.
        int32_t record = -1;
        int32_t leaf = -1;
        if (parts.AddNode(-1, -1, -1, record) != PdfKitStatus::kOk) return false;
        if (parts.AddNode(record, page, page, leaf) != PdfKitStatus::kOk) return false;
    }
    return true;
}
