// Scripted merges checked against outside tools and against the suite's own programs, every plug-in of the
// build loaded by `veldspinner run`:
//   - the showcase job built by examples/scripts/merge-showcase.jsx makes the document that `vsmerge build`
//     makes of the same records (their dumps equal), and its PDF passes `qpdf --check`;
//   - the link data that getLinkData answers for each record is the field Python's csv module reads there;
//   - a record-definition set exported by exportDDF reads back with `ddftool check`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace ScriptedMergeOracleTestFile {

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A dump without the file name its first line gives.
std::string WithoutName(std::string dump)
{
    const size_t start = dump.find('"');
    const size_t end = dump.find('"', start + 1);
    if (start != std::string::npos && end != std::string::npos) dump.erase(start, end - start + 1);
    return dump;
}

class ScriptedMergeOracleTest : public ::testing::Test {
protected:
    fs::path Home() const { return fHome.Path(); }
    std::vector<std::pair<std::string, std::string>> Environment() const { return fHome.Environment(); }
    ProgramRun Veldspinner(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR});
        return RunProgramKeepingErrorsApart(arguments, Environment());
    }

    ProgramHome fHome{"scripted-merge-oracle"};
};

TEST_F(ScriptedMergeOracleTest, TheScriptedShowcaseBuildEqualsTheBuildOfVsmerge)
{
    REQUIRE_TOOL("qpdf");
    const std::string letter = Source("examples/showcase/members.indd");
    const std::string ddf = Source("examples/showcase/members.ddf");
    const std::string data = Source("examples/showcase/members.csv");

    const fs::path built = Home() / "vsmerge.indd";
    const ProgramRun merge = RunProgramKeepingErrorsApart(
        {VELDSPINNER_VSMERGE, "--plugins", VELDSPINNER_PLUGIN_DIR, "build", "--quiet", letter, ddf, "Members", data,
         "2-5", built.string()},
        Environment());
    ASSERT_EQ(merge.exitCode, 0) << merge.output << merge.errors;

    const fs::path scripted = Home() / "scripted.indd", pdf = Home() / "scripted.pdf";
    const ProgramRun run = Veldspinner({"run", Source("examples/scripts/merge-showcase.jsx"), "document=" + letter,
                                        "ddf=" + ddf, "definition=Members", "data=" + data, "first=2", "last=5",
                                        "indd=" + scripted.string(), "pdf=" + pdf.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("211 lines of data"), std::string::npos) << run.output;

    const ProgramRun scriptedDump = Veldspinner({"dump", scripted.string()});
    const ProgramRun vsmergeDump = Veldspinner({"dump", built.string()});
    ASSERT_EQ(scriptedDump.exitCode, 0) << scriptedDump.errors;
    ASSERT_EQ(vsmergeDump.exitCode, 0) << vsmergeDump.errors;
    EXPECT_NE(scriptedDump.output.find("VS209458"), std::string::npos) << "the second data record is merged";
    // The script's save keeps the record definition with the document (the document line's Lumenfield data);
    // vsmerge's built document is written without it. Everything else is the same.
    std::string scriptedRest = scriptedDump.output;
    const size_t kept = scriptedRest.find(" workspace-data 0x1B9BA5(");
    ASSERT_LT(kept, scriptedRest.find('\n')) << "the script's document keeps no definition";
    scriptedRest.erase(kept, scriptedRest.find('\n') - kept);
    EXPECT_EQ(WithoutName(scriptedRest), WithoutName(vsmergeDump.output));

    const ProgramRun check = RunTool({"qpdf", "--check", pdf.string()});
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST_F(ScriptedMergeOracleTest, LinkDataIsTheFieldPythonsCsvModuleReads)
{
    REQUIRE_TOOL("python3");
    const std::string data = Source("examples/showcase/members.csv");
    const fs::path script = Home() / "values.jsx";
    // Line ends inside values are written as \r and \n, so that one line is one value on both sides.
    std::ofstream(script) << "app.importDDF('" << Source("examples/showcase/members.ddf") << "');\n"
                             "app.assignDocumentDDF('Members');\n"
                             "var lines = app.setDataFile('" << data << "')[1];\n"
                             "var links = ['MemberNo', 'FirstName', 'LastName', 'Plan', 'Note', 'Card'];\n"
                             "var values = [];\n"
                             "// Record 1 of the data source is the line of field names.\n"
                             "for (var record = 2; record <= lines; record++) {\n"
                             "  for (var i = 0; i < links.length; i++) {\n"
                             "    var answer = app.getLinkData(record, links[i]);\n"
                             "    if (answer[0] != 0) throw new Error(links[i] + ' of ' + record + ': ' + answer[0]);\n"
                             "    values.push(answer[1].replace(/\\r/g, '\\\\r').replace(/\\n/g, '\\\\n'));\n"
                             "  }\n"
                             "}\n"
                             "values;\n";
    const ProgramRun run = Veldspinner({"run", script.string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    const fs::path reader = Home() / "values.py";
    std::ofstream(reader) << "import csv, sys\n"
                             "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                             "    for row in csv.DictReader(f):\n"
                             "        for name in ['MemberNo', 'FirstName', 'LastName', 'Plan', 'Note', 'Card']:\n"
                             "            print(row[name].replace('\\r', '\\\\r').replace('\\n', '\\\\n'))\n";
    const ProgramRun python = RunTool({"python3", reader.string(), data});
    ASSERT_EQ(python.exitCode, 0) << python.output;
    EXPECT_GT(python.output.size(), 1000u);
    EXPECT_EQ(run.output, python.output);
}

TEST_F(ScriptedMergeOracleTest, AnExportedDefinitionSetReadsBackWithDdftool)
{
    const fs::path folder = Home() / "export";
    fs::create_directories(folder);
    const fs::path target = folder / "set.ddf";
    std::ofstream(target) << "an older file";
    const fs::path script = Home() / "export.jsx";
    std::ofstream(script) << "[app.importDDF('" << Source("examples/ddf/mailing.ddf") << "')[0],"
                             " app.exportDDF('" << target.string() << "')[0]];\n";
    const ProgramRun run = Veldspinner({"run", script.string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "0\n0\n");

    const std::string exported = ReadFile(target);
    EXPECT_EQ(exported.find("an older file"), std::string::npos) << "the old file is replaced";
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left beside the target";

    const ProgramRun check =
        RunProgramKeepingErrorsApart({VELDSPINNER_DDFTOOL, "--plugins", VELDSPINNER_PLUGIN_DIR, "check", target.string()},
                                     Environment());
    EXPECT_EQ(check.exitCode, 0) << check.output << check.errors;
    const ProgramRun original = RunProgramKeepingErrorsApart(
        {VELDSPINNER_DDFTOOL, "--plugins", VELDSPINNER_PLUGIN_DIR, "check", Source("examples/ddf/mailing.ddf")},
        Environment());
    ASSERT_EQ(original.exitCode, 0);
    // Every definition of the file is read back with its links, as the original reads.
    for (const char* definition : {"\"Mailing\"", "\"Letters\"", "\"Greeting\"", "\"Town\""})
        EXPECT_NE(check.output.find(definition), std::string::npos) << definition << "\n" << check.output;
}

}  // namespace

}  // namespace ScriptedMergeOracleTestFile
