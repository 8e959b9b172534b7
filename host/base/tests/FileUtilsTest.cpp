/*
 * Tests the folder lookups, path splitting and file operations of FileUtils. The lookups are
 * driven by environment variables set for the length of a scope, the file operations run in a
 * scratch folder, and failing system calls come from FileFaults. Besides the result, the tests
 * check what a failed call leaves behind.
 */
#include "host/base/FileUtils.h"

#include <gtest/gtest.h>

#include "host/testing/ScratchFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

#include "host/testing/FileFaults.h"

namespace FileUtilsTestFile {

namespace {

// Sets or unsets an environment variable for the life of the object.
class EnvVar {
public:
    // A null value unsets the variable, while an empty string sets it to nothing; the folder tests
    // need both. The name is kept as a pointer, so it must outlive the object, as a literal does.
    EnvVar(const char* name, const char* value) : fName(name)
    {
        // The old value is copied before the change, since setenv and unsetenv may invalidate the
        // pointer that getenv gave.
        if (const char* old = std::getenv(name)) fOld = old;
        if (value != nullptr) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvVar()
    {
        // An empty fOld means the variable did not exist, so it is removed again instead of being
        // set to an empty string.
        if (fOld) ::setenv(fName, fOld->c_str(), 1);
        else ::unsetenv(fName);
    }

private:
    const char* fName;
    std::optional<std::string> fOld;
};

class FileUtilsTest : public ::testing::Test {
protected:
    IDFile In(const char* name) const { return IDFile(fFolder).Append(name); }

