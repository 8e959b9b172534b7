// vsmerge leaves the user's record definitions as they were: every command that reads a DDF file, run on the
// showcase letter that keeps its own definition (examples/showcase/members-stored.indd), ends with the home's
// "Record Definitions" file unchanged, whether the run succeeded or stopped, a DDF file that cannot be parsed among
// the reasons to stop. The user's own default definition (a field of its own) is still there afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"

namespace VsmergeUserDefinitionsTestFile {

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class VsmergeUserDefinitionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::copy(Source("examples/showcase"), Job(), fs::copy_options::recursive);
        fs::create_directories(Out());
        // A DDF file that is there and can be read, but is no DDF text.
        WriteFile(Job() / "bad.ddf", "this is not a record definition\n");
    }
    fs::path Job() const { return fHome.Path() / "job"; }
    fs::path Out() const { return fHome.Path() / "out"; }
    fs::path UserDefinitions() const { return fHome.Path() / "roaming/Talvern/Lumenfield/Record Definitions"; }

    ProgramRun Vsmerge(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {VELDSPINNER_VSMERGE, "--plugins", VELDSPINNER_PLUGIN_DIR});
        return RunProgramKeepingErrorsApart(arguments, fHome.Environment());
    }

    // The user's definitions: the ones the first start makes, with a field of the user's own in the default
    // definition. Answers the file's text.
    std::string MakeUserDefinitions() const
    {
        const ProgramRun first = Vsmerge({"report", "links", (Job() / "members.indd").string(),
                                          (Job() / "members.ddf").string(), "Members", (Out() / "first.txt").string()});
        EXPECT_EQ(first.exitCode, 0) << first.errors;
        std::string text = ReadFile(UserDefinitions());
        const std::string signature = "TALVERNJNT signature;\r\n";
        const size_t at = text.find(signature);
        EXPECT_NE(at, std::string::npos) << text.substr(0, 400);
        if (at == std::string::npos) return text;
        text.insert(at + signature.size(), "\t1:\"UserOwnField\" fieldName;\r\n");
        return text;
    }

    ProgramHome fHome{"vsmerge-user-definitions"};
};

TEST_F(VsmergeUserDefinitionsTest, NoRunChangesTheUsersRecordDefinitions)
{
    const std::string users = MakeUserDefinitions();
    ASSERT_NE(users.find("UserOwnField"), std::string::npos);
    const std::string document = (Job() / "members-stored.indd").string();
    const std::string data = (Job() / "members.csv").string();
    const std::string good = (Job() / "members.ddf").string();
    const std::string bad = (Job() / "bad.ddf").string();
    const std::string out = Out().string();
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
    };
    const Case kCases[] = {
        {"build", {"build", "--quiet", document, good, "Members", data, "1", out + "/built.indd"}, 0},
        {"build, bad DDF", {"build", "--quiet", document, bad, "Members", data, "1", out + "/built.indd"}, 1},
        {"build of the data file's fields (refused: links without a field)",
         {"build", "--quiet", document, data, "--range", "1", "-o", out + "/quick.indd"}, 1},
        {"output", {"output", document, good, "Members", data, "-o", out + "/jobs"}, 0},
        {"output, bad DDF", {"output", document, bad, "Members", data, "-o", out + "/jobs-bad"}, 1},
        {"merging records", {document, good, "Members", data, "1", out + "/record.indd"}, 0},
        {"merging records, bad DDF", {document, bad, "Members", data, "1", out + "/record.indd"}, 1},
        {"preview", {"preview", document, good, "Members", data, "1"}, 0},
        {"preview, bad DDF", {"preview", document, bad, "Members", data, "1"}, 1},
        {"report", {"report", "links", document, good, "Members", out + "/links.txt"}, 0},
        {"report, bad DDF", {"report", "links", document, bad, "Members", out + "/links.txt"}, 1},
        // The letter has no pricing links: the run stops after the document was opened.
        {"price (refused: nothing to price)", {"price", document, good, "Members", data, out + "/priced.indd"}, 1},
        {"price, bad DDF", {"price", document, bad, "Members", data, out + "/priced.indd"}, 1},
        {"line-test", {"line-test", "longest", document, good, "Members", data}, 0},
        {"line-test, bad DDF", {"line-test", "longest", document, bad, "Members", data}, 1},
        {"preflight", {"preflight", "--range", "1", "--report", out + "/pre.txt", document, good, "Members", data}, 0},
        {"preflight, bad DDF",
         {"preflight", "--range", "1", "--report", out + "/pre.txt", document, bad, "Members", data}, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        WriteFile(UserDefinitions(), users);
        const ProgramRun run = Vsmerge(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        if (std::string(c.what).find("bad DDF") != std::string::npos) {
            EXPECT_NE(run.errors.find("bad.ddf: the DDF file cannot be read"), std::string::npos) << run.errors;
        }
        EXPECT_TRUE(ReadFile(UserDefinitions()) == users)
            << "the user's record definitions changed:\n" << ReadFile(UserDefinitions()).substr(0, 800);
    }
}

}  // namespace

}  // namespace VsmergeUserDefinitionsTestFile
