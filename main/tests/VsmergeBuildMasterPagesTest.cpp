// The parent pages of a built document, as a person builds the showcase with vsmerge: the letter page, which no
// page rule gives a parent page, takes its parent page's items over as its own (overrides of them) and follows no
// parent page, in every page set; the statement page, whose page rule gives it the parent page of the member's
// plan, keeps a parent page.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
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

// The text of the story the dump shows in the frame FRAME (a "columns" number), empty when no story shows in it.
std::string StoryTextIn(const std::string& dump, const std::string& frame)
{
    std::istringstream lines(dump);
    const std::regex header(R"(^story \d+ length \d+ frames (\S+))");
    bool inStory = false;
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, header)) {
            if (inStory) return text;
            std::istringstream frames(m[1].str());
            inStory = false;
            for (std::string one; std::getline(frames, one, ',');) inStory = inStory || one == frame;
            continue;
        }
        if (line.empty() || line[0] != ' ') {
            if (inStory) return text;
            continue;
        }
        if (inStory) text += line + "\n";
    }
    return text;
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
        if (!letter) continue;
        // The letter page's own banner frame shows the parent's banner text.
        std::smatch column;
        const std::regex banner(R"(columns (\d+) bounds 36 14 576 44)");
        ASSERT_TRUE(std::regex_search(pages[i].items, column, banner)) << pages[i].items;
        EXPECT_NE(StoryTextIn(dump.output, column[1].str()).find("Harbour Office, Port Alder"), std::string::npos)
            << dump.output;
    }
    EXPECT_NE(pages[0].items.find("fill \"Harbour Blue\"@100 overrides 10"), std::string::npos) << pages[0].items;
    EXPECT_NE(pages[0].items.find("text-frame bounds 36 14 576 44 on \"1\" overrides 11"), std::string::npos)
        << pages[0].items;
}

}  // namespace

}  // namespace VsmergeBuildMasterPagesTestFile
