// The questions a build of the showcase asks, as a person runs vsmerge on it: its statement page carries a page
// rule that gives the page the parent page of the member's plan, which a built document applies to each page set
// without asking; only page rules that show or hide layers make a build ask first.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/testing/ProgramRun.h"

namespace VsmergeShowcaseQuestionsTestFile {

namespace fs = std::filesystem;

namespace {

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

TEST(VsmergeShowcaseQuestionsTest, AShowcaseBuildAsksNothingAboutItsParentPageRule)
{
    const ProgramHome home("vsmerge-showcase-questions");
    const fs::path built = home.Path() / "members-built.indd";
    const ProgramRun run = RunProgram({VELDSPINNER_VSMERGE, "build", Source("examples/showcase/members.indd"),
                                       Source("examples/showcase/members.ddf"), "Members",
                                       Source("examples/showcase/members.csv"), "1-2", built.string()},
                                      home.Environment());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::exists(built)) << run.output;
    EXPECT_EQ(run.output.find("page rules"), std::string::npos) << run.output;
}

}  // namespace

}  // namespace VsmergeShowcaseQuestionsTestFile
