// vsmerge as a person runs it: three records of a data file merged into copies of the example letter, each copy's
// dump compared with its golden file; the letter itself stays as it was; wrong arguments and missing files are
// said on standard error; the data preview stepped through records from the command line; the link and overset
// reports of a document written without merging.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/testing/GoldenFile.h"
#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace MergeProgramTestFile {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class MergeProgramTest : public ::testing::Test {
protected:
    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"XDG_CONFIG_HOME", fScratch / "roaming"}, {"VELDSPINNER_APP_DIR", fScratch / "app"}};
    }
    static std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }
    ProgramRun Merge(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), VELDSPINNER_VSMERGE);
        return RunProgramKeepingErrorsApart(arguments, Environment());
    }
    // The data of the example definition "Mailing": its line of field names and three records, the second
    // without a town.
    fs::path WriteData() const
    {
        const fs::path data = fs::path(fScratch.Path()) / "three.csv";
        std::ofstream(data, std::ios::binary) << "FirstName,LastName,Street,City,Zip\r\n"
                                                 "Ann,Marsh,\"12 Quay St, Flat 2\",Leeds,LS1 4AP\r\n"
                                                 "Ben,Holt,3 Mill Lane,,YO1 7HH\r\n"
                                                 "Cara,\"O\"\"Neill\",9 Bridge Rd,Cork,T12\r\n";
        return data;
    }

    ScratchFolder fScratch{"merge-program"};
};

