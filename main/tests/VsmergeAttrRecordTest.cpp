// Rule records that documents carry, through vsmerge build as a person runs it: the greeting letter whose text
// frame holds an action-frame record, or whose table holds a variable-table record, that is no record at all but
// text nested hundreds of thousands of arrays deep (a damaged or hostile document). The decoder refuses it with its
// message, told as an error; the record counts as none (a rule that cannot be read does nothing) and the build goes
// on to its output. It never crashes, and a letter whose record is sound builds as before.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/ProductModes.h"
#include "main/merge/AttrRecords.h"
#include "main/merge/DataTagManager.h"

namespace VsmergeAttrRecordTestFile {

namespace fs = std::filesystem;

namespace {

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

enum class Holder { kFrame, kTable };

class VsmergeAttrRecordTest : public MainDocumentTest {
protected:
    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"XDG_CONFIG_HOME", fScratch / "roaming"}, {"VELDSPINNER_APP_DIR", fScratch / "app"}};
    }
    fs::path Scratch(const std::string& name) const { return fs::path(fScratch.Path()) / name; }
    // The greeting letter with the text stored as the record of its text frame or of a table added at the end of
    // its story, saved under the name.
    fs::path LetterWithRecordText(const std::string& name, Holder holder, const std::string& text)
    {
        const UIDRef document = Open(Source("examples/documents/greeting.indd"), false);
        IDataBase* db = document.GetDataBase();
        InterfacePtr<IORVSDataTagManager> manager(Session(), IID_IORVSDATATAGMANAGER);
        EXPECT_TRUE(manager);
        if (holder == Holder::kFrame) {
            const UIDRef frame(db, 16);
            InterfacePtr<IGraphicFrameData> data(frame, IID_IGRAPHICFRAMEDATA);
            EXPECT_TRUE(data && data->IsTextFrame()) << "the letter's text frame";
            EXPECT_EQ(manager->SetItemActionFrameData(frame, Block(text)), 0);
        } else {
            const UIDRef story(db, 19);
            InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
            UIDRef table;
            EXPECT_TRUE(model);
            if (model) {
                EXPECT_EQ(TextCmdUtils::NewTable(story, model->TotalLength() - 1, 2, 2, &table), kSuccess);
            }
            TagLabelKey label;
            FillTagLabelKey(label, ProductMode::kMerge);
            EXPECT_EQ(manager->ApplyItemTagAttribute({table, {0, 0, 2, 2}}, label, text.c_str()), 0);
        }
        const fs::path path = Scratch(name);
        EXPECT_EQ(Files()->SaveAs(document, IDFile(path.string())), kSuccess);
        Files()->Close(document);
        return path;
    }
    ProgramRun Build(const fs::path& letter, const fs::path& out) const
    {
        const fs::path data = Scratch("greetings.csv");
        std::ofstream(data, std::ios::binary) << "Greeting,Town\nAnn,Leeds\nBen,York\n";
        return RunProgramKeepingErrorsApart({VELDSPINNER_VSMERGE, "build", "--quiet", letter.string(), data.string(), "-o",
                                             out.string()},
                                            Environment());
    }

    ScratchFolder fScratch{"vsmerge-attr-record"};
};

std::string Nested(size_t n, bool closed) { return std::string(n, '[') + (closed ? std::string(n, ']') : std::string()); }

TEST_F(VsmergeAttrRecordTest, ARecordNestedFarTooDeepIsRefusedWithTheDecodersMessage)
{
    struct Case {
        const char* why;
        Holder holder;
        std::string text;
        const char* message;
    };
    const Case kCases[] = {
        {"an action frame's record of 200,000 arrays never closed", Holder::kFrame, Nested(200000, false),
         "DecodeActionFrameAttrRec(): Cannot parse actionFrameAttrRec JSON buffer."},
        {"an action frame's record holding a member 200,000 arrays deep", Holder::kFrame,
         R"({"version":1,"actionFrameAttrRec":{"actionFrameCritList":[{"item":2,"arg":)" + Nested(200000, true) +
             R"(}],"actionFrameActionList":[{"item":1}]}})",
         "DecodeActionFrameAttrRec(): Cannot parse actionFrameAttrRec JSON buffer."},
        {"a variable table's record of 200,000 arrays closed again", Holder::kTable, Nested(200000, true),
         "DecodeVarTableAttrRec(): Cannot parse VarTableAttrRec JSON buffer."},
    };
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string stem = "case" + std::to_string(++n);
        const fs::path letter = LetterWithRecordText(stem + ".indd", c.holder, c.text);
        const fs::path pdf = Scratch(stem + ".pdf");
        const ProgramRun run = Build(letter, pdf);
        ASSERT_NE(run.exitCode, -1) << "vsmerge did not exit normally:\n" << run.errors.substr(0, 2000);
        EXPECT_EQ(run.exitCode, 0) << run.output << run.errors.substr(0, 2000);
        EXPECT_NE(run.errors.find(std::string("vsmerge: error: ") + c.message), std::string::npos)
            << run.errors.substr(0, 2000);
        EXPECT_TRUE(fs::exists(pdf));
    }
}

TEST_F(VsmergeAttrRecordTest, ASoundRecordBesideItStillBuilds)
{
    // The same road with the record the edit dialog writes: the frame never matches, so both pages are written.
    const std::string sound =
        R"({"version":1,"actionFrameAttrRec":{"actionFrameCritList":[{"item":2,"arg":"Zed","context":0}],)"
        R"("actionFrameActionList":[{"item":1,"arg":"","context":0}]}})";
    const fs::path letter = LetterWithRecordText("sound.indd", Holder::kFrame, sound);
    const fs::path pdf = Scratch("sound.pdf");
    const ProgramRun run = Build(letter, pdf);
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_EQ(run.errors.find("Cannot parse"), std::string::npos) << run.errors;
    EXPECT_TRUE(fs::exists(pdf));
}

}  // namespace

}  // namespace VsmergeAttrRecordTestFile
