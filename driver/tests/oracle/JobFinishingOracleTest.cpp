// Finished job files read back by outside tools: the VDP info record with qpdf --show-attachment, pdfdetach and
// jq; omitted-page removal and per-page-set files counted with qpdf --show-npages; stamped text found by
// pdftotext -bbox; and a 1,000-record PDF/VT job exported with and without form reuse, which must give the same
// pixels (pdftoppm) in a smaller file that qpdf --check finds sound.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "driver/PDFExportOfJob.h"
#include "driver/PDFPostProcessing.h"
#include "driver/PDFStamping.h"
#include "driver/tests/JobFilesFixture.h"
#include "host/om/InterfacePtr.h"
#include "host/output/tests/OutputTestDocument.h"
#include "host/testing/ProgramRun.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"

namespace JobFinishingOracleTestFile {

namespace fs = std::filesystem;

// Runs the driver's job finishing, stamping and PDF export, then judges the resulting files by
// what command-line PDF tools report. The finishing tests fill the driver's list of exported pages
// by hand, using entries built here, and must do so before they export and finish the job, since
// the info record and the page removal are worked out from that list. The form reuse test instead
// runs the real export twice over a two-page document. Its merge steps are replaced by small
// functions that share their state through gMerges, which is valid between SetUp and TearDown.
ExportedPageEntry Page(int32_t number, int16_t omitted, int32_t pageSet)
{
    return {number, omitted, pageSet, 0, {}};
}

// Takes off trailing line ends, because jq ends its output with a newline that is not part of the
// value compared.
std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Opened in binary mode so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Returns -1 when qpdf fails, which cannot equal an expected page count, so the caller's
// comparison fails. The newline after the number does not disturb std::stoi.
int32_t PageCountByQpdf(const fs::path& path)
{
    const ProgramRun run = RunTool({"qpdf", "--show-npages", path.string()});
    return run.exitCode == 0 ? std::stoi(run.output) : -1;
}

class JobFinishingOracleTest : public JobFilesFixture {
protected:
    // Hands out the driver's own list by reference, so assigning to it replaces the pages the next
    // finished job is worked out from.
    std::vector<ExportedPageEntry>& Exported() { return GetDriverState().pdfExport.exportedPages; }
};

TEST_F(JobFinishingOracleTest, TheVDPInfoRecordReadsBackWithQpdfPdfdetachAndJq)
{
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("pdfdetach");
    REQUIRE_TOOL("jq");
    GetDriverState().run.pagesPerPageSet = 2;
    // Two page sets of two pages, with page 4 omitted from the second. The record must therefore
    // count 2 page sets, 1 of them with omitted pages.
    Exported() = {Page(1, 0, 0), Page(2, 0, 0), Page(3, 0, 1), Page(4, 1, 1)};
    ExportJob(4, "four pages");
    FinishJobFile();
    const fs::path delivered = fOutput / "Job_1-4.pdf";
    ASSERT_TRUE(fs::exists(delivered));

    const ProgramRun listed = RunTool({"pdfdetach", "-list", delivered.string()});
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_NE(listed.output.find("QVRVDPINFO"), std::string::npos) << listed.output;

    const ProgramRun shown = RunTool({"qpdf", "--show-attachment=QVRVDPINFO", delivered.string()});
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    const fs::path record = TempFolder() / "record.json";
    std::ofstream(record, std::ios::binary) << shown.output;
    const ProgramRun compact = RunTool({"jq", "-c", ".", record.string()});
    // jq -c writes JSON without optional white space, so equality shows that the record has none
    // either. The attachment's side is not trimmed: a newline at its end would fail the check.
    EXPECT_EQ(Trimmed(compact.output), shown.output) << "the record is written compact";
    // keys_unsorted keeps the order in which the members stand in the record, where keys would
    // sort them, so this checks their order as well as their names.
    const ProgramRun members = RunTool({"jq", "-r", "[keys_unsorted[]] | join(\",\")", record.string()});
    EXPECT_EQ(Trimmed(members.output), "JSONID,Version,OrigPageSetPageCount,PageSetsInPDFCount,PageSetsWithOmittedPagesCount");
    // With -e, jq's exit code follows the result: 0 for true and 1 for false. The exit code alone
    // therefore tells whether all five values match.
    const ProgramRun values = RunTool(
        {"jq", "-e", ".JSONID == \"QVRVDPINFO\" and .Version == 100 and .OrigPageSetPageCount == 2 and "
                     ".PageSetsInPDFCount == 2 and .PageSetsWithOmittedPagesCount == 1",
         record.string()});
    EXPECT_EQ(values.exitCode, 0) << values.output;
    const ProgramRun checked = RunTool({"qpdf", "--check", delivered.string()});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
}

TEST_F(JobFinishingOracleTest, OmittedPagesAndPageSetFilesCountedByQpdf)
{
    REQUIRE_TOOL("qpdf");
    OutputRun& run = GetDriverState().run;
    run.optimizerMode = OptimizeMode::kDocumentPages;
    run.pagesPerPageSet = 3;
    // Pages 2, 4, 5 and 6 are omitted, so 2 of the 6 remain. The second page set loses all its
    // pages.
    Exported() = {Page(1, 0, 0), Page(2, 1, 0), Page(3, 0, 0), Page(4, 1, 1), Page(5, 1, 1), Page(6, 1, 1)};
    ExportJob(6, "six pages");
    FinishJobFile();
    EXPECT_EQ(PageCountByQpdf(fOutput / "Job_1-6.pdf"), 2);
    EXPECT_EQ(RunTool({"qpdf", "--check", (fOutput / "Job_1-6.pdf").string()}).exitCode, 0);

    run.optimizerMode = OptimizeMode::kNothing;
    SetJobSplitModeSetting(GetDriverPrefs().general, JobSplitMode::kFilePerPageSet);
    // The list is replaced for the second job. Its first page set keeps 3 pages and its second
    // keeps 2, as page 5 is omitted; the expected counts show that the omission also applies with
    // the optimizer mode at kNothing.
    Exported() = {Page(1, 0, 0), Page(2, 0, 0), Page(3, 0, 0), Page(4, 0, 1), Page(5, 1, 1), Page(6, 0, 1)};
    ExportJob(6, "two page sets");
    FinishJobFile();
    // With one file per page set, the last number in the name is the index of the page set,
    // counted from 0.
    EXPECT_EQ(PageCountByQpdf(fOutput / "Job_0-0.pdf"), 3);
    EXPECT_EQ(PageCountByQpdf(fOutput / "Job_0-1.pdf"), 2);
    for (const char* name : {"Job_0-0.pdf", "Job_0-1.pdf"}) {
        const ProgramRun checked = RunTool({"qpdf", "--check", (fOutput / name).string()});
        EXPECT_EQ(checked.exitCode, 0) << name << checked.output;
    }
}

TEST_F(JobFinishingOracleTest, StampedTextIsFoundWherePdftotextLooks)
{
    REQUIRE_TOOL("pdftotext");
    const fs::path source = TempFolder() / "stamp.pdf";
    ASSERT_TRUE(WriteTestPdf(source.string(), NumberedPdf(2, 300, 200)));
    const std::string json =
        R"({"version":1,"text":[{"page":2,"type":"text-single","value":"Proofed","fName":"DejaVu Sans","fSize":12,
            "pos":{"x":50,"y":150}},{"page":1,"type":"ftext-single","value":"Boxed","fName":"DejaVu Sans","fSize":10}]})";
    // The file is changed in place, so the same path is read back below. The texts are listed with
    // page 2 first, which shows that each goes by its page number and not by its position in the
    // list.
    ASSERT_EQ(QVRModifyPDFFile(source.c_str(), json.c_str(), ""), 0);
    const ProgramRun text = RunTool({"pdftotext", "-bbox", source.string(), "-"});
    ASSERT_EQ(text.exitCode, 0) << text.output;
    // "Proofed" on page 2, its baseline 150 points up the page (50 points from the top of a 200-point page).
    const size_t pages = text.output.find("<page", text.output.find("<page") + 1);
    const size_t proofed = text.output.find(">Proofed<");
    ASSERT_NE(proofed, std::string::npos) << text.output;
    EXPECT_GT(proofed, pages) << "on the second page";
    // The coordinates are attributes of the word's opening tag, which stands before its text. The
    // search goes back to that tag, and both scans start there, so they do not pick up another
    // word's box.
    const size_t at = text.output.rfind("<word", proofed);
    double xMin = 0, yMax = 0;
    ASSERT_EQ(std::sscanf(text.output.c_str() + text.output.find("xMin=\"", at), "xMin=\"%lf\"", &xMin), 1);
    ASSERT_EQ(std::sscanf(text.output.c_str() + text.output.find("yMax=\"", at), "yMax=\"%lf\"", &yMax), 1);
    EXPECT_NEAR(xMin, 50, 2);
    // pdftotext measures from the top of the page: 200 - 150 = 50. yMax is the lower edge of the
    // word's box and so lies below the baseline by the font's descent, hence the wider tolerance
    // than for xMin.
    EXPECT_NEAR(yMax, 50, 4);
    // The boxed text of the driver's default box: from 72 points in, on page 1.
    const size_t boxed = text.output.find(">Boxed<");
    ASSERT_NE(boxed, std::string::npos) << text.output;
    EXPECT_LT(boxed, pages);
}

