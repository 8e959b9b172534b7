// The conventions every program of the suite keeps on the command line: --help and --version print on standard
// output and succeed, an unknown option or command is named on standard error with status 2, a failure says which
// file and the system's reason, and a command never replaces one of its inputs with its output.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace CommandLineConventionsTestFile {

namespace fs = std::filesystem;

namespace {

// Starts the suite's programs as separate processes and compares exit status, standard output and
// standard error with what each command line should give. A test passes its arguments through Run,
// which adds an environment pointing the configuration, application and temporary folders into the
// fixture's scratch folder. SetUp makes the temporary folder before a program can need it. Tests
// that write input files or name an output keep them in the same scratch folder, so the examples
// are only read. The last test lists the temporary folder to find what a run left there.
std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    // With the error code a folder that cannot be opened gives an empty set instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) names.insert(entry.path().filename().string());
    return names;
}

// The name is the exact word the usage and version lines must begin with; the path is what gets
// started.
struct Program {
    const char* path;
    const char* name;
};
const Program kPrograms[] = {
    {VELDSPINNER_PROGRAM, "veldspinner"}, {VELDSPINNER_DDFTOOL, "ddftool"},   {VELDSPINNER_VSMERGE, "vsmerge"},
    {VELDSPINNER_RULESTOOL, "rulestool"}, {VELDSPINNER_PDFTOOLS, "pdftools"}, {VELDSPINNER_PDFSAMPLE, "pdfsample"},
    {VELDSPINNER_SYMBOLTOOL, "symboltool"},
};

class CommandLineConventionsTest : public ::testing::Test {
protected:
    // The folder must exist for the leftover check to mean anything, since NamesIn reports a
    // missing folder as empty too.
    void SetUp() override { fs::create_directories(Tmp()); }
    // Neither "roaming" nor "app" is created here: ADumpLeavesNoFoldersBehind takes their
    // existence as proof that the program made them.
    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"XDG_CONFIG_HOME", fScratch / "roaming"}, {"VELDSPINNER_APP_DIR", fScratch / "app"},
                {"TMPDIR", Tmp().string()}};
    }
    fs::path Scratch() const { return fs::path(fScratch.Path()); }
    // A folder of its own below the scratch folder, so files a test writes beside it never count
    // as a program's leftovers.
    fs::path Tmp() const { return Scratch() / "tmp"; }
    static std::string Example(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/examples/" + name; }
    // All runs of one test share the scratch folder, while the next test gets a new fixture.
    ProgramRun Run(std::vector<std::string> arguments) const { return RunProgramKeepingErrorsApart(arguments, Environment()); }

    ScratchFolder fScratch{"command-line-conventions"};
};

TEST_F(CommandLineConventionsTest, EveryProgramPrintsItsHelpAndVersionAndNamesAnUnknownOption)
{
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        const ProgramRun help = Run({program.path, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test: "usage: ddftool ..." gives 0, the same words further on give npos.
        EXPECT_EQ(help.output.rfind(std::string("usage: ") + program.name, 0), 0u) << help.output;
        EXPECT_EQ(help.errors, "");
        const ProgramRun version = Run({program.path, "--version"});
        EXPECT_EQ(version.exitCode, 0);
        // The whole output is compared, so one extra line or a missing line end fails.
        EXPECT_EQ(version.output, std::string(program.name) + " " + VELDSPINNER_VERSION + "\n");
        EXPECT_EQ(version.errors, "");
        const ProgramRun unknown = Run({program.path, "--frobnicate"});
        EXPECT_EQ(unknown.exitCode, 2);
        EXPECT_EQ(unknown.output, "") << "usage errors go to standard error";
        EXPECT_NE(unknown.errors.find("unknown option"), std::string::npos) << unknown.errors;
        EXPECT_NE(unknown.errors.find("--frobnicate"), std::string::npos) << unknown.errors;
    }
}

TEST_F(CommandLineConventionsTest, AnUnknownCommandIsNamed)
{
    struct Case {
        std::vector<std::string> arguments;
    };
    // The wrong command must stay at index 1, because the loop looks for that argument in the
    // error text. No operand such as x.ddf is created here; the complaint has to be about the
    // command.
    const std::vector<std::vector<std::string>> cases = {
        {VELDSPINNER_PROGRAM, "lsit"}, {VELDSPINNER_DDFTOOL, "chekc", "x.ddf"}, {VELDSPINNER_VSMERGE, "biuld", "a", "b"},
        {VELDSPINNER_PDFTOOLS, "jion", "a.pdf"}, {VELDSPINNER_SYMBOLTOOL, "png", "qr", "x"},
        {VELDSPINNER_PDFSAMPLE, "poster", "x.pdf"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments[0]);
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, "");
        EXPECT_NE(run.errors.find("unknown command"), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(arguments[1]), std::string::npos) << run.errors;
    }
}

