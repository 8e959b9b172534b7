// The two programs as a person meets them from a shell: what goes to standard output and what to standard error,
// the words of their failures, and what a run leaves behind in the folders it was given.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace ProgramsAsUsedTestFile {

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// program is started on it. An existing file is replaced.
void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::set<std::string> NamesIn(const fs::path& folder)
{
    // A sorted set lets two listings be compared without regard to the order in which the folder
    // gives its entries. With the error code passed in, a folder that is missing gives an empty
    // set instead of an exception.
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
    return names;
}

// A data file of the example definition "Mailing" (five comma-separated fields, CR LF, keyed by the last name)
// with that many records: record i has the last name "L" and i in seven digits, in descending order.
void WriteMailingData(const fs::path& path, int records, const std::string& tag)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A fatal assertion returns from this helper only, which is why the helper returns void; the
    // calling test still goes on to its next line.
    ASSERT_NE(file, nullptr);
    // With the tag "F", record 7 is the line "F7,L0000007,7 Street,City,Z7". Descending numbers
    // put the keys in the opposite order to the records, so a lookup by key cannot succeed just
    // because the file is sorted.
    for (int i = records - 1; i >= 0; --i) std::fprintf(file, "%s%d,L%07d,%d Street,City,Z%d\r\n", tag.c_str(), i, i, i, i);
    std::fclose(file);
}

size_t Count(const std::string& text, const std::string& part)
{
    // Matches do not overlap, since the search resumes behind each one: "aa" is counted once in
    // "aaa". The part must not be empty, or the search would resume at the same place without end.
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// A run of a program with a roaming and an application folder of the test's own.
class ProgramsAsUsedTest : public ::testing::Test {
protected:
    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        // Both folders lie in the test's scratch folder, so runs within one test share their index
        // files and settings while another test starts with none.
        return {{"XDG_CONFIG_HOME", fScratch / "roaming"}, {"VELDSPINNER_APP_DIR", fScratch / "app"}};
    }
    ProgramRun Ddftool(std::vector<std::string> arguments) const
    {
        // The program's path goes in front of the arguments. The vector was passed by value, so
        // the caller's list keeps its contents.
        arguments.insert(arguments.begin(), VELDSPINNER_DDFTOOL);
        return RunProgramKeepingErrorsApart(arguments, Environment());
    }
    std::string Example(const std::string& name) const { return std::string(VELDSPINNER_SOURCE_DIR) + "/examples/" + name; }
    fs::path Scratch() const { return fs::path(fScratch.Path()); }
    // This must match the path the program builds below XDG_CONFIG_HOME. The method only names the
    // folder; a test that needs it beforehand creates it.
    fs::path IndexFolder() const { return Scratch() / "roaming" / "Talvern" / "Lumenfield" / "Index Files"; }
    // Starts ddftool without waiting for it; its output goes nowhere.
    pid_t StartDdftool(const std::vector<std::string>& arguments, const std::string& tmp) const
    {
        // The argument and environment strings are completed before the fork. The child then only
        // takes pointers into them, so neither vector may grow once those pointers are taken.
        std::vector<std::string> argText{VELDSPINNER_DDFTOOL};
        argText.insert(argText.end(), arguments.begin(), arguments.end());
        std::vector<std::string> envText;
        for (const auto& [name, value] : Environment()) envText.push_back(name + "=" + value);
        // These entries are the child's whole environment: execve passes on what it is given, and
        // nothing of the test's own variables such as PATH or HOME.
        envText.push_back("TMPDIR=" + tmp);
        // The caller receives the child's process id, or -1 if the fork failed, and has to collect
        // the child with waitpid.
        const pid_t child = fork();
        if (child == 0) {
            std::vector<char*> argv;
            for (auto& text : argText) argv.push_back(text.data());
            // execve finds the end of both arrays by a null pointer.
            argv.push_back(nullptr);
            std::vector<char*> envp;
            for (auto& text : envText) envp.push_back(text.data());
            envp.push_back(nullptr);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execve(argv[0], argv.data(), envp.data());
            // Reached only when execve fails. _exit skips the exit handlers and the buffered
            // output copied from the test process, which would otherwise run or be written twice;
            // 127 is the shell's code for a command not found.
            _exit(127);
        }
        return child;
    }

    ScratchFolder fScratch{"programs-as-used"};
};