// ---- A 1,000-record PDF/VT job with and without form reuse.

// The main merge plug-in as the export sees it: each merge takes one record and writes its number into the
// variable text frame's story.
struct RecordMerges {
    UIDRef story;
    // Set by a merge that really writes, and read by CountSets() to tell whether there is a page
    // set to report.
    int32_t lastMerged = 0;
};
// The export steps are plain functions without a context argument, so they reach the fixture's
// data through this pointer.
RecordMerges* gMerges = nullptr;

int16_t SetRange(int32_t, int32_t) { return 0; }
// Takes at most one record, with endRecord being one past the last: for 1,000 records it is 1001,
// so firstRecord 1000 gives a count of 1 and 1001 gives 0.
int16_t Merge(const UIDRef&, const MergeRecordsArguments& arguments, int32_t* count)
{
    *count = std::max(std::min(1, arguments.endRecord - arguments.firstRecord), 0);
    // Pass 0 reports the count and leaves the text and lastMerged alone.
    if (arguments.pass == 0) return 0;
    gMerges->lastMerged = *count;
    // Through the host's command, as a merge changes text (the working copy is rolled back after each chunk).
    InterfacePtr<ITextModel> model(gMerges->story, IID_ITEXTMODEL);
    if (!model) return -1;
    const PMString text(("Record " + std::to_string(arguments.firstRecord)).c_str());
    // The story ends in its final paragraph end, which stays.
    return TextCmdUtils::ReplaceText(gMerges->story, 0, model->TotalLength() - 1, text) == kSuccess ? 0 : -1;
}
int16_t RollBack(const UIDRef&) { return 0; }
// One merged record makes one page set, cut down to the maximum asked for, so a maximum of 0 gives
// 0.
int16_t CountSets(const UIDRef&, int32_t, int32_t maximum, int32_t* total, int32_t* count, int32_t* pages)
{
    *count = std::min(gMerges->lastMerged > 0 ? 1 : 0, maximum);
    *total = *count;
    *pages = *count;
    return 0;
}
int16_t SetInfo(const UIDRef&, int32_t, PageSetInfoOut* info)
{
    info->skip = 0;
    return 0;
}
// Copies the values into a block from the host's allocator, as the step hands out raw pointers
// that must outlive the local vectors.
int32_t* ListBlock(const std::vector<int32_t>& values)
{
    Ptr block = MemNewPtrClear(static_cast<uint32_t>(values.size() * sizeof(int32_t)));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!values.empty()) std::memcpy(block, values.data(), values.size() * sizeof(int32_t));
    return reinterpret_cast<int32_t*>(block);
}
// Lists the template pages of each page set in turn, all with flag 0. With two pages per set, a
// count of 1 gives {0, 1} and a count of 2 gives {0, 1, 0, 1}.
int16_t PageLists(const UIDRef&, int32_t, int32_t count, int32_t** pages, int32_t** flags)
{
    const int32_t perPageSet = GetDriverState().pdfExport.run.pagesPerPageSet;
    std::vector<int32_t> pageList;
    for (int32_t s = 0; s < count; ++s)
        for (int32_t p = 0; p < perPageSet; ++p) pageList.push_back(p);
    *pages = ListBlock(pageList);
    *flags = ListBlock(std::vector<int32_t>(pageList.size(), 0));
    return 0;
}
int16_t Condition(int32_t) { return 0; }

