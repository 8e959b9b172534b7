// The PDF export of a job: the host's export runs over a page plan while the driver's export provider (served to
// the host through the service registry, as the plug-in registers it) merges the records page set by page set
// through the main merge plug-in's requests (doubles here: a main plug-in that merges one page set per chunk),
// keeps the exported-page list and builds the document-part tree with the job metadata. The files are read back
// with qpdf.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "driver/JobFiles.h"
#include "driver/PDFExportOfJob.h"
#include "driver/PDFExportProvider.h"
#include "driver/RecordRanges.h"
#include "driver/RunSteps.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/output/DocumentExport.h"
#include "host/output/tests/support/PdfFacts.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/BusDouble.h"
#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/ModuleRoutes.h"
#include "driver/DriverPrefs.h"

namespace PDFExportOfJobTestFile {

// The main merge plug-in as the provider sees it: each merge takes the records of one page set.
struct FakeMainPlugIn {
    std::set<int32_t> skippedRecords;  // page sets of these records are to be skipped
    std::set<int32_t> missingPictureRecords;  // page sets of these records lack a picture the record names
    bool failMerges = false;
    std::vector<std::pair<int32_t, int32_t>> merged;  // first and end of each merge pass
    int32_t counts = 0;
    std::vector<int32_t> pageSetsAskedFrom;  // the first page set of each count of the working copy's page sets
    int32_t rollBacks = 0;
    std::vector<int32_t> conditions;
    int32_t lastMerged = 0;
    bool omitEveryPage = false;  // a page rule omits every page
};
FakeMainPlugIn* gMain = nullptr;

int16_t FakeSetRecordRange(int32_t, int32_t) { return 0; }
int16_t FakeMerge(const UIDRef&, const MergeRecordsArguments& arguments, int32_t* count)
{
    const int32_t take =
        std::min(std::max(arguments.recordsPerPageSet, 1), arguments.endRecord - arguments.firstRecord);
    *count = std::max(take, 0);
    if (arguments.pass == 0) {
        ++gMain->counts;
        return 0;
    }
    if (gMain->failMerges) return -1;
    gMain->merged.emplace_back(arguments.firstRecord, arguments.firstRecord + *count);
    gMain->lastMerged = *count;
    return 0;
}
int16_t FakeRollBack(const UIDRef&) { return ++gMain->rollBacks, 0; }
int16_t FakeCountPageSets(const UIDRef&, int32_t first, int32_t maximum, int32_t* total, int32_t* count,
                          int32_t* pages)
{
    gMain->pageSetsAskedFrom.push_back(first);
    *count = std::min(gMain->lastMerged > 0 ? 1 : 0, maximum);
    *total = *count;
    *pages = *count;
    return 0;
}
int16_t FakePageSetInfo(const UIDRef&, int32_t pageSet, PageSetInfoOut* info)
{
    // The working copy holds the records of the last merge, one page set each.
    const int32_t record = (gMain->merged.empty() ? 1 : gMain->merged.back().first) + pageSet;
    info->skip = gMain->skippedRecords.count(record) ? 1 : 0;
    info->firstRecord = info->lastRecord = record;
    info->oversetBoxes = info->skip;
    info->missingPictures = gMain->missingPictureRecords.count(record) ? 1 : 0;
    return 0;
}
// The page lists as the main merge plug-in hands them over: memory-layer blocks that the receiver frees.
int32_t* ListBlock(const std::vector<int32_t>& values)
{
    Ptr block = MemNewPtrClear(static_cast<uint32_t>(values.size() * sizeof(int32_t)));
    if (!values.empty()) std::memcpy(block, values.data(), values.size() * sizeof(int32_t));
    return reinterpret_cast<int32_t*>(block);
}
int16_t FakePageLists(const UIDRef&, int32_t, int32_t count, int32_t** pages, int32_t** flags)
{
    const int32_t perPageSet = GetDriverState().pdfExport.run.pagesPerPageSet;
    std::vector<int32_t> pageList;
    for (int32_t s = 0; s < count; ++s)
        for (int32_t p = 0; p < perPageSet; ++p) pageList.push_back(p);
    *pages = ListBlock(pageList);
    *flags = ListBlock(std::vector<int32_t>(pageList.size(), gMain->omitEveryPage ? kPageOmittedByRuleBit : 0));
    return 0;
}
int16_t FakeCondition(int32_t code) { return gMain->conditions.push_back(code), 0; }

class PDFExportOfJobTest : public QuorrelFixture {
protected:
    void SetUp() override
    {
        QuorrelFixture::SetUp();
        gMain = &fMain;
        InstallFakes();
    }
    static void InstallFakes()
    {
        PDFExportRunSteps& steps = GetDriverState().pdfExport.steps;
        steps.setRecordRange = FakeSetRecordRange;
        steps.mergeRecords = FakeMerge;
        steps.notifyRangeRolledBack = FakeRollBack;
        steps.countPageSets = FakeCountPageSets;
        steps.getPageSetInfo = FakePageSetInfo;
        steps.getPageSetPageLists = FakePageLists;
        steps.sendJobConditionCode = FakeCondition;
    }
    void TearDown() override
    {
        gMain = nullptr;
        QuorrelFixture::TearDown();
    }
    std::string PathOf(const std::string& name) const { return (TempFolder() / name).string(); }

