/*
 * Checks the code that finds the maker, options and index folders, tests whether folders can be
 * written, and copies folder contents. The tests work on real files below the fixture's
 * application, roaming and temporary folders and compare paths and listings. Failures come from
 * layers placed over the file system: FileFaults makes a chosen call fail, and UnwritableFolder
 * refuses writes below one folder. DetectMakerFolderLocation runs before GetMakerFolder, because
 * it stores the choice that the getter follows.
 */
#include "common/foundation/WorkingFolders.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/foundation/tests/FoundationFixture.h"
#include "host/base/StringTables.h"
#include "host/base/FileSystem.h"
#include "host/testing/FileFaults.h"
#include "host/testing/ForwardingFileSystem.h"
#include "host/testing/HostFixture.h"
#include "host/testing/ScratchFolder.h"
#include "host/testing/TestPlugIn.h"

namespace WorkingFoldersTestFile {

namespace fs = std::filesystem;

namespace {

// Refuses, with EACCES, to create or open for writing anything below one folder, as a folder without write
// permission would (tests run as root, where permissions do not stop writes).
class UnwritableFolder : public ForwardingFileSystem {
public:
    // The added slash limits the match to entries inside the folder: a refusal for tree/a/b stops
    // tree/a/b/x but lets tree/a/b2/x through.
    explicit UnwritableFolder(std::string folder) : fFolder(std::move(folder) + "/") {}

    int Open(const char* path, int flags, mode_t mode) override
    {
        // A plain read, O_RDONLY, sets none of these bits, so folders and files below the refused
        // one can still be read.
        const bool writes = (flags & (O_CREAT | O_WRONLY | O_RDWR | O_TRUNC)) != 0;
        // rfind with start position 0 can match only at the front of the string, which makes this
        // a prefix test.
        if (writes && std::string(path).rfind(fFolder, 0) == 0) {
            ++fRefused;
            errno = EACCES;
            return -1;
        }
        // Other calls go on to the file system that was in place before this one, so several
        // refusals can be stacked, one for each folder.
        return Previous().Open(path, flags, mode);
    }

    int Refused() const { return fRefused; }

private:
    std::string fFolder;
    int fRefused = 0;
};

// Lists what lies below a folder at every depth, as relative paths. The iterator gives no fixed
// order, so the names are sorted to compare with a written list: "a/b/c" comes before "a/b2"
// because '/' sorts before '2'. The iterator throws if the folder does not exist.
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

class WorkingFoldersTest : public FoundationFixture<> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&CarriedTestPlugIn());
    }
    fs::path PlugIns() const { return AppFolder() / "Plug-Ins"; }
    // Turns a getter that fills an IDFile into one that returns a string, so a folder can be
    // compared in one expression.
    static std::string PathOf(void (*get)(IDFile&))
    {
        IDFile folder;
        get(folder);
        return folder.GetPath();
    }
};

TEST_F(WorkingFoldersTest, TheMakerFolderLiesBesideTheApplicationOnlyWhenItsConfigIsThere)
{
    struct Case {
        const char* why;
        const char* configEntry;  // what lies at Plug-Ins/Talvern/Config: "", "folder" or "file"
        bool beside;
    };
    const Case kCases[] = {
        {"nothing there: roaming folder", "", false},
        {"a Config folder beside the application", "folder", true},
        {"any entry named Config counts", "file", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // What the row before left here would decide this row too, so each starts without a maker
        // folder.
        fs::remove_all(PlugIns() / "Talvern");
        const fs::path config = PlugIns() / "Talvern" / "Config";
        if (std::string(c.configEntry) == "folder") fs::create_directories(config);
        if (std::string(c.configEntry) == "file") WriteWholeFile(config, "x");

        // Looks for the entry now and keeps the answer, so it has to run after the entry has been
        // put in place and again for each row.
        DetectMakerFolderLocation();
        EXPECT_EQ(GetWorkingFoldersState().makerFolderBesideApplication, c.beside);
        const fs::path base = c.beside ? PlugIns() : RoamingFolder();
        EXPECT_EQ(PathOf(GetMakerFolder), (base / "Talvern").string());
        // The option folders are beside the application whatever the choice.
        EXPECT_EQ(PathOf(GetPluginMakerFolder), (PlugIns() / "Talvern").string());
        EXPECT_EQ(PathOf(GetCustomOptionsFolder), (PlugIns() / "Talvern" / "Options" / "Custom").string());
    }
}

TEST_F(WorkingFoldersTest, ModeOptionsFolders)
{
    struct Case {
        int16_t mode;
        const char* want;  // below Plug-Ins/Talvern/Options
    };
    // Only 0 and 1 have a subfolder of their own; the other modes tried, 2 and -1, give the
    // Options folder itself.
    const Case kCases[] = {{0, "/VDP"}, {1, "/Catalog"}, {2, ""}, {-1, ""}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mode);
        IDFile folder;
        GetModeOptionsFolder(c.mode, folder);
        EXPECT_EQ(folder.GetPath(), (PlugIns() / "Talvern" / "Options").string() + c.want);
        EXPECT_FALSE(folder.Exists()) << "nothing is created";
    }
}

