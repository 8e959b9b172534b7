// The page output of a PPML run over a page of scripted items: objects against runs, reuse of object entries
// (exact and loose), the drawing order with and without print optimization, bar-code pictures, optimizer files,
// pass-thru images and repeat placements, which are never left as marks that place nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "driver/PPMLPageOutput.h"

namespace PPMLPageOutputTestFile {

// A page of items whose facts the test sets; exports name their files after the items they hold.
class ScriptedPage final : public PPMLPageSource {
public:
    bool CollectPageItems(int32_t pageIndex, int32_t& count) override
    {
        const auto found = pages.find(pageIndex);
        count = found == pages.end() ? 0 : static_cast<int32_t>(found->second.size());
        current = pageIndex;
        return true;
    }
    const PPMLItemFacts& Facts(int32_t item) override { return pages.at(current).at(static_cast<size_t>(item)); }
    std::string ExportItems(int32_t pageIndex, const std::vector<int32_t>& items, PPMLObjectKind kind,
                            bool& cancel) override
    {
        std::string name = "p" + std::to_string(pageIndex) + (kind == PPMLObjectKind::kItemRun ? "_O" : "_P");
        for (const int32_t item : items) name += "-" + std::to_string(item);
        exports.push_back(name);
        cancel = cancelExports;
        return failExports ? std::string() : name + ".eps";
    }
    std::string CopyToObjectFile(const std::string& source) override { return "copy of " + source; }
    std::string NewObjectName() override { return "label" + std::to_string(++labels) + ".eps"; }
    void Warn(const std::string& text) override { warnings.push_back(text); }

