/*
 * Checks a file system that counts calls and makes chosen ones fail. Constructing a FileFaults
 * makes it the object GetFileSystem() answers, and destroying it puts the earlier one back, so a
 * fault acts only within that lifetime. The tests arm a fault, work through GetFileSystem(), then
 * compare results, errno and counts. Direct calls such as ::open go past it and are not counted.
 */
#include "host/testing/FileFaults.h"

#include <gtest/gtest.h>

#include "host/testing/ScratchFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace FileFaultsTestFile {

namespace {

using Op = FileFaults::Op;
using Persistence = FileFaults::Persistence;

class FileFaultsTest : public ::testing::Test {
protected:
    // Answers, for five writes of 4 bytes in a row, which succeeded (true) and the errno of the others.
    static std::vector<int> FiveWrites(int fd)
    {
        std::vector<int> results;
        for (int i = 0; i < 5; ++i) {
            // Cleared first, so that an errno left by an earlier call is not taken for this one's.
            errno = 0;
            const ssize_t wrote = GetFileSystem().Write(fd, "abcd", 4);
            results.push_back(wrote == 4 ? 0 : wrote < 0 ? errno : -static_cast<int>(wrote));
        }
        return results;
    }

    // Members are initialised in declaration order: fFolder reads fScratch and fPath reads
    // fFolder, so the three must stay in this order.
    ScratchFolder fScratch{"filefaults"};
    std::string fFolder = fScratch.Path();
    std::string fPath = fFolder + "/f";
};

TEST_F(FileFaultsTest, FailsTheChosenCallOnceOrFromThenOn)
{
    struct Case {
        const char* why;
        Persistence persistence;
        std::vector<int> want;  // 0 for a whole write, errno otherwise, minus the count for a short write
    };
    const Case kCases[] = {
        {"transient: call 3 only", Persistence::kTransient, {0, 0, EIO, 0, 0}},
        {"persistent: call 3 and later", Persistence::kPersistent, {0, 0, EIO, EIO, EIO}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const int fd = ::open(fPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // A new object for each case starts the count again, so call 3 is the third write of this
        // case.
        FileFaults faults;
        EXPECT_FALSE(faults.Fired());
        faults.FailCall(Op::kWrite, 3, c.persistence);
        EXPECT_EQ(FiveWrites(fd), c.want);
        EXPECT_TRUE(faults.Fired());
        // Failed calls count as well: the persistent case fails three of its writes and still
        // reaches 5.
        EXPECT_EQ(faults.CallCount(Op::kWrite), 5);
        ::close(fd);
    }
}

TEST_F(FileFaultsTest, DiskFullStoresPartThenAnswersNoSpace)
{
    const int fd = ::open(fPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    {
        FileFaults faults;
        // Write 2 stores 3 of its 4 bytes, and the writes after it fail with ENOSPC.
        faults.DiskFull(2, 3);
        EXPECT_EQ(FiveWrites(fd), (std::vector<int>{0, -3, ENOSPC, ENOSPC, ENOSPC}));
        // These are the sizes asked for, not the sizes stored.
        EXPECT_EQ(faults.WriteSizes(), (std::vector<size_t>{4, 4, 4, 4, 4}));
    }
    ::close(fd);
    EXPECT_EQ(std::filesystem::file_size(fPath), 7u);  // 4 bytes, then 3 of the second write
}

TEST_F(FileFaultsTest, AnyCountsEveryOperationAndUninstallRestores)
{
    FileSystem* before = &GetFileSystem();
    {
        FileFaults faults;
        EXPECT_EQ(&GetFileSystem(), &faults);
        // All operations share one count under kAny: Stat is call 1, so the first Open is call 2
        // and fails. The second Open and the Close bring the total to 4, two of them opens.
        faults.FailCall(Op::kAny, 2, Persistence::kTransient, EACCES);
        struct stat info {};
        EXPECT_EQ(GetFileSystem().Stat(fFolder.c_str(), &info), 0);
        errno = 0;
        EXPECT_EQ(GetFileSystem().Open(fPath.c_str(), O_RDWR | O_CREAT, 0644), -1);
        EXPECT_EQ(errno, EACCES);
        const int fd = GetFileSystem().Open(fPath.c_str(), O_RDWR | O_CREAT, 0644);
        EXPECT_GE(fd, 0);
        GetFileSystem().Close(fd);
        EXPECT_EQ(faults.CallCount(Op::kAny), 4);
        EXPECT_EQ(faults.CallCount(Op::kOpen), 2);
    }
    EXPECT_EQ(&GetFileSystem(), before);
}

TEST_F(FileFaultsTest, LoopRunsUntilNoFaultFires)
{
    // An operation with exactly three renames: trials 1 to 3 fire, trial 4 does not.
    std::vector<int> checked;
    std::vector<bool> fired;
    // Trial n fails the nth rename. The trial in which nothing fires ends the loop but is still
    // checked and counted, hence 4 trials for 3 renames.
    const int trials = RunFaultLoop(
        Op::kRename, Persistence::kTransient,
        [&] {
            // The results are ignored, since the loop goes by whether the fault fired and not by
            // whether a rename succeeded.
            for (int i = 0; i < 3; ++i) GetFileSystem().Rename("/nonexistent-a", "/nonexistent-b");
        },
        [&](const FaultTrial& trial) {
            checked.push_back(trial.n);
            fired.push_back(trial.fired);
        });
    EXPECT_EQ(trials, 4);
    EXPECT_EQ(checked, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(fired, (std::vector<bool>{true, true, true, false}));
}

}  // namespace

}  // namespace FileFaultsTestFile