TEST_F(WorkingFoldersTest, IndexFilesFolderIsCreatedLevelByLevel)
{
    // With no Config entry beside the application, the choice falls on the roaming folder.
    DetectMakerFolderLocation();
    IDFile maker;
    GetMakerFolder(maker);
    EXPECT_FALSE(maker.Exists()) << "GetMakerFolder creates nothing";

    IDFile index;
    // Unlike GetMakerFolder, this call creates what is missing, and the listing shows the three
    // levels and nothing else.
    GetIndexFilesFolder(index);
    EXPECT_EQ(index.GetPath(), (RoamingFolder() / "Talvern" / "Lumenfield" / "Index Files").string());
    EXPECT_EQ(Entries(RoamingFolder()),
              (std::vector<std::string>{"Talvern", "Talvern/Lumenfield", "Talvern/Lumenfield/Index Files"}));

    // A file where a level should be: the path is still answered, and the caller's next file operation fails.
    fs::remove_all(RoamingFolder() / "Talvern");
    // A plain file now holds the name of the first level, so no folder can be made below it. The
    // getter reports no error, so a caller has to find this out from the folder itself.
    WriteWholeFile(RoamingFolder() / "Talvern", "in the way");
    GetIndexFilesFolder(index);
    EXPECT_EQ(index.GetPath(), (RoamingFolder() / "Talvern" / "Lumenfield" / "Index Files").string());
    EXPECT_FALSE(index.IsFolder());
}

TEST_F(WorkingFoldersTest, WriteTestFileLeavesTheFolderAsItFoundIt)
{
    const fs::path folder = TempFolder() / "work";
    // WriteTestFile uses this same name, so the left-over file is replaced and then deleted, and
    // only keep.txt remains.
    WriteWholeFile(folder / "QVRTestFile.txt", "left from an earlier run");
    WriteWholeFile(folder / "keep.txt", "mine");
    EXPECT_EQ(WriteTestFile(IDFile(folder.string())), 0);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"keep.txt"});
    EXPECT_EQ(ReadWholeFile(folder / "keep.txt"), "mine");

    // A path to a file and a path to nothing get the same answer.
    EXPECT_EQ(WriteTestFile(IDFile((folder / "keep.txt").string())), kWriteTestNotAFolder);
    EXPECT_EQ(WriteTestFile(IDFile((folder / "missing").string())), kWriteTestNotAFolder);
}