    std::map<int32_t, std::vector<PPMLItemFacts>> pages;
    int32_t current = 0;
    std::vector<std::string> exports;
    std::vector<std::string> warnings;
    bool failExports = false;
    bool cancelExports = false;
    int labels = 0;
};

PPMLItemFacts Text(PPMLRect bounds)
{
    PPMLItemFacts item;
    item.spreadBounds = bounds;
    return item;
}

// A placed picture with a link to the file, its content at the frame's corner.
PPMLItemFacts Picture(const std::string& file, PPMLRect bounds, int32_t pageIndex = 0)
{
    PPMLItemFacts item;
    item.graphicItem = true;
    item.linkName = file;
    item.linkPath = "/pics/" + file;
    item.spreadBounds = bounds;
    item.pageBounds = bounds;
    item.hasTransform = true;
    item.hostContent = true;
    item.classID = 25089;
    item.content.classID = 9473;
    item.pageIndex = pageIndex;
    return item;
}

std::vector<std::string> Paths(const PPMLJobTables& tables)
{
    std::vector<std::string> paths;
    for (const PPMLMark& mark : tables.marks) paths.push_back(mark.path);
    return paths;
}

TEST(PPMLPageOutputTest, DrawingOrderWithAndWithoutPrintOptimization)
{
    ScriptedPage page;
    // Text behind, a picture that overlaps nothing, text in front.
    page.pages[0] = {Text({0, 0, 50, 50}), Picture("logo.tif", {100, 100, 200, 200}), Text({300, 300, 350, 350})};
    PPMLJobTables tables;
    PPMLPageOutputOptions options;
    ASSERT_TRUE(OutputPPMLPage(tables, 0, 0, options, page));
    // Without print optimization every object ends the run before it: the page's order stands.
    EXPECT_EQ(Paths(tables), (std::vector<std::string>{"p0_O-0.eps", "p0_P-1.eps", "p0_O-2.eps"}));

    PPMLJobTables optimized;
    options.printOptimization = options.runSplitting = true;
    ASSERT_TRUE(OutputPPMLPage(optimized, 0, 0, options, page));
    // With it, the run goes on past the picture, which overlaps none of its items.
    EXPECT_EQ(Paths(optimized), (std::vector<std::string>{"p0_P-1.eps", "p0_O-0-2.eps"}));

    page.pages[0][1].spreadBounds = {40, 40, 200, 200};  // now the picture overlaps the text behind it
    PPMLJobTables overlapping;
    ASSERT_TRUE(OutputPPMLPage(overlapping, 0, 0, options, page));
    EXPECT_EQ(Paths(overlapping), (std::vector<std::string>{"p0_O-0.eps", "p0_P-1.eps", "p0_O-2.eps"}));
}

TEST(PPMLPageOutputTest, BarcodePicturesAndItemsWithoutLinksJoinTheRun)
{
    ScriptedPage page;
    PPMLItemFacts code = Picture("MarkBird_ean13.eps", {0, 0, 10, 10});
    PPMLItemFacts shortName = Picture("markbir", {20, 0, 30, 10});  // shorter than the word: an object
    PPMLItemFacts unlinked = Picture("", {40, 0, 50, 10});
    page.pages[0] = {code, shortName, unlinked};
    PPMLJobTables tables;
    ASSERT_TRUE(OutputPPMLPage(tables, 0, 0, {}, page));
    EXPECT_EQ(Paths(tables), (std::vector<std::string>{"p0_O-0.eps", "p0_P-1.eps", "p0_O-2.eps"}));
    ASSERT_EQ(tables.objects.Count(), 1u);
    EXPECT_EQ(tables.objects.Entry(0).sourcePath, "/pics/markbir");
    EXPECT_TRUE(OutputPPMLPage(tables, 0, 5, {}, page));  // an empty page adds no mark
    EXPECT_EQ(tables.marks.size(), 3u);
}

TEST(PPMLPageOutputTest, ObjectsAreReusedExactlyOrLoosely)
{
    struct Case {
        const char* why;
        PPMLRect second;
        int32_t secondPage;
        bool loose;
        bool reused;
        int32_t dx, dy;  // 16.16
    };
    // Two page sets of two pages each; the first picture is on page 0.
    const Case kCases[] = {
        {"same place, same page position in the next page set", {100, 100, 200, 200}, 2, false, true, 0, 0},
        {"same place, other page position", {100, 100, 200, 200}, 1, false, false, 0, 0},
        {"another place, exact", {110, 90, 210, 190}, 2, false, false, 0, 0},
        {"another place, loose: the offset is carried", {110, 90, 210, 190}, 2, true, true, 10 * 65536, -10 * 65536},
        {"another size, loose", {100, 100, 201, 200}, 2, true, false, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ScriptedPage page;
        page.pages[0] = {Picture("logo.tif", {100, 100, 200, 200}, 0)};
        page.pages[c.secondPage] = {Picture("logo.tif", c.second, c.secondPage)};
        PPMLJobTables tables;
        PPMLPageOutputOptions options;
        options.pagesPerPageSet = 2;
        options.printOptimization = true;
        options.looseMatching = c.loose;
        ASSERT_TRUE(OutputPPMLPage(tables, 0, 0, options, page));
        ASSERT_TRUE(OutputPPMLPage(tables, 1, c.secondPage, options, page));
        ASSERT_EQ(tables.marks.size(), 2u);
        EXPECT_EQ(tables.objects.Count(), c.reused ? 1u : 2u);
        EXPECT_EQ(tables.objects.Entry(0).occurrences, c.reused ? 2 : 1);
        if (c.reused) {
            EXPECT_EQ(tables.marks[1].objectEntry, 0);
            EXPECT_EQ(tables.marks[1].path, "p0_P-0.eps");
            EXPECT_EQ(tables.marks[1].x, c.dx);
            EXPECT_EQ(tables.marks[1].y, c.dy);
            EXPECT_EQ(page.exports.size(), 1u);
        }
    }
}

TEST(PPMLPageOutputTest, OptimizerFilesAndPassThruImages)
{
    ScriptedPage page;
    PPMLItemFacts optimized = Text({0, 0, 10, 10});
    optimized.optimizerData = true;
    optimized.optimizerPath = "/opt/cached.eps";
    optimized.hasTransform = true;
    PPMLItemFacts passThru = Picture("scan.tif", {20, 0, 30, 10});
    passThru.passThru = true;
    PPMLItemFacts unanswered = Picture("other.tif", {40, 0, 50, 10});
    unanswered.passThruAnswered = false;
    page.pages[0] = {optimized, passThru, unanswered};
    PPMLJobTables tables;
    ASSERT_TRUE(OutputPPMLPage(tables, 0, 0, {}, page));
    EXPECT_EQ(Paths(tables), (std::vector<std::string>{"copy of /opt/cached.eps", "/pics/scan.tif", "p0_P-2.eps"}));
    ASSERT_EQ(tables.objects.Count(), 2u);
    EXPECT_EQ(tables.objects.Entry(0).sourcePath, "/opt/cached.eps");
    EXPECT_FALSE(tables.objects.Entry(0).IsOwnFile());
    EXPECT_TRUE(tables.objects.Entry(1).IsOwnFile());
    EXPECT_EQ(tables.objects.Entry(1).labelPath, "label1.eps");
    // Without an answer to the pass-thru question the item has no source: its mark has no object entry.
    EXPECT_EQ(tables.marks[2].objectEntry, -1);
}

TEST(PPMLPageOutputTest, ARepeatPlacementTakesTheObjectOrIsExportedNeverLeftEmpty)
{
    auto repeat = [](const std::string& name, PPMLRect bounds) {
        PPMLItemFacts item = Picture(name, bounds);
        item.placedRecord = true;
        item.placedName = "/pics/" + name;
        item.placedBefore = true;
        return item;
    };
    ScriptedPage page;
    PPMLItemFacts first = Picture("logo.tif", {100, 100, 200, 200});
    first.placedRecord = true;
    first.placedName = "/pics/logo.tif";
    page.pages[0] = {repeat("logo.tif", {100, 100, 200, 200}), first, repeat("never.tif", {0, 0, 10, 10})};
    PPMLJobTables tables;
    ASSERT_TRUE(OutputPPMLPage(tables, 0, 0, {}, page));
    ASSERT_EQ(tables.marks.size(), 3u);
    // The first placeholder matches the object made later on the page and takes its file.
    EXPECT_EQ(tables.marks[0].objectEntry, 0);
    EXPECT_EQ(tables.marks[0].path, "p0_P-1.eps");
    EXPECT_EQ(tables.objects.Entry(0).occurrences, 2);
    // The picture never exported is exported on its own in its place.
    EXPECT_EQ(tables.marks[2].objectEntry, -1);
    EXPECT_EQ(tables.marks[2].path, "p0_P-2.eps");
    EXPECT_TRUE(page.warnings.empty());

    // When that export fails the item is named in the warnings.
    ScriptedPage failing;
    failing.pages[0] = {repeat("never.tif", {0, 0, 10, 10})};
    failing.failExports = true;
    PPMLJobTables empty;
    ASSERT_TRUE(OutputPPMLPage(empty, 0, 0, {}, failing));
    ASSERT_EQ(failing.warnings.size(), 1u);
    EXPECT_NE(failing.warnings[0].find("/pics/never.tif"), std::string::npos);
}

TEST(PPMLPageOutputTest, ACancelledExportEndsThePage)
{
    ScriptedPage page;
    page.pages[0] = {Text({0, 0, 10, 10}), Picture("a.tif", {20, 0, 30, 10}), Picture("b.tif", {40, 0, 50, 10})};
    page.cancelExports = true;
    PPMLJobTables tables;
    EXPECT_FALSE(OutputPPMLPage(tables, 0, 0, {}, page));
    EXPECT_EQ(page.exports.size(), 1u);
}

TEST(PPMLObjectTableTest, TheFirstMatchOfTheItsSourceWinsAmongManySources)
{
    PPMLObjectTable table;
    for (int i = 0; i < 1000; ++i) {
        PPMLObjectEntry entry;
        entry.sourcePath = "/pics/" + std::to_string(i % 100) + ".tif";
        entry.spreadBounds = {double(i / 100), 0, double(i / 100) + 10, 10};
        table.Add(entry);
    }
    PPMLItemIdentity item;
    item.sourcePath = "/pics/42.tif";
    item.spreadBounds = {3, 0, 13, 10};
    EXPECT_EQ(table.FindMatching(item, false, 1), 342);
    // Loosely the size alone decides the place: the first entry of the source wins.
    item.hasContent = true;
    EXPECT_EQ(table.FindMatching(item, true, 1), 42);
    item.sourcePath = "/pics/absent.tif";
    EXPECT_EQ(table.FindMatching(item, false, 1), -1);
    item.sourcePath.clear();
    EXPECT_EQ(table.FindMatching(item, false, 1), -1);
    EXPECT_EQ(CompareNamesNoCase("/Pics/A.TIF", "/pics/a.tif"), 0);
    EXPECT_EQ(CompareNamesNoCase("/pics/a.tif", "/pics/a.tiff"), -1);
}

}  // namespace PPMLPageOutputTestFile
