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
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/ISpread.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/PlaceTestFiles.h"
#include "host/testing/ScratchFolder.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "host/text/TextUtils.h"
#include "main/document/PlaceFileIntoFrame.h"
#include "main/jobs/FontBox.h"
#include "main/document/tests/DocumentOpsTestSupport.h"

namespace FontBoxEpsTestFile {

namespace {

namespace fs = std::filesystem;

class FontBoxEpsTest : public DocumentOpsTest {
protected:
    // The entries and the search buffer come from the memory service.
    void ConfigureHost(HostOptions& options) override { options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory")); }
    ScratchFolder scratch{"fontbox"};
    std::string At(const std::string& name) const { return scratch.Path() + "/" + name; }
    // The page exported as the font box EPS, with a "fonts" folder made for what is cut out of it; empty when the
    // export failed.
    std::string ExportedEps(const UIDRef& document, UID page)
    {
        Ptr path = nullptr;
        if (ExportFontBoxEPS(document, page, &path) != kSuccess || !path) return {};
        const std::string eps(path);
        MemDisposePtr(path);
        fs::create_directory(At("fonts"));
        return eps;
    }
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
    const std::string eps = ExportedEps(b.Document(), b.Page(0).GetUID());
    ASSERT_FALSE(eps.empty());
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

// The font box's side of the font-collection request: each face of the text and each installed font of a placed
// file set once on a font box made for the first of them; a second run finds them all collected.
class FontBoxCollectionTest : public FontBoxEpsTest {
protected:
    void SetUp() override
    {
        FontBoxEpsTest::SetUp();
        GetFontBoxState().Reset();
        GetFontBoxState().createFontBox = &CreateFontBox;
        GetFontBoxState().addFontSample = &AddFontSample;
    }
    // A text frame on the first page with "one two three": "two" in bold, "three" in DejaVu Serif, all of it
    // DejaVu Sans otherwise; and, when asked, a placed PDF page using DejaVu Serif, DejaVu Sans Mono and a font
    // this machine lacks.
    void Build(DocumentBuilder& b, bool withPlacedPage)
    {
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 180}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("one two three"), &story), kSuccess);
        ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, 13, {{kTextAttrFontFamily, PMString("DejaVu Sans")}}), kSuccess);
        ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 4, 3, {{kTextAttrFontStyle, PMString("Bold")}}), kSuccess);
        ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 8, 5, {{kTextAttrFontFamily, PMString("DejaVu Serif")}}), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        if (!withPlacedPage) return;
        PlaceTestFiles::PDFPage page;
        page.fonts = {"DejaVu#20Serif", "No#20Such#20Font#20Here", "DejaVu#20Sans#20Mono"};
        const std::string pdf = At("fonts.pdf");
        PlaceTestFiles::WritePDF(pdf, {page});
        PlaceFileArguments place;
        place.database = b.DB();
        place.file = pdf;
        place.frame = b.Frame(b.Page(0), {300, 300, 400, 400}).GetUID();
        ASSERT_EQ(PlaceFileIntoFrame(place), kPlaceResultDone);
    }
    // The font box's story text, and the families its characters are set in, one per sample.
    static std::pair<std::string, std::vector<std::string>> FontBoxText(const UIDRef& document, UID page)
    {
        UIDList items(document.GetDataBase());
        InterfacePtr<IHierarchy> tree(UIDRef(document.GetDataBase(), page), IID_IHIERARCHY);
        InterfacePtr<ISpread> spread(UIDRef(document.GetDataBase(), tree->GetSpreadUID()), IID_ISPREAD);
        spread->GetItemsOnPage(spread->GetPageIndex(page), items);
        if (items.Length() != 1) return {"items: " + std::to_string(items.Length()), {}};
        const UIDRef story(document.GetDataBase(), TextUtils::StoryOfFrame(document.GetDataBase(), items.At(0)));
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        std::vector<std::string> families;
        for (const ComposedLine& line : TextComposer::GetLines(items.GetRef(0)))
            for (const ComposedGlyphRun& run : line.runs) {
                const std::string face = run.font.family + " " + run.font.style + " " + std::to_string(static_cast<int>(run.pointSize));
                if (families.empty() || families.back() != face) families.push_back(face);
            }
        return {model->GetAllText().GetUTF8String(), families};
    }
};

