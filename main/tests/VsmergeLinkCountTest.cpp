// vsmerge count-links as a person runs it: the frame and text links of a saved document, of every link or of one
// named exactly, against numbers worked out by hand; the document is left as it was; wrong arguments are said.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/testing/DocumentBuilder.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "host/testing/ProgramRun.h"
#include "host/text/TextCmdUtils.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace VsmergeLinkCountTestFile {

namespace fs = std::filesystem;

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Binary mode keeps the bytes exactly as stored, so two reads can be compared for equality. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class VsmergeLinkCountTest : public MainDocumentTest {
protected:
    // Puts the program's path in front of the caller's arguments, which is why they are taken by
    // value. Both folders in the environment lie under the fixture's temporary folder, so settings
    // are looked up there and not in the user's own configuration.
    ProgramRun Run(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), VELDSPINNER_VSMERGE);
        return RunProgramKeepingErrorsApart(arguments, {{"XDG_CONFIG_HOME", (TempFolder() / "roaming").string()},
                                                        {"VELDSPINNER_APP_DIR", (TempFolder() / "app").string()}});
    }
    // It returns void because ASSERT_EQ needs that. A failed assertion leaves only this helper:
    // the calling test is marked as failed but runs on.
    static void LinkFrame(const UIDRef& frame, const std::string& name)
    {
        const VariableLinkInfo info = MakeTextLink(name, "1");
        ASSERT_EQ(SetFrameLinkInfo(frame, &info), 0);
    }
};

TEST_F(VsmergeLinkCountTest, CountsTheFrameAndTextLinksOfADocument)
{
    const std::string path = PathOf("counted.indd");
    {
        // Pictures linked Photo, Photo and Logo; a text frame (its own link Letter, not a frame link) whose
        // story holds Photo, Name and Name; a master picture linked Photo (not on a document page).
        DocumentBuilder b;
        // These three are the whole frame count: 3 without a name, 2 for Photo.
        LinkFrame(b.Frame(b.Page(0), {36, 120, 100, 200}), "Photo");
        LinkFrame(b.Frame(b.Page(0), {120, 120, 200, 200}), "Photo");
        LinkFrame(b.Frame(b.Page(0), {220, 120, 300, 200}), "Logo");
        const UIDRef text = b.Frame(b.Page(0), {36, 36, 300, 100}, FrameType::kTextFrame);
        LinkFrame(text, "Letter");
        UIDRef story;
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("AAA BBB CCC"), &story), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {text.GetUID()}), kSuccess);
        // Positions count from 0 in "AAA BBB CCC": the runs start at 0, 4 and 8 and are 3 long, so
        // the spaces at 3 and 7 stay untagged and keep the runs apart.
        TagLinkRun(story, 0, 3, MakeTextLink("Photo", "1"));
        TagLinkRun(story, 4, 3, MakeTextLink("Name", "1"));
        // Same name as the run before but other link data; both count, which gives Name its 2 text
        // links.
        TagLinkRun(story, 8, 3, MakeTextLink("Name", "2"));
        // If master pages were counted, the totals would be 4 frame links in all and 3 for Photo.
        LinkFrame(b.Frame(b.MasterPage(0, 0), {36, 300, 100, 360}), "Photo");
        // The command runs as a separate process and reads the file, so the document must be saved
        // before the cases start.
        ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
        Files()->Close(b.Document());
    }
    const std::string bytes = ReadFile(path);
    struct Case {
        std::vector<std::string> link;
        const char* said;
    };
    // An empty list stands for no name given. "photo" finds nothing because the match is
    // case-sensitive, and "Letter" shows that a text frame's own link enters neither count.
    const Case kCases[] = {
        {{}, "frame links: 3\ntext links: 3\n"},
        {{"Photo"}, "frame links: 2\ntext links: 1\n"},
        {{"Name"}, "frame links: 0\ntext links: 2\n"},
        {{"photo"}, "frame links: 0\ntext links: 0\n"},
        {{"Letter"}, "frame links: 0\ntext links: 0\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.link.empty() ? "(every link)" : c.link[0]);
        std::vector<std::string> arguments{"count-links", path};
        // For the empty list this adds nothing, so the command gets the document alone and not an
        // empty name.
        arguments.insert(arguments.end(), c.link.begin(), c.link.end());
        const ProgramRun run = Run(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
        EXPECT_EQ(run.output, c.said);
    }
    EXPECT_EQ(ReadFile(path), bytes) << "the document is not changed";
}

// A run tagged with the merge mode's class whose owner label is another product's (as another product's import
// leaves it) is none of the document's links: only the run of this product is counted.
TEST_F(VsmergeLinkCountTest, RunsOwnedByAnotherProductAreNotCounted)
{
    const std::string path = PathOf("owners.indd");
    {
        DocumentBuilder b;
        const UIDRef text = b.Frame(b.Page(0), {36, 36, 300, 100}, FrameType::kTextFrame);
        UIDRef story;
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("AAA BBB"), &story), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {text.GetUID()}), kSuccess);
        // The one run that should count. The second run has the same name, so the name filter
        // alone cannot tell them apart.
        TagLinkRun(story, 0, 3, MakeTextLink("Name", "1"));
        const VariableLinkInfo info = MakeTextLink("Name", "2");
        Ptr blob = nullptr;
        ASSERT_EQ(EncodeLinkInfo(&info, &blob, 0), 0);
        TagLabelKey label;
        FillTagLabelKey(label, ProductMode::kMerge);
        const auto tag = CreateDataTagAttribute(PMString("Elsewhere"), label.key, label.field, label.value,
                                                reinterpret_cast<const uint8_t*>(blob), MemGetPtrSize(blob),
                                                b.Document().GetDataBase(), ProductMode::kMerge);
        // The size and bytes of the blob are read in the call above, so it can be released only
        // here. Doing it before the next assertion means an early return there does not leak it.
        MemDisposePtr(blob);
        ASSERT_TRUE(tag.has_value());
        ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 4, 3, {tag->ToTextAttribute()}), kSuccess);
        ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
        Files()->Close(b.Document());
    }
    const ProgramRun run = Run({"count-links", path, "Name"});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    // Counting by name without regard to the owner would give 2 text links here.
    EXPECT_EQ(run.output, "frame links: 0\ntext links: 1\n");
}

TEST_F(VsmergeLinkCountTest, WrongArgumentsAndMissingFilesAreSaid)
{
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* said;
    };
    // Wrong arguments exit with 2, a document that cannot be read with 1. The name of 64
    // characters is one over the longest allowed, 63, and must be refused as an argument even
    // though its document exists.
    const Case kCases[] = {
        {{"count-links"}, 2, "count-links takes DOCUMENT [LINK-NAME]"},
        {{"count-links", "a.indd", "Photo", "extra"}, 2, "count-links takes DOCUMENT [LINK-NAME]"},
        {{"count-links", PathOf("missing.indd")}, 1, "cannot be read"},
        {{"count-links", PathOf("some.indd"), std::string(64, 'x')}, 2, "longer than a variable link's name"},
    };
    // The table above only builds the path; the file has to exist before the loop runs the last
    // case.
    WriteText(PathOf("some.indd"), "{}");
    for (const Case& c : kCases) {
        const ProgramRun run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output << run.errors;
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
    }
}

}  // namespace

}  // namespace VsmergeLinkCountTestFile
