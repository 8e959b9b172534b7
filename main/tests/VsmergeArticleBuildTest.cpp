// Linked files built as a person builds them. An article link: vsmerge builds a document from a template whose
// text frame carries the link, each record naming a text file; the file's text comes into the frame, the tags
// typed in it become variable links that take the frame's key, and the text pass fills them with the record of
// the frame's page. A PDF link whose frame leaves its page out when the PDF page is missing: a record whose file
// lacks the page gives no page of the PDF built.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/output/place/PictureImport.h"
#include "host/testing/PlaceTestFiles.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ProgramRun.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/document/DocumentMarks.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace VsmergeArticleBuildTestFile {

namespace {

class VsmergeArticleBuildTest : public MainDocumentTest {
protected:
    ProgramRun Run(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), VELDSPINNER_VSMERGE);
        return RunProgram(arguments, {{"XDG_CONFIG_HOME", (TempFolder() / "roaming").string()},
                                      {"VELDSPINNER_APP_DIR", (TempFolder() / "app").string()}});
    }
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The definition: the article link reads its file as plain text (0) or as Tagged Text (1).
    std::string Definition(int filter) const
    {
        return Write("letters.ddf",
                     "\"Letters\" recordDefinition;\n\n\tTALVERNJNT signature;\n"
                     "\t1:\"Key\", 2:\"Name\", 3:\"Town\", 4:\"Letter\" fieldName;\n"
                     "\t\"Key\" keyField;\n\t1 fileType;\n\t44 fieldDelimiter;\n\t13 10 recordDelimiter;\n\t1 dataType;\n"
                     "\tpictureSearch;\n\t\tFALSE enable;\n\n"
                     "\t\"Letter\" extractionRecord;\n\t\t\"Letter\" field;\n\t\t2 type;\n\t\t" +
                         std::to_string(filter) + " articleImportFilter;\n\n"
                     "\t\"Name\" extractionRecord;\n\t\t\"Name\" field;\n\n"
                     "\t\"Town\" extractionRecord;\n\t\t\"Town\" field;\n\n");
    }
    // A template of one page whose text frame carries the article link of step 1.
    std::string Template()
    {
        const std::string path = PathOf("letter.indd");
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 500, 300}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("(letter)"), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        const VariableLinkInfo info = MakeTextLink("Letter", "1");
        EXPECT_EQ(SetFrameLinkInfo(frame, &info), 0);
        EXPECT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
        Files()->Close(b.Document());
        return path;
    }
    struct Story {
        std::string text;
        std::vector<std::string> links;  // the link of each word that carries one, as name=key
        bool operator<(const Story& other) const { return text < other.text; }
        bool operator==(const Story& other) const { return text == other.text && links == other.links; }
    };
    // Every story of the built document (in text order), with the links found at the start of each word.
    std::vector<Story> Stories(const UIDRef& document)
    {
        std::vector<Story> stories;
        for (const UID uid : TextUtils::GetStories(document.GetDataBase())) {
            const UIDRef story(document.GetDataBase(), uid);
            InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
            if (!model) continue;
            Story s;
            s.text = model->GetAllText().GetUTF8String();
            const std::u16string text = model->GetAllText().GetUTF16();
            for (size_t i = 0; i < text.size(); ++i) {
                if (i > 0 && text[i - 1] != u' ') continue;
                if (text[i] == u' ' || text[i] == u'\r') continue;
                const std::string link = TextLinkText(story, static_cast<int32_t>(i));
                if (link != "-") s.links.push_back(link);
            }
            stories.push_back(s);
        }
        std::sort(stories.begin(), stories.end());
        return stories;
    }
};