TEST_F(CommandLineConventionsTest, MissingAndUnreadableFilesSayWhich)
{
    const std::string missing = (Scratch() / "missing.ddf").string();
    struct Case {
        std::vector<std::string> arguments;
        // Text the error must contain besides the name of the file or option at fault.
        const char* said;
    };
    const Case cases[] = {
        {{VELDSPINNER_RULESTOOL, missing}, "No such file or directory"},
        {{VELDSPINNER_RULESTOOL, "--hex", missing}, "No such file or directory"},
        {{VELDSPINNER_DDFTOOL, "data", Example("ddf/mailing.ddf"), "Mailing", Example("data/addresses.csv"), "--record", "x"},
         "--record x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        const ProgramRun run = Run(c.arguments);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(run.output, "");
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
        // The case ending in "x" has readable files and a record that is no number, so the option
        // must be named; the other two must name the missing path.
        EXPECT_NE(run.errors.find(c.arguments.back() == "x" ? "--record" : missing), std::string::npos) << run.errors;
    }
}

TEST_F(CommandLineConventionsTest, DdftoolWarnsWhenTheDataFilesLineEndsDifferFromTheDefinitions)
{
    // The example definition reads records ending with CR LF; these files end their lines otherwise.
    struct Case {
        const char* what;
        const char* bytes;
        const char* warned;  // null: no warning
    };
    // The colon in "end with CR:" keeps the CR case from being satisfied by a message that says CR
    // LF.
    const Case cases[] = {
        {"LF", "FirstName,LastName,Street,City,Zip\nAnn,Marsh,1 Quay,Leeds,LS1\n", "end with LF"},
        {"CR", "FirstName,LastName,Street,City,Zip\rAnn,Marsh,1 Quay,Leeds,LS1\r", "end with CR:"},
        {"CR LF", "FirstName,LastName,Street,City,Zip\r\nAnn,Marsh,1 Quay,Leeds,LS1\r\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = Scratch() / "people.csv";
        WriteWholeFile(data, c.bytes);
        // check reads the data file the definition names; data the one given.
        std::string ddf = ReadWholeFile(Example("ddf/mailing.ddf"));
        // 34 is the length of the path being replaced. If the example no longer holds that path,
        // find gives npos and replace throws, so the test fails rather than checking the wrong
        // data file.
        ddf.replace(ddf.find("/home/office/mailing/addresses.csv"), 34, data.string());
        WriteWholeFile(Scratch() / "mailing.ddf", ddf);
        const ProgramRun check = Run({VELDSPINNER_DDFTOOL, "check", (Scratch() / "mailing.ddf").string()});
        EXPECT_EQ(check.exitCode, 0) << check.errors;
        const ProgramRun lookup =
            Run({VELDSPINNER_DDFTOOL, "data", Example("ddf/mailing.ddf"), "Mailing", data.string(), "--record", "1"});
        // Both ways of reaching the data file must give the same warning, or none for CR LF.
        for (const ProgramRun* run : {&check, &lookup}) {
            if (c.warned) {
                EXPECT_NE(run->errors.find("ddftool: warning: definition \"Mailing\" reads records ending with CR LF"),
                          std::string::npos) << run->errors;
                EXPECT_NE(run->errors.find(c.warned), std::string::npos) << run->errors;
            } else {
                EXPECT_EQ(run->errors.find("warning"), std::string::npos) << run->errors;
            }
            EXPECT_EQ(run->output.find("warning"), std::string::npos) << "warnings go to standard error";
        }
    }
}

TEST_F(CommandLineConventionsTest, VeldspinnerRefusesAnOutputThatIsItsInput)
{
    // The inputs are copies, so a refusal that fails damages the scratch files and not the
    // examples.
    const fs::path text = Scratch() / "address.txt";
    fs::copy_file(Example("text/address.txt"), text);
    const fs::path document = Scratch() / "postcard.indd";
    fs::copy_file(Example("documents/postcard.indd"), document);
    // A second name for the text file: comparing the two paths as strings would not show that
    // writing to link.txt overwrites address.txt.
    fs::create_symlink(text, Scratch() / "link.txt");
    const std::string textBefore = ReadWholeFile(text), documentBefore = ReadWholeFile(document);
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* said;
    };
    // Both outputs are spelled differently from the input they hit, one through the link and one
    // through a "." step in the path.
    const Case cases[] = {
        {"import-text over its text file", {VELDSPINNER_PROGRAM, "import-text", document.string(), "37", text.string(),
                                            (Scratch() / "link.txt").string()}, "would replace the text file"},
        {"export over its document", {VELDSPINNER_PROGRAM, "export", document.string(),
                                      (Scratch() / "." / "postcard.indd").string()}, "would replace the document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
        // The status alone would not show that the refusal came before any writing, so both inputs
        // are compared with their earlier bytes.
        EXPECT_EQ(ReadWholeFile(text), textBefore);
        EXPECT_EQ(ReadWholeFile(document), documentBefore);
    }
    // Into another file it works.
    const ProgramRun fine = Run({VELDSPINNER_PROGRAM, "import-text", document.string(), "37", text.string(),
                                 (Scratch() / "out.indd").string()});
    // The same command and inputs with a new output name must succeed, which shows that the
    // refusal depends on the output alone.
    EXPECT_EQ(fine.exitCode, 0) << fine.errors;
}

TEST_F(CommandLineConventionsTest, ADumpLeavesNoFoldersBehind)
{
    const ProgramRun run = Run({VELDSPINNER_PROGRAM, "dump", Example("documents/postcard.indd")});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Shows that the dump really read the document; a run that did nothing would also leave no
    // folders.
    EXPECT_NE(run.output.find("text-frame"), std::string::npos);
    EXPECT_FALSE(fs::exists(Scratch() / "roaming")) << "nothing in the roaming folder";
    EXPECT_FALSE(fs::exists(Scratch() / "app"));
    EXPECT_EQ(NamesIn(Tmp()), std::set<std::string>{}) << "its scratch folder is gone";
}

}  // namespace

}  // namespace CommandLineConventionsTestFile
