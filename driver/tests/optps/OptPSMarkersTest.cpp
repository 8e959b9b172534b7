// The optimized PostScript build's texts: the item class names of its markers, the cache numbers and banners,
// the insertion-point table (with the page skip and the cache flush), the draw handler's markers and cache
// decisions in a real print of a document with a placed picture, and the memory rule of the run buffer.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/DriverPrefs.h"
#include "driver/DriverState.h"
#include "driver/OptPSPrint.h"
#include "driver/ReportDialogs.h"
#include "common/foundation/FileLayer.h"
#include "driver/DriverPrefs.h"
#include "driver/RunSteps.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/ui/IDialog.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/output/DocumentExport.h"
#include "host/output/place/PlaceUtils.h"
#include "host/testing/DocumentBuilder.h"

namespace OptPSMarkersTestFile {

namespace {

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class OptPSMarkersTest : public QuorrelFixture {
protected:
    OptPSValues& OPS() { return GetDriverState().optPS; }
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // A picture file placed into a new frame of the page at the place.
    UIDRef Place(DocumentBuilder& builder, int32_t page, const std::string& file, const PMRect& place)
    {
        const std::string path = (TempFolder() / file).string();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 20);
        cairo_t* context = cairo_create(surface);
        cairo_set_source_rgb(context, 0, 0.5, 1);
        cairo_paint(context);
        cairo_destroy(context);
        EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        std::string message;
        EXPECT_EQ(PlaceUtils::ImportIntoPlaceGun(builder.DB(), path, 0, 0, &message), kSuccess) << message;
        UIDRef content;
        EXPECT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(builder.Frame(builder.Page(page), place), &content), kSuccess);
        PlaceUtils::ClearPlaceGun(builder.DB());
        return content;
    }
    // Prints every page of the document with the build's hooks, as the build's print does, every page output or
    // every page skipped.
    std::string Print(const UIDRef& document, bool caching, bool pagesOut = true)
    {
        struct PageHook : LooseHookBase<IPrintSetupProvider> {
            uint8_t out = 1;
            void StartPrint(PrintJobData&) override {}
            void PageInfo(int32_t) override { GetDriverState().optPS.pageOutput = out; }
            void EndPrint(PrintJobData&, bool) override {}
        } pages;
        pages.out = pagesOut ? 1 : 0;
        struct Draw : LooseHookBase<IDrwEvtHandler> {
            bool HandleEvent(int32_t id, DrawEventData& data) override { return OptPSHandleDrawEvent(id, data); }
        } draw;
        OutputHooks hooks;
        hooks.printProviders = {&pages};
        hooks.drawHandlers = {&draw};
        hooks.useServiceRegistry = false;
        OPS().printInProgress = 1;
        OPS().imageCaching = caching ? 1 : 0;
        ClearImageCache();
        PrintJobData job;
        job.outputPath = (TempFolder() / "print.ps").string();
        EXPECT_EQ(PrintToPostScript(document, job, hooks), kSuccess);
        OPS().printInProgress = 0;
        return ReadFileText(job.outputPath);
    }
    template <typename Hook>
    struct LooseHookBase : Hook {
        IPMUnknown* QueryInterface(InterfaceID) const override { return nullptr; }
        void AddRef() const override {}
        void Release() const override {}
    };
};

}  // namespace

TEST_F(OptPSMarkersTest, ClassNamesCacheNumbersAndBarcodeLinks)
{
    const struct {
        int32_t id;
        const char* name;
    } names[] = {{551, "kFrameItemBoss"}, {5890, "kImageItem"}, {9473, "kPlacedPDFItemBoss"}, {26113, "kEPSItem"},
                 {45848, "kTOPFrameItemBoss"}, {1295, "kPageBoss"}, {12345, "UnknownItem"}, {0, "UnknownItem"}};
    for (const auto& row : names) EXPECT_EQ(GetItemClassNameByID(row.id), row.name) << row.id;
    for (const char* cacheable : {"kEPSItem", "KIMAGEITEM", "kplacedpdfitemboss"}) EXPECT_TRUE(IsCacheableClassName(cacheable));
    for (const char* other : {"kSplineItemBoss", "UnknownItem", "kImage"}) EXPECT_FALSE(IsCacheableClassName(other));
    const struct {
        int32_t number;
        const char* text;
    } numbers[] = {{1, "0001"}, {42, "0042"}, {999, "0999"}, {9999, "9999"}, {10000, "10000"}, {123456, "123456"}};
    for (const auto& row : numbers) EXPECT_EQ(FormatCacheNumber(row.number), row.text);
    EXPECT_TRUE(IsBarcodeEPSLink("/jobs/MarkBird-4711.eps"));
    EXPECT_TRUE(IsBarcodeEPSLink("/jobs/codes/markbird/a.eps"));
    EXPECT_FALSE(IsBarcodeEPSLink("/jobs/mark-bird.eps"));
    const std::string banner = CacheBanner("QVR_CACHE_START");
    EXPECT_EQ(banner, "%% " + std::string(68, '-') + "\n%% QVR_CACHE_START\n%% " + std::string(68, '-') + "\n");
    EXPECT_NE(CachePlaceholderEPS(120, 80.5).find("%%BoundingBox: 0 0 120 80.5\n"), std::string::npos);
}

