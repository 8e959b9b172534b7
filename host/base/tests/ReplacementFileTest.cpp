// The one way files are rewritten: a new file of a unique name beside the target, made exclusively, synced and
// renamed over the target. These tests play the user of a folder that others can write: files and links planted
// under the names a writer might take must never be removed, written or followed.
#include "host/base/FileSystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "host/testing/FileFaults.h"
#include "host/testing/ForwardingFileSystem.h"
#include "host/testing/ScratchFolder.h"

namespace ReplacementFileTestFile {

namespace {

namespace fs = std::filesystem;

// Plants a symbolic link to the victim at the path of the first file the code creates, just before the creation
// (an attacker who won the race for the chosen name), and forwards every call to the real file system.
class LinkPlanter : public ForwardingFileSystem {
public:
    explicit LinkPlanter(std::string victim) : fVictim(std::move(victim)) {}

    int Open(const char* path, int flags, mode_t mode) override
    {
        if ((flags & O_CREAT) && fPlanted.empty()) {
            fPlanted = path;
            if (::symlink(fVictim.c_str(), path) != 0) ADD_FAILURE() << "cannot plant a link at " << path;
        }
        return Previous().Open(path, flags, mode);
    }

    std::string fPlanted;

private:
    std::string fVictim;
};

class ReplacementFileTest : public ::testing::Test {
protected:
    ScratchFolder fScratch{"replacement"};
    std::string fTarget = fScratch / "out.pdf";
    std::string fVictim = fScratch / "victim";
};

TEST_F(ReplacementFileTest, ALinkPlantedUnderTheChosenNameIsNeitherFollowedNorReplaced)
{
    WriteWholeFile(fVictim, "another user's file");
    WriteWholeFile(fTarget, "old");
    LinkPlanter planter(fVictim);
    ASSERT_TRUE(ReplaceFileContents(fTarget, "new"));
    ASSERT_FALSE(planter.fPlanted.empty());
    EXPECT_EQ(ReadWholeFile(fVictim), "another user's file");
    EXPECT_TRUE(fs::is_symlink(planter.fPlanted)) << "the planted link is left as it was";
    EXPECT_EQ(ReadWholeFile(fTarget), "new");
}

TEST_F(ReplacementFileTest, FilesUnderTheNamesOfTemporaryFilesAreLeftAlone)
{
    WriteWholeFile(fVictim, "another user's file");
    WriteWholeFile(fTarget, "old");
    // The name a fixed-name writer would take, as a file and as a link, and a name of the unique pattern.
    WriteWholeFile(fTarget + ".tmp", "someone's data");
    ASSERT_EQ(::symlink(fVictim.c_str(), (fScratch / ".out.pdf.tmp").c_str()), 0);
    WriteWholeFile(fScratch / ".out.pdf.AAAAAA.tmp", "someone else's data");
    for (int run = 0; run < 3; ++run) ASSERT_TRUE(ReplaceFileContents(fTarget, "new " + std::to_string(run)));
    EXPECT_EQ(ReadWholeFile(fTarget), "new 2");
    EXPECT_EQ(ReadWholeFile(fTarget + ".tmp"), "someone's data");
    EXPECT_EQ(ReadWholeFile(fScratch / ".out.pdf.AAAAAA.tmp"), "someone else's data");
    EXPECT_TRUE(fs::is_symlink(fScratch / ".out.pdf.tmp"));
    EXPECT_EQ(ReadWholeFile(fVictim), "another user's file");
    EXPECT_EQ(fScratch.Names(), (std::vector<std::string>{".out.pdf.AAAAAA.tmp", ".out.pdf.tmp", "out.pdf",
                                                          "out.pdf.tmp", "victim"}));
}

TEST_F(ReplacementFileTest, ATargetThatIsALinkIsReplacedWithoutWritingThroughIt)
{
    WriteWholeFile(fVictim, "the file the link points to");
    ASSERT_EQ(::symlink(fVictim.c_str(), fTarget.c_str()), 0);
    ASSERT_TRUE(ReplaceFileContents(fTarget, "new"));
    EXPECT_EQ(ReadWholeFile(fVictim), "the file the link points to");
    EXPECT_FALSE(fs::is_symlink(fTarget));
    EXPECT_EQ(ReadWholeFile(fTarget), "new");
}

TEST_F(ReplacementFileTest, WhatIsNotCommittedLeavesNothingAndTheTargetAsItWas)
{
    WriteWholeFile(fTarget, "old");
    struct Case {
        const char* why;
        FileFaults::Op op;
        bool commit;
    };
    const Case kCases[] = {
        {"dropped without a commit", FileFaults::Op::kAny, false},
        {"the sync fails", FileFaults::Op::kSync, true},
        {"the close fails", FileFaults::Op::kClose, true},
        {"the rename fails", FileFaults::Op::kRename, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        {
            ReplacementFile file;
            ASSERT_TRUE(file.Open(fTarget));
            EXPECT_EQ(fs::path(file.TemporaryPath()).parent_path(), fs::path(fScratch.Path()));
            ASSERT_TRUE(file.Write("new", 3));
            if (c.commit) {
                FileFaults faults;
                faults.FailCall(c.op, 1, FileFaults::Persistence::kTransient, EIO);
                EXPECT_FALSE(file.Commit());
                EXPECT_EQ(errno, EIO);
                EXPECT_TRUE(faults.Fired());
            }
        }
        EXPECT_EQ(ReadWholeFile(fTarget), "old");
        EXPECT_EQ(fScratch.Names(), std::vector<std::string>{"out.pdf"});
    }
}

TEST_F(ReplacementFileTest, AFolderOrAMissingFolderIsRefused)
{
    fs::create_directory(fScratch / "folder");
    ReplacementFile file;
    EXPECT_FALSE(file.Open(fScratch / "folder"));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(file.Open(fScratch / "missing/out.pdf"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(file.Open(""));
    EXPECT_EQ(fScratch.Names(), std::vector<std::string>{"folder"});
}

TEST_F(ReplacementFileTest, ANewTargetIsMadeAndAnOldOneKeepsItsPermissions)
{
    ASSERT_TRUE(ReplaceFileContents(fTarget, "first"));
    EXPECT_EQ(ReadWholeFile(fTarget), "first");
    ASSERT_EQ(::chmod(fTarget.c_str(), 0600), 0);
    ASSERT_TRUE(ReplaceFileContents(fTarget, "second"));
    struct stat info {};
    ASSERT_EQ(::stat(fTarget.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadWholeFile(fTarget), "second");
    EXPECT_EQ(fScratch.Names(), std::vector<std::string>{"out.pdf"});
}

}  // namespace

}  // namespace ReplacementFileTestFile
