// vsmerge build run from the folder of its files: the document named by its bare file name, as "./members.indd"
// or by its whole path finds the same pictures beside it (the showcase's portraits, "./pictures/..." in the data)
// and builds the same document; a run that stops early says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace VsmergeDocumentPathTestFile {

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

// A dump without the file name its first line gives.
std::string WithoutName(std::string dump)
{
    const size_t start = dump.find('"');
    const size_t end = dump.find('"', start + 1);
    if (start != std::string::npos && end != std::string::npos) dump.erase(start, end - start + 1);
    return dump;
}

class VsmergeDocumentPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::copy(Source("examples/showcase"), Folder(), fs::copy_options::recursive);
    }
    fs::path Folder() const { return fHome.Path() / "job"; }
    // vsmerge build of records 1-2 run in the job's folder; quiet, unless asked to say what it does.
    ProgramRun BuildFromFolder(const std::string& document, const fs::path& output, bool quiet = true) const
    {
        std::vector<std::string> arguments = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", Folder().string(),
                                              VELDSPINNER_VSMERGE, "--plugins", VELDSPINNER_PLUGIN_DIR, "build"};
        if (quiet) arguments.push_back("--quiet");
        for (const std::string& operand : {document, std::string("members.ddf"), std::string("Members"),
                                           std::string("members.csv"), std::string("1-2"), output.string()})
            arguments.push_back(operand);
        return RunProgramKeepingErrorsApart(arguments, fHome.Environment());
    }
    std::string Dump(const fs::path& document) const
    {
        const ProgramRun dump = RunProgramKeepingErrorsApart(
            {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "dump", document.string()}, fHome.Environment());
        EXPECT_EQ(dump.exitCode, 0) << dump.errors;
        return WithoutName(dump.output);
    }

    ProgramHome fHome{"vsmerge-document-path"};
};

TEST_F(VsmergeDocumentPathTest, TheDocumentsPicturesAreFoundHoweverItsNameIsSpelled)
{
    const fs::path reference = fHome.Path() / "whole-path.indd";
    const ProgramRun whole = BuildFromFolder((Folder() / "members.indd").string(), reference);
    ASSERT_EQ(whole.exitCode, 0) << whole.errors;
    const std::string expected = Dump(reference);
    ASSERT_NE(expected.find("portrait-gull.png"), std::string::npos) << "the first member's portrait is placed";
    struct Case {
        const char* spelling;
        std::string document;
    };
    const Case kCases[] = {
        {"the bare file name", "members.indd"},
        {"the file name after ./", "./members.indd"},
        {"a path through a folder of its own", "../job/members.indd"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.spelling);
        const fs::path built = fHome.Path() / "built.indd";
        const ProgramRun run = BuildFromFolder(c.document, built);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(Dump(built), expected);
    }
}

TEST_F(VsmergeDocumentPathTest, ARunThatStopsAtAMissingPictureSaysWhy)
{
    // The first member's portrait is gone: the question about it stops the merge (its default answer).
    fs::remove(Folder() / "pictures" / "portrait-gull.png");
    const fs::path built = fHome.Path() / "built.indd";
    const ProgramRun run = BuildFromFolder("members.indd", built, false);
    EXPECT_EQ(run.exitCode, 1);
    const size_t stop = run.errors.find("the merge stopped after 0 of 2 records: a file that a link names could not be "
                                        "placed, and the answer to the question about it stopped the merge");
    EXPECT_NE(stop, std::string::npos) << run.errors;
    // The question is said as the program says the others, naming the file and the answer the run took (a dialog
    // nobody answers is cancelled, which stops the merge as its abort button does).
    const size_t question = run.errors.find("vsmerge: question: The picture ./pictures/portrait-gull.png could not "
                                            "be found for the link Portrait. (cancelled)\n");
    EXPECT_NE(question, std::string::npos) << run.errors;
    EXPECT_LT(question, stop) << "the question comes before the stop it caused: " << run.errors;
    EXPECT_FALSE(fs::exists(built));
}

}  // namespace

}  // namespace VsmergeDocumentPathTestFile