    ScratchFolder fScratch{"fileutils"};
    std::string fFolder = fScratch.Path();
};

// The plug-ins folder follows from the application folder, and the roaming folder comes from
// XDG_CONFIG_HOME or else from HOME. With neither, the roaming path is empty.
TEST_F(FileUtilsTest, FoldersComeFromTheEnvironment)
{
    struct Case {
        const char* why;
        const char* appDir;
        const char* xdg;
        const char* home;
        const char* wantApp;
        const char* wantPlugIns;
        const char* wantRoaming;
    };
    const Case kCases[] = {
        {"all set", "/opt/vs", "/cfg", "/home/u", "/opt/vs", "/opt/vs/Plug-Ins", "/cfg"},
        {"trailing separator of the app folder", "/opt/vs/", "/cfg/", "/home/u", "/opt/vs", "/opt/vs/Plug-Ins", "/cfg"},
        {"no XDG folder: ~/.config", "/opt/vs", nullptr, "/home/u", "/opt/vs", "/opt/vs/Plug-Ins", "/home/u/.config"},
        {"empty XDG folder counts as unset", "/opt/vs", "", "/home/u", "/opt/vs", "/opt/vs/Plug-Ins", "/home/u/.config"},
        {"relative XDG folder is ignored", "/opt/vs", "cfg", "/home/u", "/opt/vs", "/opt/vs/Plug-Ins", "/home/u/.config"},
        {"neither XDG nor HOME", "/opt/vs", nullptr, nullptr, "/opt/vs", "/opt/vs/Plug-Ins", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // These three last for one row and are restored at its end. The lookups must read the
        // environment afresh on each call, or later rows would get the answers of the first.
        EnvVar app("VELDSPINNER_APP_DIR", c.appDir);
        EnvVar xdg("XDG_CONFIG_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(FileUtils::GetAppFolder().GetPath(), c.wantApp);
        EXPECT_EQ(FileUtils::GetPlugInsFolder().GetPath(), c.wantPlugIns);
        EXPECT_EQ(FileUtils::GetUserRoamingFolder().GetPath(), c.wantRoaming);
    }
}

TEST_F(FileUtilsTest, AppFolderDefaultsToTheFolderAboveTheProgramsBin)
{
    EnvVar app("VELDSPINNER_APP_DIR", nullptr);
    // The test program runs from <build>/bin, so the application folder is <build>.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    // The first parent_path takes off the program's name, the second the bin folder.
    EXPECT_EQ(FileUtils::GetAppFolder().GetPath(), exe.parent_path().parent_path().string());
}

// Splitting works on the text alone; the paths need not exist. For "/c.txt" the separator stays
// even when none is asked for, because without it the root would become an empty path.
TEST_F(FileUtilsTest, PathOnly)
{
    struct Case {
        const char* why;
        const char* path;
        const char* withSeparator;
        const char* without;
    };
    const Case kCases[] = {
        {"file in a folder", "/a/b/c.txt", "/a/b/", "/a/b"},
        {"path ending in a separator", "/a/b/", "/a/b/", "/a/b"},
        {"file in the root", "/c.txt", "/", "/"},
        {"no separator", "c.txt", "", ""},
        {"empty", "", "", ""},
        {"relative", "d/c.txt", "d/", "d"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FileUtils::GetPathOnly(PMString(c.path), true).GetUTF8String(), c.withSeparator);
        EXPECT_EQ(FileUtils::GetPathOnly(PMString(c.path), false).GetUTF8String(), c.without);
    }
    EXPECT_EQ(FileUtils::GetPathSeparator(), '/');
}

TEST_F(FileUtilsTest, CreateFolderWithParents)
{
    const IDFile deep = In("a").Append("b").Append("c");
    // Without leave to make parents the call fails, and the next line checks that it did not
    // create "a" on the way.
    EXPECT_FALSE(FileUtils::CreateFolder(deep, false));
    EXPECT_FALSE(In("a").Exists());
    EXPECT_TRUE(FileUtils::CreateFolder(deep));
    EXPECT_TRUE(deep.IsFolder());
    EXPECT_TRUE(FileUtils::CreateFolder(deep));  // already there
    // A file in the way.
    WriteWholeFile(In("file"), "x");
    EXPECT_FALSE(FileUtils::CreateFolder(In("file")));
    // The parent exists but is a file, so no folder can be made below it.
    EXPECT_FALSE(FileUtils::CreateFolder(In("file").Append("sub")));
    EXPECT_FALSE(FileUtils::CreateFolder(IDFile()));
}

TEST_F(FileUtilsTest, CreateFolderReportsAFailingSystem)
{
    FileFaults faults;
    // The second call to make a folder fails, so the first has already gone through when
    // CreateFolder has to report the error.
    faults.FailCall(FileFaults::Op::kMakeFolder, 2, FileFaults::Persistence::kTransient, EACCES);
    EXPECT_FALSE(FileUtils::CreateFolder(In("x").Append("y")));
    EXPECT_TRUE(faults.Fired());
}

TEST_F(FileUtilsTest, ListFolderIsSortedAndCopyAndDeleteWork)
{
    // Written in the opposite of sorted order, so that a listing in order of creation would not
    // pass.
    WriteWholeFile(In("b.txt"), "bee");
    WriteWholeFile(In("a.txt"), "ay");
    ASSERT_TRUE(FileUtils::CreateFolder(In("c")));
    std::vector<IDFile> entries;
    ASSERT_TRUE(FileUtils::ListFolder(IDFile(fFolder), entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], In("a.txt"));
    EXPECT_EQ(entries[1], In("b.txt"));
    EXPECT_EQ(entries[2], In("c"));
    EXPECT_FALSE(FileUtils::ListFolder(In("missing"), entries));
    // A failed listing also clears the vector, so the three earlier entries cannot be taken for
    // its result.
    EXPECT_TRUE(entries.empty());

    EXPECT_TRUE(FileUtils::CopyFile(In("b.txt"), In("a.txt")));
    EXPECT_EQ(ReadWholeFile(In("a.txt")), "bee");
    EXPECT_FALSE(FileUtils::CopyFile(In("missing"), In("a.txt")));
    // The source is missing, so the copy has to fail before it touches the existing destination.
    EXPECT_EQ(ReadWholeFile(In("a.txt")), "bee");

    EXPECT_TRUE(FileUtils::DoesFileExist(In("c")));
    // DeleteFile removes an empty folder as well as a file.
    EXPECT_TRUE(FileUtils::DeleteFile(In("c")));
    EXPECT_TRUE(FileUtils::DeleteFile(In("a.txt")));
    EXPECT_FALSE(FileUtils::DoesFileExist(In("a.txt")));
    // Deleting what is already gone answers false.
    EXPECT_FALSE(FileUtils::DeleteFile(In("a.txt")));
}

TEST_F(FileUtilsTest, CopyFileUnderReadFaultsLeavesTheDestination)
{
    WriteWholeFile(In("src"), std::string(100000, 's'));
    // Written once and not per trial. The check for "old" therefore relies on trials with a fault
    // coming before the one that copies successfully.
    WriteWholeFile(In("dst"), "old");
    bool ok = false;
    RunFaultLoop(
        FileFaults::Op::kRead, FileFaults::Persistence::kTransient,
        [&] { ok = FileUtils::CopyFile(In("src"), In("dst")); },
        [&](const FaultTrial& trial) {
            // A single failed read must make the whole copy fail, even if the reads after it would
            // work.
            EXPECT_EQ(ok, !trial.fired);
            EXPECT_EQ(ReadWholeFile(In("dst")), trial.fired ? std::string("old") : std::string(100000, 's'));
        });
}

}  // namespace

}  // namespace FileUtilsTestFile