    // A working copy of pagesPerPageSet pages and a run over records 1 to records, one record per page set.
    UIDRef PrepareRun(int32_t pagesPerPageSet, int32_t records, int32_t pageSetsPerJob, bool parts)
    {
        DocumentSetup setup;
        setup.pageCount = pagesPerPageSet;
        fBuilder = std::make_unique<DocumentBuilder>(setup);
        PDFExportRunValues& run = GetDriverState().pdfExport.run;
        run.document = fBuilder->Document();
        run.currentRecord = 1;
        run.endRecord = records + 1;
        run.recordsTotal = records;
        run.recordsPerPageSet = 1;
        run.mergeMethod = MergeMethod::kStepBy;
        run.pageSetsPerJob = pageSetsPerJob;
        run.pagesPerPageSet = pagesPerPageSet;
        run.pdfVTOutput = parts;
        run.pdfDocumentParts = parts;
        return run.document;
    }
    static std::vector<int32_t> Plan(int32_t pagesPerPageSet, int32_t pageSets)
    {
        std::vector<int32_t> plan;
        for (int32_t s = 0; s < pageSets; ++s)
            for (int32_t p = 0; p < pagesPerPageSet; ++p) plan.push_back(p);
        return plan;
    }

    FakeMainPlugIn fMain;
    std::unique_ptr<DocumentBuilder> fBuilder;
};

TEST_F(PDFExportOfJobTest, EachPageSetBecomesARecordPartAndTheRootCarriesTheJobMetadata)
{
    PrepareRun(3, 5, 5, true);
    const std::string path = PathOf("Job_0001.pdf");
    std::string message;
    ASSERT_EQ(ExportJobToPDF(Plan(3, 5), path, false, &message), kSuccess) << message;

    // Five merges of one record each, each rolled back before the next and the last one at the end.
    EXPECT_EQ(fMain.merged, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}));
    EXPECT_EQ(fMain.counts, 5);
    EXPECT_EQ(fMain.rollBacks, 5);
    // Each chunk is merged into the rolled-back working copy, whose page sets count from the first again.
    EXPECT_EQ(fMain.pageSetsAskedFrom, std::vector<int32_t>(5, 0));
    const PDFJobExportValues& values = GetDriverState().pdfExport;
    EXPECT_EQ(values.run.pageSetsPrinted, 5);
    EXPECT_EQ(values.run.pageSetsInJob, 5);
    EXPECT_EQ(values.printedPageCount, 15);
    ASSERT_EQ(values.exportedPages.size(), 15u);
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(values.exportedPages[i].pageNumber, static_cast<int32_t>(i + 1));
        EXPECT_EQ(values.exportedPages[i].omitted, 0);
        EXPECT_EQ(values.exportedPages[i].pageSetNumber, static_cast<int32_t>(i / 3 + 1));
    }
    EXPECT_FALSE(values.exportDocument.IsValid());
    EXPECT_EQ(values.exportActive, 0);

    const PdfFacts pdf = ReadPdfFacts(path);
    ASSERT_TRUE(pdf.read) << pdf.problem;
    EXPECT_EQ(pdf.pageCount, 15);
    ASSERT_TRUE(pdf.hasPartRoot);
    EXPECT_EQ(pdf.levelNames, (std::vector<std::string>{"Root", "Record", "Page"}));
    EXPECT_EQ(pdf.recordLevel, 1);
    ASSERT_EQ(pdf.firstLevelParts.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const int first = static_cast<int>(3 * i);
        EXPECT_EQ(pdf.firstLevelParts[i].pages, (std::vector<int>{first, first + 1, first + 2})) << i;
    }
    EXPECT_EQ(pdf.rootPartMetadata.at("CIP4:Root/Metadata/Conformance"), "base");
    EXPECT_EQ(pdf.rootPartMetadata.at("CIP4:Root/Metadata/Creator"), "Veldspinner PDF Driver");
    EXPECT_EQ(pdf.rootPartMetadata.at("CIP4:Root/Metadata/JobID"), "Job_0001");
    EXPECT_EQ(pdf.rootPartMetadata.at("CIP4:Root/Metadata/ModificationDate"), "2026-01-01T00:00:00Z");
    EXPECT_EQ(pdf.info.at("GTS_PDFVTVersion"), "PDF/VT-1");
    EXPECT_EQ(pdf.outputIntents, 1);
}