TEST_F(ProgramsAsUsedTest, FormatOfADamagedFileWritesNothingToStandardOutput)
{
    // A redirected format must never leave the error text in the output file.
    const ProgramRun run = Ddftool({"format", Example("ddf/damaged-ruleset.ddf")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find("damaged-ruleset.ddf"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("line 9, column 21"), std::string::npos) << run.errors;
}

TEST_F(ProgramsAsUsedTest, BothProgramsTellTheirVersionAndHelp)
{
    struct Case {
        const char* program;
        const char* name;
    };
    const Case kCases[] = {{VELDSPINNER_DDFTOOL, "ddftool"}, {VELDSPINNER_PROGRAM, "veldspinner"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const ProgramRun version = RunProgramKeepingErrorsApart({c.program, "--version"}, Environment());
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.output, std::string(c.name) + " " + VELDSPINNER_VERSION + "\n");
        const ProgramRun help = RunProgramKeepingErrorsApart({c.program, "--help"}, Environment());
        EXPECT_EQ(help.exitCode, 0);
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the help begins with the usage line.
        EXPECT_EQ(help.output.rfind("usage: " + std::string(c.name), 0), 0u) << help.output;
        EXPECT_NE(help.output.find("--version"), std::string::npos);
    }
}

TEST_F(ProgramsAsUsedTest, VeldspinnerPrintsEachErrorOnce)
{
    // A plug-in folder with a library that does not load: the host reports it, and the program says so once.
    const fs::path plugins = Scratch() / "plugins";
    fs::create_directories(plugins);
    WriteFile(plugins / "Broken.so", "not a library");
    const ProgramRun run =
        RunProgramKeepingErrorsApart({VELDSPINNER_PROGRAM, "--plugins", plugins.string(), "list"}, Environment());
    EXPECT_EQ(run.exitCode, 1);
    // Counting, rather than finding, catches a message that is printed once by the host and again
    // by the program.
    EXPECT_EQ(Count(run.errors, "cannot load"), 1u) << run.errors;
    EXPECT_NE(run.errors.find("Broken.so"), std::string::npos) << run.errors;
}

TEST_F(ProgramsAsUsedTest, AnIndexIsMadeOnceAndUsedAgainUntilItsDataFileChanges)
{
    // Each data run used to make a new index of the file's full size; now one index serves every run.
    const fs::path data = Scratch() / "people.csv";
    WriteMailingData(data, 50, "F");
    const std::string ddf = Example("ddf/mailing.ddf");
    const ProgramRun first = Ddftool({"data", ddf, "Mailing", data.string(), "--key", "L0000007"});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    // The count is one above the 50 lines written; the later counts, 81 for 80 lines, follow the
    // same pattern.
    EXPECT_NE(first.output.find("51 records, 51 keys"), std::string::npos) << first.output;
    const ProgramRun second = Ddftool({"data", ddf, "Mailing", data.string(), "--key", "L0000007"});
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(second.output, first.output) << "the same index file, the same answers";
    EXPECT_EQ(NamesIn(IndexFolder()).size(), 1u);
    // The single file name alone would not show this: a rebuild into the same file would also
    // leave one name.
    EXPECT_EQ(Count(second.errors, "Indexing the data file"), 0u) << "a current index is not built again";

    // A changed data file is indexed again, into the same file.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a newer date, at the file system's second
    WriteMailingData(data, 80, "F");
    // The first data file ended at L0000049, so this key can be found only if the index was built
    // anew.
    const ProgramRun third = Ddftool({"data", ddf, "Mailing", data.string(), "--key", "L0000070"});
    ASSERT_EQ(third.exitCode, 0) << third.errors;
    EXPECT_NE(third.output.find("81 records, 81 keys"), std::string::npos) << third.output;
    EXPECT_NE(third.output.find("FirstName = \"F70\""), std::string::npos) << third.output;
    EXPECT_EQ(NamesIn(IndexFolder()).size(), 1u);
}

TEST_F(ProgramsAsUsedTest, DefinitionNamesAreUsedAsWritten)
{
    // A name with a separator, a backslash and dots is the user's: the data command finds it and format keeps it.
    const fs::path ddf = Scratch() / "sales.ddf";
    // After the C++ escapes the file holds two backslashes, which the definition's quoted text
    // reads as one. The command line below therefore passes the name with a single backslash, and
    // format has to write the doubled form again.
    WriteFile(ddf, "\"Sales/North\\\\..1\" recordDefinition; TALVERNJNT signature; 1:\"K\", 2:\"V\" fieldName;\n"
                   "\"K\" keyField; 1 fileType; 13 10 recordDelimiter;\n");
    const fs::path data = Scratch() / "sales.csv";
    WriteFile(data, "a,1\r\nb,2\r\n");
    const ProgramRun run = Ddftool({"data", ddf.string(), "Sales/North\\..1", data.string(), "--key", "b"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find("V = \"2\""), std::string::npos) << run.output;
    const ProgramRun format = Ddftool({"format", ddf.string()});
    EXPECT_EQ(format.exitCode, 0);
    EXPECT_NE(format.output.find("\"Sales/North\\\\..1\" recordDefinition;"), std::string::npos) << format.output;
}

TEST_F(ProgramsAsUsedTest, ARunEndedBySignalLeavesItsFoldersAsTheyWere)
{
    // SIGTERM while the index of a large file is built: no blank index file, no temporary file of the build and
    // no scratch folder of the host remain.
    const fs::path data = Scratch() / "large.csv";
    // The file must be large enough for the build to last until the loop below has seen it and
    // sent the signal.
    WriteMailingData(data, 400000, "F");
    const fs::path tmp = Scratch() / "tmp";
    fs::create_directories(tmp);
    fs::create_directories(IndexFolder());
    const std::set<std::string> before = NamesIn(IndexFolder());
    const pid_t child = StartDdftool({"data", Example("ddf/mailing.ddf"), "Mailing", data.string()}, tmp.string());
    ASSERT_GT(child, 0);
    // Waits for the build's own files to appear, then ends the run.
    bool building = false;
    // Gives up after 60,000 looks with a pause of a millisecond each, so at least a minute, rather
    // than waiting forever for a child that failed to start.
    for (int i = 0; i < 60000 && !building; ++i) {
        for (const std::string& name : NamesIn(IndexFolder())) building = building || name.rfind(".index-build-", 0) == 0;
        if (!building) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Not a fatal assertion, so that the child is still ended and collected below when no build
    // was seen.
    EXPECT_TRUE(building) << "the build was seen";
    kill(child, SIGTERM);
    int status = 0;
    // The folders may be looked at only after this returns, when the child can no longer remove or
    // add files.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // True only if the signal itself ended the process. A program that catches SIGTERM to tidy up
    // must still end by that signal; an ordinary exit, whatever its code, fails here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before the signal: make the data file larger";
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(NamesIn(IndexFolder()), before);
    EXPECT_EQ(NamesIn(tmp), std::set<std::string>{}) << "the host's scratch folder is gone";
}

TEST_F(ProgramsAsUsedTest, TwoRunsAtOnceInOneFolderBothAnswerRight)
{
    const fs::path first = Scratch() / "first.csv";
    const fs::path second = Scratch() / "second.csv";
    WriteMailingData(first, 200000, "A");
    WriteMailingData(second, 150000, "B");
    const std::string ddf = Example("ddf/mailing.ddf");
    ProgramRun runs[2];
    // Each thread writes its own element of the array, so no lock is needed, but the second result
    // may be read only after the join.
    std::thread other([&] { runs[1] = Ddftool({"data", ddf, "Mailing", second.string(), "--key", "L0000123"}); });
    runs[0] = Ddftool({"data", ddf, "Mailing", first.string(), "--key", "L0000123"});
    other.join();
    EXPECT_EQ(runs[0].exitCode, 0) << runs[0].errors;
    EXPECT_EQ(runs[1].exitCode, 0) << runs[1].errors;
    EXPECT_NE(runs[0].output.find("200001 records, 200001 keys"), std::string::npos) << runs[0].output;
    EXPECT_NE(runs[1].output.find("150001 records, 150001 keys"), std::string::npos) << runs[1].output;
    // The key exists in both files, and only the tag tells the records apart: A123 from the first,
    // B123 from the second. An index mixed up between the runs would show here or in the counts.
    EXPECT_NE(runs[0].output.find("FirstName = \"A123\""), std::string::npos) << runs[0].output;
    EXPECT_NE(runs[1].output.find("FirstName = \"B123\""), std::string::npos) << runs[1].output;
    // One index for each data file, and no temporary file left by either build.
    EXPECT_EQ(NamesIn(IndexFolder()).size(), 2u);
}

TEST_F(ProgramsAsUsedTest, FailuresAreSaidInWordsWithWhatToDo)
{
    const std::string ddf = Example("ddf/mailing.ddf");
    const fs::path manyFields = Scratch() / "wide.csv";
    std::string wide = "a";
    // With the leading "a" this makes 1,501 fields, one above the limit.
    for (int i = 0; i < 1500; ++i) wide += ",x";
    WriteFile(manyFields, wide + "\r\n");
    const fs::path huge = Scratch() / "huge.csv";
    {
        // A file of more than 2 GB without the disk space: its bytes are never written.
        std::FILE* file = std::fopen(huge.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        // That is 2,147,483,658 bytes, just beyond the largest signed 32-bit number. The shift is
        // done in uintmax_t because 1 << 31 does not fit an int.
        fs::resize_file(huge, (uintmax_t{1} << 31) + 10);
    }
    const fs::path emptyPlugIns = Scratch() / "no-plugins";
    fs::create_directories(emptyPlugIns);
    struct Case {
        const char* why;
        std::vector<std::string> arguments;
        std::string words;
    };
    // The last case reuses the wide data file, so the unknown definition has to be reported even
    // though the data would fail as well.
    const Case kCases[] = {
        {"a record of more than 1,500 fields", {"data", ddf, "Mailing", manyFields.string()},
         "more than 1,500 fields, the most a record may have"},
        {"a data file of more than 2 GB", {"data", ddf, "Mailing", huge.string()}, "larger than 2 GB"},
        {"a plug-in folder without the memory service", {"--plugins", emptyPlugIns.string(), "check", ddf},
         "has no SessionMemory.so"},
        {"an unknown definition names the file's", {"data", ddf, "Nobody", manyFields.string()},
         "the file's definitions are \"Letters\", \"Mailing\""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const ProgramRun run = Ddftool(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find(c.words), std::string::npos) << run.errors;
        // A general complaint about memory must not stand in for, or accompany, the real cause.
        EXPECT_EQ(run.errors.find("no memory"), std::string::npos) << run.errors;
    }

    // The index-files folder cannot be made: the message names the folder, not the data file.
    fs::remove_all(Scratch() / "roaming");
    fs::create_directories(IndexFolder().parent_path());
    WriteFile(IndexFolder(), "a file where the folder should be");
    const fs::path data = Scratch() / "people.csv";
    WriteMailingData(data, 3, "F");
    const ProgramRun blocked = Ddftool({"data", ddf, "Mailing", data.string()});
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_NE(blocked.errors.find("index-files folder"), std::string::npos) << blocked.errors;
    EXPECT_NE(blocked.errors.find(IndexFolder().string()), std::string::npos) << blocked.errors;
}

TEST_F(ProgramsAsUsedTest, CheckWarnsAboutAFileCutShortAndNotesAssumedLineEnds)
{
    const fs::path cut = Scratch() / "cut.ddf";
    WriteFile(cut, "\"Cut\" recordDefinition; TALVERNJNT signature; 13 10 recordDelimiter;\n\"Name keyField;\n");
    const ProgramRun quote = Ddftool({"check", cut.string()});
    EXPECT_EQ(quote.exitCode, 0);
    EXPECT_NE(quote.errors.find("warning"), std::string::npos) << quote.errors;
    EXPECT_NE(quote.errors.find("line 2, column 1 is never closed"), std::string::npos) << quote.errors;

    const fs::path plain = Scratch() / "plain.ddf";
    WriteFile(plain, "\"Plain\" recordDefinition; TALVERNJNT signature;\n");
    const ProgramRun noted = Ddftool({"check", plain.string()});
    EXPECT_EQ(noted.exitCode, 0);
    // An assumption is a note on standard output, while a warning goes to standard error; both
    // leave the exit code at 0.
    EXPECT_NE(noted.output.find("definition \"Plain\" names no record delimiter: CR is assumed"), std::string::npos)
        << noted.output;
    EXPECT_EQ(noted.errors.find("warning"), std::string::npos) << noted.errors;
}

TEST_F(ProgramsAsUsedTest, AUTF16DataFileForEightBitDataIsAskedAbout)
{
    const fs::path data = Scratch() / "wide.csv";
    const std::string text = "Ann,Marsh,1 Quay,Leeds,LS1\r\n";
    // The byte order mark of little-endian UTF-16. Each ASCII character then follows as its own
    // byte and a zero, so "A" becomes 41 00.
    std::string utf16 = "\xFF\xFE";
    for (char c : text) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    WriteFile(data, utf16);
    const ProgramRun run = Ddftool({"data", Example("ddf/mailing.ddf"), "Mailing", data.string()});
    EXPECT_NE(run.errors.find("UTF-16"), std::string::npos) << run.errors;
}

TEST_F(ProgramsAsUsedTest, VeldspinnerSaysADamagedDefinitionsFileWasLeftUntouched)
{
    const fs::path file = Scratch() / "roaming" / "Talvern" / "Lumenfield" / "Record Definitions";
    fs::create_directories(file.parent_path());
    const std::string damaged = "\"X\" recordDefinition; TALVERNJNT signature; \"0x\" ruleSetData;";
    WriteFile(file, damaged);
    const ProgramRun run = RunProgramKeepingErrorsApart({VELDSPINNER_PROGRAM, "list"}, Environment());
    // The damaged file is reported, yet listing still succeeds.
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("cannot be read"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("left untouched"), std::string::npos) << run.errors;
    EXPECT_EQ(Count(run.errors, "left untouched"), 1u) << run.errors;
    std::ifstream in(file, std::ios::binary);
    // Compared byte for byte, so even a rewrite that only changed spacing or line ends would be
    // noticed.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
}

}  // namespace

}  // namespace ProgramsAsUsedTestFile