TEST_F(WorkingFoldersTest, WriteTestFileWritesItsEightyBytesAndAnswersTheFailingStepsError)
{
    // sizeof counts the literal's closing zero byte, which is not written, so one is taken off.
    static_assert(sizeof kWriteTestFileText - 1 == 80);
    const fs::path folder = TempFolder() / "work";
    {
        // The block ends this recorder before the rows below set up their own.
        FileFaults faults;
        EXPECT_EQ(WriteTestFile(IDFile(folder.string())), 0);
        EXPECT_EQ(faults.WriteSizes(), std::vector<size_t>{80});
    }
    struct Case {
        const char* why;
        FileFaults::Op op;
        int error;
    };
    // Each row uses a different error number, so the returned value shows that the failing step's
    // own error came back.
    const Case kCases[] = {
        {"the create fails", FileFaults::Op::kOpen, EACCES},
        {"the write fails", FileFaults::Op::kWrite, ENOSPC},
        {"the final delete fails", FileFaults::Op::kUnlink, EBUSY},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        {
            FileFaults faults;
            // The delete of a left-over file is the first unlink; the final delete is the second.
            faults.FailCall(c.op, c.op == FileFaults::Op::kUnlink ? 2 : 1, FileFaults::Persistence::kTransient, c.error);
            EXPECT_EQ(WriteTestFile(IDFile(folder.string())), c.error);
            EXPECT_TRUE(faults.Fired());
        }
        // A failed delete or write can leave the test file behind, which would spoil the next row.
        // fs::remove just returns false when there is nothing to delete.
        fs::remove(folder / "QVRTestFile.txt");
        EXPECT_TRUE(Entries(folder).empty());
    }
}

