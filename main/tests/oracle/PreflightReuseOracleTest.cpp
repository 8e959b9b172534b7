// A preflighted showcase job, read back by poppler's pdfimages: the first 12 members name four distinct portraits
// between them; the document saved with its preflight results is built to a PDF in which every portrait is one
// image object however many members use it, and the preflight listed each of the four portraits as found.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace PreflightReuseOracleTestFile {

namespace fs = std::filesystem;

namespace {

class PreflightReuseOracleTest : public ::testing::Test {
protected:
    ProgramRun Vsmerge(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), VELDSPINNER_VSMERGE);
        return RunProgramKeepingErrorsApart(arguments, {{"XDG_CONFIG_HOME", fScratch / "roaming"},
                                                        {"VELDSPINNER_APP_DIR", fScratch / "app"}});
    }
    static std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }
    fs::path Scratch(const std::string& name) const { return fs::path(fScratch.Path()) / name; }

    ScratchFolder fScratch{"preflight-reuse-oracle"};
};

TEST_F(PreflightReuseOracleTest, AReusedPortraitIsStoredOnce)
{
    if (ToolPath("pdfimages").empty()) GTEST_SKIP() << "poppler-utils' pdfimages is not installed";
    // The job in a folder of its own: the document, its definition and data, and the pictures its links name
    // relative to it.
    const fs::path job = Scratch("job");
    fs::create_directories(job);
    for (const char* name : {"members.indd", "members.ddf", "members.csv"})
        fs::copy_file(Source("examples/showcase/") + name, job / name);
    fs::copy(Source("examples/showcase/pictures"), job / "pictures", fs::copy_options::recursive);
    const std::string preflighted = (job / "preflighted.indd").string();
    const ProgramRun preflight =
        Vsmerge({"preflight", "--range", "1-12", (job / "members.indd").string(), (job / "members.ddf").string(),
                 "Members", (job / "members.csv").string(), preflighted});
    ASSERT_EQ(preflight.exitCode, 0) << preflight.output << preflight.errors;
    std::set<std::string> portraits;
    std::istringstream lines(preflight.output);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" Portrait ") != std::string::npos) {
            EXPECT_NE(line.find(" OK"), std::string::npos) << line;
            portraits.insert(line.substr(0, line.find(' ')));
        }
    ASSERT_EQ(portraits.size(), 4u) << preflight.output;

    const std::string pdf = Scratch("members.pdf").string();
    const ProgramRun build = Vsmerge({"build", "--quiet", "--pdf", pdf, preflighted, (job / "members.ddf").string(),
                                      "Members", (job / "members.csv").string(), "1-12",
                                      Scratch("built.indd").string()});
    ASSERT_EQ(build.exitCode, 0) << build.output << build.errors;

    const ProgramRun list = RunTool({"pdfimages", "-list", pdf});
    ASSERT_EQ(list.exitCode, 0) << list.output;
    std::istringstream rows(list.output);
    std::string row;
    int drawn = 0, line = 0;
    std::set<std::string> objects;
    while (std::getline(rows, row)) {
        if (++line <= 2) continue;
        std::istringstream fields(row);
        std::vector<std::string> values;
        for (std::string value; fields >> value;) values.push_back(value);
        if (values.size() < 12 || values[2] != "image") continue;
        ++drawn;
        objects.insert(values[10]);
    }
    EXPECT_EQ(drawn, 12) << "each member's letter draws its portrait\n" << list.output;
    EXPECT_EQ(objects.size(), portraits.size()) << "each portrait is stored once\n" << list.output;
}

}  // namespace

}  // namespace PreflightReuseOracleTestFile
