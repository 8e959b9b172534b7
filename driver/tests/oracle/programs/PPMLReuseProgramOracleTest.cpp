// A merged document written as a PPML job by the programs a person runs: `vsmerge build` merges the showcase
// letter (each member's portrait in one frame), `ppmlpages` writes the built pages with the main merge plug-in
// loaded beside the driver. A portrait that two records share is one reusable object, exported once and placed
// by reference on both records' pages; portraits used once stay inline. xmllint validates the job without
// fetching its DTD.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace PPMLReuseProgramOracleTestFile {

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> AllMatches(const std::string& text, const std::regex& pattern)
{
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) found.push_back((*it)[1]);
    return found;
}

// What a job file holds: the reusable objects (occurrence name -> object file), the references to each, with the
// records of the document each lies in, and every object file an inline object names.
struct JobFacts {
    std::map<std::string, std::string> reusable;
    std::map<std::string, std::vector<std::string>> referencesByRecords;
    std::vector<std::string> inlineFiles;
};

JobFacts ReadJob(const std::string& job)
{
    JobFacts facts;
    const std::regex reusable(R"re(<REUSABLE_OBJECT>[\s\S]*?Src="([^"]+)"[\s\S]*?<OCCURRENCE Name="([^"]+)")re");
    for (std::sregex_iterator it(job.begin(), job.end(), reusable), end; it != end; ++it)
        facts.reusable[(*it)[2]] = (*it)[1];
    const std::regex document(R"re(<DOCUMENT Label="[^"]*Records ([0-9]+ to [0-9]+)\)">([\s\S]*?)</DOCUMENT>)re");
    for (std::sregex_iterator it(job.begin(), job.end(), document), end; it != end; ++it) {
        const std::string body = (*it)[2];
        for (const std::string& ref : AllMatches(body, std::regex(R"re(<OCCURRENCE_REF Ref="([^"]+)")re")))
            facts.referencesByRecords[ref].push_back((*it)[1]);
        for (const std::string& file : AllMatches(body, std::regex(R"re(Src="([^"]+)")re")))
            facts.inlineFiles.push_back(file);
    }
    return facts;
}

class PPMLReuseProgramOracleTest : public ::testing::Test {
protected:
    fs::path Home() const { return fHome.Path(); }
    std::vector<std::pair<std::string, std::string>> Environment() const { return fHome.Environment(); }
    // The showcase letter merged for the records and written as a PPML job: the job file's text.
    std::string MergeAndWrite(const std::string& records, const fs::path& folder)
    {
        fs::create_directories(folder);
        const std::string built = (folder / "members.indd").string();
        const ProgramRun merge = RunProgram({VELDSPINNER_VSMERGE, "--plugins", VELDSPINNER_PLUGIN_DIR, "build", "--quiet",
                                             Source("examples/showcase/members.indd"),
                                             Source("examples/showcase/members.ddf"), "Members",
                                             Source("examples/showcase/members.csv"), records, built},
                                            Environment());
        EXPECT_EQ(merge.exitCode, 0) << merge.output;
        const std::string job = (folder / "members.ppml").string();
        const ProgramRun write = RunProgram({VELDSPINNER_PPMLPAGES, "--plugins", VELDSPINNER_PLUGIN_DIR, built, job},
                                            LeakTracingEnvironment(Environment()));
        EXPECT_EQ(write.exitCode, 0) << write.output;
        fLine = write.output;
        const std::string dtd = Source("driver/tests/oracle/ppml-job.dtd");
        if (!ToolPath("xmllint").empty()) {
            const ProgramRun lint = RunTool({"xmllint", "--noout", "--nonet", "--dtdvalid", dtd, job});
            EXPECT_EQ(lint.exitCode, 0) << lint.output;
        }
        return ReadFile(job);
    }

    ProgramHome fHome{"ppml-reuse-oracle"};
    std::string fLine;
};

TEST_F(PPMLReuseProgramOracleTest, APortraitTwoRecordsShareIsOneObjectPlacedTwice)
{
    REQUIRE_TOOL("xmllint");
    // Records 1 and 5 show the gull; 2, 3 and 4 each a portrait of their own. A record fills two pages, and each
    // page of a saved document is a document of the job: the gull lies on pages 1 and 9.
    const fs::path folder = Home() / "shared";
    const JobFacts job = ReadJob(MergeAndWrite("1-5", folder));
    ASSERT_EQ(job.reusable.size(), 1u) << fLine;
    const auto& [name, file] = *job.reusable.begin();
    EXPECT_TRUE(fs::is_regular_file(folder / file)) << file;
    // The object is written once: no inline object names its file again.
    for (const std::string& inlineFile : job.inlineFiles) EXPECT_NE(inlineFile, file);
    ASSERT_EQ(job.referencesByRecords.count(name), 1u);
    EXPECT_EQ(job.referencesByRecords.at(name), (std::vector<std::string>{"1 to 1", "9 to 9"}));
    EXPECT_NE(fLine.find("1 marks reuse one"), std::string::npos) << fLine;
}

TEST_F(PPMLReuseProgramOracleTest, PortraitsUsedOnceStayInline)
{
    REQUIRE_TOOL("xmllint");
    // Records 1 to 4 show four different portraits, and record 3 a statement as well: each is an object entry,
    // none is reused.
    const fs::path folder = Home() / "distinct";
    const JobFacts job = ReadJob(MergeAndWrite("1-4", folder));
    EXPECT_TRUE(job.reusable.empty()) << fLine;
    EXPECT_TRUE(job.referencesByRecords.empty());
    EXPECT_NE(fLine.find("5 object entries, 0 marks reuse one"), std::string::npos) << fLine;
}

}  // namespace

}  // namespace PPMLReuseProgramOracleTestFile
