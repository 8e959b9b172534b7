// The PPML page output over a real document: the items of each page (its master's first, back to front) become
// runs exported as EPS objects with the bleed and pictures of their own, the same picture at the same place on the
// next page reuses its object, and the job file written from them is valid and its objects run in Ghostscript.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRequest.h"
#include "driver/PPMLHostPageSource.h"
#include "driver/PPMLJobFile.h"
#include "driver/tests/PPMLJobSample.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/doc/IDataBase.h"
#include "host/output/EPSExportPreferences.h"
#include "host/output/place/PictureImport.h"
#include "host/output/place/PlaceUtils.h"
#include "host/output/tests/OutputTestDocument.h"
#include "host/testing/BusDouble.h"
#include "host/testing/PlaceTestFiles.h"
#include "host/testing/ProgramRun.h"
#include "common/bus/ModuleRoutes.h"

namespace PPMLHostPagesOracleTestFile {

namespace fs = std::filesystem;


class PPMLHostPagesOracleTest : public QuorrelFixture {};

// The main merge plug-in's answer to the pass-thru question: no picture is a pass-thru image.
class NoPassThruImages {
public:
    NoPassThruImages()
    {
        fMerge.OnSelector(LumenfieldSelector::kQueryPassThruImage, [](ModuleRequestBlock& block) {
            const auto asked = DecodeLumenfieldArguments<QueryPassThruImageRequest>(block.argumentArea);
            if (asked.passThru) *asked.passThru = 0;
            if (block.replyArea) SetAreaInt16(block.replyArea, 0, 0);
            block.status = 0;
        });
    }

private:
    BusDouble fMerge{kMergeModuleInterface};
};

// Object files "Job_O1.eps", "Job_P2.eps" ... in the folder.
std::function<std::string(PPMLObjectKind, const char*)> ObjectPaths(const fs::path& folder, int& counter)
{
    return [&counter, folder](PPMLObjectKind kind, const char* extension) {
        return (folder / ("Job_" + std::string(kind == PPMLObjectKind::kItemRun ? "O" : "P") +
                          std::to_string(++counter) + "." + (extension ? extension : "eps")))
            .string();
    };
}

TEST_F(PPMLHostPagesOracleTest, PagesOfADocumentBecomeMarksAndObjects)
{
    NoPassThruImages merge;
    const fs::path folder = TempFolder() / "objects";
    fs::create_directories(folder);
    const std::string picture = (TempFolder() / "logo.png").string();
    PlaceTestFiles::WritePNG(picture, 40, 40);
    OutputTestDocument doc;
    for (int page = 0; page < 2; ++page) {
        ASSERT_EQ(PlaceUtils::ImportIntoPlaceGun(doc.builder.DB(), picture, 0, 0, nullptr), kSuccess);
        UIDRef content;
        ASSERT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(doc.builder.Frame(doc.builder.Page(page), {400, 40, 440, 80}),
                                                       &content),
                  kSuccess);
        PlaceUtils::ClearPlaceGun(doc.builder.DB());
    }
    int counter = 0;
    PPMLHostPageSettings settings;
    settings.bleed = 9;
    settings.newObjectPath = ObjectPaths(folder, counter);
    PPMLHostPageSource source(doc.Document(), settings);
    PPMLJobTables tables;
    PPMLPageOutputOptions options;
    for (int page = 0; page < 2; ++page) {
        tables.pages.push_back(PPMLJobSample::Page(page, 0, page + 1, page + 1));
        ASSERT_TRUE(OutputPPMLPage(tables, page, page, options, source));
    }
    EXPECT_TRUE(source.Warnings().empty());
    // Page 1: the master's band with the red, blue and text frames as one run, then the picture. Page 2: the band
    // alone (the green frame lies on the layer in front), the picture again, which reuses the first page's object,
    // and the green frame.
    ASSERT_EQ(tables.marks.size(), 5u);
    EXPECT_EQ(fs::path(tables.marks[0].path).filename(), "Job_O1.eps");
    EXPECT_EQ(fs::path(tables.marks[1].path).filename(), "Job_P2.eps");
    EXPECT_EQ(fs::path(tables.marks[2].path).filename(), "Job_O3.eps");
    EXPECT_EQ(tables.marks[3].objectEntry, 0);
    EXPECT_EQ(tables.marks[3].path, tables.marks[1].path);
    EXPECT_EQ(fs::path(tables.marks[4].path).filename(), "Job_O4.eps");
    ASSERT_EQ(tables.objects.Count(), 1u);
    EXPECT_EQ(tables.objects.Entry(0).sourcePath, picture);
    EXPECT_EQ(tables.objects.Entry(0).occurrences, 2);
    // Every exported object holds the page and its bleed.
    for (const PPMLMark& mark : tables.marks) {
        EXPECT_NE(ReadWholeFile(mark.path).find("%%BoundingBox: 0 0 630 810\n"), std::string::npos) << mark.path;
    }

    PPMLJobSettings job = PPMLJobSample::Settings();
    PPMLJobRunValues run = PPMLJobSample::Run();
    PPMLJobFileValues values;
    values.outputFolder = folder.string();
    const std::string jobFile = (folder / "Job.ppml").string();
    std::set<std::string> objects;
    for (const PPMLMark& mark : tables.marks) objects.insert(mark.path);
    PPMLJobSample::QuietJobServices services;
    ASSERT_TRUE(WritePPMLJobFile(jobFile, job, run, tables, values, services).written);