constexpr const char* kFixedText =
    "Harbourside Mutual sends this statement once a year to every member. The figures below are those of the "
    "closing date; questions go to the member desk, open every weekday from nine to five, or to the address on "
    "the back of this page. Keep this letter with your papers.";

class FormReuseOracleTest : public QuorrelStateFixture<> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&QuorrelPlugIn());
    }
    void SetUp() override
    {
        QuorrelStateFixture<>::SetUp();
        // Two pages, matching the pagesPerPageSet of 2 and the plan entries 0 and 1 in
        // ExportRecords().
        fDocument = std::make_unique<OutputTestDocument>(2);
        // Fixed artwork worth reusing: a paragraph on each page beside the frames of the test document.
        for (int32_t page = 0; page < 2; ++page) {
            const UIDRef frame = fDocument->builder.Frame(fDocument->builder.Page(page), PMRect{60, 600, 550, 700},
                                                          IGraphicFrameData::FrameType::kTextFrame);
            UIDRef story;
            ASSERT_EQ(TextCmdUtils::NewStory(fDocument->Document(), PMString(kFixedText), &story), kSuccess);
            ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, static_cast<int32_t>(std::strlen(kFixedText)),
                                                             {{kTextAttrFontFamily, PMString("DejaVu Sans")},
                                                              {kTextAttrPointSize, PMString("11")}}),
                      kSuccess);
            ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        }
        fMerges.story = fDocument->story;
        gMerges = &fMerges;
        fMain = std::make_unique<BusDouble>(JobFilesFixtureDetail::kMergeInterface);
        // Copied into the handler below by value, because the handler is called long after this
        // local is gone.
        const UID variable = fDocument->text.GetUID();
        fMain->OnSelector(LumenfieldSelector::kIsVariablePageItem, [variable](ModuleRequestBlock& block) {
            const auto request = JobFilesFixtureDetail::Decoded<IsVariablePageItemRequest>(block);
            // Only the test document's text frame counts as variable. The paragraphs added above
            // are answered as fixed, which is what makes them candidates for reuse.
            if (request.variable) *request.variable = request.item && request.item->GetUID() == variable ? 1 : 0;
            JobFilesFixtureDetail::Handled(block);
        });
        PDFExportRunSteps& steps = GetDriverState().pdfExport.steps;
        steps.setRecordRange = SetRange;
        steps.mergeRecords = Merge;
        steps.notifyRangeRolledBack = RollBack;
        steps.countPageSets = CountSets;
        steps.getPageSetInfo = SetInfo;
        steps.getPageSetPageLists = PageLists;
        steps.sendJobConditionCode = Condition;
        // This preference stays the same for both exports; what differs between them is the
        // formReuse argument.
        GetDriverPrefs().pdfCurrent.formXObjectReuse.Set(2);
    }
    // Runs in the reverse order of SetUp: the document is released before the base fixture is torn
    // down, and gMerges is cleared so that it does not point into a destroyed fixture.
    void TearDown() override
    {
        fMain.reset();
        gMerges = nullptr;
        fDocument.reset();
        QuorrelStateFixture<>::TearDown();
    }

    // The job of all records through the driver's export, as PDF/VT with document parts.
    void ExportRecords(int32_t records, const std::string& path, bool formReuse)
    {
        PDFExportRunValues& run = GetDriverState().pdfExport.run;
        // Starts from fresh values, so the second export carries over nothing from the first.
        run = PDFExportRunValues{};
        run.document = fDocument->Document();
        run.currentRecord = 1;
        run.endRecord = records + 1;
        run.recordsTotal = records;
        run.recordsPerPageSet = 1;
        run.mergeMethod = MergeMethod::kStepBy;
        run.pageSetsPerJob = records;
        run.pagesPerPageSet = 2;
        run.pdfVTOutput = true;
        run.pdfDocumentParts = true;
        // Otherwise the last merge of the previous export would still count as a page set in
        // CountSets().
        fMerges.lastMerged = 0;
        std::vector<int32_t> plan;
        // Both template pages once per record: 1,000 records give a plan of 2,000 entries.
        for (int32_t r = 0; r < records; ++r) plan.insert(plan.end(), {0, 1});
        std::string message;
        ASSERT_EQ(ExportJobToPDF(plan, path, formReuse, &message), kSuccess) << message;
    }

    std::unique_ptr<OutputTestDocument> fDocument;
    RecordMerges fMerges;
    std::unique_ptr<BusDouble> fMain;
};

