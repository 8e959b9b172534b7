// A frame's fit tag as a script meets it: veldspinner run reads and writes it through the page item's copyFitTag
// property (Dravel's 'DRsd'), and a tag whose step cannot move its value is refused and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/doc/Base64.h"
#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace CopyFitTagProgramTestFile {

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

// The tag with its point-size step (the first 0.5, 3FE0000000000000; the earlier blocks step by 0.01) replaced.
constexpr const char* kHalfPoint = "3FE0000000000000";
constexpr const char* kThreeEighths = "3FD8000000000000";  // 0.375
constexpr const char* kTiny = "01A56E1FC2F8F359";          // 1e-300
std::string WithSizeStep(const std::string& step)
{
    std::string hex = TagHex();
    hex.replace(hex.find(kHalfPoint), 16, step);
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

class CopyFitTagProgramTest : public ::testing::Test {
protected:
    fs::path Scratch(const std::string& name) const { return fs::path(fHome.Path()) / name; }
    ProgramHome fHome{"copy-fit-tag-program"};
};

TEST_F(CopyFitTagProgramTest, AScriptWritesATagAndOneThatCannotMoveItsValueIsRefused)
{
    // The script tags the greeting's text frame; a tag whose step is 1e-300 is refused and the frame keeps the
    // one it has.
    const fs::path tagged = Scratch("tagged.indd");
    const fs::path script = Scratch("tag.jsx");
    std::ofstream(script) << "var args = app.scriptArgs;\n"
                             "var letter = app.open(File(args.getValue('document')));\n"
                             "var frame = null;\n"
                             "for (var i = 0; i < letter.pageItems.length && !frame; ++i)\n"
                             "    if (letter.pageItems[i].parentStory) frame = letter.pageItems[i];\n"
                             "var out = [frame.copyFitTag.length];\n"
                             "frame.copyFitTag = args.getValue('tag').toLowerCase();\n"
                             "out.push(frame.copyFitTag == args.getValue('tag'));\n"
                             "try { frame.copyFitTag = args.getValue('tiny'); out.push('taken'); }\n"
                             "catch (e) { out.push('refused'); }\n"
                             "out.push(frame.copyFitTag == args.getValue('tag'));\n"
                             "letter.save(File(args.getValue('out')));\n"
                             "letter.close();\n"
                             "out.join(' ');\n";
    const ProgramRun run = RunProgramKeepingErrorsApart(
        {VELDSPINNER_PROGRAM, "run", script.string(), "document=" + Source("examples/documents/greeting.indd"),
         "tag=" + WithSizeStep(kThreeEighths), "tiny=" + WithSizeStep(kTiny), "out=" + tagged.string()},
        fHome.Environment());
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_EQ(run.output, "0 true refused true\n") << run.errors;

    // The frame keeps the tag the script wrote: 0.375 points, not 1e-300.
    const std::string document = ReadWholeFile(tagged);
    const size_t entry = document.find("\"impl\":\"0xF4B02\"");
    ASSERT_NE(entry, std::string::npos) << "the frame keeps its tag";
    const size_t from = document.find("\"base64\":\"", entry) + 10;
    std::vector<uint8_t> data;
    ASSERT_TRUE(Base64::Decode(std::string_view(document).substr(from, document.find('"', from) - from), data));
    const std::vector<uint8_t> kept = Bytes(kThreeEighths);
    const std::vector<uint8_t> tiny = Bytes(kTiny);
    EXPECT_NE(std::search(data.begin(), data.end(), kept.begin(), kept.end()), data.end());
    EXPECT_EQ(std::search(data.begin(), data.end(), tiny.begin(), tiny.end()), data.end());
}

}  // namespace

}  // namespace CopyFitTagProgramTestFile
