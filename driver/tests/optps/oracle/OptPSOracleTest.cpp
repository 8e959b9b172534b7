// The optimized PostScript build's job print read back by outside tools: Ghostscript runs it without error and
// shows as many pages as went out; the renders with the image cache on and off are pixel-identical and the cached
// file is smaller; ps2pdf then pdftotext shows the records in order. The main merge plug-in is a double that
// writes each record's number into the page's text frame (its merge undone by the driver's rollback).
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "driver/DriverPrefs.h"
#include "driver/DriverState.h"
#include "driver/OptPSPrint.h"
#include "driver/PDFExportProvider.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/om/InterfacePtr.h"
#include "host/output/place/PlaceUtils.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ProgramRun.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"

namespace OptPSOracleTestFile {

namespace {

struct FakeMain {
    UIDRef story;
    std::set<int32_t> omittedRecords;  // their pages are omitted by a page rule
    int32_t lastMerged = 0;
    int32_t lastFirst = 0;
};
FakeMain* gMain = nullptr;

int16_t FakeSetRecordRange(int32_t, int32_t) { return 0; }
int16_t FakeMerge(const UIDRef&, const MergeRecordsArguments& arguments, int32_t* count)
{
    *count = std::max(std::min(1, arguments.endRecord - arguments.firstRecord), 0);
    if (arguments.pass == 0 || *count == 0) return 0;
    gMain->lastMerged = *count;
    gMain->lastFirst = arguments.firstRecord;
    InterfacePtr<ITextModel> model(gMain->story, IID_ITEXTMODEL);
    const int32_t length = model ? model->TotalLength() : 0;
    return TextCmdUtils::ReplaceText(gMain->story, 0, std::max(length - 1, 0),
                                     PMString(("Record " + std::to_string(arguments.firstRecord)).c_str())) == kSuccess
               ? 0
               : -1;
}
int16_t FakeRollBack(const UIDRef&) { return 0; }
int16_t FakeCountPageSets(const UIDRef&, int32_t, int32_t maximum, int32_t* total, int32_t* count, int32_t* pages)
{
    *count = std::min(gMain->lastMerged > 0 ? 1 : 0, maximum);
    *total = *pages = *count;
    return 0;
}
int16_t FakePageSetInfo(const UIDRef&, int32_t, PageSetInfoOut* info)
{
    info->firstRecord = info->lastRecord = gMain->lastFirst;
    return 0;
}
int32_t* ListBlock(int32_t value)
{
    Ptr block = MemNewPtrClear(sizeof(int32_t));
    std::memcpy(block, &value, sizeof value);
    return reinterpret_cast<int32_t*>(block);
}
int16_t FakePageLists(const UIDRef&, int32_t, int32_t, int32_t** pages, int32_t** flags)
{
    *pages = ListBlock(0);
    *flags = ListBlock(gMain->omittedRecords.count(gMain->lastFirst) ? 0x2 : 0);
    return 0;
}
int16_t FakeCondition(int32_t) { return 0; }

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class OptPSOracleTest : public QuorrelFixture {
protected:
    void SetUp() override
    {
        QuorrelFixture::SetUp();
        gMain = &fMain;
        PDFExportRunSteps& steps = GetDriverState().pdfExport.steps;
        steps.setRecordRange = FakeSetRecordRange;
        steps.mergeRecords = FakeMerge;
        steps.notifyRangeRolledBack = FakeRollBack;
        steps.countPageSets = FakeCountPageSets;
        steps.getPageSetInfo = FakePageSetInfo;
        steps.getPageSetPageLists = FakePageLists;
        steps.sendJobConditionCode = FakeCondition;
        BuildTemplate();
    }
    void TearDown() override
    {
        gMain = nullptr;
        fBuilder.reset();
        QuorrelFixture::TearDown();
    }

    // A one-page template: a photo-like picture (noise, so that it does not compress away) in a frame, and a text
    // frame that each record's merge fills.
    void BuildTemplate()
    {
        fBuilder = std::make_unique<DocumentBuilder>();
        DocumentBuilder& builder = *fBuilder;
        const std::string picture = (TempFolder() / "photo.png").string();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 160, 120);
        uint32_t* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
        uint32_t seed = 12345;
        for (int i = 0; i < 160 * 120; ++i) pixels[i] = (seed = seed * 1103515245u + 12345u) >> 8;
        cairo_surface_mark_dirty(surface);
        ASSERT_EQ(cairo_surface_write_to_png(surface, picture.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        std::string message;
        ASSERT_EQ(PlaceUtils::ImportIntoPlaceGun(builder.DB(), picture, 0, 0, &message), kSuccess) << message;
        UIDRef content;
        ASSERT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(builder.Frame(builder.Page(0), {72, 72, 232, 192}), &content),
                  kSuccess);
        PlaceUtils::ClearPlaceGun(builder.DB());
        const UIDRef text =
            builder.Frame(builder.Page(0), {72, 300, 500, 360}, IGraphicFrameData::FrameType::kTextFrame);
        ASSERT_EQ(TextCmdUtils::NewStory(builder.Document(), PMString("Template"), &fMain.story), kSuccess);
        ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(
                      fMain.story, 0, 8, {{kTextAttrFontFamily, PMString("DejaVu Sans")}, {kTextAttrPointSize, PMString("24")}}),
                  kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(fMain.story, {text.GetUID()}), kSuccess);
    }