TEST_F(PDFExportOfJobTest, WithoutDocumentPartsTheRecordsAreMergedTheSame)
{
    PrepareRun(2, 4, 4, false);
    const std::string path = PathOf("plain.pdf");
    ASSERT_EQ(ExportJobToPDF(Plan(2, 4), path, false), kSuccess);
    EXPECT_EQ(fMain.merged.size(), 4u);
    EXPECT_EQ(GetDriverState().pdfExport.exportedPages.size(), 8u);
    const PdfFacts pdf = ReadPdfFacts(path);
    ASSERT_TRUE(pdf.read) << pdf.problem;
    EXPECT_EQ(pdf.pageCount, 8);
    EXPECT_FALSE(pdf.hasPartRoot);
    EXPECT_EQ(pdf.info.count("GTS_PDFVTVersion"), 0u);
}

TEST_F(PDFExportOfJobTest, RecordsThatRunOutBeforeThePlanFailTheJobAndKeepOnlyTheLastPageOfTheRest)
{
    // Three records for a plan of five page sets of two pages.
    PrepareRun(2, 3, 5, true);
    const std::string path = PathOf("short.pdf");
    std::string message;
    EXPECT_EQ(ExportJobToPDF(Plan(2, 5), path, false, &message), kFailure);
    EXPECT_NE(message.find("ran out"), std::string::npos) << message;
    const PDFJobExportValues& values = GetDriverState().pdfExport;
    EXPECT_EQ(values.exportFailed, 1);
    ASSERT_EQ(values.exportedPages.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        // The pages after the records ran out are omitted, all but the plan's last one.
        const bool omitted = i >= 6 && i < 9;
        EXPECT_EQ(values.exportedPages[i].omitted, omitted ? 1 : 0) << i;
    }
    const PdfFacts pdf = ReadPdfFacts(path);
    ASSERT_TRUE(pdf.read) << pdf.problem;
    EXPECT_EQ(pdf.pageCount, 7);
    ASSERT_EQ(pdf.firstLevelParts.size(), 4u);
    EXPECT_EQ(pdf.firstLevelParts[3].pages, (std::vector<int>{6}));
    // Each of the three merges was rolled back before the next merge was tried, and the export's end tells the
    // main merge plug-in once more.
    EXPECT_EQ(fMain.rollBacks, 4);
}