TEST_F(FormReuseOracleTest, AThousandRecordJobWithFormsIsSmallerSoundAndLooksTheSame)
{
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("pdftoppm");
    constexpr int32_t kRecords = 1000;
    const fs::path with = TempFolder() / "with-forms.pdf";
    const fs::path without = TempFolder() / "without-forms.pdf";
    ExportRecords(kRecords, with.string(), true);
    ExportRecords(kRecords, without.string(), false);
    for (const fs::path& file : {with, without}) {
        const ProgramRun checked = RunTool({"qpdf", "--check", file.string()});
        EXPECT_EQ(checked.exitCode, 0) << file << checked.output;
        EXPECT_EQ(PageCountByQpdf(file), 2 * kRecords);
    }
    // What each page keeps of its own is its variable frame, its page and its document part: the fixed artwork
    // stored once takes a good part off the file.
    const auto withSize = fs::file_size(with), withoutSize = fs::file_size(without);
    // Whole-number form of "less than 90 percent": against 1,000 bytes without forms, 899 would
    // pass and 900 would not.
    EXPECT_LT(withSize * 10, withoutSize * 9) << "with forms " << withSize << " bytes, without " << withoutSize;
    // The forms of the fixed artwork, counted by qpdf: a few for the whole job, not a few per page.
    if (!ToolPath("jq").empty()) {
        const fs::path json = TempFolder() / "with-forms.json";
        std::ofstream(json, std::ios::binary) << RunTool({"qpdf", "--json=2", "--json-key=qpdf", with.string()}).output;
        // In this JSON form the second element of the qpdf array maps object names to objects. An
        // object that is not a stream yields null for the dictionary entry and is not selected.
        const ProgramRun forms = RunTool(
            {"jq", "[.qpdf[1][] | select(.stream.dict[\"/Subtype\"] == \"/Form\")] | length", json.string()});
        ASSERT_EQ(forms.exitCode, 0) << forms.output;
        const int32_t count = std::stoi(forms.output);
        EXPECT_GT(count, 0);
        // Even one form per page would give 2,000, so a count below 20 means that they are shared
        // across the job.
        EXPECT_LT(count, 20) << "forms in the job with reuse";
    }

    // The same pixels: the first records, records from the middle and the last one.
    for (const auto& [first, last] : std::vector<std::pair<int, int>>{{1, 4}, {997, 1002}, {1999, 2000}}) {
        for (const fs::path& file : {with, without}) {
            // The file's stem is the output prefix, to which pdftoppm adds a dash and the page
            // number. Both files have the same page count, so the numbers are padded alike and the
            // names can be paired.
            const ProgramRun rendered = RunTool({"pdftoppm", "-png", "-r", "30", "-f", std::to_string(first), "-l",
                                                 std::to_string(last), file.string(), (TempFolder() / file.stem()).string()});
            ASSERT_EQ(rendered.exitCode, 0) << rendered.output;
        }
    }
    int32_t compared = 0;
    for (const auto& entry : fs::directory_iterator(TempFolder())) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 tests for a prefix. The "without-forms-" images do not match it,
        // so each pair is visited once.
        if (name.rfind("with-forms-", 0) != 0 || entry.path().extension() != ".png") continue;
        const fs::path other = TempFolder() / ("without-forms-" + name.substr(std::strlen("with-forms-")));
        ASSERT_TRUE(fs::exists(other)) << other;
        // Both images come from the same renderer with the same settings, so equal pixels give
        // equal bytes. A plain boolean check keeps binary data out of the failure message.
        EXPECT_TRUE(ReadFile(entry.path()) == ReadFile(other)) << name;
        ++compared;
    }
    // The ranges hold 4 + 6 + 2 = 12 pages. Without this count the test would pass if no image had
    // been found to compare.
    EXPECT_EQ(compared, 12);
}

}  // namespace JobFinishingOracleTestFile