// The tags of each record's article become links keyed as the frame, merged with the record of the frame's page.
TEST_F(VsmergeArticleBuildTest, TheTagsOfAnArticleBecomeLinksMergedWithTheFramesRecord)
{
    // Plain text takes the tags as they are typed; in Tagged Text they are typed with '[' and ']'.
    struct Case {
        int filter;
        const char* invitation;
        const char* reminder;
    };
    const Case kCases[] = {
        {0, "Dear <!$7;Name: someone>, come to <!$7;Town: town>.", "Hello <!$1;Name: someone> again."},
        {1, "<ASCII-WIN>\r\nDear [!$7;Name: someone], come to [!$7;Town: town].",
         "<ASCII-WIN>\r\nHello [!$1;Name: someone] again."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.filter);
        const std::string invitation = Write("invitation.txt", c.invitation);
        const std::string reminder = Write("reminder.txt", c.reminder);
        const std::string data = Write("letters.csv", "Key,Name,Town,Letter\r\nK1,Anna,Oslo," + invitation +
                                                          "\r\nK2,Ben,Rome," + reminder + "\r\nK3,Cleo,Lima," +
                                                          invitation + "\r\n");
        const std::string built = PathOf("built-" + std::to_string(c.filter) + ".indd");
        const ProgramRun run = Run({"build", "--quiet", Template(), Definition(c.filter), "Letters", data, "all", built});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const UIDRef document = Open(built);
        ASSERT_TRUE(document.IsValid());
        std::vector<Story> want = {
            {"Dear Anna, come to Oslo.\r", {"Name=1", "Town=1"}},
            {"Hello Ben again.\r", {"Name=1"}},
            {"Dear Cleo, come to Lima.\r", {"Name=1", "Town=1"}},
        };
        std::sort(want.begin(), want.end());
        const std::vector<Story> stories = Stories(document);
        ASSERT_EQ(stories.size(), want.size()) << run.output;
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(stories[i].text, want[i].text);
            EXPECT_EQ(stories[i].links, want[i].links);
        }
        Files()->Close(document);
    }
}

// Page 2 of each record's PDF, the frame leaving its page out when the file has no page 2.
TEST_F(VsmergeArticleBuildTest, ARecordWhosePDFLacksThePageIsLeftOutOfThePDFBuilt)
{
    const std::string three = PathOf("three.pdf"), one = PathOf("one.pdf");
    PlaceTestFiles::WritePDF(three, {{}, {}, {}});
    PlaceTestFiles::WritePDF(one, {{}});
    const std::string definition =
        Write("flyers.ddf", "\"Flyers\" recordDefinition;\n\n\tTALVERNJNT signature;\n\t1:\"Key\", 2:\"File\" fieldName;\n"
                            "\t\"Key\" keyField;\n\t1 fileType;\n\t44 fieldDelimiter;\n\t13 10 recordDelimiter;\n\t1 dataType;\n"
                            "\tpictureSearch;\n\t\tFALSE enable;\n\n"
                            "\t\"Flyer\" extractionRecord;\n\t\t\"File\" field;\n\t\t1 type;\n\n");
    const std::string data = Write("flyers.csv", "Key,File\r\nK1," + three + "\r\nK2," + one + "\r\nK3," + three + "\r\n");
    const std::string flyer = PathOf("flyer.indd");
    {
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 300});
        const VariableLinkInfo info = MakeTextLink("Flyer", "1");
        ASSERT_EQ(SetFrameLinkInfo(frame, &info), 0);
        const int16_t omit = 1;
        SetPDFPageImportOptions(frame, 2, nullptr, nullptr, &omit);
        ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(flyer)), kSuccess);
        Files()->Close(b.Document());
    }
    const std::string built = PathOf("flyers.pdf");
    const ProgramRun run = Run({"build", "--quiet", flyer, definition, "Flyers", data, "all", built});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    PictureImport::PDFFile pdf;
    std::string error;
    ASSERT_TRUE(pdf.Open(PlaceTestFiles::ReadBytes(built), error)) << error;
    EXPECT_EQ(pdf.GetPageCount(), 2) << run.output;
}

}  // namespace

}  // namespace VsmergeArticleBuildTestFile