TEST_F(PDFExportOfJobTest, AFailedMergeFailsTheJobButStillEndsItsFile)
{
    PrepareRun(1, 3, 3, false);
    fMain.failMerges = true;
    uint8_t failed = 0;
    const std::vector<int32_t> plan = Plan(1, 3);
    GetDriverState().pdfExport.plannedPageCount = 3;
    EXPECT_EQ(ExportPagesToPDF(GetDriverState().pdfExport.run.document, &plan, IDFile(PathOf("failed.pdf")), 1, false,
                               &failed),
              kFailure);
    EXPECT_EQ(failed, 1);
    // Without a document or a plan nothing is exported, and the job fails too.
    failed = 0;
    EXPECT_EQ(ExportPagesToPDF(UIDRef(), &plan, IDFile(PathOf("none.pdf")), 1, false, &failed), kFailure);
    EXPECT_EQ(failed, 1);
    failed = 0;
    EXPECT_EQ(ExportPagesToPDF(GetDriverState().pdfExport.run.document, nullptr, IDFile(PathOf("none.pdf")), 1, false,
                               &failed),
              kFailure);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(std::filesystem::exists(PathOf("none.pdf")));
}

TEST_F(PDFExportOfJobTest, ASkippedPageSetIsCountedAndReportedAsAJobCondition)
{
    PrepareRun(1, 3, 3, false);
    std::memcpy(GetDriverState().jobFiles.baseJobName, "\x03Job", 4);
    fMain.skippedRecords = {2};
    ASSERT_EQ(ExportJobToPDF(Plan(1, 3), PathOf("skip.pdf"), false), kSuccess);
    const PDFExportRunValues& run = GetDriverState().pdfExport.run;
    EXPECT_EQ(run.pageSetsOmitted, 1);
    EXPECT_EQ(run.pageSetsPrinted, 2);
    EXPECT_EQ(fMain.conditions, (std::vector<int32_t>{3}));
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0], "Record 2, in job Job, contained 1 overset text boxes, 0 missing variable pictures, and 0 "
                             "damaged variable pictures. Document was skipped.");
}

TEST_F(PDFExportOfJobTest, APageSetThatGoesOutWithoutItsPicturesIsReportedAsProcessedAnyway)
{
    PrepareRun(1, 4, 4, false);
    std::memcpy(GetDriverState().jobFiles.baseJobName, "\x03Job", 4);
    fMain.missingPictureRecords = {2, 4};
    fMain.skippedRecords = {4};
    ASSERT_EQ(ExportJobToPDF(Plan(1, 4), PathOf("missing.pdf"), false), kSuccess);
    const PDFExportRunValues& run = GetDriverState().pdfExport.run;
    EXPECT_EQ(run.pageSetsPrinted, 3) << "record 2 goes out without its picture";
    EXPECT_EQ(run.pageSetsOmitted, 1);
    EXPECT_EQ(fMain.conditions, (std::vector<int32_t>{3})) << "only the skipped page set is a job condition";
    EXPECT_EQ(run.errors,
              (std::vector<std::string>{"Record 2, in job Job, contained 0 overset text boxes, 1 missing variable "
                                        "pictures, and 0 damaged variable pictures. Document was processed anyway.",
                                        "Record 4, in job Job, contained 1 overset text boxes, 1 missing variable "
                                        "pictures, and 0 damaged variable pictures. Document was skipped."}));
}