TEST_F(MergeProgramTest, ABuildThroughADdfFileKeepsTheUsersRecordDefinitions)
{
    // The DDF file's definitions are current while vsmerge works (the rules companion finds the definition again by
    // its name); the user's own record definitions file is still the one the shutdown saves, so that the next run
    // reads it again. Each road: a build through the DDF file, a merge of one record, a build without one.
    const fs::path definitions =
        fs::path(fScratch.Path()) / "roaming" / "Talvern" / "Lumenfield" / "Record Definitions";
    const std::string letter = Source("examples/documents/greeting.indd");
    const std::string ddf = Source("examples/ddf/mailing.ddf");
    const std::string data = WriteData().string();
    const std::string out = (fs::path(fScratch.Path()) / "out").string();
    const std::vector<std::vector<std::string>> runs = {
        {"build", "--quiet", letter, ddf, "Mailing", data, "1-3", out + ".indd"},
        {letter, ddf, "Mailing", data, "2", out + "-copy.indd"},
        {"build", "--quiet", Source("examples/documents/letter.indd"), data, "-o", out + ".pdf"},
        {"build", "--quiet", letter, ddf, "Mailing", data, "all", out + "-again.indd"},
    };
    for (const std::vector<std::string>& arguments : runs) {
        SCOPED_TRACE(arguments[0] + " " + arguments[arguments.size() - 1]);
        const ProgramRun run = Merge(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
        EXPECT_EQ(run.errors.find("record definitions file"), std::string::npos) << run.errors;
        const std::string saved = ReadFile(definitions);
        EXPECT_EQ(saved.rfind("\"Default\" recordDefinition;", 0), 0u) << "the user's definitions: " << saved;
        EXPECT_EQ(saved.find("\"Mailing\" recordDefinition;"), std::string::npos) << "nothing of the DDF file: " << saved;
    }
}

TEST_F(MergeProgramTest, ThreeRecordsMergeIntoThreeCopiesThatDumpAsTheGoldenFiles)
{
    const std::string letter = Source("examples/documents/greeting.indd");
    const std::string before = ReadFile(letter);
    const fs::path out = fs::path(fScratch.Path()) / "letter.indd";
    const ProgramRun run = Merge({letter, Source("examples/ddf/mailing.ddf"), "Mailing", WriteData().string(), "1-3", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    for (int record = 1; record <= 3; ++record) {
        SCOPED_TRACE(record);
        const std::string name = "letter-" + std::to_string(record) + ".indd";
        EXPECT_NE(run.output.find("record " + std::to_string(record) + " merged into " + (out.parent_path() / name).string()),
                  std::string::npos)
            << run.output;
        const ProgramRun dump = RunProgramKeepingErrorsApart({VELDSPINNER_PROGRAM, "dump", (out.parent_path() / name).string()},
                                                             Environment());
        ASSERT_EQ(dump.exitCode, 0) << dump.errors;
        EXPECT_TRUE(MatchesGoldenFile(dump.output, Source("main/tests/golden/merged-letter-" + std::to_string(record) + ".txt")));
    }
    EXPECT_EQ(ReadFile(letter), before) << "the letter itself is not changed";
}

TEST_F(MergeProgramTest, OneRecordGoesToTheOutputItself)
{
    const fs::path out = fs::path(fScratch.Path()) / "one.indd";
    const ProgramRun run = Merge({Source("examples/documents/greeting.indd"), Source("examples/ddf/mailing.ddf"), "Mailing",
                                  WriteData().string(), "3", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const ProgramRun dump = RunProgramKeepingErrorsApart({VELDSPINNER_PROGRAM, "dump", out.string()}, Environment());
    EXPECT_NE(dump.output.find("\"Dear Cara, \\r\""), std::string::npos) << dump.output;
    EXPECT_NE(dump.output.find("\"We have news for you in Cork.\\r\""), std::string::npos) << dump.output;
}

TEST_F(MergeProgramTest, WrongArgumentsAndMissingFilesAreSaid)
{
    const std::string letter = Source("examples/documents/greeting.indd"), ddf = Source("examples/ddf/mailing.ddf");
    const std::string data = WriteData().string(), out = (fs::path(fScratch.Path()) / "x.indd").string();
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
        const char* said;
    };
    const Case cases[] = {
        {"too few operands", {letter, ddf, "Mailing", data, "1"}, 2, "usage: vsmerge"},
        {"record 0", {letter, ddf, "Mailing", data, "0", out}, 2, "is not a record number"},
        {"a range backwards", {letter, ddf, "Mailing", data, "3-1", out}, 2, "is not a record number"},
        {"no such definition", {letter, ddf, "Letterz", data, "1", out}, 1, "no definition \"Letterz\""},
        {"no DDF file", {letter, ddf + ".missing", "Mailing", data, "1", out}, 1, "cannot be read"},
        {"no document", {letter + ".missing", ddf, "Mailing", data, "1", out}, 1, "vsmerge: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = Merge(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output << run.errors;
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(MergeProgramTest, PreviewPrintsTheLinksOfEachRecordTheWindowGoesTo)
{
    const std::string letter = Source("examples/documents/greeting.indd");
    const std::string before = ReadFile(letter);
    const ProgramRun run = Merge({"preview", letter, Source("examples/ddf/mailing.ddf"), "Mailing", WriteData().string(), "3, 2"});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    // The example definition links Greeting to field 1 and Town to field 4, and a link named as each field; the
    // window lists them in name order. Record 2 has no town.
    EXPECT_EQ(run.output, "record 3\n  City [004] = Cork\n  FirstName [001] = Cara\n  Greeting [001] = Cara\n"
                          "  LastName [002] = O\"Neill\n  Street [003] = 9 Bridge Rd\n  Town [004] = Cork\n  Zip [005] = T12\n"
                          "record 2\n  City [004] = \n  FirstName [001] = Ben\n  Greeting [001] = Ben\n  LastName [002] = Holt\n"
                          "  Street [003] = 3 Mill Lane\n  Town [004] = \n  Zip [005] = YO1 7HH\n");
    EXPECT_EQ(ReadFile(letter), before) << "the letter itself is not changed";

    const ProgramRun none = Merge({"preview", letter, Source("examples/ddf/mailing.ddf"), "Mailing", WriteData().string(), ","});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.errors.find("usage: vsmerge"), std::string::npos) << none.errors;
}

TEST_F(MergeProgramTest, PreviewGoesToRecordsAsTheWindowsGoToDoes)
{
    // Beyond the data the last record is shown, below 1 the first; what is no number leaves the record shown.
    const std::string letter = Source("examples/documents/greeting.indd");
    const std::string first =
        "  City [004] = Leeds\n  FirstName [001] = Ann\n  Greeting [001] = Ann\n"
        "  LastName [002] = Marsh\n  Street [003] = 12 Quay St, Flat 2\n  Town [004] = Leeds\n"
        "  Zip [005] = LS1 4AP\n";
    const std::string last =
        "  City [004] = Cork\n  FirstName [001] = Cara\n  Greeting [001] = Cara\n"
        "  LastName [002] = O\"Neill\n  Street [003] = 9 Bridge Rd\n  Town [004] = Cork\n  Zip [005] = T12\n";
    struct Case {
        const char* records;
        std::string shown;
    };
    const Case cases[] = {
        {"9", "record 3\n" + last},
        {"0, -4", "record 1\n" + first + "record 1\n" + first},
        {"3, two, 1", "record 3\n" + last + "record 3\n" + last + "record 1\n" + first},
        {"x", "record 1\n" + first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        const ProgramRun run =
            Merge({"preview", letter, Source("examples/ddf/mailing.ddf"), "Mailing", WriteData().string(), c.records});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.output, c.shown);
    }
}

TEST_F(MergeProgramTest, ReportWritesTheLinkOrOversetReportOfADocumentWithoutMerging)
{
    const std::string letter = Source("examples/documents/greeting.indd"), ddf = Source("examples/ddf/mailing.ddf");
    const std::string before = ReadFile(letter);
    const fs::path links = fs::path(fScratch.Path()) / "links.txt";
    const ProgramRun run = Merge({"report", "links", letter, ddf, "Mailing", links.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("variable links reported in " + links.string()), std::string::npos) << run.output;
    // The report's header line (its English column titles), then a block per link of the letter.
    const std::string text = ReadFile(links);
    EXPECT_EQ(text.rfind("Variable Link\tRule\tKey\tType\tPage\tStatus\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nGreeting\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\nTown\t"), std::string::npos) << text;

    const fs::path overset = fs::path(fScratch.Path()) / "overset.txt";
    const ProgramRun frames = Merge({"report", "overset", letter, ddf, "Mailing", overset.string()});
    ASSERT_EQ(frames.exitCode, 0) << frames.output << frames.errors;
    EXPECT_NE(frames.output.find("overset frames reported in " + overset.string()), std::string::npos) << frames.output;
    EXPECT_TRUE(fs::exists(overset));
    EXPECT_EQ(ReadFile(letter), before) << "the letter itself is not changed";

    const ProgramRun unknown = Merge({"report", "fonts", letter, ddf, "Mailing", overset.string()});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.errors.find("usage: vsmerge"), std::string::npos) << unknown.errors;
}

}  // namespace

}  // namespace MergeProgramTestFile
