/*
 * Joins PDF files into a new one and deletes pages from one, each tool returning a status. Both
 * settle the document part mode from the input path first, then change pages in memory, write part
 * nodes for the final page count, set the producer and write the result file last. The page counts
 * handed back through pointers are filled along the way, so some can be set although the call
 * fails.
 */
#include "scripting/pdftools/PageTools.h"

#include "common/pdffiles/PdfResultFile.h"
#include "host/base/CAlert.h"
#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfDocumentParts.h"
#include "scripting/pdftools/DocumentPartRecords.h"
#include "scripting/pdftools/PageRange.h"
#include "scripting/pdftools/PdfToolStatus.h"

namespace {

// The two statuses WriteResultFile is given for both tools, for creating and for writing the
// output.
constexpr ResultFileStatuses kPageToolOutput{kPageToolCannotCreateOutput, kPageToolCannotWriteOutput};

// Opens an input of a page tool: the path normalised and within the path buffers.
PdfKitStatus OpenInput(PdfDocument& document, const std::string& path)
{
    const std::string normalised = NormalisedToolPath(path);
    // A path that is too long is reported like a file that cannot be opened, so callers need no
    // separate case for it.
    if (!FitsToolPathBuffer(normalised)) return PdfKitStatus::kCannotOpen;
    return document.Open(normalised);
}

}  // namespace

int16_t ConcatenatePDFFiles(const std::vector<std::string>& paths, int32_t dpartMode, int32_t noCompression,
                            const std::string& outputPath, std::vector<int32_t>* pages, int32_t* resultPages)
{
    // Emptied before the first return, so after a failure the list holds counts of this call only,
    // one for each file that was opened.
    if (pages != nullptr) pages->clear();
    // Also makes sure that paths[0] exists for the lines below.
    if (paths.size() < 2) return kConcatCannotOpenSecond;
    int32_t flag = 0;
    int16_t status = ResolveDPartMode(paths[0], dpartMode, flag,
                                      {kConcatPartsNoInstance, kConcatPartsCannotOpen, kConcatPartsCloseFailed});
    if (status != kPdfToolOK) return status;

    PdfDocument output;
    if (output.CreateNew() != PdfKitStatus::kOk) return kConcatNoInstance;
    int32_t lastPage = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        // There are just two sets of statuses: the "second" ones stand for every file after the
        // first, so a failing fourth file reports them too.
        const bool first = i == 0;
        PdfDocument source;
        if (OpenInput(source, paths[i]) != PdfKitStatus::kOk) return first ? kConcatCannotOpenFirst : kConcatCannotOpenSecond;
        // Recorded before the pages are appended, so the count is there even when appending fails.
        if (pages != nullptr) pages->push_back(source.PageCount());
        const bool copied = output.AppendPages(source) == PdfKitStatus::kOk;
        // The join fails when a file gave no page.
        const int32_t newLast = output.PageCount();
        // A successful append is not enough: after a first file of 3 pages, a file without pages
        // leaves the total at 3 and the join stops here.
        if (!copied || newLast <= lastPage) return first ? kConcatNoPagesFromFirst : kConcatNoPagesFromSecond;
        lastPage = newLast;
    }
    const int32_t count = output.PageCount();
    // Needs the total, so it can only run after the last file was appended.
    if (!WritePageDPartNodes(output, flag, count)) return kPageToolCannotWriteOutput;
    if (resultPages != nullptr) *resultPages = count;
    SetImposerProducer(output);
    return WriteResultFile(output, outputPath, paths[0], kPageToolOutput, ToolWriteOptions(noCompression));
}

int16_t QVRConcatenatePDFFiles(const std::string& firstPath, const std::string& secondPath, int32_t dpartMode,
                               int32_t noCompression, const std::string& outputPath, int32_t* firstPages,
                               int32_t* secondPages, int32_t* resultPages)
{
    std::vector<int32_t> pages;
    const int16_t status =
        ConcatenatePDFFiles({firstPath, secondPath}, dpartMode, noCompression, outputPath, &pages, resultPages);
    // The counts are passed on whatever the status is; the size tests cover a join that stopped
    // before the first or second file was opened. In that case the caller's variable keeps its
    // value.
    if (firstPages != nullptr && !pages.empty()) *firstPages = pages[0];
    if (secondPages != nullptr && pages.size() > 1) *secondPages = pages[1];
    return status;
}

// `pageRange` is input and output: the caller's text is replaced by its normalised form, even when
// that form then fails to parse.
int16_t QVRDeletePDFFilePages(const std::string& path, std::string& pageRange, int32_t dpartMode,
                              int32_t noCompression, int32_t alert, const std::string& outputPath,
                              int32_t* pagesBefore, int32_t* pagesAfter)
{
    int32_t flag = 0;
    int16_t status =
        ResolveDPartMode(path, dpartMode, flag, {kDeleteNoInstance, kDeleteCannotOpen, kPageToolCannotWriteOutput});
    if (status != kPdfToolOK) return status;
    PdfDocument document;
    const PdfKitStatus opened = OpenInput(document, path);
    if (opened == PdfKitStatus::kNoMemory) return kDeleteNoInstance;
    if (opened != PdfKitStatus::kOk) return kDeleteCannotOpen;
    const int32_t before = document.PageCount();
    if (pagesBefore != nullptr) *pagesBefore = before;

    // The document has to be open by now, since "last" and "end" stand for its page count.
    pageRange = NormalisePageRangeText(pageRange, before);
    ParsedPageRange range;
    // The list is asked for because a text without a comma, such as "3", would otherwise leave
    // `pages` empty and nothing to delete.
    const int code = ParsePageRange(pageRange, range, true, alert != 0, before);
    // Parser codes map downwards: code 1 becomes kDeletePageRangeFirst - 1 and code 8 becomes
    // kDeletePageRangeFirst - 8, so the order of the codes in ParsePageRange is part of the
    // statuses.
    if (code >= 1 && code <= 8) return static_cast<int16_t>(kDeletePageRangeFirst - code);
    if (code != 0) return kDeletePageRangeOther;
    // The list rises strictly, so its highest page is the one that can lie beyond the file: then nothing is
    // deleted.
    if (range.beyondHighest) {
        // The parser only flags such pages and returns 0, so it has shown no alert for them.
        if (alert != 0) CAlert::ErrorAlert(PMString("0x12d800kQVRScriptingPageRangePageDoesNotExistErrorMsgKey"));
        return kDeletePageDoesNotExist;
    }
    if (document.DeletePages(range.pages) != PdfKitStatus::kOk) return kPageToolCannotWriteOutput;

    const int32_t after = document.PageCount();
    // A structure of the file's old pages no longer fits: it goes, and the tool's own is written when asked.
    if (PdfDocumentParts(document).Remove() != PdfKitStatus::kOk) return kPageToolCannotWriteOutput;
    // Uses the count after deletion, and runs after the old structure was removed, so that removal
    // does not take the new nodes with it.
    if (!WritePageDPartNodes(document, flag, after)) return kPageToolCannotWriteOutput;
    if (pagesAfter != nullptr) *pagesAfter = after;
    SetImposerProducer(document);
    return WriteResultFile(document, outputPath, path, kPageToolOutput, ToolWriteOptions(noCompression));
}
