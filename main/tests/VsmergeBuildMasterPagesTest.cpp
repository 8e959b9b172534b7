// The parent pages of a built document, as a person builds the showcase with vsmerge: the letter page, which no
// page rule gives a parent page, takes its parent page's items over as its own (overrides of them) and follows no
// parent page, in every page set; the statement page, whose page rule gives it the parent page of the member's
// plan, keeps a parent page.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"

namespace VsmergeBuildMasterPagesTestFile {

namespace fs = std::filesystem;

namespace {

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

// Per page of the document's spreads (in order): its dump line and the lines of the items on its spread.
struct DumpedPage {
    std::string line;
    std::string items;
};

std::vector<DumpedPage> PagesOf(const std::string& dump)
{
    std::vector<DumpedPage> pages;
    std::istringstream lines(dump);
    bool inSpread = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("spread ", 0) == 0) inSpread = true;
        else if (!line.empty() && line[0] != ' ') inSpread = false;
        if (!inSpread) continue;
        if (line.rfind("  page ", 0) == 0) pages.push_back({line, {}});
        else if (!pages.empty() && line.rfind("    ", 0) == 0) pages.back().items += line + "\n";
    }
    return pages;
}

TEST(VsmergeBuildMasterPagesTest, TheLetterPagesTakeTheirParentItemsOverAndTheRulePagesKeepTheirParent)
{
    const ProgramHome home("vsmerge-build-master-pages");
    const fs::path built = home.Path() / "members-built.indd";
    const ProgramRun run = RunProgram({VELDSPINNER_VSMERGE, "build", "--quiet", Source("examples/showcase/members.indd"),
                                       Source("examples/showcase/members.ddf"), "Members",
                                       Source("examples/showcase/members.csv"), "1-2", built.string()},
                                      home.Environment());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const ProgramRun dump = RunProgram({VELDSPINNER_PROGRAM, "dump", built.string()}, home.Environment());
    ASSERT_EQ(dump.exitCode, 0) << dump.output;
    const std::vector<DumpedPage> pages = PagesOf(dump.output);
    ASSERT_EQ(pages.size(), 4u) << dump.output;
    // Pages 1 and 3 are the letters, 2 and 4 the statements (two pages a record, examples/showcase/members.indd).
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].line);
        const bool letter = i % 2 == 0;
        EXPECT_EQ(pages[i].line.find(" master ") == std::string::npos, letter) << "a parent page only with the rule";
        // The letter's parent page A holds the banner, a blue box and its text frame: the letter pages hold them as
        // their own items (the template's first letter as overrides of the parent's items 10 and 11, and the page
        // sets' copies of it as copies of those); the statement pages show their parent's banner.
        EXPECT_EQ(pages[i].items.find("graphic-frame bounds 0 0 612 54") != std::string::npos, letter) << pages[i].items;
        EXPECT_EQ(pages[i].items.find("text-frame bounds 36 14 576 44") != std::string::npos, letter) << pages[i].items;
    }
    EXPECT_NE(pages[0].items.find("fill \"Harbour Blue\"@100 overrides 10"), std::string::npos) << pages[0].items;
    EXPECT_NE(pages[0].items.find("text-frame bounds 36 14 576 44 on \"1\" overrides 11"), std::string::npos)
        << pages[0].items;
}

}  // namespace

}  // namespace VsmergeBuildMasterPagesTestFile
