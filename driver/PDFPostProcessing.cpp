/*
 * Turns an exported PDF into finished job files, either as one copy without its omitted pages or
 * as one file per page set. Both routes open the exported file, build the wanted pages in memory,
 * and let FinishDocument add the producer and the JSON record before WriteResultFile puts the
 * result on disk. The record is counted from the page entries: RemoveOmittedPages takes the list
 * kept in the driver state, while ExtractPageSetFiles passes each page set's own entries. Output
 * folder, base job name and pages per page set also come from that state, so it must be filled
 * before these calls.
 */
#include "driver/PDFPostProcessing.h"

#include "driver/DriverBuild.h"

#include <algorithm>

#include "common/foundation/FileLayer.h"
#include "common/foundation/PStringUtils.h"
#include "common/pdffiles/EmbeddedFileData.h"
#include "common/pdffiles/JsonSupport.h"
#include "common/pdffiles/PdfResultFile.h"
#include "driver/DriverAlerts.h"
#include "driver/DriverProgressDialog.h"
#include "driver/DriverRequests.h"
#include "driver/DriverState.h"
#include "driver/ImpositionScripts.h"
#include "driver/JobFiles.h"
#include "driver/OutputNames.h"
#include "host/base/StringTables.h"
#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfEmbeddedFiles.h"

namespace {

constexpr const char* kExtractingProgressKey = VSPD_KEY_PREFIX "kVSPDExtractingPDFFilesProgressMsgKey";
constexpr const char* kMergeProductNameKey = VSPD_KEY_PREFIX "kVSPDMergeProductNameKey";

// The producer entry of every file the post-processing writes: the main merge plug-in's product name.
std::string ProducerText() { return TranslateKey(kMergeProductNameKey).GetUTF8String(); }

// The text is already complete and may hold a path or a library message, so the string is marked
// untranslatable and is not looked up as a key.
void ErrorAlert(const std::string& text)
{
    PMString message(text.c_str(), PMString::kDontTranslateDuringCall);
    message.SetTranslatable(false);
    ShowErrorAlertAndLog(message);
}

void WarningAlert(const std::string& text)
{
    // A Pascal string: one length byte and at most 255 characters.
    uint8_t message[256];
    (void)CStringToPString(message, text.c_str());
    (void)ShowAlertAndLog(message, kAlertOK);
}

// Job files are written compressed.
PdfWriteOptions JobFileWriteOptions() { return ToolWriteOptions(0); }

// Attaches the VDP info record and sets the producer; false when the record cannot be attached.
bool FinishDocument(PdfDocument& document, const std::string& record)
{
    document.SetInfoEntry("Producer", ProducerText());
    PdfEmbeddedFiles files(document);
    return files.Attach(kVDPInfoName, record, true) == PdfKitStatus::kOk;
}

void RegisterExtractedFile(const std::string& path)
{
    uint8_t name[256];
    (void)CStringToPString(name, FileNameOfPath(path).c_str());
    OutputFileRecord record;
    record.values[0] = name;
    // The record gets pointers into path and the local name buffer, so both have to outlive the
    // registration call. The cast only drops const to fit the field.
    record.values[3] = const_cast<char*>(path.c_str());
    record.values[4] = const_cast<char*>(path.c_str());
    (void)RegisterOutputFile(record);
}

void ExtractionProgress(int32_t percent)
{
    OutputRun& run = GetDriverState().run;
    (void)UpdateProgressDialog(1, TranslateKey(kExtractingProgressKey), percent, 1, run.request.showSubProgress, 1,
                               &run.cancelFlag, 0);
}

}  // namespace