// A job of the automatic split is one merge of the working copy: its page sets are the records that the main merge
// plug-in counts for the next merge, grouped as the merge mode groups them. The count merges nothing.
TEST_F(PDFExportOfJobTest, AJobOfTheAutomaticSplitIsSizedByTheCountOfTheNextMerge)
{
    struct Case {
        const char* why;
        int32_t first, end, recordsPerPageSet;
        MergeMethod mergeMethod;
        int32_t pageSets;
        int32_t counts;  // count requests sent
    };
    const Case kCases[] = {
        {"one record a page set", 1, 21, 1, MergeMethod::kStepBy, 1, 1},
        {"three records make one page set", 4, 21, 3, MergeMethod::kStepBy, 1, 1},
        {"other merge modes: a page set a record", 4, 21, 3, MergeMethod::kStackRange, 3, 1},
        {"the last records, fewer than a merge takes", 19, 21, 3, MergeMethod::kStackRange, 2, 1},
        {"no records left: nothing asked", 21, 21, 1, MergeMethod::kStepBy, 0, 0},
    };
    DocumentSetup setup;
    fBuilder = std::make_unique<DocumentBuilder>(setup);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fMain = FakeMainPlugIn{};
        OutputRun& run = GetDriverState().run;
        run.request.document = fBuilder->Document();
        run.firstRecord = c.first;
        run.endRecord = c.end;
        run.request.recordsPerPageSet = c.recordsPerPageSet;
        run.request.mergeMethod = c.mergeMethod;
        EXPECT_EQ(PageSetsOfNextMerge(), c.pageSets);
        EXPECT_EQ(fMain.counts, c.counts);
        EXPECT_TRUE(fMain.merged.empty());
        EXPECT_EQ(run.firstRecord, c.first) << "the run's record position stays";
    }
    // A count that fails tells nothing.
    GetDriverState().pdfExport.steps.mergeRecords = [](const UIDRef&, const MergeRecordsArguments&, int32_t* count) {
        *count = 5;
        return int16_t{-1};
    };
    GetDriverState().run.firstRecord = 1;
    EXPECT_EQ(PageSetsOfNextMerge(), 0);
}

TEST_F(PDFExportOfJobTest, AJobWhosePagesPageRulesAllOmitKeepsItsLastPage)
{
    // Job split mode 1 leaves omitted pages out of the file; mode 5 keeps them in it (they are taken out later).
    for (const JobSplitMode splitMode : {JobSplitMode::kAllInOneJob, JobSplitMode::kFilePerPageSet}) {
        const int32_t stored = StoredJobSplitMode(splitMode);
        SCOPED_TRACE("job split mode " + std::to_string(stored));
        GetDriverState().pdfExport = PDFJobExportValues{};
        GetDriverState().run = OutputRun{};
        CreateReportLists();
        InstallFakes();
        fMain = FakeMainPlugIn{};
        fMain.omitEveryPage = true;
        PrepareRun(2, 3, 3, true);
        GetDriverState().pdfExport.run.jobSplitMode = splitMode;
        const std::string path = PathOf("omitted-" + std::to_string(stored) + ".pdf");
        std::string message;
        ASSERT_EQ(ExportJobToPDF(Plan(2, 3), path, false, &message), kSuccess) << message;
        const PDFJobExportValues& values = GetDriverState().pdfExport;
        EXPECT_EQ(values.printedPageCount, 0);
        // The omitted pages reach the run's report: its count and one warning line each.
        EXPECT_EQ(GetDriverState().run.pagesOmittedByRule, 6);
        EXPECT_EQ(fMain.conditions, std::vector<int32_t>(6, 2));
        const Handle warnings = GetDriverState().jobFiles.warningsList;
        ASSERT_NE(warnings, nullptr);
        const std::string lines(*warnings, static_cast<size_t>(MemGetHandleSize(warnings)));
        size_t found = 0;
        for (size_t at = lines.find("was omitted."); at != std::string::npos; at = lines.find("was omitted.", at + 1))
            ++found;
        EXPECT_EQ(found, 6u) << lines;
        ASSERT_EQ(values.exportedPages.size(), 6u);
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(values.exportedPages[i].omitted, i < 5 ? 1 : 0) << i;
        const PdfFacts pdf = ReadPdfFacts(path);
        ASSERT_TRUE(pdf.read) << pdf.problem;
        EXPECT_EQ(pdf.pageCount, splitMode == JobSplitMode::kFilePerPageSet ? 6 : 1);
        // Every page in the file belongs to a "Record" part.
        int parted = 0;
        for (const PdfPartFacts& part : pdf.firstLevelParts) parted += static_cast<int>(part.pages.size());
        EXPECT_EQ(parted, pdf.pageCount);
    }
}