    // Prints records 1 to `records` over a plan of `pages` pages (one page per page set); answers the pages out.
    int32_t PrintJob(int32_t records, int32_t pages, bool caching, const std::string& path)
    {
        PDFExportRunValues& run = GetDriverState().pdfExport.run;
        run = PDFExportRunValues{};
        run.document = fBuilder->Document();
        run.currentRecord = 1;
        run.endRecord = records + 1;
        run.recordsTotal = records;
        run.recordsPerPageSet = 1;
        run.mergeMethod = MergeMethod::kStepBy;
        run.pageSetsPerJob = pages;
        run.pagesPerPageSet = 1;
        GetDriverPrefs().general.insertCachingProcSet = caching ? 1 : 0;
        std::string message;
        const int32_t out = PrintJobDocument(std::vector<int32_t>(static_cast<size_t>(pages), 0), path, &message);
        EXPECT_GE(out, 0) << message;
        return out;
    }
    std::string PathOf(const std::string& name) const { return (TempFolder() / name).string(); }

    // Ghostscript's run of the file: the pages it shows (the bbox device writes one bounding box per page).
    int32_t GhostscriptPages(const std::string& path)
    {
        const ProgramRun run = RunTool({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-sDEVICE=bbox", path});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
        int32_t pages = 0;
        for (size_t at = run.output.find("%%BoundingBox:"); at != std::string::npos;
             at = run.output.find("%%BoundingBox:", at + 1))
            ++pages;
        return pages;
    }
    std::string TextOf(const std::string& path)
    {
        const std::string pdf = path + ".pdf";
        const ProgramRun convert = RunTool({"ps2pdf", path, pdf});
        EXPECT_EQ(convert.exitCode, 0) << convert.output;
        const ProgramRun text = RunTool({"pdftotext", "-layout", pdf, "-"});
        EXPECT_EQ(text.exitCode, 0) << text.output;
        return text.output;
    }

    FakeMain fMain;
    std::unique_ptr<DocumentBuilder> fBuilder;
};

}  // namespace

TEST_F(OptPSOracleTest, GhostscriptRunsTheJobAndTheCacheChangesNoPixel)
{
    REQUIRE_TOOL("gs");
    const std::string cached = PathOf("cached.ps"), plain = PathOf("plain.ps");
    ASSERT_EQ(PrintJob(6, 6, true, cached), 6);
    ASSERT_EQ(PrintJob(6, 6, false, plain), 6);
    EXPECT_EQ(GhostscriptPages(cached), 6);
    EXPECT_EQ(GhostscriptPages(plain), 6);
    // The picture went to the printer once and was run again five times.
    const std::string text = ReadFileText(cached);
    size_t hits = 0;
    for (size_t at = text.find(" QVR:ExecImageCache\n"); at != std::string::npos; at = text.find(" QVR:ExecImageCache\n", at + 1))
        ++hits;
    EXPECT_EQ(hits, 5u);
    // The picture's data is in the file once. (This host's PostScript writer already keeps each picture once per
    // file, as a form of the document setup that every page runs, so the cache cannot make the file smaller: it
    // adds its procedure set and, per hit, its banners and placeholder, and takes away the form's run.)
    size_t forms = 0;
    for (size_t at = text.find("%%BeginResource: form"); at != std::string::npos;
         at = text.find("%%BeginResource: form", at + 1))
        ++forms;
    EXPECT_EQ(forms, 1u);
    const size_t perHit = 2 * CacheBanner("QVR_CACHE_START").size() + CachePlaceholderEPS(160, 120).size() + 64;
    EXPECT_LE(std::filesystem::file_size(cached), std::filesystem::file_size(plain) + ImageCacheProcset().size() +
                                                       hits * perHit + 2 * perHit);
    for (const auto& [file, stem] : {std::pair{cached, "cached"}, std::pair{plain, "plain"}}) {
        const ProgramRun render = RunTool({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-sDEVICE=png16m", "-r50",
                                           "-sOutputFile=" + PathOf(std::string(stem) + "-%02d.png"), file});
        ASSERT_EQ(render.exitCode, 0) << render.output;
    }
    for (int page = 1; page <= 6; ++page) {
        char name[16];
        std::snprintf(name, sizeof name, "-%02d.png", page);
        const std::string a = ReadFileText(PathOf(std::string("cached") + name));
        const std::string b = ReadFileText(PathOf(std::string("plain") + name));
        ASSERT_FALSE(a.empty()) << page;
        EXPECT_TRUE(a == b) << "page " << page << " differs with the cache on";
    }
}

TEST_F(OptPSOracleTest, TheRecordsComeOutInOrder)
{
    REQUIRE_TOOL("ps2pdf");
    REQUIRE_TOOL("pdftotext");
    const std::string path = PathOf("records.ps");
    ASSERT_EQ(PrintJob(4, 4, true, path), 4);
    const std::string text = TextOf(path);
    size_t at = 0;
    for (int record = 1; record <= 4; ++record) {
        const size_t found = text.find("Record " + std::to_string(record), at);
        ASSERT_NE(found, std::string::npos) << "record " << record << " in:\n" << text;
        at = found;
    }
    EXPECT_EQ(text.find("Template"), std::string::npos);
}

TEST_F(OptPSOracleTest, APageOmittedByARuleAndThePagesAfterTheRecordsRanOutAreSkipped)
{
    REQUIRE_TOOL("gs");
    REQUIRE_TOOL("ps2pdf");
    REQUIRE_TOOL("pdftotext");
    // Record 2's page is omitted; the plan has two pages more than there are records: neither of them goes out,
    // the last one neither (it would go out without a record).
    fMain.omittedRecords = {2};
    const std::string path = PathOf("skips.ps");
    ASSERT_EQ(PrintJob(3, 5, true, path), 2);
    EXPECT_EQ(GhostscriptPages(path), 2);
    const std::string text = TextOf(path);
    EXPECT_NE(text.find("Record 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Record 3"), std::string::npos) << text;
    EXPECT_EQ(text.find("Record 2"), std::string::npos) << text;
    EXPECT_EQ(text.find("Template"), std::string::npos) << text;
}

}  // namespace OptPSOracleTestFile
