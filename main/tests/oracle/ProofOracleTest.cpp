// A proofed page read back by an outside tool: the showcase letter proofed by vsmerge and its first page exported
// to PDF by veldspinner; pdftotext finds the link names between chevrons where the record's values would go, and
// none of the values the template holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace ProofOracleTestFile {

namespace fs = std::filesystem;

namespace {

class ProofOracleTest : public ::testing::Test {
protected:
    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"XDG_CONFIG_HOME", fScratch / "roaming"}, {"VELDSPINNER_APP_DIR", fScratch / "app"}};
    }
    static std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }
    fs::path Scratch(const std::string& name) const { return fs::path(fScratch.Path()) / name; }
    ProgramRun Program(const char* program, std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), program);
        return RunProgramKeepingErrorsApart(arguments, Environment());
    }

    ScratchFolder fScratch{"proof-oracle"};
};

TEST_F(ProofOracleTest, AProofedPageShowsTheLinkNamesInItsPDF)
{
    REQUIRE_TOOL("pdftotext");
    const fs::path proofed = Scratch("members-proof.indd");
    const fs::path pdf = Scratch("members-proof.pdf");
    const ProgramRun proof =
        Program(VELDSPINNER_VSMERGE, {"proof", Source("examples/showcase/members.indd"), proofed.string()});
    ASSERT_EQ(proof.exitCode, 0) << proof.output << proof.errors;
    const ProgramRun exported = Program(VELDSPINNER_PROGRAM, {"export", proofed.string(), pdf.string(), "1"});
    ASSERT_EQ(exported.exitCode, 0) << exported.output << exported.errors;

    const ProgramRun text = RunTool({"pdftotext", "-f", "1", "-l", "1", pdf.string(), "-"});
    ASSERT_EQ(text.exitCode, 0) << text.output;
    for (const char* name : {"\u00abFirstName\u00bb", "\u00abLastName\u00bb", "\u00abStreet\u00bb", "\u00abCity\u00bb",
                             "\u00abZip\u00bb", "\u00abPlan\u00bb", "\u00abSince\u00bb", "\u00abMemberNo\u00bb",
                             "\u00abFooterName\u00bb"})
        EXPECT_NE(text.output.find(name), std::string::npos) << name << " in:\n" << text.output;
    EXPECT_EQ(text.output.find("Dear \u00abFirstName\u00bb"), text.output.find("Dear ")) << text.output;
}

}  // namespace

}  // namespace ProofOracleTestFile
