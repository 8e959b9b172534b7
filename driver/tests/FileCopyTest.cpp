// The copy of a finished job file: a new file renamed over the destination, so that a failed copy never leaves
// an empty or partial destination, and a fixed buffer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/foundation/FileLayer.h"
#include "driver/RunChecks.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/FileFaults.h"
#include "platform/memory/ISessionMemoryService.h"

namespace FileCopyTestFile {

namespace fs = std::filesystem;

// Runs CopyFileByPath and AllocateCopyBuffer on real files in the fixture's temporary folder. Each
// test wraps its paths in PathBlock objects, makes the copy, then compares whole file contents and
// counts the entries in the output folder, so a leftover temporary file is noticed. Failures are
// forced through FileFaults for file operations and through the session's memory faults for
// allocation.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Owns the block that holds the path text and frees it on destruction. Handle() returns the
// address of the member, so it is valid only while the object lives.
class PathBlock {
public:
    explicit PathBlock(const fs::path& path) { (void)CopyTextToBlock(&fBlock, path.c_str()); }
    ~PathBlock() { (void)FreeBlockAndClear(&fBlock); }
    PathHandle Handle() { return &fBlock; }

private:
    Ptr fBlock = nullptr;
};

class FileCopyTest : public QuorrelFixture {
protected:
    void SetUp() override
    {
        QuorrelFixture::SetUp();
        fSource = TempFolder() / "job.pdf";
        fDestination = TempFolder() / "out" / "job.pdf";
        fs::create_directories(fDestination.parent_path());
        fSourceBytes.assign(300000, '\0');
        // Gives the bytes 3, 10, 17 and so on, wrapping at 256. The 300000 bytes are no multiple
        // of the buffers used: with 4096 there are 73 full blocks and a last one of 992.
        for (size_t i = 0; i < fSourceBytes.size(); ++i) fSourceBytes[i] = static_cast<char>(i * 7 + 3);
        std::ofstream(fSource, std::ios::binary) << fSourceBytes;
    }
    size_t FilesInOut() const { return static_cast<size_t>(std::distance(fs::directory_iterator(fDestination.parent_path()), {})); }

    fs::path fSource, fDestination;
    std::string fSourceBytes;
};

TEST_F(FileCopyTest, CopiesThroughASmallBufferAndReplacesAnExistingDestination)
{
    std::ofstream(fDestination) << "old contents";
    PathBlock source(fSource), destination(fDestination);
    char buffer[4096];
    // Starts as true so that the false expected below must have been written by the copy.
    bool same = true;
    EXPECT_EQ(CopyFileByPath(source.Handle(), destination.Handle(), &same, buffer, sizeof buffer), 0);
    EXPECT_FALSE(same);
    EXPECT_EQ(ReadAll(fDestination), fSourceBytes);
    EXPECT_EQ(FilesInOut(), 1u);  // no temporary file left beside it

    // Without a buffer the copy takes its own.
    fs::remove(fDestination);
    // Both the flag pointer and the buffer may be null; the buffer size is then 0.
    EXPECT_EQ(CopyFileByPath(source.Handle(), destination.Handle(), nullptr, nullptr, 0), 0);
    EXPECT_EQ(ReadAll(fDestination), fSourceBytes);
}

TEST_F(FileCopyTest, OntoItselfIsRefusedWithoutTouchingTheFile)
{
    // Two separate blocks hold the same path, so the match cannot come from comparing the handles.
    PathBlock source(fSource), again(fSource);
    bool same = false;
    char buffer[1024];
    EXPECT_EQ(CopyFileByPath(source.Handle(), again.Handle(), &same, buffer, sizeof buffer), -1);
    EXPECT_TRUE(same);
    EXPECT_EQ(ReadAll(fSource), fSourceBytes);
}

// Each failure leaves the destination as it was (here: an earlier delivered copy) and no file beside it.
TEST_F(FileCopyTest, FailuresLeaveTheDestinationAsItWas)
{
    // The call column says which call of that operation fails first: open 1 is the source, open 2
    // the new file. With a 65536-byte buffer the 300000 bytes take at least five blocks, so
    // failing the second read or write hits a copy already under way.
    struct Row {
        const char* what;
        FileFaults::Op op;
        int call;
    } rows[] = {
        {"source cannot be opened", FileFaults::Op::kOpen, 1},
        {"new file cannot be made", FileFaults::Op::kOpen, 2},
        {"read fails", FileFaults::Op::kRead, 2},
        {"write fails", FileFaults::Op::kWrite, 2},
        {"sync fails", FileFaults::Op::kSync, 1},
        {"rename fails", FileFaults::Op::kRename, 1},
    };
    PathBlock source(fSource), destination(fDestination);
    char buffer[65536];
    for (const Row& row : rows) {
        std::ofstream(fDestination, std::ios::trunc) << "earlier copy";
        {
            // The inner scope ends the life of the faults before the checks below read the
            // destination and before the next row rewrites it.
            FileFaults faults;
            faults.FailCall(row.op, row.call, FileFaults::Persistence::kPersistent);
            EXPECT_NE(CopyFileByPath(source.Handle(), destination.Handle(), nullptr, buffer, sizeof buffer), 0) << row.what;
            // Shows that the copy reached the chosen call, so the error did not come from some
            // other cause.
            EXPECT_TRUE(faults.Fired()) << row.what;
        }
        EXPECT_EQ(ReadAll(fDestination), "earlier copy") << row.what;
        EXPECT_EQ(FilesInOut(), 1u) << row.what;
    }

    // A missing source: nothing is created at all.
    fs::remove(fDestination);
    PathBlock missing(TempFolder() / "missing.pdf");
    EXPECT_NE(CopyFileByPath(missing.Handle(), destination.Handle(), nullptr, buffer, sizeof buffer), 0);
    EXPECT_FALSE(fs::exists(fDestination));
}

TEST_F(FileCopyTest, CopyBufferHalvesUntilTheServiceGivesItAndReportsWhenItCannot)
{
    InterfacePtr<ISessionMemoryFaults> faults(Session(), IID_ISESSIONMEMORYFAULTS);
    ASSERT_TRUE(faults);
    // The sizes tried are 1048576, 524288 and 262144; the last is the first one not above 300000,
    // a quarter of kCopyBufferSize.
    faults->FailAbove(300000);
    int32_t size = 0;
    Ptr buffer = AllocateCopyBuffer(&size);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, kCopyBufferSize / 4);  // 1 MiB and 512 KiB refused
    MemDisposePtr(buffer);

    // One byte below the minimum, so even the smallest attempt is refused. The size must then be
    // set to 0 and not keep the 262144 from the first call.
    faults->FailAbove(kMinimumCopyBufferSize - 1);
    UI().ExpectAlert("not enough memory", 1);
    EXPECT_EQ(AllocateCopyBuffer(&size), nullptr);
    EXPECT_EQ(size, 0);
    ASSERT_FALSE(UI().Alerts().empty());
    EXPECT_NE(UI().Alerts().back().text.find("Bytes Available:"), std::string::npos);

    // A copy without a buffer of its own then fails and makes no destination.
    PathBlock source(fSource), destination(fDestination);
    UI().ExpectAlert("not enough memory", 1);
    EXPECT_EQ(CopyFileByPath(source.Handle(), destination.Handle(), nullptr, nullptr, 0), -1);
    EXPECT_FALSE(fs::exists(fDestination));
    faults->Clear();
}

}  // namespace FileCopyTestFile
