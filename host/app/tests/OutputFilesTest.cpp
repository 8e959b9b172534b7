/*
 * Checks the helpers that guard a program's output files: whether two paths mean one file, why a
 * path can't be read or written, which characters a file name may keep, and how several outputs
 * are put in place together. Most cases build real files in a scratch folder and compare names and
 * contents afterwards. The last test depends on order: Add hands out a path to write to, the
 * caller fills that file, and Commit moves the results to their targets.
 */
#include "host/app/OutputFiles.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "host/testing/ScratchFolder.h"

namespace OutputFilesTestFile {

namespace fs = std::filesystem;

namespace {

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so the bytes can be read back by the very next call.
void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened gives an empty string, the same as an empty file, so the tests
    // compare with non-empty contents.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    // The iterator skips "." and ".." but returns hidden entries, so a leftover hidden folder
    // would show up in the set. It doesn't descend into subfolders.
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

TEST(OutputFiles, SameFileCatchesOtherSpellingsAndLinks)
{
    const ScratchFolder scratch("output-files-same");
    const fs::path folder(scratch.Path());
    WriteFile(folder / "data.csv", "a");
    WriteFile(folder / "other.csv", "a");
    fs::create_symlink(folder / "data.csv", folder / "soft.csv");
    fs::create_hard_link(folder / "data.csv", folder / "hard.csv");
    // The folder has to exist, because the system can resolve "sub/../data.csv" only by passing
    // through it.
    fs::create_directories(folder / "sub");
    struct Case {
        fs::path a, b;
        bool same;
    };
    const Case kCases[] = {
        {folder / "data.csv", folder / "data.csv", true},
        {folder / "data.csv", folder / "sub" / ".." / "data.csv", true},
        {folder / "data.csv", folder / "soft.csv", true},
        {folder / "data.csv", folder / "hard.csv", true},
        {folder / "data.csv", folder / "other.csv", false},  // equal bytes are not the same file
        {folder / "new.pdf", folder / "sub" / ".." / "new.pdf", true},  // neither exists yet
        {folder / "new.pdf", folder / "new2.pdf", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.a.string() + " " + c.b.string());
        EXPECT_EQ(SameFile(c.a.string(), c.b.string()), c.same);
    }
}

TEST(OutputFiles, ProblemsOfInputsAndOutputsAreTheSystemsReasons)
{
    const ScratchFolder scratch("output-files-problems");
    const fs::path folder(scratch.Path());
    WriteFile(folder / "data.csv", "a");
    EXPECT_EQ(ReadableFileProblem((folder / "data.csv").string()), "");
    EXPECT_EQ(ReadableFileProblem((folder / "none.csv").string()), "No such file or directory");
    EXPECT_EQ(ReadableFileProblem(folder.string()), "it is a folder, not a file");
    EXPECT_EQ(WritableFileProblem((folder / "out.pdf").string()), "");
    EXPECT_NE(WritableFileProblem((folder / "no" / "out.pdf").string()).find("No such file or directory"),
              std::string::npos);
    EXPECT_EQ(WritableFileProblem(folder.string()), "it is a folder, not a file");
}

TEST(OutputFiles, SafeFileNamesStayInTheirFolder)
{
    struct Case {
        const char* name;
        const char* safe;
    };
    // "../Holt.pdf" loses only its slash: ".._Holt.pdf" is an ordinary name, whereas a bare "." or
    // ".." would still name a folder and becomes "_".
    const Case kCases[] = {
        {"Marsh.pdf", "Marsh.pdf"}, {"../Holt.pdf", ".._Holt.pdf"}, {"a/b", "a_b"}, {"..", "_"}, {".", "_"},
        {"", "_"}, {"tab\there", "tab_here"}, {"O'Neill & Söhne.pdf", "O'Neill & Söhne.pdf"},
    };
    for (const Case& c : kCases) EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
}

TEST(OutputFiles, PendingOutputsAppearTogetherOrNotAtAll)
{
    const ScratchFolder scratch("output-files-pending");
    const fs::path folder(scratch.Path());
    fs::create_directories(folder / "reports");
    WriteFile(folder / "letters.pdf", "old pdf");
    {
        // Discarded (a failed run): the old file stays, nothing new appears.
        PendingOutputs outputs("tool");
        std::string problem;
        const std::string pdf = outputs.Add((folder / "letters.pdf").string(), &problem);
        ASSERT_FALSE(pdf.empty()) << problem;
        WriteFile(pdf, "new pdf");
        EXPECT_EQ(ReadFile(folder / "letters.pdf"), "old pdf") << "nothing moves before Commit";
    }
    // The closing brace destroyed the object without a Commit, so this also shows that its
    // temporary folder is gone.
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"letters.pdf", "reports"}));
    EXPECT_EQ(ReadFile(folder / "letters.pdf"), "old pdf");

    // Committed: every output in place, in two folders, the hidden folders gone.
    PendingOutputs outputs("tool");
    std::string problem;
    const std::string pdf = outputs.Add((folder / "letters.pdf").string(), &problem);
    const std::string report = outputs.Add((folder / "reports" / "report.txt").string(), &problem);
    ASSERT_FALSE(pdf.empty() || report.empty()) << problem;
    EXPECT_TRUE(outputs.Add((folder / "reports" / "report.txt").string(), &problem).empty()) << "one target once";
    WriteFile(pdf, "new pdf");
    WriteFile(report, "report");
    ASSERT_TRUE(outputs.Commit(&problem)) << problem;
    EXPECT_EQ(ReadFile(folder / "letters.pdf"), "new pdf");
    EXPECT_EQ(ReadFile(folder / "reports" / "report.txt"), "report");
    // The object is still in scope here, so Commit itself has removed the hidden folders, not the
    // destructor.
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"letters.pdf", "reports"}));
    EXPECT_EQ(NamesIn(folder / "reports"), std::set<std::string>{"report.txt"});

    // A target that became a folder stops the commit before anything moves.
    PendingOutputs blocked("tool");
    const std::string first = blocked.Add((folder / "a.pdf").string(), &problem);
    const std::string second = blocked.Add((folder / "b.pdf").string(), &problem);
    WriteFile(first, "a");
    WriteFile(second, "b");
    // Made after both Add calls, so the obstacle can be noticed only by Commit. "b.pdf" comes
    // second, which makes the absence of "a.pdf" below prove that targets are checked before the
    // first move.
    fs::create_directories(folder / "b.pdf");
    EXPECT_FALSE(blocked.Commit(&problem));
    EXPECT_NE(problem.find("b.pdf"), std::string::npos) << problem;
    EXPECT_FALSE(fs::exists(folder / "a.pdf"));
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"b.pdf", "letters.pdf", "reports"}));
}

}  // namespace OutputFilesTestFile