TEST_F(OptPSMarkersTest, TheInsertionTableFollowsThePrintThePageAndTheCacheOption)
{
    // Outside the build's print nothing is written.
    EXPECT_EQ(OptPSInsertionText(PSInsertPosition::kDocumentHeader, false), "");
    OPS().printInProgress = 1;
    const struct {
        PSInsertPosition position;
        bool atEnd;
        bool caching;
        bool pageOutput;
        const char* starts;
        const char* holds;  // also somewhere in the text, or "" for nothing further
        const char* lacks;
    } rows[] = {
        {PSInsertPosition::kDocumentHeader, false, false, true, "%%QVRDocumentHeader", "", "\n"},
        {PSInsertPosition::kProlog, false, true, true, "%%QVRBeginDocumentProlog\n", "", "QVR:ProcDict"},
        {PSInsertPosition::kProlog, true, false, true, "%%QVREndDocumentProlog\n", "", "QVR:ProcDict"},
        {PSInsertPosition::kProlog, true, true, true, "%%QVREndDocumentProlog\n", "/QVR:CacheAndExecImageForm", "^0"},
        {PSInsertPosition::kSetup, false, false, true, "%%QVRBeginDocumentSetup", "", ""},
        {PSInsertPosition::kSetup, true, false, true, "%%QVREndDocumentSetup", "", ""},
        {PSInsertPosition::kTrailer, false, false, true, "%%QVR_END_SKIP_PAGE\n", "", "FlushImageCache"},
        {PSInsertPosition::kTrailer, false, true, true, "%%QVR_END_SKIP_PAGE\n",
         "QVR:ProcDict begin QVR:FlushImageCache end\n", ""},
        {PSInsertPosition::kPageSetup, false, false, true, "%%QVR_END_SKIP_PAGE\n", "", "SubFileDecode"},
        {PSInsertPosition::kPageSetup, false, false, false, "%%QVR_END_SKIP_PAGE\n",
         "currentfile 1 (%%QVR_END_SKIP_PAGE) /SubFileDecode filter flushfile\n", ""},
        {PSInsertPosition::kPageContentBegin, false, false, true, "%%QVRBeginPageContent", "", ""},
        {PSInsertPosition::kPageContentEnd, true, false, true, "%%QVREndPageContent", "", ""},
        {PSInsertPosition::kPageTrailer, true, false, true, "%%QVRBeginPageTrailer", "", ""},
        {PSInsertPosition::kPageTrailer, false, false, true, "%%QVREndPageTrailer", "", ""},
    };
    for (const auto& row : rows) {
        OPS().imageCaching = row.caching ? 1 : 0;
        OPS().pageOutput = row.pageOutput ? 1 : 0;
        const std::string text = OptPSInsertionText(row.position, row.atEnd);
        const std::string where = std::to_string(static_cast<int>(row.position)) + (row.atEnd ? " end" : " begin");
        EXPECT_EQ(text.rfind(row.starts, 0), 0u) << where << ": " << text;
        if (*row.holds) {
            EXPECT_NE(text.find(row.holds), std::string::npos) << where;
        }
        if (*row.lacks) {
            EXPECT_EQ(text.find(row.lacks), std::string::npos) << where;
        }
    }
    // The end of the prolog starts every file's cache afresh.
    OPS().cache.push_back(ImageCacheEntry{});
    OPS().cacheCounter = 7;
    OPS().imageCaching = 1;
    (void)OptPSInsertionText(PSInsertPosition::kProlog, true);
    EXPECT_TRUE(OPS().cache.empty());
    EXPECT_EQ(OPS().cacheCounter, 0);
}

