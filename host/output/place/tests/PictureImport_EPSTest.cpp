// EPS files placed through Ghostscript: converted under -dSAFER, stopped after the time limit and with the program,
// into a conversion folder that goes with the program or, left behind by one killed outright, with the next.
#include "host/output/place/PictureImport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/testing/PlaceTestFiles.h"
#include "host/testing/ScratchFolder.h"

namespace PictureImportEPSTestFile {

namespace {

using namespace PictureImport;
namespace F = PlaceTestFiles;
using F::Bytes;

bool HaveGhostscript() { return std::system("gs --version > /dev/null 2>&1") == 0; }

TEST(PictureImportEPSTest, EPSFilesArePlacedThroughGhostscript)
{
    if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    ScratchFolder folder;
    const std::string eps = (folder / "box.eps");
    F::WriteEPS(eps, 120, 45);
    PictureInfo info;
    std::string error;
    ASSERT_TRUE(ReadPictureInfo(eps, 0, kCropCrop, info, error)) << error;
    EXPECT_EQ(info.kind, PlacedKind::kEPS);
    EXPECT_NEAR(info.bounds.right, 120, 0.5);
    EXPECT_NEAR(info.bounds.bottom, 45, 0.5);
    // The converted PDF lies in a folder that only this user may enter.
    const auto converted = std::filesystem::path(ConvertedEPSPath(eps));
    EXPECT_TRUE(std::filesystem::exists(converted));
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(converted.parent_path()).permissions() & (perms::group_all | perms::others_all), perms::none);
    // PostScript that fails: the message says so, and no converted file is left behind.
    const std::string bad = (folder / "bad.eps");
    F::WriteBytes(bad, Bytes("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nthis is not postscript {\n"));
    EXPECT_FALSE(ReadPictureInfo(bad, 0, kCropCrop, info, error));
    EXPECT_NE(error.find("EPS file is damaged"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(ConvertedEPSPath(bad)));
    // -dSAFER: a file that tries to delete a file is refused, and the file stays.
    const std::string victim = (folder / "victim.txt");
    F::WriteBytes(victim, Bytes("keep"));
    const std::string evil = (folder / "evil.eps");
    F::WriteBytes(evil, Bytes("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n(" + victim + ") deletefile\nshowpage\n"));
    ReadPictureInfo(evil, 0, kCropCrop, info, error);
    EXPECT_TRUE(std::filesystem::exists(victim));
}

TEST(PictureImportEPSTest, GhostscriptIsStoppedAfterTheTimeLimit)
{
    if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    ScratchFolder folder;
    const std::string eps = (folder / "loop.eps");
    F::WriteBytes(eps, Bytes("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n{ } loop\n"));
    std::string error;
    EXPECT_FALSE(ConvertEPSToPDF(eps, (folder / "loop.pdf"), error, 1));
    EXPECT_NE(error.find("within 1 seconds"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists((folder / "loop.pdf")));
}

// The processes whose parent is the given one, and whether a process still runs (a zombie has ended).
std::vector<pid_t> ChildrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) children.push_back(std::stoi(name));
    }
    return children;
}

