// The font box EPS: safe file names of fonts, the search buffer's size, the chunked pattern search, the
// extraction of font resources into files (replacing files whole, never leaving the output folder) and the
// export of the font box page.
#include "main/document/FontBoxEps.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "common/foundation/FileLayer.h"
#include "host/testing/ScratchFolder.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/tests/DocumentOpsTestSupport.h"

namespace {

namespace fs = std::filesystem;

class FontBoxEpsTest : public DocumentOpsTest {
protected:
    // The entries and the search buffer come from the memory service.
    void ConfigureHost(HostOptions& options) override { options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory")); }
    ScratchFolder scratch{"fontbox"};
    std::string At(const std::string& name) const { return scratch.Path() + "/" + name; }
    // The extraction's entries as "name|file|status" lines.
    static std::vector<std::string> Entries(const FontResourceEntry* head)
    {
        std::vector<std::string> lines;
        for (; head; head = head->next)
            lines.push_back(std::string(head->fontName) + "|" + head->fileName + "|" + std::to_string(head->status));
        return lines;
    }
};

const std::string kFontA = "%%BeginResource: font Sample-Roman\r\n%!PS-AdobeFont-1.0: Sample-Roman\n/A 1 def\n";
const std::string kFontB = "%%BeginResource: font Other-Bold\n%!FontType1 Other-Bold\n/B 2 def\n";
const std::string kEps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BeginProlog\n" + kFontA + "%%EndResource\n" + kFontB +
                         "%%EndResource\n%%EndProlog\nshowpage\n%%EOF\n";

TEST_F(FontBoxEpsTest, FontNamesBecomeFileNamesInsideTheFolder)
{
    const struct {
        std::string font;
        std::string file;
    } cases[] = {
        {"Sample-Roman", "Sample-Roman.pfa"},
        {"../../etc/passwd", "_._.._etc_passwd.pfa"},
        {"..", "_..pfa"},
        {".hidden", "_hidden.pfa"},
        {"a\\b:c", "a_b_c.pfa"},
        {"Name With Spaces", "Name With Spaces.pfa"},
        {"", "_.pfa"},
        {std::string(70, 'x'), std::string(59, 'x') + ".pfa"},
    };
    for (const auto& c : cases) {
        char file[64];
        std::memset(file, '#', sizeof file);
        MakeFontResourceFileName(c.font.c_str(), file);
        EXPECT_EQ(std::string(file), c.file) << c.font;
        EXPECT_EQ(file[63], '\0');
    }
}

TEST_F(FontBoxEpsTest, TheSearchBufferIsWhatTheFileNeedsWithinThreeQuartersOfTheFreeMemory)
{
    const struct {
        int32_t available;
        int64_t length;
        int32_t size;
    } cases[] = {
        {399999, 10, 0},                       // too little free memory: no buffer
        {400000, 10, 4096},                    // a small file: room for the markers
        {1000000, 500000, 500000},             // the whole file at once
        {1000000, 5000000, 750000},            // three quarters of the free memory
        {INT32_MAX, 3000000000LL, INT32_MAX / 4 * 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontBoxSearchBufferSize(c.available, c.length), c.size) << c.available << " " << c.length;
}

TEST_F(FontBoxEpsTest, APatternCutByTheChunkEndIsFound)
{
    const std::string path = At("chunks.txt");
    // The pattern starts at offset 95, so a 100-byte chunk holds only its first five bytes.
    WriteWholeFile(path, std::string(95, '.') + "%%EndResource" + std::string(200, '.') + "%%EndResource");
    const uint8_t pattern[] = "\x0D%%EndResource";
    uint8_t buffer[100];
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(FindPatternInFile(fd, pattern, buffer, sizeof buffer), 95);
    // From a later position the next one is found; past it, none.
    ASSERT_EQ(::lseek(fd, 96, SEEK_SET), 96);
    EXPECT_EQ(FindPatternInFile(fd, pattern, buffer, sizeof buffer), 95 + 13 + 200);
    ASSERT_EQ(::lseek(fd, 95 + 13 + 201, SEEK_SET), 95 + 13 + 201);
    EXPECT_EQ(FindPatternInFile(fd, pattern, buffer, sizeof buffer), -1);
    // A buffer no larger than the pattern finds nothing rather than looping.
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    EXPECT_EQ(FindPatternInFile(fd, pattern, buffer, 13), -1);
    ::close(fd);
}

TEST_F(FontBoxEpsTest, EveryFontResourceBecomesAFileReplacingALongerOne)
{
    const std::string eps = At("VSfontbox.eps");
    WriteWholeFile(eps, kEps);
    fs::create_directory(At("out"));
    WriteWholeFile(At("out/Sample-Roman.pfa"), std::string(5000, 'z'));
    FontResourceEntry* head = nullptr;
    int32_t count = 2;  // a count from an earlier run grows
    uint8_t progress[256] = {};
    ASSERT_EQ(ExtractFontResources(eps.c_str(), At("out").c_str(), progress, &head, false, &count), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(Entries(head), (std::vector<std::string>{"Sample-Roman|Sample-Roman.pfa|1", "Other-Bold|Other-Bold.pfa|1"}));
    EXPECT_EQ(ReadWholeFile(At("out/Sample-Roman.pfa")), kFontA);
    EXPECT_EQ(ReadWholeFile(At("out/Other-Bold.pfa")), kFontB);
    EXPECT_TRUE(fs::exists(eps));
    EXPECT_GT(progress[0], 0) << "the progress text names the font";

    // A second run appends to the list; without an output folder the files go beside the EPS; the EPS is
    // deleted afterwards.
    ASSERT_EQ(ExtractFontResources(eps.c_str(), nullptr, nullptr, &head, true, &count), 0);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(Entries(head).size(), 4u);
    EXPECT_EQ(ReadWholeFile(At("Other-Bold.pfa")), kFontB);
    EXPECT_FALSE(fs::exists(eps));
    // No file at the path: nothing happens.
    ASSERT_EQ(ExtractFontResources(eps.c_str(), nullptr, nullptr, &head, false, &count), 0);
    EXPECT_EQ(count, 6);
    FreeFontResourceList(head);
}

TEST_F(FontBoxEpsTest, AFontNameThatPointsOutsideStaysInTheFolder)
{
    const std::string eps = At("bad.eps");
    WriteWholeFile(eps, "%%BeginResource: font ../escaped\n/x\n%%EndResource\n");
    fs::create_directory(At("out"));
    FontResourceEntry* head = nullptr;
    int32_t count = 0;
    ASSERT_EQ(ExtractFontResources(eps.c_str(), At("out").c_str(), nullptr, &head, false, &count), 0);
    EXPECT_EQ(Entries(head), (std::vector<std::string>{"../escaped|_._escaped.pfa|1"}));
    EXPECT_FALSE(fs::exists(At("escaped.pfa")));
    EXPECT_TRUE(fs::exists(At("out/_._escaped.pfa")));
    FreeFontResourceList(head);
}

TEST_F(FontBoxEpsTest, AMissingEndMarkerEndsTheExtractionWithThatFontFailed)
{
    const std::string eps = At("cut.eps");
    WriteWholeFile(eps, kFontA + "%%EndResource\n" + kFontB + "no end\n" + "%%BeginResource: font Never\n");
    FontResourceEntry* head = nullptr;
    int32_t count = 0;
    ASSERT_EQ(ExtractFontResources(eps.c_str(), nullptr, nullptr, &head, false, &count), 0);
    EXPECT_EQ(Entries(head), (std::vector<std::string>{"Sample-Roman|Sample-Roman.pfa|1", "Other-Bold|Other-Bold.pfa|3"}));
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(fs::exists(At("Other-Bold.pfa")));
    FreeFontResourceList(head);
}

TEST_F(FontBoxEpsTest, AFolderThatCannotBeWrittenEndsTheExtractionWithItsError)
{
    const std::string eps = At("fonts.eps");
    WriteWholeFile(eps, kEps);
    FontResourceEntry* head = nullptr;
    int32_t count = 0;
    EXPECT_EQ(ExtractFontResources(eps.c_str(), At("no/such/folder").c_str(), nullptr, &head, true, &count),
              kFileLayerCreateError);
    EXPECT_EQ(Entries(head), (std::vector<std::string>{"Sample-Roman|Sample-Roman.pfa|3"}));
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(fs::exists(eps)) << "deleted whatever the outcome";
    FreeFontResourceList(head);
}

TEST_F(FontBoxEpsTest, CopyFileRangeRefusesBadRangesAndKeepsTheTargetOnFailure)
{
    const std::string source = At("source.txt");
    WriteWholeFile(source, "0123456789");
    const int fd = ::open(source.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const std::string target = At("target.txt");
    WriteWholeFile(target, "earlier");
    EXPECT_EQ(CopyFileRange(fd, target.c_str(), nullptr, 0, -1, 4), -1);
    EXPECT_EQ(CopyFileRange(fd, target.c_str(), nullptr, 0, 4, -1), -1);
    EXPECT_EQ(CopyFileRange(fd, target.c_str(), nullptr, 0, 4, 4), -1);
    EXPECT_EQ(ReadWholeFile(target), "earlier");
    // A range beyond the file's end fails on reading; the target stays.
    EXPECT_EQ(CopyFileRange(fd, target.c_str(), nullptr, 0, 5, 50), kFileLayerReadError);
    EXPECT_EQ(ReadWholeFile(target), "earlier");
    uint8_t small[3];
    EXPECT_EQ(CopyFileRange(fd, target.c_str(), small, sizeof small, 2, 9), 0);
    EXPECT_EQ(ReadWholeFile(target), "2345678");
    ::close(fd);
}

TEST_F(FontBoxEpsTest, TheFontBoxPageIsExportedAsEpsIntoTheTempFiles)
{
    DocumentSetup setup;
    setup.pageCount = 2;
    DocumentBuilder b(setup);
    Ptr path = nullptr;
    ASSERT_EQ(ExportFontBoxEPS(b.Document(), b.Page(1).GetUID(), &path), kSuccess);
    ASSERT_NE(path, nullptr);
    const std::string written(path);
    MemDisposePtr(path);
    EXPECT_EQ(fs::path(written).filename(), "VSfontbox.eps");
    EXPECT_EQ(fs::path(written).parent_path().filename(), "TempFiles");
    EXPECT_EQ(ReadWholeFile(written).rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
    EXPECT_EQ(ExportFontBoxEPS(b.Document(), b.Spread(0).GetUID(), nullptr), 1);
}

TEST_F(FontBoxEpsTest, TheFontsOfAnExportedFontBoxAreCutOut)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 180, 180}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("i i"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, 3, {{kTextAttrFontFamily, PMString("DejaVu Sans")},
                                                                   {kTextAttrPointSize, PMString("1")}}),
              kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 2, 1, {{kTextAttrFontFamily, PMString("DejaVu Serif")}}),
              kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    Ptr path = nullptr;
    ASSERT_EQ(ExportFontBoxEPS(b.Document(), b.Page(0).GetUID(), &path), kSuccess);
    const std::string eps(path);
    MemDisposePtr(path);
    fs::create_directory(At("fonts"));
    FontResourceEntry* head = nullptr;
    int32_t count = 0;
    ASSERT_EQ(ExtractFontResources(eps.c_str(), At("fonts").c_str(), nullptr, &head, true, &count), 0);
    EXPECT_EQ(count, 2) << ::testing::PrintToString(Entries(head));
    for (const FontResourceEntry* entry = head; entry; entry = entry->next) {
        EXPECT_EQ(entry->status, kFontResourceExtracted);
        const std::string font = ReadWholeFile(At("fonts/") + entry->fileName);
        EXPECT_EQ(font.rfind(std::string("%%BeginResource: font ") + entry->fontName, 0), 0u);
        EXPECT_EQ(font.find("%%EndResource"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(eps));
    FreeFontResourceList(head);
}

}  // namespace