TEST_F(OptPSMarkersTest, APicturePlacedAlikeIsSentOnceAndAnotherPlacementAnew)
{
    DocumentSetup setup;
    setup.pageCount = 3;
    DocumentBuilder builder(setup);
    // The same file at the same place on pages 1 and 2, elsewhere on page 3; a second file on page 1.
    Place(builder, 0, "logo.png", {100, 100, 200, 200});
    Place(builder, 1, "logo.png", {100, 100, 200, 200});
    Place(builder, 2, "logo.png", {300, 100, 400, 200});
    Place(builder, 0, "other.png", {300, 300, 350, 350});

    const std::string cached = Print(builder.Document(), true);
    EXPECT_EQ(Count(cached, " QVR:CacheAndExecImageForm\n"), 3u);
    EXPECT_EQ(Count(cached, "0001 QVR:ExecImageCache\n"), 1u);
    EXPECT_EQ(Count(cached, " QVR:ExecImageCache\n"), 1u);
    EXPECT_EQ(Count(cached, "%%_QVR_ENDOFDATA_\n"), 3u);
    EXPECT_EQ(Count(cached, "%%QVRBeginShapeMessage kImageItem\n"), 4u);
    EXPECT_EQ(Count(cached, "%%QVREndShapeMessage kImageItem\n"), 4u);
    EXPECT_EQ(Count(cached, "%%QVRDrawShapeMessage kSplineItemBoss\n"), 4u);
    EXPECT_EQ(Count(cached, "%%Title: QVR Image Cache\n"), 1u);
    EXPECT_EQ(OPS().cacheCounter, 3);
    // The begin marker of a picture comes before its cache command, the end marker before its end of data.
    const size_t begin = cached.find("%%QVRBeginShapeMessage kImageItem\n");
    EXPECT_LT(begin, cached.find("0001 QVR:CacheAndExecImageForm"));
    EXPECT_LT(cached.find("%%QVREndShapeMessage kImageItem\n"), cached.find("%%_QVR_ENDOFDATA_"));

    // With the option off the markers stay and nothing is cached.
    const std::string plain = Print(builder.Document(), false);
    EXPECT_EQ(Count(plain, "%%QVRBeginShapeMessage kImageItem\n"), 4u);
    EXPECT_EQ(Count(plain, "QVR:"), 0u);
    EXPECT_EQ(Count(plain, "QVR_CACHE_START"), 0u);
}

TEST_F(OptPSMarkersTest, APageThatIsNotOutputDrawsNoCacheablePictureAndCachesNothing)
{
    DocumentBuilder builder;
    Place(builder, 0, "logo.png", {100, 100, 200, 200});
    Place(builder, 0, "logo.png", {100, 100, 200, 200});
    const std::string text = Print(builder.Document(), true, false);
    EXPECT_TRUE(OPS().cache.empty());
    EXPECT_EQ(Count(text, "QVR_CACHE_START"), 2u);
    EXPECT_EQ(Count(text, "QVR:CacheAndExecImageForm"), 0u);
    EXPECT_EQ(Count(text, "%%QVREndShapeMessage kImageItem"), 2u);
    // No picture was drawn: the file holds no picture, and the same print with the page output holds it.
    EXPECT_EQ(Count(text, "cairo_image\n"), 0u);
    EXPECT_EQ(Count(Print(builder.Document(), true, true), "cairo_image\n"), 1u);
}

