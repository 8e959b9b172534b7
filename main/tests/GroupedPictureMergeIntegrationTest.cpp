// Grouped-picture links merged as a person runs them: vsmerge builds a document from a template whose frame
// carries a grouped-picture link, with the real Plexifig of the plug-in folder placing each record's grouped-
// picture file into its copy of the frame. Each built page shows its own record's group (told apart by the
// swatches of its items); a record whose file is missing stops the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpread.h"
#include "host/doc/IDataBase.h"
#include "host/doc/ISwatch.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ProgramRun.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace GroupedPictureMergeIntegrationTestFile {

namespace fs = std::filesystem;

namespace {

// Each test writes its inputs into the fixture's temporary folder (grouped-picture files, the CSV
// data, the definition and the template), runs vsmerge on them as a separate program, and then
// judges the result from the exit code, the output and the saved document. The builders save and
// close their documents before handing back a path, because the program reads them from disk.
class GroupedPictureMergeIntegrationTest : public MainDocumentTest {
protected:
    // Settings and application data are pointed into the temporary folder, so that a run neither
    // reads nor changes those of the user who runs the tests.
    ProgramRun Run(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), VELDSPINNER_VSMERGE);
        return RunProgram(arguments, {{"XDG_CONFIG_HOME", (TempFolder() / "roaming").string()},
                                      {"VELDSPINNER_APP_DIR", (TempFolder() / "app").string()}});
    }
    // A grouped-picture file: a host document of one 120 x 60 page holding a square of the swatch and a bar of
    // black beside it.
    std::string MakeGroup(const std::string& name, const char* swatch, double c, double m, double y)
    {
        DocumentSetup setup;
        setup.pageWidth = 120;
        setup.pageHeight = 60;
        DocumentBuilder b(setup);
        // The swatch has to exist in this document before the square can be filled, since the fill
        // is stored as the swatch's UID and not as its name.
        const UIDRef colour = b.AddSwatch(swatch, c, m, y, 0);
        const UIDRef square = b.Frame(b.Page(0), {10, 10, 50, 50});
        const UIDRef bar = b.Frame(b.Page(0), {60, 20, 110, 40});
        GraphicAttributeChanges fill;
        fill.fillSwatch = colour.GetUID();
        EXPECT_EQ(LayoutCmdUtils::ApplyAttributes(UIDList(square), fill), kSuccess);
        // The same change record serves again with only its swatch replaced; every group gets this
        // black bar, so the square alone tells the groups apart.
        fill.fillSwatch = b.Swatch("Black").GetUID();
        EXPECT_EQ(LayoutCmdUtils::ApplyAttributes(UIDList(bar), fill), kSuccess);
        const std::string path = PathOf(name);
        // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
        Files()->Close(b.Document());
        return path;
    }
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = PathOf(name);
        // Binary mode keeps the CR LF pairs as written, and the temporary stream closes at the end
        // of the statement, so the file is complete before its path is used.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The names of the fill swatches of everything on each page of the built document, page by page.
    std::vector<std::vector<std::string>> FillsByPage(const UIDRef& document)
    {
        std::vector<std::vector<std::string>> pages;
        DocumentBuilder b(document);
        for (int32_t i = 0;; ++i) {
            const UIDRef page = b.Page(i);
            // The page count is not asked for; the first index without a valid page ends the loop.
            if (!page.IsValid()) break;
            InterfacePtr<ISpread> spread(document.GetDataBase(), LayoutUtils::GetSpreadUID(page), IID_ISPREAD);
            UIDList items(document.GetDataBase());
            if (spread) spread->GetItemsOnPage(spread->GetPageIndex(page.GetUID()), items, false);
            std::vector<std::string> fills;
            for (int32_t k = 0; k < items.Length(); ++k) CollectFills(items.GetRef(k), fills);
            // A page without a spread or items still adds an empty list, so that index i stays
            // page i.
            pages.push_back(fills);
        }
        return pages;
    }
    // Walks the item and then its children, depth first, so that fills nested inside a frame or
    // group are found too. Items without a fill, or filled with "None", add nothing, but their
    // children are still visited.
    static void CollectFills(const UIDRef& item, std::vector<std::string>& fills)
    {
        InterfacePtr<IGraphicAttributes> graphic(item, IID_IGRAPHICATTRIBUTES);
        if (graphic && graphic->GetFillSwatch() != kInvalidUID) {
            InterfacePtr<ISwatch> swatch(item.GetDataBase(), graphic->GetFillSwatch(), IID_ISWATCH);
            if (swatch && swatch->GetName().GetUTF8String() != "None") fills.push_back(swatch->GetName().GetUTF8String());
        }
        InterfacePtr<IHierarchy> tree(item, IID_IHIERARCHY);
        for (int32_t i = 0; tree && i < tree->GetChildCount(); ++i) CollectFills(UIDRef(item.GetDataBase(), tree->GetChildUID(i)), fills);
    }
    std::string Definition() const
    {
        // The layout must agree with the CSV the tests write: fields split at character 44 (the
        // comma), records ended by 13 10 (CR LF), and the third column named "Badge", as the
        // template's link is.
        return Write("badges.ddf",
                     "\"Badges\" recordDefinition;\n\n\tTALVERNJNT signature;\n\t1:\"Key\", 2:\"Name\", 3:\"Badge\" fieldName;\n"
                     "\t\"Key\" keyField;\n\t1 fileType;\n\t44 fieldDelimiter;\n\t13 10 recordDelimiter;\n\t1 dataType;\n"
                     "\tpictureSearch;\n\t\tFALSE enable;\n\n"
                     "\t\"Badge\" extractionRecord;\n\t\t\"Badge\" field;\n\t\t3 type;\n\n");
    }
    std::string Template()
    {
        const std::string path = PathOf("badge.indd");
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {100, 200, 300, 300});
        const VariableLinkInfo info = MakeTextLink("Badge", "1");
        // The link is set on the frame itself and not on a run of text, so the record's value acts
        // on the whole frame.
        EXPECT_EQ(SetFrameLinkInfo(frame, &info), 0);
        EXPECT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
        Files()->Close(b.Document());
        return path;
    }
};