bool Runs(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return false;
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// A program ended during an EPS conversion (a file that never finishes) takes Ghostscript with it, whether it
// is asked to end (SIGTERM, SIGINT: it also removes its conversion folder, then ends by the signal as it would
// have) or killed outright (SIGKILL: Ghostscript gets the parent-death signal).
TEST(PictureImportEPSTest, GhostscriptEndsWithTheProgram)
{
    if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    for (const int signal : {SIGTERM, SIGINT, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        ScratchFolder folder;
        const std::string eps = (folder / "loop.eps");
        F::WriteBytes(eps, Bytes("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n{ } loop\n"));
        const std::string temporary = (folder / "tmp");
        std::filesystem::create_directory(temporary);
        const pid_t program = fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            setenv("TMPDIR", temporary.c_str(), 1);
            std::string error;
            const std::string converted = ConvertedEPSPath(eps);
            if (converted.empty()) _exit(3);
            ConvertEPSToPDF(eps, converted, error, 120);
            _exit(4);
        }
        pid_t ghostscript = 0;
        for (int i = 0; i < 1000 && !ghostscript; ++i) {
            const auto children = ChildrenOf(program);
            if (!children.empty()) ghostscript = children.front();
            else usleep(10'000);
        }
        ASSERT_GT(ghostscript, 0) << "Ghostscript was not started";
        usleep(200'000);  // well into the file
        ASSERT_EQ(kill(program, signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(program, &status, 0), program);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "the program ended by the signal: " << status;
        bool gone = false;
        for (int i = 0; i < 500 && !gone; ++i) {
            gone = !Runs(ghostscript);
            if (!gone) usleep(10'000);
        }
        EXPECT_TRUE(gone) << "Ghostscript " << ghostscript << " outlived the program";
        if (!gone) kill(ghostscript, SIGKILL);
        if (signal != SIGKILL) {
            EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "the conversion folder was left behind";
        }
    }
}

// A program that makes its EPS conversion folder in `temporary` and then waits to be killed; its pid and the
// folder it made.
std::pair<pid_t, std::filesystem::path> StartHoldingConversionFolder(const std::string& temporary,
                                                                      const std::string& eps)
{
    int channel[2];
    if (pipe(channel) != 0) return {-1, {}};
    const pid_t program = fork();
    if (program == 0) {
        close(channel[0]);
        setenv("TMPDIR", temporary.c_str(), 1);
        const std::string made = std::filesystem::path(ConvertedEPSPath(eps)).parent_path().string() + "\n";
        if (write(channel[1], made.data(), made.size()) != static_cast<ssize_t>(made.size())) _exit(3);
        for (;;) pause();
    }
    close(channel[1]);
    std::string made;
    char c = 0;
    while (program > 0 && read(channel[0], &c, 1) == 1 && c != '\n') made.push_back(c);
    close(channel[0]);
    return {program, made};
}

void Age(const std::filesystem::path& path)
{
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

// A program killed outright leaves its conversion folder behind (no handler runs); the next program that makes one
// removes it, once no process holds it, and leaves alone the folders of programs that still run however old, a
// folder made a moment ago, a link that only bears the name, and anything else in the temporary folder.
TEST(PictureImportEPSTest, AConversionFolderLeftByAKilledProgramGoesWithTheNextOne)
{
    namespace fs = std::filesystem;
    ScratchFolder folder;
    const std::string eps = (folder / "mark.eps");
    const fs::path temporary = (folder / "tmp");
    const fs::path elsewhere = (folder / "elsewhere");
    fs::create_directory(temporary);
    fs::create_directory(elsewhere);
    F::WriteBytes((elsewhere / "keep.txt").string(), Bytes("kept"));

    const auto [killed, killedFolder] = StartHoldingConversionFolder(temporary, eps);
    const auto [running, runningFolder] = StartHoldingConversionFolder(temporary, eps);
    ASSERT_GT(killed, 0);
    ASSERT_GT(running, 0);
    ASSERT_TRUE(fs::is_directory(killedFolder)) << killedFolder;
    ASSERT_TRUE(fs::is_directory(runningFolder)) << runningFolder;
    F::WriteBytes((killedFolder / "0123456789abcdef.pdf").string(), Bytes("%PDF-1.4 converted"));
    ASSERT_EQ(kill(killed, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(fs::is_directory(killedFolder)) << "left behind by the kill";

    const fs::path young = temporary / "veldspinner-eps-young1";
    const fs::path link = temporary / "veldspinner-eps-linked";
    const fs::path otherName = temporary / "veldspinner-eps-other-name";
    fs::create_directory(young);
    fs::create_directory(otherName);
    fs::create_directory_symlink(elsewhere, link);
    for (const fs::path& path : {killedFolder, runningFolder, otherName, elsewhere}) Age(path);

    const auto [next, nextFolder] = StartHoldingConversionFolder(temporary, eps);
    ASSERT_GT(next, 0);
    EXPECT_TRUE(fs::is_directory(nextFolder));
    EXPECT_FALSE(fs::exists(killedFolder)) << "the killed program's folder stayed";
    EXPECT_TRUE(fs::is_directory(runningFolder)) << "a running program's folder was removed";
    EXPECT_TRUE(fs::is_directory(young));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(elsewhere / "keep.txt"));
    EXPECT_TRUE(fs::is_directory(otherName));

    for (const pid_t program : {running, next}) {
        kill(program, SIGKILL);
        waitpid(program, &status, 0);
    }
    // Both are gone now: their folders are no one's, and go the next time a folder is made.
    Age(runningFolder);
    Age(nextFolder);
    RemoveStaleConversionFolders(temporary);
    EXPECT_FALSE(fs::exists(runningFolder));
    EXPECT_FALSE(fs::exists(nextFolder));
    EXPECT_TRUE(fs::is_directory(young)) << "made a moment ago";
}

}  // namespace

}  // namespace PictureImportEPSTestFile