TEST_F(OptPSMarkersTest, TheRunBufferLeavesAQuarterAndAFloorFree)
{
    const struct {
        size_t requested;
        uint64_t free;
        size_t expected;
    } rows[] = {
        {1'000'000, 100'000'000, 1'000'000},     // fits
        {90'000'000, 100'000'000, 75'000'000},  // cut to three quarters of what is free
        {50'000, 100'000'000, 0},               // below the floor
        {1'000'000, 300'000, 0},                // a quarter of what is free is below the floor
        {1'000'000, 0, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RunBufferSizeFor(row.requested, row.free), row.expected) << row.requested << " of " << row.free;
}

TEST_F(OptPSMarkersTest, AnInteractiveRunEndsWithTheBuildsOwnReport)
{
    GetDriverState().run.request.scripted = 0;
    GetDriverState().run.state = kJobShowReport;
    DialogScript script;
    script.Inspect([](IDialog& dialog) {
              PMString text;
              GetWidgetText(dialog.GetDialogPanel(), kOptPSReportTextWidgetID, text);
              EXPECT_EQ(text.GetUTF8String(), GetReportText(ReportKind::kOptPS));
              EXPECT_NE(text.GetUTF8String().find("Errors:"), std::string::npos);
          })
        .PressOK();
    UI().ExpectDialog(kOptPSReportDialogRsrc, script);
    ShowReportStep();
    UI().ExpectAllAnswered();
    EXPECT_EQ(GetDriverState().run.state, kJobEnd);
}

TEST_F(OptPSMarkersTest, TheJobFileTakesItsNameOnlyWhenAPageWentOut)
{
    const std::filesystem::path folder = TempFolder() / "jobs";
    std::filesystem::create_directories(folder);
    // Even with the PDF settings' archive on, the file is named in the output folder.
    GetDriverPrefs().pdfCurrent.createZipFile = 1;
    const struct {
        int32_t pagesOutput;
        bool olderFile;  // a file of the job's name is there before
        bool named;      // the print file took the job's name
    } rows[] = {{3, false, true}, {1, true, true}, {0, false, false}, {0, true, false}};
    for (const auto& row : rows) {
        JobFileValues& files = GetDriverState().jobFiles;
        const std::string printed = (folder / "print.tmp.ps").string(), named = (folder / "Spring-Mailing.ps").string();
        std::ofstream(printed) << "%!PS\nthe job\n";
        if (row.olderFile) std::ofstream(named) << "an older job\n";
        ASSERT_EQ(CopyTextToBlock(&files.outputFolder, folder.string().c_str()), 0);
        ASSERT_EQ(CopyTextToBlock(&files.jobFile, printed.c_str()), 0);
        ASSERT_EQ(CopyTextToBlock(&files.controlBoxFileName, "Spring-Mailing.ps"), 0);
        OPS().pagesOutput = row.pagesOutput;
        const int32_t writtenBefore = files.filesWritten;
        FinishPrintJobFile();
        EXPECT_FALSE(std::filesystem::exists(printed)) << row.pagesOutput;
        EXPECT_EQ(std::filesystem::exists(named), row.named) << row.pagesOutput << (row.olderFile ? " over an older file" : "");
        if (row.named) {
            EXPECT_EQ(ReadFileText(named), "%!PS\nthe job\n");
        }
        EXPECT_EQ(files.filesWritten - writtenBefore, row.named ? 1 : 0);
        std::error_code ignored;
        std::filesystem::remove(named, ignored);
        (void)FreeBlockAndClear(&files.jobFile);
        (void)FreeBlockAndClear(&files.outputFolder);
    }
}

}  // namespace OptPSMarkersTestFile

namespace OptPSPrefsTestFile {
namespace {

class OptPSPrefsTest : public QuorrelFixture {};

// This build's name is longer than the record's name field holds: the file keeps it cut to the field, and the next
// start takes the file it wrote rather than refusing it as another version's (every second start did).
TEST_F(OptPSPrefsTest, TheWrittenPreferencesAreTakenAtTheNextStart)
{
    DriverPrefsRecord& prefs = GetDriverPrefs();
    prefs.general.pageSetsPerJob.Set(21);
    ASSERT_EQ(WriteDriverPrefsFile(), 0);
    const IDFile file = GetDriverPrefsFile();
    std::ifstream in(file.GetPath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 36u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 31);
    EXPECT_EQ(bytes.substr(1, 31), "Veldspinner Optimized PostScrip");
    EXPECT_EQ(static_cast<uint8_t>(bytes[32]), 180);
    ResetDriverPrefs();

    EXPECT_EQ(ReadDriverPrefsFile(), 0);
    EXPECT_EQ(GetDriverPrefs().general.pageSetsPerJob.Get(), 21);
    EXPECT_FALSE(std::filesystem::exists(file.GetPath() + ".old"));
}

}  // namespace
}  // namespace OptPSPrefsTestFile