TEST_F(GroupedPictureMergeIntegrationTest, EachBuiltPageShowsItsRecordsGroup)
{
    // The three files differ in extension and in letter case (.px, .PLX, .gp), so the run also
    // covers each of these spellings.
    const std::string red = MakeGroup("red.px", "Red", 0, 100, 100);
    const std::string green = MakeGroup("green.PLX", "Green", 100, 0, 100);
    const std::string blue = MakeGroup("blue.gp", "Blue", 100, 60, 0);
    // The fourth record names the red file again, which shows that a file can be placed twice and
    // that page 4 does not simply repeat page 3. The paths go in unquoted, so the temporary
    // folder's path must not contain a comma.
    const std::string data = Write("badges.csv", "Key,Name,Badge\r\nK1,Anna," + red + "\r\nK2,Ben," + green +
                                                     "\r\nK3,Cleo," + blue + "\r\nK4,Dora," + red + "\r\n");
    const std::string built = PathOf("built.indd");
    const ProgramRun run = Run({"build", "--quiet", Template(), Definition(), "Badges", data, "all", built});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const UIDRef document = Open(built);
    ASSERT_TRUE(document.IsValid());
    const std::vector<std::vector<std::string>> pages = FillsByPage(document);
    const std::vector<std::vector<std::string>> want = {
        {"Red", "Black"}, {"Green", "Black"}, {"Blue", "Black"}, {"Red", "Black"}};
    // Must stop the test on a mismatch, because the loop below indexes the built pages by the
    // expected count.
    ASSERT_EQ(pages.size(), want.size()) << run.output;
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<std::string> fills = pages[i];
        // Both lists are sorted, so stacking order does not matter, but repeats still count: page
        // 1 must give exactly "Black", "Red", and a second red item would fail.
        std::sort(fills.begin(), fills.end());
        std::vector<std::string> expected = want[i];
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(fills, expected);
    }
    Files()->Close(document);
}

TEST_F(GroupedPictureMergeIntegrationTest, AMissingGroupedPictureFileStopsTheRun)
{
    const std::string red = MakeGroup("red.px", "Red", 0, 100, 100);
    // The first record is good and only the second names a file that was never made, so the
    // failure comes after a record that could be merged.
    const std::string data =
        Write("badges.csv", "Key,Name,Badge\r\nK1,Anna," + red + "\r\nK2,Ben," + PathOf("gone.px") + "\r\n");
    const ProgramRun run = Run({"build", "--quiet", Template(), Definition(), "Badges", data, "all", PathOf("built.indd")});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("the merge stopped"), std::string::npos) << run.output;
    // No document may be left behind, not even one holding the first record's page.
    EXPECT_FALSE(fs::exists(PathOf("built.indd")));
}

}  // namespace

}  // namespace GroupedPictureMergeIntegrationTestFile
