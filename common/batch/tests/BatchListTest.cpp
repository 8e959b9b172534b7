// The batch list file and the list's editing actions.
#include "common/batch/BatchList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "host/testing/HostFixture.h"
#include "host/testing/ScratchFolder.h"

namespace BatchListTestFile {

namespace {

// Runs the batch list functions against real files in a scratch folder and compares the resulting
// paths. List builds the entries and Paths reduces a result to its path strings, so a comparison
// covers content and order together but says nothing about the done flag. The export and import
// tests go through a text file on disk, the editing test works on lists in memory, and the scan
// test builds a small folder tree first. The tests share no list; each starts from its own
// entries.
class BatchListTest : public HostFixture {
protected:
    std::vector<BatchItemEntry> List(std::initializer_list<const char*> paths)
    {
        std::vector<BatchItemEntry> entries;
        // The entries start with done at 1, so the 0 found after an import shows that the mark
        // does not travel through the file.
        for (const char* path : paths) entries.push_back({1, IDFile(path)});
        return entries;
    }
    static std::vector<std::string> Paths(const std::vector<BatchItemEntry>& entries)
    {
        std::vector<std::string> paths;
        for (const BatchItemEntry& entry : entries) paths.push_back(entry.file.GetPath());
        return paths;
    }
};

TEST_F(BatchListTest, ExportThenImportGivesTheSamePathsWithDoneCleared)
{
    const auto entries = List({"/docs/a.indd", "/docs/b b.indd", "/docs/ü.indd"});
    // The paths include one with a space and one with a non-ASCII letter, which must both come
    // back unchanged.
    const IDFile file((TempFolder() / "list.txt").string());
    ASSERT_TRUE(ExportBatchList(entries, file));
    std::vector<BatchItemEntry> read;
    ImportBatchList(read, file);
    EXPECT_EQ(Paths(read), Paths(entries));
    // all_of is also true for an empty list; the path comparison above is what proves that entries
    // were read.
    EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](const BatchItemEntry& e) { return e.done == 0; }));
    // The folder "missing" is never created, so the file cannot be written and the export has to
    // answer false.
    EXPECT_FALSE(ExportBatchList(entries, IDFile((TempFolder() / "missing" / "list.txt").string())));
}

TEST_F(BatchListTest, ImportReadsLineEndsAndKeepsEmptyMiddleLines)
{
    struct Case {
        const char* why;
        std::string text;
        std::vector<std::string> want;
    };
    // A final line end closes the last entry instead of starting another: "/a\n/b\n" gives two
    // entries, not three.
    const Case cases[] = {
        {"LF line ends", "/a\n/b\n", {"/a", "/b"}},
        {"CR LF line ends, no final line end", "/a\r\n/b", {"/a", "/b"}},
        {"an empty middle line is an entry", "/a\n\n/b\n", {"/a", "", "/b"}},
        {"a last line of 0xFF adds nothing", "/a\n\xFF", {"/a"}},
        {"an empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto path = TempFolder() / "in.txt";
        WriteWholeFile(path, c.text);
        std::vector<BatchItemEntry> read;
        ImportBatchList(read, IDFile(path.string()));
        EXPECT_EQ(Paths(read), c.want);
    }
    std::vector<BatchItemEntry> none;
    // A list file that does not exist leaves the list empty.
    ImportBatchList(none, IDFile((TempFolder() / "absent.txt").string()));
    EXPECT_TRUE(none.empty());
}

TEST_F(BatchListTest, SortDuplicatesMovesAndDrops)
{
    auto sorted = List({"/x/b", "/y/A", "/z/a"});
    SortBatchList(sorted);
    // The file name decides, not the folder: "/x/b" comes last although its full path would sort
    // first.
    EXPECT_EQ(Paths(sorted), (std::vector<std::string>{"/y/A", "/z/a", "/x/b"}));

    auto duplicates = List({"/A", "/B", "/A", "/C", "/B"});
    RemoveDuplicateBatchItems(duplicates);
    // The first of equal paths stays and the order of the rest is kept.
    EXPECT_EQ(Paths(duplicates), (std::vector<std::string>{"/A", "/B", "/C"}));
    EXPECT_FALSE(AddBatchFile(duplicates, IDFile("/A"), true));
    // With true a path already listed is refused; with false it is added again, which makes the
    // three entries four.
    EXPECT_TRUE(AddBatchFile(duplicates, IDFile("/A"), false));
    EXPECT_EQ(duplicates.size(), 4u);

    // Dragging the first row below the third of four puts it in third place.
    auto rows = List({"/1", "/2", "/3", "/4"});
    // The target is counted after the dragged row is taken out: gap 3 lies behind row 0, so it
    // becomes 3 - 1 = 2.
    const int32_t target = DropTargetIndex(0, 3, 4);
    EXPECT_EQ(target, 2);
    ASSERT_TRUE(MoveBatchItem(rows, 0, target));
    EXPECT_EQ(Paths(rows), (std::vector<std::string>{"/2", "/3", "/1", "/4"}));
    // Four rows have the gaps 0 to 4, so 5 is no drop place; likewise index 4 is no row to move
    // to.
    EXPECT_EQ(DropTargetIndex(0, 5, 4), -1);
    EXPECT_FALSE(MoveBatchItem(rows, 0, 4));
}

TEST_F(BatchListTest, FolderScanFiltersByExtension)
{
    const auto folder = TempFolder() / "scan";
    std::filesystem::create_directories(folder / "sub");
    // A plain match, an upper-case extension, a foreign one, a hidden file and a nested file;
    // "sub" must exist before the last can be written.
    for (const char* name : {"a.indd", "b.INDT", "c.pdf", ".hidden.indd", "sub/d.indd"}) WriteWholeFile(folder / name, "x");
    struct Case {
        const char* why;
        std::string extensions;
        bool subfolders;
        std::vector<std::string> wantNames;  // sorted
    };
    // Spaces around the whole list are dropped, but one after a comma is not, so " .INDT" matches
    // nothing. The hidden file stays out even where its extension fits.
    const Case cases[] = {
        {"indd and .INDT joined by a bare comma", "indd,.INDT", false, {"a.indd", "b.INDT"}},
        {"a space after the comma stays part of the extension", "indd, .INDT", false, {"a.indd"}},
        {"no list takes every visible file", "", false, {"a.indd", "b.INDT", "c.pdf"}},
        {"into subfolders", " indd ", true, {"a.indd", "d.indd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<BatchItemEntry> entries;
        ScanFolderIntoBatchList(entries, IDFile(folder.string()), c.subfolders, c.extensions, true);
        std::vector<std::string> names;
        for (const BatchItemEntry& entry : entries) names.push_back(entry.file.GetName());
        // The order in which a folder lists its files is not fixed, so the names are sorted before
        // comparing.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.wantNames);
    }
    std::vector<BatchItemEntry> twice;
    ScanFolderIntoBatchList(twice, IDFile(folder.string()), false, "indd", true);
    // The second scan finds a.indd again and must not add it; the absent folder below adds nothing
    // either.
    ScanFolderIntoBatchList(twice, IDFile(folder.string()), false, "indd", true);
    EXPECT_EQ(twice.size(), 1u) << "no duplicates";
    ScanFolderIntoBatchList(twice, IDFile((folder / "absent").string()), false, "", true);
    EXPECT_EQ(twice.size(), 1u);
}

}  // namespace

}  // namespace BatchListTestFile
