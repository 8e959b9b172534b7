// vsmerge sequence-items and tag-table-cells as a person runs them on a document file: linked frames get their
// keys in grid order (the frames that carry no link none), a table's key column gives its price column links, the
// column tagger gives the unlinked cells of a column the keys of its linked ones, and bad operands change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ProgramRun.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace VsmergeSequenceTestFile {

namespace {

class VsmergeSequenceTest : public MainDocumentTest {
protected:
    ProgramRun Run(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), VELDSPINNER_VSMERGE);
        return RunProgramKeepingErrorsApart(arguments, {{"XDG_CONFIG_HOME", (TempFolder() / "roaming").string()},
                                                        {"VELDSPINNER_APP_DIR", (TempFolder() / "app").string()}});
    }
};

TEST_F(VsmergeSequenceTest, SequenceItemsNumbersTheLinkedFramesOfEverySpreadInGridOrder)
{
    const std::string input = PathOf("seats.indd"), output = PathOf("numbered.indd");
    {
        DocumentSetup setup;
        setup.pageCount = 2;
        DocumentBuilder b(setup);
        // Page 1: two rows of two seats (the second row 50 points down), made out of order; page 2: one seat.
        const std::vector<std::pair<double, double>> seats = {{200, 150}, {50, 100}, {50, 160}, {200, 110}};
        for (const auto& [left, top] : seats) {
            const UIDRef frame = b.Frame(b.Page(0), {left, top, left + 40, top + 30});
            const VariableLinkInfo link = MakeTextLink("Seat", "0");
            ASSERT_EQ(SetFrameLinkInfo(frame, &link), 0);
        }
        b.Frame(b.Page(0), {400, 100, 440, 130});  // no link: no number
        const UIDRef last = b.Frame(b.Page(1), {50, 50, 90, 80});
        const VariableLinkInfo link = MakeTextLink("Seat", "0");
        ASSERT_EQ(SetFrameLinkInfo(last, &link), 0);
        ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(input)), kSuccess);
        Files()->Close(b.Document());
    }
    const ProgramRun run = Run({"sequence-items", input, "1", "10", "10", output});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("5 page items numbered in order 1"), std::string::npos) << run.output;

    const UIDRef document = Open(output, false);
    std::vector<std::string> keys;
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    for (int32_t s = 0; s < spreads->GetSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread(UIDRef(document.GetDataBase(), spreads->GetNthSpreadUID(s)), IID_ISPREAD);
        for (int32_t p = 0; p < spread->GetNumPages(); ++p) {
            UIDList items(document.GetDataBase());
            spread->GetItemsOnPage(p, items);
            for (const UID uid : items) keys.push_back(FrameLinkText(UIDRef(document.GetDataBase(), uid)));
        }
    }
    Files()->Close(document);
    // Back to front, in the order the frames were made: (200,150) row 2 right, (50,100) row 1 left, (50,160) row 2
    // left, (200,110) row 1 right, the unlinked frame, the seat of page 2.
    EXPECT_EQ(keys, (std::vector<std::string>{"Seat=40", "Seat=10", "Seat=30", "Seat=20", "-", "Seat=50"}));

    const ProgramRun bad = Run({"sequence-items", input, "9", "1", "1", output});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.output.find("ORDER is a number from 1 to 8"), std::string::npos) << bad.output << bad.errors;
}

TEST_F(VsmergeSequenceTest, TagTableCellsKeysAColumnFromAnotherAndTagsUnlinkedCellsFromLinkedOnes)
{
    const std::string input = PathOf("prices.indd"), sequenced = PathOf("sequenced.indd"), tagged = PathOf("tagged.indd");
    {
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 400, 300}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Prices\r"), &story), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        UIDRef table;
        ASSERT_EQ(TextCmdUtils::NewTable(story, 7, 3, 3, &table), kSuccess);
        InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
        const char* texts[3][3] = {{"T100", "Tea", "1.20"}, {"C200", "Coffee", "2.40"}, {"B300", "Bread", "3.10"}};
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t c = 0; c < 3; ++c)
                ASSERT_EQ(TextCmdUtils::InsertText(UIDRef(b.DB(), model->GetCellAt(r, c)->story), 0, PMString(texts[r][c])),
                          kSuccess);
        // The name column's first cell already carries a link.
        TagLinkRun(UIDRef(b.DB(), model->GetCellAt(0, 1)->story), 0, 3, MakeTextLink("Name", "T100"));
        ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(input)), kSuccess);
        Files()->Close(b.Document());
    }
    auto cellLinks = [&](const std::string& path, int32_t column) {
        const UIDRef document = Open(path, false);
        std::vector<std::string> links;
        for (const UID uid : TextUtils::GetTables(document.GetDataBase())) {
            InterfacePtr<ITableModel> model(UIDRef(document.GetDataBase(), uid), IID_ITABLEMODEL);
            for (int32_t r = 0; r < model->GetRowCount(); ++r)
                links.push_back(TextLinkText(UIDRef(document.GetDataBase(), model->GetCellAt(r, column)->story), 0));
        }
        Files()->Close(document);
        return links;
    };

    // Operation 1: the code column (0) keys the price column (the last).
    const ProgramRun run = Run({"tag-table-cells", input, "Price", "1", "0", "-1", sequenced});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("operation 1 run on 1 tables"), std::string::npos) << run.output;
    EXPECT_EQ(cellLinks(sequenced, 2), (std::vector<std::string>{"Price=T100", "Price=C200", "Price=B300"}));

    // Operation 3: the name column's unlinked cells take the key of its linked one.
    const ProgramRun column = Run({"tag-table-cells", input, "Name", "3", "0", "1", tagged});
    ASSERT_EQ(column.exitCode, 0) << column.output << column.errors;
    EXPECT_EQ(cellLinks(tagged, 1), (std::vector<std::string>{"Name=T100", "Name=T100", "Name=T100"}));
    EXPECT_EQ(cellLinks(tagged, 2), (std::vector<std::string>{"-", "-", "-"}));

    const ProgramRun bad = Run({"tag-table-cells", input, "Price", "8", "0", "1", tagged});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.output.find("OPERATION a number from 1 to 7"), std::string::npos) << bad.output << bad.errors;
}

}  // namespace

}  // namespace VsmergeSequenceTestFile
