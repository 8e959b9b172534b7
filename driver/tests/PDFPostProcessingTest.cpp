// The finishing of PDF job files: the VDP info record every job file carries, the embedding routine and its
// failures, omitted pages taken out of optimized jobs, one file per page set, and stamping text onto a finished
// file from a stamping JSON (request 1295).
#include "driver/PDFPostProcessing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "common/foundation/FileLayer.h"
#include "driver/DriverModule.h"
#include "driver/PDFStamping.h"
#include "driver/tests/JobFilesFixture.h"
#include "host/testing/FileFaults.h"

namespace PDFPostProcessingTestFile {

namespace fs = std::filesystem;

// An exported-page entry: its place in the file, omitted or not, its page set (base 0).
ExportedPageEntry Page(int32_t number, int16_t omitted, int32_t pageSet, std::string box = {})
{
    // The fourth member is 0 in every entry these tests build. The box is taken by value and moved
    // in; it stays empty unless a test wants the page set's file to carry a name of its own, as
    // "Invoice 7.pdf" does in the split test.
    return {number, omitted, pageSet, 0, std::move(box)};
}

// Builds the expected record as plain text. The tests compare whole strings, so the order of the
// members, the missing spaces and the unquoted numbers are all part of what is checked, and a
// change of format has to be made here too.
std::string Record(int32_t perSet, int32_t inPDF, int32_t withOmitted)
{
    return "{\"JSONID\":\"QVRVDPINFO\",\"Version\":100,\"OrigPageSetPageCount\":" + std::to_string(perSet) +
           ",\"PageSetsInPDFCount\":" + std::to_string(inPDF) +
           ",\"PageSetsWithOmittedPagesCount\":" + std::to_string(withOmitted) + "}";
}

// Checks the counting alone, on entries passed in directly: no fixture, no PDF and no driver state
// are involved.
TEST(VDPInfoRecordTest, CountsPageSetsInTheFileAndThoseThatLostPages)
{
    struct Case {
        const char* why;
        std::vector<ExportedPageEntry> pages;
        int32_t perSet;
        std::string want;
    };
    // Worked through for the first row: set 0 keeps pages 1 and 2, set 1 keeps page 3 and loses
    // page 4, set 2 loses both. Sets 0 and 1 are in the file, which gives 2; only set 1 is there
    // with a page missing, which gives 1. In the fourth row the set numbers run 3, 3, 4, 3, and
    // each change of number starts a new set, so the count is 3 and not 2.
    const Case kCases[] = {
        {"the documented example",
         {Page(1, 0, 0), Page(2, 0, 0), Page(3, 0, 1), Page(4, 1, 1), Page(5, 1, 2), Page(6, 1, 2)}, 2, Record(2, 2, 1)},
        {"no entries: every member, counts 0", {}, 3, Record(3, 0, 0)},
        {"a page set whose pages are all omitted counts nowhere", {Page(1, 1, 4), Page(2, 1, 4)}, 2, Record(2, 0, 0)},
        {"a number seen again later is a page set of its own", {Page(1, 0, 3), Page(2, 0, 3), Page(3, 0, 4), Page(4, 0, 3)},
         2, Record(2, 3, 0)},
        {"entries numbered -1 are never counted", {Page(1, 0, -1), Page(2, 1, -1), Page(3, 0, 0)}, 1, Record(1, 1, 0)},
        {"any omitted value but 0 omits", {Page(1, 0, 0), Page(2, 7, 0)}, 2, Record(2, 1, 1)},
    };
    for (const Case& c : kCases) EXPECT_EQ(VDPInfoRecordText(c.pages, c.perSet), c.want) << c.why;
}

// The helpers open the finished files from disk again, so the tests judge what was really written
// and not what the driver state says about it.
class PDFPostProcessingTest : public JobFilesFixture {
protected:
    void SetUp() override
    {
        JobFilesFixture::SetUp();
        // One page per page set is the starting value. Tests with sets of two pages overwrite it
        // before they export, because the record repeats this number as OrigPageSetPageCount.
        GetDriverState().run.pagesPerPageSet = 1;
    }

