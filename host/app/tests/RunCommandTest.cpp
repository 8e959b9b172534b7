// veldspinner run: the example scripts through the program (exit codes, returned values, a script error's
// line), its refusals, and the run command in-process with the program's UI driver (arguments, alerts).
#include "host/app/ScriptCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/app/tests/ConsoleDriverFixture.h"
#include "host/script/IScriptArgs.h"
#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace RunCommandTestFile {

namespace {

// Built from the source folder set at compile time, so the examples are found whatever the working
// directory is.
const std::filesystem::path kExamples = std::filesystem::path(VELDSPINNER_SOURCE_DIR) / "examples" / "scripts";

// Runs the program without plug-ins (an empty plug-in folder) in a scratch folder.
class RunProgramTest : public ::testing::Test {
protected:
    // Takes the arguments by value because it puts the program and its global option in front of
    // them.
    ProgramRun Run(std::vector<std::string> arguments)
    {
        std::filesystem::create_directories(Temp() / "plugins");
        arguments.insert(arguments.begin(), {VELDSPINNER_PROGRAM, "--plugins", (Temp() / "plugins").string()});
        // Both variables point into the scratch folder, which keeps the user's own configuration
        // out of the result.
        return RunProgramKeepingErrorsApart(arguments, {{"XDG_CONFIG_HOME", (Temp() / "roaming").string()},
                                                        {"VELDSPINNER_APP_DIR", (Temp() / "app").string()}});
    }
    std::filesystem::path Temp() const { return fTemp.Path(); }
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(Temp() / name) << text;
    }
    // GoogleTest makes a new fixture object for each test, so every test has its own folder, while
    // the rows of one table share it.
    ScratchFolder fTemp{"veldspinner-run"};
};

TEST_F(RunProgramTest, ExitCodesOutputAndErrors)
{
    // The file really exists, so the refusal must come from its kind and not from a missing path.
    // The folder below has a script's extension for the same reason.
    Write("job.jsxbin", "compiled");
    std::filesystem::create_directories(Temp() / "folder.jsx");
    // Exit code 0 means the script finished, 1 that it threw, with file and line in the error, and
    // 2 that the command refused to run it. An argument is split at its first equals sign, so
    // "who=a=b" gives the value "a=b"; an empty name, as in "=Ada", is refused.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string output;
        std::string errors;  // a part of standard error
    } table[] = {
        {{"run", (kExamples / "greet.jsx").string()}, 0, "Hello, world!\n0 documents open\n", ""},
        {{"run", (kExamples / "greet.jsx").string(), "who=Ada", "times=2"}, 0,
         "Hello, Ada!\nHello, Ada!\n0 documents open\n", ""},
        {{"run", (kExamples / "greet.jsx").string(), "who=a=b"}, 0, "Hello, a=b!\n0 documents open\n", ""},
        {{"run", (kExamples / "broken.jsx").string()}, 1, "",
         (kExamples / "broken.jsx").string() + ":5: ReferenceError: identifier 'undefinedShop' undefined\n"},
        {{"run", (Temp() / "missing.jsx").string()}, 2, "", "missing.jsx: no such script"},
        {{"run", (Temp() / "folder.jsx").string()}, 2, "", "is a folder"},
        {{"run", (Temp() / "job.jsxbin").string()}, 2, "", "no script runner takes this file"},
        {{"run", (kExamples / "greet.jsx").string(), "who"}, 2, "", "the script argument 'who' is not NAME=VALUE"},
        {{"run", (kExamples / "greet.jsx").string(), "=Ada"}, 2, "", "the script argument '=Ada' is not NAME=VALUE"},
        {{"run"}, 2, "", "wrong arguments for 'run'"},
        // The demo's script: fills a document, exports it and closes it; without an argument it stops where it throws.
        {{"run", (kExamples / "fill-greeting.jsx").string(), "document=" + (kExamples / "../documents/greeting.indd").string(),
          "who=Ada", "town=Leith", "pdf=" + (Temp() / "greeting.pdf").string()},
         0, (Temp() / "greeting.pdf").string() + ": 1 page\nDear Ada,\n", ""},
        {{"run", (kExamples / "fill-greeting.jsx").string(), "document=" + (kExamples / "../documents/greeting.indd").string()}, 1, "",
         (kExamples / "fill-greeting.jsx").string() + ":9: Error: the argument who=... is missing\n"},
    };
    for (const auto& row : table) {
        const ProgramRun run = Run(row.arguments);
        EXPECT_EQ(run.exitCode, row.exitCode) << row.arguments.back() << "\n" << run.output << run.errors;
        EXPECT_EQ(run.output, row.output) << row.arguments.back();
        // Searching for an empty string succeeds at position 0 in any text, so rows that expect no
        // errors need this exact comparison.
        if (row.errors.empty()) EXPECT_EQ(run.errors, "") << row.arguments.back();
        else EXPECT_NE(run.errors.find(row.errors), std::string::npos) << row.arguments.back() << ": " << run.errors;
    }
}

TEST_F(RunProgramTest, AlertsAreAnsweredFromTheCommandLine)
{
    // The answer is a global option and stands before "run"; behind the script it would be among
    // the script's arguments.
    const ProgramRun run = Run({"--answer", "ok", "run", (kExamples / "alert.jsx").string()});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    // The driver shows alerts on standard error, beside the program's messages; the value goes to the output.
    EXPECT_NE(run.errors.find("alert: information: The catalogue is ready. [OK] -> 1 (OK)"), std::string::npos) << run.errors;
    EXPECT_EQ(run.output, "alert closed\n");
}

class RunCommandTest : public ConsoleDriverFixture {};

TEST_F(RunCommandTest, ArgumentsReplaceThoseOfAnEarlierRun)
{
    const std::string script = (TempFolder() / "args.jsx").string();
    std::ofstream(script) << "[app.scriptArgs.getValue('a'), app.scriptArgs.isDefined('b')]";
    // Stands for what an earlier run left behind. The script reports whether 'b' is defined, and
    // the expected "false" proves that the command cleared it.
    GetScriptArgs()->Set(PMString("b"), PMString("left over"));
    ScriptArgumentList arguments;
    std::string bad;
    // The parser keeps both entries for 'a' in their order, hence the size of 2; which one wins is
    // settled only when the command hands them to the script.
    ASSERT_TRUE(ParseScriptArguments({"a=x y", "a=second"}, arguments, bad));
    ASSERT_EQ(arguments.size(), 2u);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out && err);
    EXPECT_EQ(RunScriptCommand(GetHost(), script, arguments, out, err), 0);
    // Moving the position is also what C requires between writing to a stream and reading from it.
    std::rewind(out);
    char buffer[256] = {};
    // Reads at most 255 bytes, plenty for the 13 expected. The array the script returns is printed
    // with one element per line, "second" and then "false".
    const size_t read = std::fread(buffer, 1, sizeof buffer - 1, out);
    EXPECT_EQ(std::string(buffer, read), "second\nfalse\n") << "the last value of a name wins; earlier arguments go";
    std::fclose(out);
    std::fclose(err);
}

}  // namespace

}  // namespace RunCommandTestFile