TEST_F(PDFExportOfJobTest, EventsOfAnExportTheProviderDoesNotTrackChangeNothing)
{
    const UIDRef document = PrepareRun(1, 2, 2, true);
    PDFJobExportValues& values = GetDriverState().pdfExport;
    values.exportActive = 1;
    values.plannedPageCount = 2;
    PDFExportRecord record;
    record.document = document;
    // A page or end event without a start event: the alert, each time, and nothing else.
    for (int i = 0; i < 2; ++i) {
        UI().ExpectAlert("had not started", 1);
        EXPECT_TRUE(PDFExportPageStarts(record, 0, UIDRef()));
    }
    UI().ExpectAlert("had not started", 1);
    PDFExportEnds(record);
    EXPECT_TRUE(values.exportedPages.empty());
    EXPECT_TRUE(fMain.merged.empty());

    // An export started while another is tracked: its start is ignored and its pages are not the tracked
    // document's.
    PDFExportStarts(record);
    ASSERT_TRUE(values.exportDocument == document);
    DocumentBuilder other;
    PDFExportRecord second;
    second.document = other.Document();
    PDFExportStarts(second);
    EXPECT_FALSE(second.documentPartsOn);
    EXPECT_TRUE(PDFExportPageStarts(second, 0, UIDRef()));
    EXPECT_TRUE(values.exportedPages.empty());
    EXPECT_TRUE(values.exportDocument == document);
    // Nothing is asked while the driver's own export is not running.
    values.exportActive = 0;
    EXPECT_TRUE(PDFExportPageStarts(record, 0, UIDRef()));
    EXPECT_TRUE(values.exportedPages.empty());
}

TEST_F(PDFExportOfJobTest, AnExportThatIsNotTheDriversOwnIsLeftAlone)
{
    const UIDRef document = PrepareRun(2, 4, 4, true);
    const std::string path = PathOf("ordinary.pdf");
    ASSERT_EQ(ExportPDF(document, {}, path), kSuccess);
    EXPECT_TRUE(fMain.merged.empty());
    EXPECT_TRUE(GetDriverState().pdfExport.exportedPages.empty());
    const PdfFacts pdf = ReadPdfFacts(path);
    EXPECT_EQ(pdf.pageCount, 2);
    EXPECT_FALSE(pdf.hasPartRoot);
}

TEST_F(PDFExportOfJobTest, ThePresetOfTheRunIsChosenAsTheHostWould)
{
    PDFExportPreferences preferences;
    ASSERT_TRUE(preferences.GetPresets().Save("Mailing", {}));
    ASSERT_TRUE(preferences.GetPresets().Save("(modified)", {}));
    struct Case {
        const char* chosenBefore;
        bool changeSettings;
        const char* name;
        const char* chosenAfter;
        bool keepsChangedSettings;
    } cases[] = {
        {"Mailing", false, "[Press Quality]", "[Press Quality]", false},
        {"Mailing", false, "No Such Preset", "[High Quality Print]", false},
        {"Mailing", false, "", "Mailing", false},
        // The last used preset shown as modified: the current settings stay.
        {"Mailing", true, "", "Mailing", true},
        // A preset whose whole name is "(modified)" is not a modified one.
        {"(modified)", false, "", "(modified)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chosenBefore) + " / \"" + c.name + "\"");
        ASSERT_TRUE(preferences.ChoosePreset(c.chosenBefore));
        PDFExportSettings changed = preferences.GetCurrent();
        if (c.changeSettings) {
            changed.bleedTop = 17;
            preferences.SetCurrent(changed);
        }
        ApplyPDFExportPreset(preferences, c.name);
        EXPECT_EQ(preferences.GetChosenPresetName(), c.chosenAfter);
        EXPECT_EQ(preferences.GetCurrent().bleedTop == 17, c.keepsChangedSettings);
    }
}