    // Answers a marker text instead of failing: "(no PDF)" when the file does not open, "(none)"
    // when it has no attachment of that name. Neither can equal a record, so a failed comparison
    // shows at once which of the two happened.
    static std::string Attachment(const fs::path& path, const std::string& name = kVDPInfoName)
    {
        PdfDocument document;
        if (document.Open(path.string()) != PdfKitStatus::kOk) return "(no PDF)";
        std::string data;
        PdfEmbeddedFiles files(document);
        return files.Read(name, data) == PdfKitStatus::kOk ? data : "(none)";
    }
    // Goes through the list of names and not through a read by name, since a read would answer one
    // attachment even if two shared the name. -1 stands for a file that does not open and keeps it
    // apart from a count of 0.
    static int32_t AttachmentsNamed(const fs::path& path, const std::string& name)
    {
        PdfDocument document;
        if (document.Open(path.string()) != PdfKitStatus::kOk) return -1;
        std::vector<std::string> names;
        PdfEmbeddedFiles(document).Names(names);
        return static_cast<int32_t>(std::count(names.begin(), names.end(), name));
    }
    static int32_t Pages(const fs::path& path)
    {
        PdfDocument document;
        return document.Open(path.string()) == PdfKitStatus::kOk ? document.PageCount() : -1;
    }
    // The labels of the pages ("Page-3" ...), found in the uncompressed content.
    static std::vector<std::string> Labels(const fs::path& path)
    {
        PdfDocument document;
        std::vector<std::string> labels;
        if (document.Open(path.string()) != PdfKitStatus::kOk) return labels;
        for (int32_t p = 1; p <= document.PageCount(); ++p) {
            // Each page is copied alone into a new document, so the text search below can only
            // meet the label of this page. Searching the whole file would not tell which page a
            // label belongs to or in which order the pages stand.
            PdfDocument one;
            one.CreateNew();
            one.CopyPage(document, p);
            PdfWriteOptions plain;
            plain.compress = false;
            std::string bytes;
            one.WriteBuffer(bytes, plain);
            const size_t at = bytes.find("(Page-");
            // For "(Page-3)" found at 0 the closing bracket is at 7, so 7 - 0 - 1 = 6 characters
            // are taken from position 1: "Page-3". A page without a label adds "?", which keeps
            // one element for each page.
            labels.push_back(at == std::string::npos ? "?" : bytes.substr(at + 1, bytes.find(')', at) - at - 1));
        }
        return labels;
    }
    // Both accessors hand out references into the driver state. FinishJobFile takes no arguments,
    // so assigning to Exported() before it is how a test describes the job's pages.
    std::vector<ExportedPageEntry>& Exported() { return GetDriverState().pdfExport.exportedPages; }
    JobFileValues& Files() { return GetDriverState().jobFiles; }
};

TEST_F(PDFPostProcessingTest, EveryDeliveredJobFileCarriesItsRecord)
{
    GetDriverState().run.pagesPerPageSet = 2;
    Exported() = {Page(1, 0, 0), Page(2, 0, 0), Page(3, 0, 1), Page(4, 0, 1)};
    ExportJob(4, "four pages");
    FinishJobFile();
    // The name carries the range of exported pages, here 1 to 4.
    const fs::path delivered = fOutput / "Job_1-4.pdf";
    // Four pages at two to a set make two sets, and none is omitted: 2 in the file, 0 with losses.
    EXPECT_EQ(Attachment(delivered), Record(2, 2, 0));
    EXPECT_EQ(JobContent(delivered), "four pages") << "the job's own content is kept";
    EXPECT_EQ(Pages(delivered), 4);
    EXPECT_EQ(Files().filesWritten, 1);
    EXPECT_EQ(ListText(Files().errorsList), "");
    EXPECT_EQ(CountFiles(fOutput), 1u) << "no temporary file left beside it";
}

TEST_F(PDFPostProcessingTest, EmbeddingReplacesEveryAttachmentOfTheNameThroughANewFile)
{
    TestPdf pdf = NumberedPdf(2);
    pdf.embeddedFiles = {{"QVRVDPINFO", "old one"}, {"Other", "kept"}};
    const fs::path file = TempFolder() / "job.pdf";
    ASSERT_TRUE(WriteTestPdf(file.string(), pdf));
    // A stale temporary file of the target is no obstacle.
    ASSERT_TRUE(WriteTestFile(file.string() + ".tmp", "stale"));
    // An empty last argument rewrites the file in place; a path there, as further down, receives
    // the result instead.
    EXPECT_EQ(EmbedDataInPDF(file.string(), kVDPInfoName, "{\"new\":1}", true, ""), 0);
    EXPECT_EQ(Attachment(file), "{\"new\":1}");
    // Reading by name has already found the new data; only the count shows that no second
    // attachment of that name was left behind.
    EXPECT_EQ(AttachmentsNamed(file, kVDPInfoName), 1);
    EXPECT_EQ(Attachment(file, "Other"), "kept");
    EXPECT_EQ(Pages(file), 2);

    // To another file: the input stays as it was.
    const std::string before = ReadAll(file);
    const fs::path copy = TempFolder() / "copy.pdf";
    EXPECT_EQ(EmbedDataInPDF(file.string(), kVDPInfoName, "second", false, copy.string()), 0);
    EXPECT_EQ(Attachment(copy), "second");
    EXPECT_EQ(ReadAll(file), before);
}

TEST_F(PDFPostProcessingTest, EmbeddingFailuresAnswerTheirCodesAndLoseNothing)
{
    // A folder of its own for the two files, so the count at the end of the test sees nothing else
    // from the temporary folder.
    fs::create_directories(TempFolder() / "files");
    const fs::path file = TempFolder() / "files" / "job.pdf";
    ASSERT_TRUE(WriteTestPdf(file.string(), NumberedPdf(1)));
    const std::string before = ReadAll(file);
    // A missing file and, below, a file that is no PDF share one code: the caller learns only that
    // the input did not open.
    EXPECT_EQ(EmbedDataInPDF((TempFolder() / "missing.pdf").string(), kVDPInfoName, "x", true, ""), kEmbedCannotOpen);
    const fs::path text = TempFolder() / "files" / "text.pdf";
    ASSERT_TRUE(WriteTestFile(text.string(), "not a PDF"));
    EXPECT_EQ(EmbedDataInPDF(text.string(), kVDPInfoName, "x", true, ""), kEmbedCannotOpen);
    // The input is good here, so the opening succeeds and the missing output folder is what makes
    // the call fail.
    EXPECT_EQ(EmbedDataInPDF(file.string(), kVDPInfoName, "x", true, (TempFolder() / "no folder" / "out.pdf").string()),
              kEmbedCannotCreateOutput);
    {
        // The new file cannot take the target's place: a failure, and the target as it was.
        FileFaults faults;
        // Writing in place ends with a rename of the new file over the target. Failing the first
        // rename therefore stops the call after the new data is written but before the target is
        // touched.
        faults.FailCall(FileFaults::Op::kRename, 1);
        EXPECT_EQ(EmbedDataInPDF(file.string(), kVDPInfoName, "x", true, ""), kEmbedCannotWriteOutput);
    }
    EXPECT_EQ(ReadAll(file), before);
    // The two are job.pdf and text.pdf; a temporary file left by one of the failed calls would
    // make it three.
    EXPECT_EQ(CountFiles(file.parent_path()), 2u) << "no temporary file left";
}

// Finishing has two steps that can fail separately: the move into the output folder and the
// embedding of the record. When the second fails, the first has to be undone, or a file without
// its record would stay delivered.
TEST_F(PDFPostProcessingTest, AJobFileThatCannotTakeItsRecordIsNotDelivered)
{
    Exported() = {Page(1, 0, 0)};
    const std::string jobFile = ExportJob(1, "the job");
    {
        FileFaults faults;
        faults.FailCall(FileFaults::Op::kRename, 2);  // the move succeeds, the record's new file cannot replace it
        FinishJobFile();
    }
    // A file that was not delivered must be neither counted nor registered, even though its move
    // had succeeded for a moment.
    EXPECT_EQ(Files().filesWritten, 0);
    EXPECT_TRUE(fMerge->RegisteredFiles().empty());
    const std::string errors = ListText(Files().errorsList);
    EXPECT_NE(errors.find("could not be finished"), std::string::npos) << errors;
    EXPECT_EQ(JobContent(jobFile), "the job") << "the job is back in its temporary file, as the error line says";
    // The error line has to name the path of the temporary file, since that is where the user can
    // still find the job.
    EXPECT_NE(errors.find(jobFile), std::string::npos) << errors;
}

TEST_F(PDFPostProcessingTest, OptimizedJobsLoseTheirOmittedPages)
{
    OutputRun& run = GetDriverState().run;
    // In this mode the pages marked as omitted are still in the exported file, and finishing is
    // what removes them.
    run.optimizerMode = OptimizeMode::kDocumentPages;
    run.pagesPerPageSet = 2;
    // Three page sets of two pages; the second set lost its second page, the third set both.
    Exported() = {Page(1, 0, 0), Page(2, 0, 0), Page(3, 0, 1), Page(4, 1, 1), Page(5, 1, 2), Page(6, 1, 2)};
    const std::string jobFile = ExportJob(6, "six pages");
    FinishJobFile();
    // The name keeps the exported range 1 to 6, although only three pages remain in the file.
    const fs::path delivered = fOutput / "Job_1-6.pdf";
    EXPECT_EQ(Labels(delivered), (std::vector<std::string>{"Page-1", "Page-2", "Page-3"}));
    // Set 2 lost both pages and counts nowhere; sets 0 and 1 are in the file, and set 1 lacks page
    // 4.
    EXPECT_EQ(Attachment(delivered), Record(2, 2, 1));
    EXPECT_FALSE(fs::exists(jobFile)) << "the exported file is gone once the final one is written";
    EXPECT_EQ(Files().filesWritten, 1);
    ASSERT_EQ(fMerge->RegisteredFiles().size(), 1u);

    // Every page kept: the file is still rewritten with the record.
    Exported() = {Page(1, 0, 0), Page(2, 0, 0)};
    ExportJob(2, "two pages");
    FinishJobFile();
    // The range in the name runs on from the six pages of the first job, its omitted ones
    // included, while the entries of the new job start again at page 1.
    EXPECT_EQ(Pages(fOutput / "Job_7-8.pdf"), 2);
    EXPECT_EQ(Attachment(fOutput / "Job_7-8.pdf"), Record(2, 1, 0));
}

TEST_F(PDFPostProcessingTest, AnOmittedPageBeyondTheFileIsReportedAndTheOthersStillGo)
{
    OutputRun& run = GetDriverState().run;
    run.optimizerMode = OptimizeMode::kDocumentPages;
    run.pagesPerPageSet = 2;
    // Page 9 is marked for removal, but the file has two pages. That entry can only be reported;
    // page 1 must still be taken out and the file delivered.
    Exported() = {Page(1, 1, 0), Page(2, 0, 0), Page(9, 1, 1)};
    ExportJob(2, "two pages");
    FinishJobFile();
    EXPECT_EQ(Labels(fOutput / "Job_1-2.pdf"), (std::vector<std::string>{"Page-2"}));
    ASSERT_FALSE(fMerge->Log().empty());
    bool reported = false;
    // The whole log is searched, so the test does not depend on where the line stands among
    // others.
    for (const std::string& line : fMerge->Log()) reported = reported || line.find("Invalid page number: 9") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(PDFPostProcessingTest, SplitPerPageSetWritesOneFileForEachPageSetWithPages)
{
    SetJobSplitModeSetting(GetDriverPrefs().general, JobSplitMode::kFilePerPageSet);
    GetDriverState().run.pagesPerPageSet = 2;
    // Page set 0 lost its first page, set 1 lost both (no file), set 2 kept both, set 3 names its file.
    Exported() = {Page(1, 1, 0), Page(2, 0, 0), Page(3, 1, 1), Page(4, 1, 1),
                  Page(5, 0, 2), Page(6, 0, 2), Page(7, 0, 3, "Invoice 7.pdf"), Page(8, 0, 3, "Invoice 7.pdf")};
    const std::string jobFile = ExportJob(8, "eight pages");
    FinishJobFile();
    const fs::path first = fOutput / "Job_0-0.pdf";
    // Without a name in its entries a file ends in its page set number, base 0. The number of a
    // set without pages is skipped and not reused: set 2 is still Job_0-2.pdf although set 1 made
    // no file.
    const fs::path third = fOutput / "Job_0-2.pdf";
    const fs::path named = fOutput / "Invoice 7.pdf";
    EXPECT_EQ(Labels(first), (std::vector<std::string>{"Page-2"}));
    EXPECT_EQ(Labels(third), (std::vector<std::string>{"Page-5", "Page-6"}));
    EXPECT_EQ(Labels(named), (std::vector<std::string>{"Page-7", "Page-8"}));
    EXPECT_FALSE(fs::exists(fOutput / "Job_0-1.pdf")) << "a page set without pages makes no file";
    // Each record describes its own file and not the whole job. Set 0 lost page 1, so its file
    // says one set, one with losses; set 2 is complete and says one and 0.
    EXPECT_EQ(Attachment(first), Record(2, 1, 1));
    EXPECT_EQ(Attachment(third), Record(2, 1, 0));
    EXPECT_EQ(CountFiles(fOutput), 3u);
    // Each file is counted, listed and registered; the job file itself is neither.
    EXPECT_EQ(Files().filesWritten, 3);
    ASSERT_EQ(fMerge->RegisteredFiles().size(), 3u);
    // Index 2 relies on the files being registered in the order of their page sets: 0, 2, then the
    // named set 3.
    EXPECT_EQ(fMerge->RegisteredFiles()[2].delivered, named.string());
    EXPECT_EQ(fMerge->RegisteredFiles()[2].jobName, "Invoice 7.pdf");
    const std::string list = ListText(Files().filesList);
    // One carriage return for each file, so the list has three lines.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\r'), 3);
    EXPECT_EQ(ListText(Files().errorsList), "");
    EXPECT_FALSE(fs::exists(jobFile)) << "the exported file goes once its pages are in the page sets' files";
}

TEST_F(PDFPostProcessingTest, ASplitThatCannotImportAPageFailsAndWritesNoPartialFile)
{
    SetJobSplitModeSetting(GetDriverPrefs().general, JobSplitMode::kFilePerPageSet);
    // The second page set names a page the file does not have.
    Exported() = {Page(1, 0, 0), Page(2, 0, 1), Page(5, 0, 1)};
    ExportJob(2, "two pages");
    FinishJobFile();
    // Page set 0 was finished before the failure and stays delivered; the error does not take back
    // earlier files.
    EXPECT_TRUE(fs::exists(fOutput / "Job_0-0.pdf"));
    EXPECT_FALSE(fs::exists(fOutput / "Job_0-1.pdf"));
    EXPECT_EQ(Files().filesWritten, 1) << "only the complete file counts";
    const std::string errors = ListText(Files().errorsList);
    EXPECT_NE(errors.find("could not be finished"), std::string::npos) << errors;
    bool told = false;
    for (const std::string& line : fMerge->Log()) told = told || line.find("Error importing page") != std::string::npos;
    EXPECT_TRUE(told);
}

TEST_F(PDFPostProcessingTest, ExtractionRefusesAnEmptyListAndAFileItCannotOpen)
{
    // These calls go straight to the extraction, without an exported job. An empty path, an empty
    // list and a missing file all answer -1.
    EXPECT_EQ(ExtractPageSetFiles("", {Page(1, 0, 0)}), -1);
    EXPECT_EQ(ExtractPageSetFiles((TempFolder() / "x.pdf").string(), {}), -1);
    EXPECT_EQ(ExtractPageSetFiles((TempFolder() / "missing.pdf").string(), {Page(1, 0, 0)}), -1);
    EXPECT_EQ(CountFiles(fOutput), 0u);
    // Every entry omitted: nothing to write, and no failure.
    const fs::path file = TempFolder() / "all-omitted.pdf";
    ASSERT_TRUE(WriteTestPdf(file.string(), NumberedPdf(2)));
    // The answer 0 here must stay distinct from the -1 for an empty list: entries were given and
    // handled, they just left no page to write.
    EXPECT_EQ(ExtractPageSetFiles(file.string(), {Page(1, 1, 0), Page(2, 1, 1)}), 0);
    EXPECT_EQ(CountFiles(fOutput), 0u);
}

// ---- Stamping (request 1295).

class PDFStampingTest : public PDFPostProcessingTest {
protected:
    // Text sheets laid over pages: each is one placed form of the page's full size (the words themselves are
    // glyphs of an embedded font; the oracle tests find them with pdftotext).
    static size_t Sheets(const fs::path& path)
    {
        const std::string bytes = Plain(path);
        size_t n = 0;
        // The pattern is a clip to a rectangle followed directly by the name of a form, which is
        // how a sheet is placed in the page content. A file that does not open also gives 0, so a
        // count of 0 needs a second check, such as Pages(), to show that the file is still a PDF.
        for (size_t at = bytes.find("re W n\n/Fm"); at != std::string::npos; at = bytes.find("re W n\n/Fm", at + 1)) ++n;
        return n;
    }
    // The uncompressed bytes of the file, where the stamped words can be found.
    static std::string Plain(const fs::path& path)
    {
        PdfDocument document;
        if (document.Open(path.string()) != PdfKitStatus::kOk) return {};
        PdfWriteOptions plain;
        plain.compress = false;
        std::string bytes;
        // The uncompressed copy goes to memory only; the file under test is not changed by looking
        // at it.
        document.WriteBuffer(bytes, plain);
        return bytes;
    }
    // Sends the stamp request as a script would through the bus: the three paths of PDFStampRequest, in an
    // argument area that ends after its last slot.
    static int16_t Send1295(const char* source, const char* json, const char* destination, int32_t* status = nullptr)
    {
        // The area holds slots 0 to 2 and not a byte more, so a handler that reads a fourth slot
        // leaves the vector, where a memory checker can catch it.
        std::vector<uint8_t> argument(PointerSlotOffset(3), 0);
        EncodePDFStampRequest({source, json, destination}, argument.data());
        uint8_t reply[16] = {};
        // 77 is neither 0 nor -1, the two results the tests expect, so a handler that never writes
        // its reply is noticed.
        SetAreaInt16(reply, 0, 77);
        // The block starts as not handled; a status of 0 afterwards can only come from the
        // handler. The status says whether the request was taken, the reply whether the stamping
        // worked, and a failed stamping still has status 0.
        ModuleRequestBlock block{RequestNotHandled, SelectorNumber(OutputDriverSelector::kModifyPDFFile), reply, argument.data()};
        HandleDriverModuleRequest(&block);
        if (status) *status = block.status;
        return GetAreaInt16(reply, 0);
    }
};

TEST_F(PDFStampingTest, RequestsDrawTheirTextsAndAnswerTheirResults)
{
    GetDriverState().run.request.scripted = 0;  // alerts are shown: each one must be expected
    const fs::path source = TempFolder() / "source.pdf";
    struct Case {
        const char* why;
        std::string json;
        int16_t want;
        const char* alert;        // the alert expected, or null
        size_t sheets;            // text sheets on the pages afterwards
        bool rewritten;           // the file is written again
    };
    // The rows fall into two groups. A missing member raises an alert, yet the result is 0 and the
    // file is written again without a sheet. Text that does not parse, a member of the wrong type
    // or a page beyond the two in the file gives -1 and leaves every byte as it was.
    const Case kCases[] = {
        {"a line on page 2", R"({"version":1,"text":[{"page":2,"type":"text-single","value":"Stamped","fName":"DejaVu Sans","fSize":10}]})",
         0, nullptr, 1, true},
        {"an empty list rewrites the file", R"({"version":1,"text":[]})", 0, nullptr, 0, true},
        {"another version draws nothing and says nothing", R"({"version":2,"text":[{"type":"text-single","value":"Never"}]})",
         0, nullptr, 0, true},
        {"no version", R"({"text":[]})", 0, "missing member 'version'", 0, true},
        {"no text", R"({"version":1})", 0, "missing member 'text'", 0, true},
        {"not JSON", R"({"version":1,"text":[)", -1, "json parse error", 0, false},
        {"a page given as text", R"({"version":1,"text":[{"page":"2","type":"text-single"}]})", -1, "json parse error",
         0, false},
        {"a page the file does not have", R"({"version":1,"text":[{"page":3,"type":"text-single"}]})", -1, "has no page 3",
         0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Several rows rewrite the source, so each one starts from a fresh file of two pages.
        ASSERT_TRUE(WriteTestPdf(source.string(), NumberedPdf(2)));
        const std::string bytes = ReadAll(source);
        if (c.alert) UI().ExpectAlert(c.alert, 1);
        // A starting value that the handler does not answer here, so the check for 0 below proves
        // that the status was really passed back.
        int32_t status = -5;
        EXPECT_EQ(Send1295(source.c_str(), c.json.c_str(), "", &status), c.want);
        EXPECT_EQ(status, 0) << "the request is taken";
        UI().ExpectAllAnswered();
        EXPECT_EQ(Sheets(source), c.sheets);
        if (c.rewritten) {
            // Even without a sheet the bytes differ, because the file has been written anew; that
            // is how a rewrite is told from a file left alone.
            EXPECT_NE(ReadAll(source), bytes) << "the file is written again";
        } else {
            EXPECT_EQ(ReadAll(source), bytes) << "nothing written";
        }
        EXPECT_EQ(Pages(source), 2);
    }
    // An empty destination means stamping in place, so nothing may turn up in the output folder.
    EXPECT_EQ(CountFiles(TempFolder() / "Output"), 0u);
}

TEST_F(PDFStampingTest, ADestinationLeavesTheSourceAndFailuresLeaveEverything)
{
    GetDriverState().run.request.scripted = 0;
    const fs::path source = TempFolder() / "source.pdf";
    ASSERT_TRUE(WriteTestPdf(source.string(), NumberedPdf(1)));
    const std::string bytes = ReadAll(source);
    const fs::path destination = TempFolder() / "stamped.pdf";
    const std::string json =
        R"({"version":1,"text":[{"type":"ftext-single","value":"Boxed words","fName":"DejaVu Sans","fSize":9,"align":"center"}]})";
    // The function is called directly here, without the bus. The JSON names no page, and the text
    // still lands on the single page of the file.
    EXPECT_EQ(QVRModifyPDFFile(source.c_str(), json.c_str(), destination.c_str()), 0);
    EXPECT_EQ(ReadAll(source), bytes);
    EXPECT_EQ(Sheets(destination), 1u);
    EXPECT_EQ(Sheets(source), 0u);

    UI().ExpectAlert("Error opening the file", 1);
    EXPECT_EQ(QVRModifyPDFFile((TempFolder() / "none.pdf").c_str(), json.c_str(), ""), -1);
    UI().ExpectAlert("Unable to open destination file", 1);
    // The source opens this time, so the alert is about the destination, whose folder does not
    // exist.
    EXPECT_EQ(QVRModifyPDFFile(source.c_str(), json.c_str(), (TempFolder() / "no folder" / "x.pdf").c_str()), -1);
    UI().ExpectAllAnswered();
    {
        // The new file cannot replace the source: a failure, and the source as it was.
        FileFaults faults;
        faults.FailCall(FileFaults::Op::kRename, 1);
        // A null destination stamps in place, just as an empty one does, and so needs the rename
        // that is made to fail.
        EXPECT_EQ(QVRModifyPDFFile(source.c_str(), json.c_str(), nullptr), -1);
    }
    EXPECT_EQ(ReadAll(source), bytes);
    // A null area passes null for each path: nothing to open.
    UI().ExpectAlert("Error opening the file", 1);
    uint8_t reply[16] = {};
    ModuleRequestBlock block{RequestNotHandled, SelectorNumber(OutputDriverSelector::kModifyPDFFile), reply, nullptr};
    HandleDriverModuleRequest(&block);
    // The reply area was filled with zeros, so the -1 was written by the handler: a request
    // without arguments is still answered.
    EXPECT_EQ(GetAreaInt16(reply, 0), -1);
    UI().ExpectAllAnswered();
}

}  // namespace PDFPostProcessingTestFile