TEST_F(FontBoxCollectionTest, EachFontIsSetOnceOnAFontBoxOfItsOwn)
{
    DocumentBuilder b;
    Build(b, true);
    InterfacePtr<IPageList> pages(b.Document(), IID_IPAGELIST);
    const int32_t pageCount = pages->GetPageCount();
    UID page = kInvalidUID;
    int32_t added = -1;
    ASSERT_EQ(CollectFontsOnFontBox(b.Document(), &page, &added), kSuccess);
    // Three faces of the text, then the two installed fonts of the placed page (DejaVu Serif again by its name,
    // with no style, is a font of its own in the list).
    EXPECT_EQ(added, 5);
    ASSERT_NE(page, kInvalidUID);
    EXPECT_EQ(pages->GetPageCount(), pageCount + 1);
    EXPECT_NE(Dump(b.Document()).find("\"VS_Font_Layer\""), std::string::npos);
    const auto [text, faces] = FontBoxText(b.Document(), page);
    EXPECT_EQ(text, "i i i i i \r");
    // The samples' faces in order, neighbours of one face once: DejaVu Serif's two samples show one face.
    ASSERT_EQ(faces.size(), 4u) << ::testing::PrintToString(faces);
    EXPECT_EQ(faces[0].rfind("DejaVu Sans ", 0), 0u) << faces[0];
    EXPECT_EQ(faces[1], "DejaVu Sans Bold 1");
    EXPECT_EQ(faces[2].rfind("DejaVu Serif ", 0), 0u) << faces[2];
    EXPECT_EQ(faces[3].rfind("DejaVu Sans Mono ", 0), 0u) << faces[3];
    EXPECT_EQ(faces[3].substr(faces[3].size() - 2), " 1") << faces[3];
    const std::vector<FontListEntry>& fonts = GetFontBoxState().fonts;
    ASSERT_EQ(fonts.size(), 5u);
    EXPECT_EQ(fonts[1].styleName, PMString("Bold"));
    EXPECT_EQ(fonts[3].fontName, PMString("DejaVu Serif"));
    EXPECT_EQ(fonts[3].styleName, PMString(""));
    EXPECT_EQ(fonts[3].fontUID, fonts[2].fontUID) << "one family, one font UID";

    // What is listed, by all three parts.
    struct Case {
        const char* why;
        FontListEntry entry;
        int16_t want;
    } cases[] = {
        {"a collected font", fonts[1], 1},
        {"another style of it", {fonts[1].fontUID, fonts[1].fontName, PMString("Italic")}, 0},
        {"another font UID", {fonts[1].fontUID + 1000, fonts[1].fontName, fonts[1].styleName}, 0},
        {"another name", {fonts[1].fontUID, PMString("DejaVu"), fonts[1].styleName}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IsFontListed(c.entry), c.want);
    }

    // A second run, after the request deleted the font box page: everything is collected already, no font box
    // is made.
    ASSERT_EQ(LayoutCmdUtils::DeletePages(UIDList(UIDRef(b.DB(), page))), kSuccess);
    ASSERT_EQ(CollectFontsOnFontBox(b.Document(), &page, &added), kSuccess);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(page, kInvalidUID);
    EXPECT_EQ(pages->GetPageCount(), pageCount);
}

TEST_F(FontBoxCollectionTest, TheExportedFontBoxCarriesEveryFont)
{
    DocumentBuilder b;
    Build(b, false);
    UID page = kInvalidUID;
    int32_t added = 0;
    ASSERT_EQ(CollectFontsOnFontBox(b.Document(), &page, &added), kSuccess);
    ASSERT_EQ(added, 3);
    const std::string eps = ExportedEps(b.Document(), page);
    ASSERT_FALSE(eps.empty());
    FontResourceEntry* head = nullptr;
    int32_t count = 0;
    ASSERT_EQ(ExtractFontResources(eps.c_str(), At("fonts").c_str(), nullptr, &head, true, &count), 0);
    EXPECT_EQ(count, 3) << ::testing::PrintToString(Entries(head));
    FreeFontResourceList(head);
}

TEST_F(FontBoxCollectionTest, FailuresEndTheCollection)
{
    DocumentBuilder b;
    Build(b, false);
    UID page = 7;
    int32_t added = 7;
    EXPECT_EQ(CollectFontsOnFontBox(UIDRef(), &page, &added), 1) << "no document, no font list";
    EXPECT_EQ(page, kInvalidUID);
    EXPECT_EQ(added, 0);

    GetFontBoxState().createFontBox = [](const UIDRef&, UIDRef&, UIDRef&) -> ErrorCode { return kCommandRefusedError; };
    EXPECT_EQ(CollectFontsOnFontBox(b.Document(), &page, &added), kCommandRefusedError);
    EXPECT_EQ(added, 0);
    EXPECT_TRUE(GetFontBoxState().fonts.empty());

    // The second sample fails: the first stays collected and the font box is reported.
    static int samples = 0;
    samples = 0;
    GetFontBoxState().createFontBox = &CreateFontBox;
    GetFontBoxState().addFontSample = [](const UIDRef& frame, int32_t& position, int32_t font, const PMString& style) -> ErrorCode {
        return ++samples == 2 ? kCommandRefusedError : AddFontSample(frame, position, font, style);
    };
    EXPECT_EQ(CollectFontsOnFontBox(b.Document(), &page, &added), kCommandRefusedError);
    EXPECT_EQ(added, 1);
    EXPECT_NE(page, kInvalidUID);
    EXPECT_EQ(GetFontBoxState().fonts.size(), 1u);

    GetFontBoxState().addFontSample = nullptr;
    EXPECT_EQ(CollectFontsOnFontBox(b.Document(), &page, &added), 1) << "no font box steps installed";
}

}  // namespace

}  // namespace FontBoxEpsTestFile
