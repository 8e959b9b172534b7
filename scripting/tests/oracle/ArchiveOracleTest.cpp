// Archives of the script methods ZipF and UnZF checked against Info-ZIP: what ZipF writes passes `unzip -t` and
// `zipinfo -1` lists the names the method promises, and UnZF unpacks what `zip -r` made byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"
#include "scripting/FileFolderMethods.h"

namespace ArchiveOracleTestFile {

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// A small job folder: a text, a larger file of many deflate blocks, a sub-folder with a file and an empty one.
void MakeJob(const fs::path& job)
{
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "record " + std::to_string(i) + " of the merged job\n";
    WriteFile(job / "a.txt", "alpha\n");
    WriteFile(job / "big.txt", big);
    WriteFile(job / "sub" / "b.txt", "beta\n");
    fs::create_directories(job / "empty");
}

}  // namespace

TEST(ArchiveOracleTest, ZipFArchivesPassUnzipAndListTheirNames)
{
    REQUIRE_TOOL("unzip");
    REQUIRE_TOOL("zipinfo");
    ScratchFolder folder("ombrelzip");
    const fs::path job = fs::path(folder.Path()) / "Job";
    MakeJob(job);
    struct Case {
        const char* why;
        bool contentsOnly;
        std::vector<std::string> names;  // as zipinfo -1 lists them
    };
    const Case cases[] = {
        {"the whole folder under its own name", false,
         {"Job/", "Job/a.txt", "Job/big.txt", "Job/empty/", "Job/sub/", "Job/sub/b.txt"}},
        {"the contents only, flat", true, {"a.txt", "big.txt", "b.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string archive = folder / (c.contentsOnly ? "flat.zip" : "tree.zip");
        ASSERT_EQ(ZipFolder(job.string(), archive, c.contentsOnly), 0);
        const ProgramRun tested = RunTool({"unzip", "-t", archive});
        EXPECT_EQ(tested.exitCode, 0) << tested.output;
        EXPECT_NE(tested.output.find("No errors detected"), std::string::npos) << tested.output;
        const ProgramRun listed = RunTool({"zipinfo", "-1", archive});
        EXPECT_EQ(listed.exitCode, 0) << listed.output;
        EXPECT_EQ(Lines(listed.output), c.names);
    }
}

TEST(ArchiveOracleTest, UnZFUnpacksWhatZipMadeByteForByte)
{
    REQUIRE_TOOL("zip");
    ScratchFolder folder("ombrelunzip");
    const fs::path root(folder.Path());
    MakeJob(root / "Job");
    // zip takes the names relative to its current folder: it runs from the scratch folder.
    const ProgramRun zipped = RunTool({"sh", "-c", "cd '" + root.string() + "' && zip -q -r made.zip Job"});
    ASSERT_EQ(zipped.exitCode, 0) << zipped.output;
    fs::create_directories(root / "D");
    std::string first;
    ASSERT_EQ(UnzipArchiveToFolder((root / "made.zip").string(), (root / "D").string(), &first), 0);
    EXPECT_EQ(first, (root / "D" / "Job").string());
    for (const char* name : {"a.txt", "big.txt", "sub/b.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadFile(root / "D" / "Job" / name), ReadFile(root / "Job" / name));
    }
    EXPECT_TRUE(fs::is_directory(root / "D" / "Job" / "empty"));
}

}  // namespace ArchiveOracleTestFile
