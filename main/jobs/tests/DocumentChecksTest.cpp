// The document checks of an output, on a saved document of one page: unlinked picture frames whose files are
// up to date, changed or missing, a linked frame whose file is missing, overset text with and without links.
// The resource check lists what an output would miss, the linked-file update finds a missing file again
// beside the document (and nowhere else), the font collection writes the font files and takes its font box
// away again, and the grouped-picture clean-up runs without its companion.
#include "main/jobs/DocumentChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/doc/IDocFileHandler.h"
#include "host/doc/ISpreadList.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentFonts.h"
#include "host/testing/PlaceTestFiles.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/PageInfo.h"
#include "main/document/PlaceFileIntoFrame.h"
#include "main/document/PlacedContentLinks.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/FontBox.h"
#include "main/jobs/RunResults.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/VariableItemChecks.h"
#include "main/merge/tests/LinkTagTestSupport.h"

namespace DocumentChecksTestFile {

namespace fs = std::filesystem;

namespace {

namespace F = PlaceTestFiles;

std::string Text(const PMString& text) { return text.GetUTF8String(); }

class DocumentChecksTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        if (HasFatalFailure()) return;
        GetPageInfoState().variableItemTest = &VariablePageItemTest;
        GetRunResultListsState().Reset();
        // The font box steps as the plug-in's start-up installs them.
        GetFontBoxState().createFontBox = &CreateFontBox;
        GetFontBoxState().addFontSample = &AddFontSample;
        fs::create_directories(TempFolder() / "job" / "art");
        builder = std::make_unique<DocumentBuilder>();
        ASSERT_EQ(Files()->SaveAs(builder->Document(), IDFile(JobPath("job.indd"))), kSuccess);
    }
    void TearDown() override
    {
        GetRunResultListsState().Reset();
        GetFontBoxState().Reset();
        MainDocumentTest::TearDown();
    }
    std::string JobPath(const std::string& name) const { return (TempFolder() / "job" / name).string(); }
    UIDRef PictureFrame(const PMRect& bounds, const std::string& file)
    {
        const UIDRef frame = builder->Frame(builder->Page(0), bounds);
        F::WritePNG(file, 20, 10);
        PlaceFileArguments args;
        args.database = builder->DB();
        args.file = file;
        args.frame = frame.GetUID();
        EXPECT_EQ(PlaceFileIntoFrame(args), kPlaceResultDone);
        return frame;
    }
    static void LinkFrame(const UIDRef& frame, const char* name)
    {
        VariableLinkInfo info;
        Put(info.linkName, name);
        Put(info.key, "1");
        ASSERT_EQ(SetFrameLinkInfo(frame, &info), 0);
    }
    // A text frame far too small for its text; the first word tagged with a link when a name is given.
    UIDRef OversetTextFrame(const PMRect& bounds, const char* linkName)
    {
        const UIDRef frame = builder->Frame(builder->Page(0), bounds, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(builder->Document(),
                                         PMString(u"Dear reader, this text runs on and on and on well past the end of "
                                                  u"its small frame, line after line after line."),
                                         &story),
                  kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        if (linkName) TagLinkRun(story, 0, 4, linkName, "1");
        return frame;
    }
    static int32_t LinkStatus(const UIDRef& frame)
    {
        int32_t status = -1;
        GetPlacedGraphicLinkStatus(frame, &status, nullptr);
        return status;
    }
    static std::string LinkPath(const UIDRef& frame)
    {
        uint8_t path[256] = {0};
        GetPlacedGraphicLinkStatus(frame, nullptr, path);
        return std::string(reinterpret_cast<const char*>(path + 1), path[0]);
    }
    int32_t SpreadCount() const
    {
        InterfacePtr<ISpreadList> spreads(builder->Document(), IID_ISPREADLIST);
        return spreads ? spreads->GetSpreadCount() : -1;
    }

    std::unique_ptr<DocumentBuilder> builder;
};

// Unlinked picture frames whose file changed or went missing are listed with their page; an up-to-date one and
// a linked one (the merge gives it its file) are not. Overset text without links gives a text-frame message;
// the overset counters count both overset frames and the one holding a link. The document's fonts go into the
// font list.
TEST_F(DocumentChecksTest, TheResourceCheckListsWhatAnOutputWouldMiss)
{
    PictureFrame({0, 0, 40, 40}, JobPath("art/fine.png"));
    const std::string changedFile = JobPath("art/changed.png");
    PictureFrame({50, 0, 90, 40}, changedFile);
    const std::string goneFile = JobPath("art/gone.png");
    PictureFrame({100, 0, 140, 40}, goneFile);
    const UIDRef linked = PictureFrame({150, 0, 190, 40}, JobPath("art/linked.png"));
    LinkFrame(linked, "Photo");
    OversetTextFrame({0, 100, 60, 112}, nullptr);
    OversetTextFrame({100, 100, 160, 112}, "Name");
    OversetTextFrame({200, 100, 400, 400}, nullptr);  // fits

    F::WritePNG(changedFile, 30, 30);
    fs::last_write_time(changedFile, fs::last_write_time(changedFile) + std::chrono::seconds(3));
    fs::remove(goneFile);
    fs::remove(JobPath("art/linked.png"));

    int16_t markers = 9;
    EXPECT_EQ(CheckDocumentResources(CurrentRunContext(), builder->Document(), 0, 1, 0, &markers), 0);
    const RunResultListsState& lists = GetRunResultListsState();
    std::map<std::string, std::pair<int32_t, std::string>> problems;
    for (const ResultNameEntry& entry : lists.linkedFileProblems)
        problems[Text(entry.name)] = {entry.count, Text(entry.secondText)};
    const std::map<std::string, std::pair<int32_t, std::string>> expected{
        {changedFile, {kLinkStatusOutOfDate, "1"}},
        {goneFile, {kLinkStatusMissing, "1"}},
    };
    EXPECT_EQ(problems, expected) << "file, link state and page name";
    ASSERT_EQ(lists.textFrameMessages.size(), 1u) << "only the overset story without links";
    EXPECT_EQ(Text(lists.textFrameMessages[0].secondText), "1");
    EXPECT_TRUE(lists.placedFontProblems.empty());
    EXPECT_EQ(markers, 0);
    int32_t overset = -1, variable = -1;
    GetOversetCounts(GetRunResultListsState(), &overset, &variable);
    EXPECT_EQ(overset, 2);
    EXPECT_EQ(variable, 1);

    DocumentFontList fonts;
    ASSERT_TRUE(GetDocumentFontList(builder->Document(), fonts));
    ASSERT_FALSE(fonts.fonts.empty());
    std::vector<std::string> listed;
    for (const ResultNameEntry& entry : lists.missingFonts) listed.push_back(Text(entry.name));
    EXPECT_NE(std::find(listed.begin(), listed.end(), fonts.fonts[0].fontName), listed.end());

    // A status that is not 0 is answered as it came, and nothing is checked.
    GetRunResultListsState().Reset();
    EXPECT_EQ(CheckDocumentResources(CurrentRunContext(), builder->Document(), 0, 1, 7), 7);
    EXPECT_TRUE(GetRunResultListsState().linkedFileProblems.empty());
}

// An unlinked frame holding an EPS file that names a font this machine lacks lists that font among the placed-font
// problems (kind 2, count 1); the fonts it has are not listed, nor are those of an EPS file in a linked frame.
TEST_F(DocumentChecksTest, AnEPSThatNamesAMissingFontListsTheFont)
{
    if (std::system("gs --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    const auto writeEPS = [](const std::string& path, const char* font) {
        std::ofstream out(path, std::ios::binary);
        out << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n/" << font
            << " findfont 12 scalefont setfont\n10 10 moveto (Hi) show\nshowpage\n";
    };
    const auto placeEPS = [&](const PMRect& bounds, const std::string& file) {
        const UIDRef frame = builder->Frame(builder->Page(0), bounds);
        PlaceFileArguments args;
        args.database = builder->DB();
        args.file = file;
        args.frame = frame.GetUID();
        EXPECT_EQ(PlaceFileIntoFrame(args), kPlaceResultDone);
        return frame;
    };
    writeEPS(JobPath("art/missing-font.eps"), "NoSuchFontAnywhere");
    writeEPS(JobPath("art/linked.eps"), "NeitherThisOne");
    placeEPS({0, 0, 100, 50}, JobPath("art/missing-font.eps"));
    LinkFrame(placeEPS({0, 100, 100, 150}, JobPath("art/linked.eps")), "Photo");

    EXPECT_EQ(CheckDocumentResources(CurrentRunContext(), builder->Document(), 0, 0, 0), 0);
    const RunResultListsState& lists = GetRunResultListsState();
    ASSERT_EQ(lists.placedFontProblems.size(), 1u);
    EXPECT_EQ(Text(lists.placedFontProblems[0].name), "NoSuchFontAnywhere");
    EXPECT_EQ(lists.placedFontProblems[0].kind, 2);
    EXPECT_EQ(lists.placedFontProblems[0].count, 1);
    EXPECT_TRUE(lists.linkedFileProblems.empty()) << "both files are where they were placed from";
}

// The marker check finds an automatic page number in text without links, once.
TEST_F(DocumentChecksTest, TheMarkerCheckFindsAnAutomaticPageNumberInUnlinkedText)
{
    const UIDRef frame = builder->Frame(builder->Page(0), {0, 0, 300, 100}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story;
    PMString text(u"Page ");
    text.AppendW(kAutoPageNumberCharacter);
    ASSERT_EQ(TextCmdUtils::NewStory(builder->Document(), text, &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    int16_t markers = 0;
    EXPECT_EQ(CheckDocumentResources(CurrentRunContext(), builder->Document(), 0, 0, 0, &markers), 0);
    EXPECT_EQ(markers, 0) << "not asked for";
    EXPECT_EQ(CheckDocumentResources(CurrentRunContext(), builder->Document(), 0, 1, 0, &markers), 0);
    EXPECT_EQ(markers, 1);
}

// A missing file is found again by its name in the document's folders and the frame relinked; a file of that
// name outside them is never taken. Without the update flag nothing happens; without a document the answer is 1.
TEST_F(DocumentChecksTest, TheLinkedFileUpdateFindsAMissingFileBesideTheDocument)
{
    const std::string old = JobPath("art/logo.png");
    const UIDRef frame = PictureFrame({0, 0, 40, 40}, old);
    fs::remove(old);
    ASSERT_EQ(LinkStatus(frame), kLinkStatusMissing);

    // Files are looked for in the document's folder and the folders below it.
    GetMergePrefs().searchIn.documentFolder = 1;
    GetMergePrefs().searchIn.subfolders = 1;
    const uint8_t off = 0, on = 1;
    EXPECT_EQ(UpdateLinkedFiles(builder->Document(), nullptr, 0), 0);
    EXPECT_EQ(UpdateLinkedFiles(builder->Document(), &off, 0), 0);
    EXPECT_EQ(UpdateLinkedFiles(UIDRef(), &on, 0), 1);

    // Elsewhere: not taken.
    fs::create_directories(TempFolder() / "elsewhere");
    F::WritePNG((TempFolder() / "elsewhere" / "logo.png").string(), 10, 10);
    EXPECT_EQ(UpdateLinkedFiles(builder->Document(), &on, 0), 0);
    EXPECT_EQ(LinkStatus(frame), kLinkStatusMissing);

    // Moved into another folder beside the document: found and relinked.
    fs::create_directories(TempFolder() / "job" / "moved");
    const std::string moved = JobPath("moved/logo.png");
    F::WritePNG(moved, 20, 10);
    EXPECT_EQ(UpdateLinkedFiles(builder->Document(), &on, 0), 0);
    EXPECT_EQ(LinkStatus(frame), kLinkStatusNormal);
    EXPECT_EQ(fs::weakly_canonical(LinkPath(frame)), fs::weakly_canonical(moved));
}

// The font files of the document land in the folder as font resources, and the font box is gone again.
TEST_F(DocumentChecksTest, TheOutputFilesAreTheDocumentsFontsAndTheFontBoxGoes)
{
    OversetTextFrame({0, 0, 300, 300}, nullptr);
    const int32_t spreads = SpreadCount();
    const fs::path folder = TempFolder() / "fonts";
    fs::create_directories(folder);
    FontResourceEntry* head = nullptr;
    EXPECT_EQ(CollectOutputFiles(builder->Document(), folder.c_str(), &head, nullptr, 0, 0), 0);
    ASSERT_NE(head, nullptr);
    int32_t entries = 0;
    for (const FontResourceEntry* entry = head; entry; entry = entry->next) {
        ++entries;
        EXPECT_EQ(entry->status, kFontResourceExtracted);
        EXPECT_TRUE(fs::is_regular_file(folder / entry->fileName)) << entry->fileName;
    }
    EXPECT_GT(entries, 0);
    FreeFontResourceList(head);
    EXPECT_EQ(SpreadCount(), spreads) << "the font box's spread is deleted";

    // Nothing without a folder or a document; a pending status is answered as it came.
    head = nullptr;
    EXPECT_EQ(CollectOutputFiles(builder->Document(), nullptr, &head, nullptr, 0, 0), 0);
    EXPECT_EQ(CollectOutputFiles(UIDRef(), folder.c_str(), &head, nullptr, 0, 0), 0);
    EXPECT_EQ(CollectOutputFiles(builder->Document(), folder.c_str(), &head, nullptr, 0, 5), 5);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(SpreadCount(), spreads);
}

// Without the grouped-picture companion nothing is removed and the text out is emptied.
TEST_F(DocumentChecksTest, MarkedGroupedPicturesStayWithoutTheirCompanion)
{
    const UIDRef frame = PictureFrame({0, 0, 40, 40}, JobPath("art/picture.png"));
    LinkFrame(frame, "Photo");
    uint8_t text[256] = "\3old";
    EXPECT_EQ(RemoveMarkedPlexifigs(CurrentRunContext(), builder->Document(), text), 0);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(LinkStatus(frame), kLinkStatusNormal) << "the picture is still placed";
}

// The question before an output: the problem lists always count; overset frames only for the optimized
// PostScript driver, overset variable frames only for the PPML drivers.
TEST_F(DocumentChecksTest, TheQuestionBeforeAnOutputDependsOnTheDriver)
{
    struct Case {
        const char* why;
        ModuleCode sender;
        DocumentProblemFlags problems;
        bool ask;
    };
    const Case kCases[] = {
        {"nothing found", kPdfDriverModuleCode, {}, false},
        {"a missing file", kPdfDriverModuleCode, {true, false, false, false, false}, true},
        {"overset frames, PDF", kPdfDriverModuleCode, {false, false, false, true, true}, false},
        {"overset frames, PostScript", kPostScriptDriverModuleCode, {false, false, false, true, false}, true},
        {"overset variable frames, PostScript", kPostScriptDriverModuleCode, {false, false, false, false, true}, false},
        {"overset variable frames, PPML", kPpmlDriverModuleCode, {false, false, false, false, true}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DocumentProblemsToAskAbout(c.sender, c.problems), c.ask);
    }
    UI().ExpectAlert("linked files are missing or changed; text frames are overset; Go on with the output?", 2);
    EXPECT_EQ(ConfirmOutputWithProblems(kPostScriptDriverModuleCode, {true, false, false, true, true}), 1);
    UI().ExpectAlert("The document has problems that may spoil the output: placed graphics use fonts", 1);
    EXPECT_EQ(ConfirmOutputWithProblems(kPdfDriverModuleCode, {false, false, true, true, true}), 0);
}

}  // namespace

}  // namespace DocumentChecksTestFile