    REQUIRE_TOOL("xmllint");
    const std::string dtd = std::string(VELDSPINNER_SOURCE_DIR) + "/driver/tests/oracle/ppml-job.dtd";
    const ProgramRun lint = RunTool({"xmllint", "--noout", "--nonet", "--dtdvalid", dtd, jobFile});
    EXPECT_EQ(lint.exitCode, 0) << lint.output;
    REQUIRE_TOOL("gs");
    for (const std::string& object : objects) {
        const ProgramRun gs =
            RunTool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=nullpage", object});
        EXPECT_EQ(gs.exitCode, 0) << object << "\n" << gs.output;
    }
}

// Pages of one PDF file at the same place are objects of their own: the placed page's number is part of what
// an object is; the same page again reuses its object. A picture's content is told apart from a PDF page's.
TEST_F(PPMLHostPagesOracleTest, PagesOfOnePDFFileAreObjectsOfTheirOwn)
{
    NoPassThruImages merge;
    const std::string pdf = (TempFolder() / "statements.pdf").string();
    PlaceTestFiles::WritePDF(pdf, {PlaceTestFiles::PDFPage{}, PlaceTestFiles::PDFPage{}});
    OutputTestDocument doc;
    const int32_t placedPages[] = {1, 2};  // on the document's pages 1 and 2
    for (int page = 0; page < 2; ++page) {
        PlaceUtils::SetPDFPlacePreferences({placedPages[page], PictureImport::kCropMedia, true});
        ASSERT_EQ(PlaceUtils::ImportIntoPlaceGun(doc.builder.DB(), pdf, 0, 0, nullptr), kSuccess);
        UIDRef content;
        ASSERT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(doc.builder.Frame(doc.builder.Page(page), {400, 40, 440, 80}),
                                                       &content),
                  kSuccess);
        PlaceUtils::ClearPlaceGun(doc.builder.DB());
        ASSERT_EQ(doc.builder.DB()->GetClass(content.GetUID()), kPlacedPDFItemBoss);
    }
    int counter = 0;
    PPMLHostPageSettings settings;
    settings.newObjectPath = ObjectPaths(TempFolder(), counter);
    PPMLHostPageSource source(doc.Document(), settings);
    PPMLJobTables tables;
    // The document's pages, then its first page again (as the next page set of a run shows it).
    const int32_t outputPages[] = {0, 1, 0};
    for (int entry = 0; entry < 3; ++entry) {
        tables.pages.push_back(PPMLJobSample::Page(entry, 0, entry + 1, entry + 1));
        ASSERT_TRUE(OutputPPMLPage(tables, entry, outputPages[entry], {}, source));
    }
    ASSERT_EQ(tables.objects.Count(), 2u);
    EXPECT_EQ(tables.objects.Entry(0).placedPDFPage, 1);
    EXPECT_EQ(tables.objects.Entry(1).placedPDFPage, 2);
    EXPECT_EQ(tables.objects.Entry(0).content.classID, static_cast<int32_t>(kPlacedPDFItemBoss.Get()));
    EXPECT_EQ(tables.objects.Entry(0).occurrences, 2);
    EXPECT_EQ(tables.objects.Entry(1).occurrences, 1);
    PlaceUtils::SetPDFPlacePreferences({});
}

// The element OPI choice reaches the objects through the export preferences of each page: with choice 3 a
// picture's object leaves its pixels to the print system; with choice 1 they are in the file.
TEST_F(PPMLHostPagesOracleTest, TheElementOPIChoiceLeavesPicturesOutOfTheirObjects)
{
    NoPassThruImages merge;
    const std::string picture = (TempFolder() / "logo.png").string();
    PlaceTestFiles::WritePNG(picture, 40, 40);
    OutputTestDocument doc;
    ASSERT_EQ(PlaceUtils::ImportIntoPlaceGun(doc.builder.DB(), picture, 0, 0, nullptr), kSuccess);
    ASSERT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(doc.builder.Frame(doc.builder.Page(0), {400, 40, 440, 80}), nullptr),
              kSuccess);
    PlaceUtils::ClearPlaceGun(doc.builder.DB());
    for (const int32_t opi : {1, 3}) {
        SCOPED_TRACE(opi);
        const fs::path folder = TempFolder() / ("opi" + std::to_string(opi));
        fs::create_directories(folder);
        int counter = 0;
        PPMLHostPageSettings settings;
        settings.elementOPI = opi;
        settings.newObjectPath = ObjectPaths(folder, counter);
        PPMLHostPageSource source(doc.Document(), settings);
        PPMLJobTables tables;
        tables.pages.push_back(PPMLJobSample::Page(0, 0, 1, 1));
        ASSERT_TRUE(OutputPPMLPage(tables, 0, 0, {}, source));
        ASSERT_EQ(tables.objects.Count(), 1u);
        const std::string object = ReadWholeFile(tables.objects.Entry(0).objectFilePath);
        EXPECT_EQ(object.find("/ImageType") != std::string::npos, opi == 1);
        EXPECT_EQ(GetSessionEPSExportPreferences().omitBitmapImages, opi == 3);
    }
}

}  // namespace PPMLHostPagesOracleTestFile