TEST_F(PDFExportOfJobTest, TheSetUpReportsTheBleedsInFixedPoint)
{
    const UIDRef document = PrepareRun(1, 1, 1, false);
    PDFExportPreferences& preferences = GetSessionPDFExportPreferences();
    PDFExportSettings settings = preferences.GetCurrent();
    settings.bleedTop = 9;
    settings.bleedLeft = 0.5;
    preferences.GetPresets().Save("Bleed", settings);
    GetDriverState().pdfExport.scriptedPresetName = "Bleed";
    const PDFExportSetUp setUp = SetUpPDFExport(document, IDFile(PathOf("x.pdf")));
    EXPECT_EQ(setUp.cancelled, 0);
    EXPECT_EQ(setUp.bleeds[0], 9 * 65536);
    EXPECT_EQ(setUp.bleeds[1], 0);
    EXPECT_EQ(setUp.bleeds[2], 32768);
    EXPECT_EQ(preferences.GetChosenPresetName(), "Bleed");
    EXPECT_EQ(SetUpPDFExport(UIDRef(), IDFile(PathOf("x.pdf"))).cancelled, 1);
}

// While the export merges the records, the run's main progress says which records it outputs at the percent of
// the records done, and the export's own bar ("Exporting PDF") moves ten steps a page; records that run out
// before the plan show the driver's message for the remaining pages.
TEST_F(PDFExportOfJobTest, TheProgressFollowsTheRecordsAndThePages)
{
    struct Case {
        const char* why;
        int32_t records;
        int32_t pageSets;
        std::vector<std::pair<std::string, int32_t>> texts;  // the main progress: text and percent, in order
    };
    const Case kCases[] = {
        // Four records: 0, 25, 50 and 75 per cent done when each is merged.
        {"every record", 4, 4,
         {{"Outputting records 1 to 1", 0}, {"Outputting records 2 to 2", 25}, {"Outputting records 3 to 3", 50},
          {"Outputting records 4 to 4", 75}}},
        // Two records for three page sets of two pages: the third page set's two pages are pages 5 and 6 of 6.
        {"records run out", 2, 3,
         {{"Outputting records 1 to 1", 0}, {"Outputting records 2 to 2", 50}, {"Exporting pages...", 83},
          {"Exporting pages...", 100}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fMain = FakeMainPlugIn{};
        GetDriverState().pdfExport.run = PDFExportRunValues{};
        PrepareRun(2, c.records, c.pageSets, false);
        const size_t before = UI().ProgressUpdates().size();
        (void)ExportJobToPDF(Plan(2, c.pageSets), PathOf(std::string("progress-") + c.why + ".pdf"), false);
        std::vector<std::pair<std::string, int32_t>> shown;
        std::vector<int32_t> bar;
        for (size_t i = before; i < UI().ProgressUpdates().size(); ++i) {
            const auto& update = UI().ProgressUpdates()[i];
            if (update.title == "Exporting PDF") {
                EXPECT_EQ(update.maximum, 10 * 2 * c.pageSets);
                bar.push_back(update.value);
            } else if (!update.texts.empty() && !update.texts.front().empty()) {
                shown.emplace_back(update.texts.front(), update.value);
            }
        }
        EXPECT_EQ(shown, c.texts);
        std::vector<int32_t> steps;
        for (int32_t page = 0; page <= 2 * c.pageSets; ++page) steps.push_back(10 * page);
        EXPECT_EQ(bar, steps);
    }
}

// A run that shows its interface confirms settings that make layers above PDF 1.4; "No" cancels the run. A
// scripted run without interface and settings without layers ask nothing.
TEST_F(PDFExportOfJobTest, LayersAboveCompatibilityLevelFourteenAreConfirmed)
{
    struct Case {
        const char* why;
        uint8_t scripted;
        int32_t minor;
        bool layers;
        int answer;  // 0: no question; 1 "Yes", 2 "No"
        int16_t cancelled;
    };
    const Case kCases[] = {
        {"level 15 with layers, Yes", 0, 5, true, 1, 0},
        {"level 15 with layers, No", 0, 5, true, 2, 1},
        {"level 17 with layers, No", 0, 7, true, 2, 1},
        {"level 14 with layers", 0, 4, true, 0, 0},
        {"level 15 without layers", 0, 5, false, 0, 0},
        {"scripted without interface", 1, 5, true, 0, 0},
    };
    const UIDRef document = PrepareRun(1, 1, 1, false);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetDriverState().run.request.scripted = c.scripted;
        PDFExportPreferences& preferences = GetSessionPDFExportPreferences();
        PDFExportSettings settings = preferences.GetCurrent();
        settings.pdfVersionMinor = c.minor;
        settings.createLayers = c.layers;
        preferences.SetCurrent(settings);
        // The last used preset is now shown as modified: the settings stay as they are.
        if (c.answer != 0) UI().ExpectAlert("layers in the job files", c.answer);
        EXPECT_EQ(SetUpPDFExport(document, IDFile(PathOf("x.pdf"))).cancelled, c.cancelled);
        UI().ExpectAllAnswered();
        EXPECT_EQ(GetDriverState().pdfExport.exportActive, 0);
    }
}

// In split mode 5 each page set's file takes the name its control box gives: every page-set pass reads the box of
// its first kept page (547, mode 0), and the exported-page entries carry it to the post-processing.
TEST_F(PDFExportOfJobTest, EachPageSetOfASplitPerPageSetCarriesItsControlBoxText)
{
    BusDouble merge(kMergeModuleInterface);
    std::vector<int32_t> modes;
    int32_t boxes = 0;
    merge.OnSelector(LumenfieldSelector::kGetControlBoxText, [&](ModuleRequestBlock& block) {
        const auto box = DecodeLumenfieldArguments<GetControlBoxTextRequest>(block.argumentArea);
        modes.push_back(box.which);
        const std::string text = "Member " + std::to_string(++boxes);
        if (box.text) {
            *box.text = MemNewPtrClear(static_cast<uint32_t>(text.size() + 1));
            std::memcpy(*box.text, text.data(), text.size());
        }
        SetAreaInt16(block.replyArea, 0, 0);
        block.status = 0;
    });
    SetJobSplitModeSetting(GetDriverPrefs().general, JobSplitMode::kFilePerPageSet);
    PrepareRun(2, 3, 3, false);
    GetDriverState().pdfExport.run.jobSplitMode = JobSplitMode::kFilePerPageSet;
    ASSERT_EQ(ExportJobToPDF(Plan(2, 3), PathOf("split.pdf"), false), kSuccess);
    EXPECT_EQ(modes, std::vector<int32_t>(3, 0));
    const std::vector<ExportedPageEntry>& pages = GetDriverState().pdfExport.exportedPages;
    ASSERT_EQ(pages.size(), 6u);
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i].controlBoxText, "Member " + std::to_string(i / 2 + 1)) << i;
}

}  // namespace PDFExportOfJobTestFile
