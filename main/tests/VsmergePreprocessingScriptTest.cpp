// A site's data preprocessing script dropped into the maker folder's Options/Common folder, as a person drops it
// there: vsmerge build runs it through the scripting plug-in before the merge, with the "mode" argument of merge
// mode, and the number it answers decides whether the build goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace VsmergePreprocessingScriptTestFile {

namespace fs = std::filesystem;

namespace {

class VsmergePreprocessingScriptTest : public ::testing::Test {
protected:
    fs::path App() const { return fs::path(fScratch.Path()) / "app"; }
    fs::path CommonOptions() const { return App() / "Plug-Ins" / "Talvern" / "Options" / "Common"; }
    static std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }
    ProgramRun Build(const fs::path& out) const
    {
        const fs::path data = fs::path(fScratch.Path()) / "two.csv";
        std::ofstream(data, std::ios::binary) << "FirstName,LastName,Street,City,Zip\r\n"
                                                 "Ann,Marsh,12 Quay St,Leeds,LS1 4AP\r\n"
                                                 "Ben,Holt,3 Mill Lane,York,YO1 7HH\r\n";
        return RunProgramKeepingErrorsApart({VELDSPINNER_VSMERGE, "build", "--quiet", Source("examples/documents/greeting.indd"),
                                             Source("examples/ddf/mailing.ddf"), "Mailing", data.string(), "1-2",
                                             out.string()},
                                            {{"XDG_CONFIG_HOME", (fs::path(fScratch.Path()) / "roaming").string()},
                                             {"VELDSPINNER_APP_DIR", App().string()}});
    }

    ScratchFolder fScratch{"preprocessing-script"};
};

TEST_F(VsmergePreprocessingScriptTest, TheJavaScriptFormOfTheScriptRunsBeforeTheBuildAndItsNumberDecides)
{
    // Answers 0 only when it is told it runs in merge mode ("VDP"): a build that goes on shows the argument came.
    const std::string goOnInMergeMode = "var mode = app.scriptArgs.getValue(\"mode\");\nmode == \"VDP\" ? \"0\" : \"9\";\n";
    struct Case {
        const char* why;
        const char* source;    // "QVR Preprocessing.jsx", or null for none
        const char* compiled;  // "QVR Preprocessing.jsxbin", or null for none
        bool built;
    };
    const Case kCases[] = {
        {"no script: the build goes on", nullptr, nullptr, true},
        {"a script that answers 0 in merge mode lets the build go on", goOnInMergeMode.c_str(), nullptr, true},
        {"a script that answers another number stops the build", "\"4\";\n", nullptr, false},
        {"a script that answers no number lets the build go on", "\"checked\";\n", nullptr, true},
        {"the JavaScript form is taken before the compiled one", goOnInMergeMode.c_str(), "compiled", true},
        {"the JavaScript form's stop holds over the compiled one", "\"4\";\n", "compiled", false},
        {"a compiled script alone cannot run here and stops the build", nullptr, "compiled", false},
    };
    int index = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(CommonOptions());
        fs::create_directories(CommonOptions());
        if (c.source) std::ofstream(CommonOptions() / "QVR Preprocessing.jsx", std::ios::binary) << c.source;
        if (c.compiled) std::ofstream(CommonOptions() / "QVR Preprocessing.jsxbin", std::ios::binary) << c.compiled;
        const fs::path out = fs::path(fScratch.Path()) / ("built-" + std::to_string(index++) + ".indd");
        const ProgramRun run = Build(out);
        if (c.built) {
            EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
            EXPECT_TRUE(fs::exists(out)) << run.output << run.errors;
        } else {
            EXPECT_NE(run.exitCode, 0) << run.output << run.errors;
            EXPECT_FALSE(fs::exists(out)) << run.output << run.errors;
        }
    }
}

}  // namespace

}  // namespace VsmergePreprocessingScriptTestFile