// Counts in one pass, closing a run whenever the number changes. Entries of sets 1, 1, 2, 3, 3
// with the second and third omitted give 2 page sets in the PDF and 1 with omitted pages: set 1
// kept one page and lost one, set 2 lost its only page, set 3 is whole.
std::string VDPInfoRecordText(const std::vector<ExportedPageEntry>& pages, int32_t pagesPerPageSet)
{
    int32_t inPDF = 0, withOmitted = 0;
    // Stands for "no run open yet", so the first entry does not close a run that never began.
    int32_t current = -1;
    bool kept = false, omitted = false;
    auto close = [&]() {
        // A page set with no kept page is in no file, so it adds to neither count, even though it
        // lost pages.
        if (!kept) return;
        ++inPDF;
        if (omitted) ++withOmitted;
    };
    for (const ExportedPageEntry& entry : pages) {
        if (entry.pageSetNumber != current) {
            if (current != -1) close();
            current = entry.pageSetNumber;
            kept = omitted = false;
        }
        (entry.omitted != 0 ? omitted : kept) = true;
    }
    // The last run has no following entry to close it; without this step its page set would be
    // left out. An empty list leaves current at -1 and both counts at 0.
    if (current != -1) close();

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("JSONID");
    writer.String(kVDPInfoName);
    writer.Key("Version");
    writer.Int(100);
    writer.Key("OrigPageSetPageCount");
    writer.Int(pagesPerPageSet);
    writer.Key("PageSetsInPDFCount");
    writer.Int(inPDF);
    writer.Key("PageSetsWithOmittedPagesCount");
    writer.Int(withOmitted);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Reads the list of the last export, so that list must still be in the driver state when
// EmbedVDPInfo or RemoveOmittedPages runs.
void BuildVDPInfoJSON(std::string& text)
{
    const DriverState& state = GetDriverState();
    text = VDPInfoRecordText(state.pdfExport.exportedPages, state.run.pagesPerPageSet);
}

int16_t EmbedDataInPDF(const std::string& path, std::string_view name, std::string_view data, bool compress,
                       const std::string& outputPath)
{
    // The codes are matched to failures by position, so their order here has to follow the members
    // of EmbeddedFileStatuses.
    static constexpr EmbeddedFileStatuses kStatuses{kEmbedNoInstance,    kEmbedCannotOpen,       kEmbedCannotDelete,
                                                    kEmbedTooManyOfName, kEmbedCannotAttach,     kEmbedCannotCreateOutput,
                                                    kEmbedCannotWriteOutput};
    return ReplaceEmbeddedFileData(path, name, data, compress, outputPath, ProducerText(), kStatuses);
}

int16_t EmbedVDPInfo(const std::string& path)
{
    std::string record;
    BuildVDPInfoJSON(record);
    return EmbedDataInPDF(path, kVDPInfoName, record, true, std::string());
}

int16_t RemoveOmittedPages(const std::string& exportedPath, const std::vector<ExportedPageEntry>& pages,
                           const std::string& finalPath)
{
    const std::string source = NormalisedToolPath(exportedPath);
    PdfDocument document;
    // A path too long for the tool's buffer is never opened; it is treated as a file that cannot
    // be opened and takes the same alert.
    const PdfKitStatus opened = FitsToolPathBuffer(source) ? document.Open(source) : PdfKitStatus::kCannotOpen;
    if (opened == PdfKitStatus::kNoMemory) return -1;
    if (opened != PdfKitStatus::kOk) {
        ErrorAlert("Unable to remove omitted pages from the PDF output file. Error opening the file " + source);
        return -1;
    }
    const int32_t count = document.PageCount();
    std::vector<int32_t> doomed;
    // Walks from the back, so ascending page numbers are collected in descending order: omitted
    // pages 2 and 5 give 5, 2. All of them are numbers in the exported document, before any
    // deletion.
    for (auto entry = pages.rbegin(); entry != pages.rend(); ++entry) {
        if (entry->omitted == 0) continue;
        if (entry->pageNumber < 1 || entry->pageNumber > count) {
            ErrorAlert("Error deleting omitted page from PDF output file. Invalid page number: " +
                       std::to_string(entry->pageNumber));
            // A number outside 1 to count is alerted and passed over, and the remaining omitted
            // pages are still removed.
            continue;
        }
        // A page named twice is deleted once.
        if (std::find(doomed.begin(), doomed.end(), entry->pageNumber) == doomed.end()) doomed.push_back(entry->pageNumber);
    }
    if (document.DeletePages(doomed) != PdfKitStatus::kOk) {
        ErrorAlert("Unable to remove omitted pages from the PDF output file. " + document.LastError());
        return -1;
    }
    std::string record;
    BuildVDPInfoJSON(record);
    if (!FinishDocument(document, record)) {
        ErrorAlert("Unable to embed VDP Info. Error creating the PDF output file.");
        return -1;
    }
    // The final path is the job's own (in the folder the job file was exported to, or where its delivery takes it
    // from): the file is written there and nowhere else.
    const std::string target = NormalisedToolPath(finalPath);
    const int16_t written = WriteResultFile(document, target, source, {1, 2}, JobFileWriteOptions());
    // An answer of 1 is reported as a file that could not be created, and any other nonzero answer
    // below as one that could not be written.
    if (written == 1) {
        ErrorAlert("Unable to remove omitted pages. Error creating the PDF output file.");
        return -1;
    }
    // A file that cannot be written whole is no job file: the failure fails the job.
    if (written != 0) {
        ErrorAlert("Unable to remove omitted pages. Error writing the PDF output file " + target + ".");
        return -1;
    }
    return 0;
}

std::string BuildExtractedFileName(int32_t pageSetBase, int32_t pageSetNumber, const std::string& controlBoxText)
{
    const JobFileValues& values = GetDriverState().jobFiles;
    Ptr path = nullptr;
    (void)CopyTextToBlock(&path, values.outputFolder ? values.outputFolder : "");
    std::string name = controlBoxText;
    if (!name.empty()) {
        // A control box's text as a file name: trimmed, its end dots and the characters no file name takes
        // replaced.
        Ptr cleaned = nullptr;
        (void)CopyTextToBlock(&cleaned, name.c_str());
        // Cleaning can leave nothing of the text, which is why emptiness is tested again below
        // instead of in an else branch.
        CleanControlBoxFileName(&cleaned);
        name = cleaned ? cleaned : "";
        (void)FreeBlockAndClear(&cleaned);
    }
    if (name.empty()) {
        uint8_t built[256];
        // The name is built in a copy, because the buffer is handed over for the result and the
        // base job name is needed unchanged for the next page set.
        std::copy(values.baseJobName, values.baseJobName + 256, built);
        (void)BuildOutputFileName(kDriverOutputFormatName, PMString(std::to_string(pageSetBase).c_str()),
                                  PMString(std::to_string(pageSetNumber).c_str()), built);
        // Byte 0 holds the length and the characters start at byte 1, with no terminating null to
        // rely on.
        name.assign(reinterpret_cast<const char*>(built + 1), built[0]);
    }
    // The name stays inside the folder whatever the control box or the affixes hold.
    std::replace(name.begin(), name.end(), '/', '_');
    (void)AppendPathComponent(&path, name.c_str());
    std::string result = path ? path : "";
    (void)FreeBlockAndClear(&path);
    return result;
}

int16_t ExtractPageSetFiles(const std::string& exportedPath, const std::vector<ExportedPageEntry>& pages)
{
    if (exportedPath.empty() || pages.empty()) return -1;
    const std::string source = NormalisedToolPath(exportedPath);
    PdfDocument exported;
    const PdfKitStatus opened = FitsToolPathBuffer(source) ? exported.Open(source) : PdfKitStatus::kCannotOpen;
    if (opened == PdfKitStatus::kNoMemory) return -1;
    if (opened != PdfKitStatus::kOk) {
        ErrorAlert("Unable to extract pages from the PDF output file. Error opening the file " + source);
        return -1;
    }
    JobFileValues& files = GetDriverState().jobFiles;
    const size_t count = pages.size();
    const int32_t pageCount = exported.PageCount();
    int16_t result = 0;
    std::string message;
    size_t i = 0;
    // Moves i to the next kept entry. Each round of the main loop therefore starts on a page that
    // belongs in a file, and a page set omitted as a whole never starts one.
    auto skipOmitted = [&]() {
        while (i < count && pages[i].omitted != 0) ++i;
    };
    skipOmitted();
    while (result == 0 && i < count) {
        // Progress is measured in entries, not files: at entry 50 of 200 it shows 25. As i stays
        // below count, it ends at 99 at most.
        ExtractionProgress(static_cast<int32_t>(i * 100 / count));
        const ExportedPageEntry& first = pages[i];
        const int32_t pageSet = first.pageSetNumber;
        const std::string name = BuildExtractedFileName(first.pageSetBase, pageSet, first.controlBoxText);
        PdfDocument file;
        if (file.CreateNew() != PdfKitStatus::kOk) {
            message = "Unable to extract pages from the PDF output file. Error creating the file " + name;
            result = -1;
            break;
        }
        if (file.ImportCatalogObjects(exported) != PdfKitStatus::kOk)
            WarningAlert("Error extracting pages from the PDF output file. ImportCatalogObjects failed.");
        // The page set's pages: the following entries of the same number, omitted ones left out; its omitted
        // entries just before count for its record too.
        size_t setStart = i;
        while (setStart > 0 && pages[setStart - 1].pageSetNumber == pageSet) --setStart;
        // For page sets 4, 5, 5, 5 with the first 5 omitted, i is 2 and setStart goes back to 1,
        // so the list begins with that omitted entry. Without it the record would report no
        // omitted pages for this set.
        std::vector<ExportedPageEntry> filePages(pages.begin() + static_cast<ptrdiff_t>(setStart),
                                                 pages.begin() + static_cast<ptrdiff_t>(i));
        for (; i < count && pages[i].pageSetNumber == pageSet; ++i) {
            // Added before the omitted test, so that the record also sees pages that are not
            // copied.
            filePages.push_back(pages[i]);
            if (pages[i].omitted != 0) continue;
            if (pages[i].pageNumber < 1 || pages[i].pageNumber > pageCount ||
                file.CopyPage(exported, pages[i].pageNumber) != PdfKitStatus::kOk) {
                message = "Unable to extract pages from the PDF output file. Error importing page to the new PDF file.";
                result = -1;
                // Leaves only the inner loop; the test of result after it ends the outer one.
                break;
            }
        }
        // A file that lost a page is not written: its page set would be delivered incomplete.
        if (result != 0) break;
        // The list holds a single page set with at least one kept page, so the record says 1 page
        // set in the PDF and 0 or 1 with omitted pages.
        if (!FinishDocument(file, VDPInfoRecordText(filePages, GetDriverState().run.pagesPerPageSet))) {
            message = "Unable to embed VDP Info. Error creating the PDF output file.";
            result = -1;
            break;
        }
        const int16_t written = WriteResultFile(file, name, name, {1, 2}, JobFileWriteOptions());
        if (written != 0) {
            message = "Unable to extract pages from the PDF output file. Error creating the file " + name;
            result = -1;
            break;
        }
        // Each page set's file is imposed as a job file is; the imposition reports its own failures.
        const int16_t imposed = RunImpositionScript(name, nullptr);
        uint8_t line[256];
        (void)CStringToPString(line, name.c_str());
        // The file exists on disk by now, so it is listed, counted and registered even when its
        // imposition failed.
        AddToFilesList(files.filesList, line);
        ++files.filesWritten;
        RegisterExtractedFile(name);
        skipOmitted();
        // Set last, so a failed imposition stops the loop only after this file is booked. The
        // message stays empty then, and no second alert follows.
        result = imposed;
    }
    // Failures inside the loop break instead of returning, so this closing progress call is
    // reached on success and failure alike. Files written for earlier page sets stay in place.
    ExtractionProgress(-1);
    if (result != 0 && !message.empty()) ErrorAlert(message);
    return result;
}