TEST_F(WorkingFoldersTest, CheckFolderTreeWritableWarnsOncePerFailingFolder)
{
    const fs::path root = TempFolder() / "tree";
    // a/b2 begins with the same characters as a/b, so refusing a/b must not affect it; d/e is a
    // separate branch.
    for (const char* folder : {"a/b/c", "a/b2", "d/e"}) fs::create_directories(root / folder);
    WriteWholeFile(root / "a" / "file.txt", "not a folder");

    struct Case {
        const char* why;
        std::vector<std::string> unwritable;  // below the root
        bool recurse;
        bool want;
        std::vector<std::string> warned;  // the folders named by the warnings, in order
    };
    // An empty name stands for the root. With a/b refused, a still passes, a/b warns and a/b/c is
    // skipped, while the walk goes on to a/b2 and d. Without recurse the same refusal goes unseen,
    // because only the root is tried.
    const Case kCases[] = {
        {"every folder writable", {}, true, true, {}},
        {"a folder two levels down: its own subfolders are not visited", {"a/b"}, true, false, {"a/b"}},
        {"siblings are each visited and each warn", {"a/b", "d"}, true, false, {"a/b", "d"}},
        {"without recurse only the folder itself", {"a/b"}, false, true, {}},
        {"the root itself fails: nothing below is visited", {""}, true, false, {""}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The pointers keep each layer at a fixed address while the vector grows, and let the
        // layers be removed one at a time.
        std::vector<std::unique_ptr<UnwritableFolder>> refusals;
        for (const std::string& folder : c.unwritable)
            refusals.push_back(std::make_unique<UnwritableFolder>((folder.empty() ? root : root / folder).string()));
        // The closing quote ends the path in the message, so a warning about a/b/c cannot pass for
        // one about a/b.
        for (const std::string& folder : c.warned) UI().ExpectAlert((folder.empty() ? root : root / folder).string() + "\"", 1);
        // The list of alerts grows over the rows, so each row counts from where it began.
        const size_t before = UI().Alerts().size();

        EXPECT_EQ(CheckFolderTreeWritable(IDFile(root.string()), c.recurse), c.want);
        while (!refusals.empty()) refusals.pop_back();  // removed in reverse order of installation
        // This has to stop the test on a mismatch, because the next loop reads entry before + i
        // for each expected warning and could run past the end.
        ASSERT_EQ(UI().Alerts().size() - before, c.warned.size());
        for (size_t i = 0; i < c.warned.size(); ++i) EXPECT_EQ(UI().Alerts()[before + i].kind, AlertRequest::Kind::kWarning);
        UI().ExpectAllAnswered();
    }
    // A file or a missing path answers false and does not count as an empty, writable tree.
    EXPECT_FALSE(CheckFolderTreeWritable(IDFile((root / "a" / "file.txt").string()), true)) << "not a folder";
    EXPECT_FALSE(CheckFolderTreeWritable(IDFile((root / "none").string()), true));
    EXPECT_EQ(Entries(root), (std::vector<std::string>{"a", "a/b", "a/b/c", "a/b2", "a/file.txt", "d", "d/e"}))
        << "no test file stays behind";
}

TEST_F(WorkingFoldersTest, TheWarningNamesTheFolderTheErrorAndItsNumber)
{
    // Built by hand from the parts: key text, path, closing quote, the system's description, ". ", the
    // support key's text, the number.
    const IDFile folder("/srv/Talvern/Config");
    // The description comes from strerror here as well, so the check does not depend on the
    // system's wording. On Linux EACCES is 13 and the text ends in "[13]".
    const std::string want = TranslateKey(kUnableToWriteTestFileKey).GetUTF8String() + "/srv/Talvern/Config\" [" +
                             std::strerror(EACCES) + "]. " + TranslateKey(kSupportContactMessageKey).GetUTF8String() +
                             "[" + std::to_string(EACCES) + "]";
    EXPECT_EQ(MakeUnwritableFolderMessage(folder, EACCES).GetUTF8String(), want);
}

TEST_F(WorkingFoldersTest, CopyFolderContents)
{
    const fs::path source = TempFolder() / "fonts";
    // Hidden files lie at both levels, so the recursive copy has to leave them out in the
    // subfolder as well as at the top.
    WriteWholeFile(source / "A.otf", "font a");
    WriteWholeFile(source / ".DS_Store", "hidden");
    WriteWholeFile(source / "sub" / "B.ttf", "font b");
    WriteWholeFile(source / "sub" / ".hidden", "hidden");

    struct Case {
        const char* why;
        bool recurse;
        std::vector<std::string> want;
    };
    const Case kCases[] = {
        {"recursive: folders and their files, hidden files left out", true, {"A.otf", "sub", "sub/B.ttf"}},
        {"flat: folders are skipped", false, {"A.otf"}},
    };
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Each row gets its own target, copy0/nested and then copy1/nested. Neither level exists
        // yet, so the copy has to create both.
        const fs::path target = TempFolder() / ("copy" + std::to_string(n++)) / "nested";
        // The marker shows that a successful copy leaves the caller's error text alone.
        PMString error("untouched");
        EXPECT_EQ(CopyFolderContents(IDFile(source.string()), IDFile(target.string()), c.recurse, error), 0);
        EXPECT_EQ(Entries(target), c.want);
        EXPECT_EQ(ReadWholeFile(target / "A.otf"), "font a");
        EXPECT_EQ(error.GetUTF8String(), "untouched");
    }

    // A file already in the target stops the copy; nothing is overwritten.
    const fs::path target = TempFolder() / "occupied";
    WriteWholeFile(target / "A.otf", "theirs");
    PMString error;
    // The answer 1 means failure, and the reason comes back as the system's text for EEXIST.
    EXPECT_EQ(CopyFolderContents(IDFile(source.string()), IDFile(target.string()), true, error), 1);
    EXPECT_EQ(error.GetUTF8String(), std::strerror(EEXIST));
    EXPECT_EQ(ReadWholeFile(target / "A.otf"), "theirs");

    // A missing source also answers 1 but leaves the text as it was, so a caller cannot count on a
    // reason after each failure.
    PMString untouched("untouched");
    EXPECT_EQ(CopyFolderContents(IDFile((TempFolder() / "none").string()), IDFile(target.string()), true, untouched), 1);
    EXPECT_EQ(untouched.GetUTF8String(), "untouched");

    // A source that cannot be listed.
    PMString listing;
    // The source exists but is a plain file, so listing it fails and, unlike the missing source,
    // gives a reason: the text for ENOTDIR.
    EXPECT_EQ(CopyFolderContents(IDFile((source / "A.otf").string()), IDFile((TempFolder() / "t2").string()), true, listing), 1);
    EXPECT_EQ(listing.GetUTF8String(), std::strerror(ENOTDIR));
}

}  // namespace

}  // namespace WorkingFoldersTestFile
