// Copy fitting in a document built with vsmerge, as a person does it: the example letter's text frame tagged for
// fitting by a script (veldspinner run, the frame's copyFitTag), then the addresses built into it by vsmerge with
// the suite's plug-in folder, Dravel among them. The built document's dump shows the fitted lines. A stored tag
// whose step cannot move its value (the script property refuses such a tag; a document file can still hold one)
// lets the build end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/doc/Base64.h"
#include "host/testing/ProgramRun.h"

namespace VsmergeCopyFitTestFile {

namespace fs = std::filesystem;

namespace {

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

// Dravel's stored fit tag of its default set, preset 1, as textfit/tests/oracle/fit_tag_struct.py encodes it,
// with the fit mode 3 (shrink or grow: the frame is fitted whether its text is overset or not).
std::string TagHex()
{
    std::string hex =
        "000600000000000000000000000000000000000000000000000100000003000000010000000000010001000000010000"
        "BFA999999999999A3FA999999999999A3FF00000000000003F847AE147AE147B00010000000000020002000000010000"
        "3FEE6666666666663FF0CCCCCCCCCCCD3FF00000000000003F847AE147AE147B00010000000000030003000000010000"
        "3FF00000000000004062C000000000003FF00000000000003FE000000000000000000000000000040004000000000000"
        "3FF00000000000004062C000000000003FF00000000000003FE000000000000000000000000000050005000000000000"
        "00000000000000004062C000000000003FF00000000000003FE000000000000000000000000000060006000000000000"
        "00000000000000004062C000000000003FF00000000000003FE00000000000000001000000000000";
    hex.replace(48, 4, "0003");
    return hex;
}

std::vector<uint8_t> Bytes(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string ReadWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The baseline of the first line of each composed story in a dump, in the dump's order.
std::vector<double> FirstBaselines(const std::string& dump)
{
    std::vector<double> baselines;
    std::istringstream lines(dump);
    const std::regex line(R"(^    line \d+\+\d+ column \d+ baseline (-?[0-9.]+) )");
    bool first = false;
    for (std::string text; std::getline(lines, text);) {
        if (text.rfind("composed story ", 0) == 0) first = true;
        std::smatch m;
        if (first && std::regex_search(text, m, line)) {
            baselines.push_back(std::stod(m[1].str()));
            first = false;
        }
    }
    return baselines;
}

class VsmergeCopyFitTest : public ::testing::Test {
protected:
    fs::path Scratch(const std::string& name) const { return fHome.Path() / name; }
    ProgramRun Veldspinner(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), VELDSPINNER_PROGRAM);
        return RunProgramKeepingErrorsApart(arguments, fHome.Environment());
    }
    // vsmerge under `timeout`, so that a run that never ends fails the test with the exit status 124.
    ProgramRun Vsmerge(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {ToolPath("timeout"), "120", VELDSPINNER_VSMERGE});
        return RunProgramKeepingErrorsApart(arguments, fHome.Environment());
    }
    // The example letter with its text frame tagged by a script.
    fs::path TaggedLetter()
    {
        const fs::path tagged = Scratch("letter-tagged.indd");
        const fs::path script = Scratch("tag.jsx");
        std::ofstream(script) << "var args = app.scriptArgs;\n"
                                 "var letter = app.open(File(args.getValue('document')));\n"
                                 "var frame = null;\n"
                                 "for (var i = 0; i < letter.pageItems.length && !frame; ++i)\n"
                                 "    if (letter.pageItems[i].parentStory) frame = letter.pageItems[i];\n"
                                 "frame.copyFitTag = args.getValue('tag');\n"
                                 "var kept = frame.copyFitTag;\n"
                                 "letter.save(File(args.getValue('out')));\n"
                                 "letter.close();\n"
                                 "kept;\n";
        const ProgramRun run = Veldspinner({"run", script.string(), "document=" + Source("examples/documents/letter.indd"),
                                            "tag=" + TagHex(), "out=" + tagged.string()});
        EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
        EXPECT_EQ(run.output, TagHex() + "\n") << "the frame keeps the tag";
        return tagged;
    }
    ProgramRun Build(const fs::path& document, const fs::path& built) const
    {
        return Vsmerge({"build", document.string(), Source("examples/ddf/mailing.ddf"), "Mailing",
                        Source("examples/data/addresses.csv"), "1-2", built.string()});
    }
    std::string Dump(const fs::path& document) const
    {
        const ProgramRun run = Veldspinner({"dump", document.string()});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        return run.output;
    }

    ProgramHome fHome{"vsmerge-copy-fit"};
};

TEST_F(VsmergeCopyFitTest, TheBuildFitsEveryTaggedFrame)
{
    if (ToolPath("timeout").empty()) GTEST_SKIP() << "coreutils' timeout is not installed";
    const fs::path tagged = TaggedLetter();
    ASSERT_FALSE(HasFailure());
    const std::vector<double> before = FirstBaselines(Dump(tagged));
    ASSERT_EQ(before.size(), 1u);

    const fs::path built = Scratch("built.indd");
    const ProgramRun run = Build(tagged, built);
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    const std::string dump = Dump(built);
    EXPECT_NE(dump.find("\"Dear Ben,\\r\""), std::string::npos) << dump;
    // The letter's three short lines fill the frame only at a larger size: each built frame's first line stands
    // lower than the template's.
    const std::vector<double> after = FirstBaselines(dump);
    ASSERT_EQ(after.size(), 2u) << dump;
    for (const double baseline : after) EXPECT_GT(baseline, before[0] + 1) << "the frame was fitted";
}

TEST_F(VsmergeCopyFitTest, AStoredTagWhoseStepCannotMoveItsValueLetsTheBuildEnd)
{
    if (ToolPath("timeout").empty()) GTEST_SKIP() << "coreutils' timeout is not installed";
    const fs::path tagged = TaggedLetter();
    ASSERT_FALSE(HasFailure());
    // The tag's point-size step (0.5) becomes 1e-300 in the document file itself.
    std::string document = ReadWholeFile(tagged);
    const size_t entry = document.find("\"impl\":\"0xF4B02\"");
    ASSERT_NE(entry, std::string::npos) << "the frame keeps its tag";
    const size_t from = document.find("\"base64\":\"", entry) + 10;
    const size_t to = document.find('"', from);
    std::vector<uint8_t> data;
    ASSERT_TRUE(Base64::Decode(std::string_view(document).substr(from, to - from), data));
    const std::vector<uint8_t> half = Bytes("3FE0000000000000"), tiny = Bytes("01A56E1FC2F8F359");
    const auto step = std::search(data.begin(), data.end(), half.begin(), half.end());
    ASSERT_NE(step, data.end());
    std::copy(tiny.begin(), tiny.end(), step);
    document.replace(from, to - from, Base64::Encode(data));
    const fs::path stuck = Scratch("letter-stuck.indd");
    std::ofstream(stuck, std::ios::binary) << document;

    const fs::path built = Scratch("built.indd");
    const ProgramRun run = Build(stuck, built);
    ASSERT_NE(run.exitCode, 124) << "the build did not end: " << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    const std::string dump = Dump(built);
    EXPECT_NE(dump.find("\"Dear Ben,\\r\""), std::string::npos) << dump;
    EXPECT_EQ(FirstBaselines(dump).size(), 2u) << dump;
}

}  // namespace

}  // namespace VsmergeCopyFitTestFile
