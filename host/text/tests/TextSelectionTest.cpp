// The text and table selections: checked when made, fitted to the story or table when read back, one kind at
// a time, and served to concrete suites through the text and table suite bosses.
#include <gtest/gtest.h>

#include "host/doc/IDataBase.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextSelection.h"

namespace TextSelectionTestFile {

namespace {

class TextSelectionTest : public DocumentFixture {
protected:
    InterfacePtr<ISelectionManager> Manager() const
    {
        return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    }
};

TEST_F(TextSelectionTest, ATextRangeIsCheckedAndFittedToItsStory)
{
    DocumentBuilder b;
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Hello world"), &story), kSuccess);  // 12 with the end
    struct Case {
        int32_t start, length;
        bool taken;
    };
    const Case cases[] = {{0, 0, true},   {6, 5, true},   {0, 12, true}, {11, 1, true},
                          {12, 0, false}, {-1, 2, false}, {3, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.length));
        Manager()->DeselectAll();
        EXPECT_EQ(TextSelection::SelectText(story, c.start, c.length), c.taken);
        UIDRef selected;
        int32_t start = -1, length = -1;
        EXPECT_EQ(TextSelection::GetText(selected, start, length), c.taken);
        if (c.taken) {
            EXPECT_EQ(selected, story);
            EXPECT_EQ(start, c.start);
            EXPECT_EQ(length, c.length);
        }
    }
    // The story gets shorter after the selection was made: what is read back lies in it.
    ASSERT_TRUE(TextSelection::SelectText(story, 6, 5));
    ASSERT_EQ(TextCmdUtils::DeleteText(story, 2, 7), kSuccess);  // "Held\r"
    UIDRef selected;
    int32_t start = -1, length = -1;
    ASSERT_TRUE(TextSelection::GetText(selected, start, length));
    EXPECT_EQ(start, 4);
    EXPECT_EQ(length, 1);
    // Not a story.
    EXPECT_FALSE(TextSelection::SelectText(b.Page(0), 0, 0));
}

TEST_F(TextSelectionTest, OneKindIsSelectedAtATimeAndItsSuiteBossServesIt)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 100, 100});
    UIDRef story, table;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("T"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewTable(story, 1, 3, 3, &table), kSuccess);
    InterfacePtr<ISelectionManager> manager = Manager();

    ASSERT_TRUE(TextSelection::SelectText(story, 0, 1));
    EXPECT_EQ(manager->GetSelectionKind(), ISelectionManager::Kind::kText);
    {
        InterfacePtr<ITextTarget> target(static_cast<ITextTarget*>(manager->QueryConcreteSuite(IID_ITEXTTARGET)));
        ASSERT_TRUE(target);
        EXPECT_EQ(target->GetStory(), story);
        EXPECT_EQ(target->GetStart(), 0);
        EXPECT_EQ(target->GetLength(), 1);
        EXPECT_EQ(manager->QueryConcreteSuite(IID_ITABLETARGET), nullptr);
        EXPECT_EQ(manager->QueryConcreteSuite(IID_ILAYOUTTARGET), nullptr);
    }

    // Selecting cells ends the text selection; a merged cell that the area touches is taken in whole.
    ASSERT_EQ(TextCmdUtils::MergeCells(table, {1, 1, 2, 2}), kSuccess);
    ASSERT_TRUE(TextSelection::SelectCells(table, {0, 0, 2, 2}));
    UIDRef dummy;
    int32_t s = 0, l = 0;
    EXPECT_FALSE(TextSelection::GetText(dummy, s, l));
    EXPECT_EQ(manager->GetSelectionKind(), ISelectionManager::Kind::kTable);
    UIDRef selected;
    CellArea area;
    ASSERT_TRUE(TextSelection::GetCells(selected, area));
    EXPECT_EQ(selected, table);
    EXPECT_EQ(area, (CellArea{0, 0, 3, 3}));
    {
        InterfacePtr<ITableTarget> target(static_cast<ITableTarget*>(manager->QueryConcreteSuite(IID_ITABLETARGET)));
        ASSERT_TRUE(target);
        int32_t row = -1, column = -1, rows = -1, columns = -1;
        target->GetCells(row, column, rows, columns);
        EXPECT_EQ((CellArea{row, column, rows, columns}), area);
    }
    EXPECT_FALSE(TextSelection::SelectCells(table, {2, 2, 2, 1}));

    // Deleting rows under the selection leaves no cells selected.
    ASSERT_TRUE(TextSelection::SelectCells(table, {2, 0, 1, 1}));
    ASSERT_EQ(TextCmdUtils::DeleteTableLines(table, false, 1, 2), kSuccess);
    EXPECT_FALSE(TextSelection::GetCells(selected, area));

    // Selecting page items ends the table selection; deleting the table's anchor ends a table selection too.
    ASSERT_TRUE(TextSelection::SelectCells(table, {0, 0, 1, 1}));
    manager->SelectItems(UIDList(frame));
    EXPECT_EQ(manager->GetSelectionKind(), ISelectionManager::Kind::kLayout);
    EXPECT_FALSE(TextSelection::GetCells(selected, area));
    ASSERT_TRUE(TextSelection::SelectCells(table, {0, 0, 1, 1}));
    ASSERT_EQ(TextCmdUtils::DeleteText(story, 1, 1), kSuccess);
    EXPECT_EQ(manager->GetSelectionKind(), ISelectionManager::Kind::kNothing);
    EXPECT_EQ(manager->QueryConcreteSuite(IID_ITABLETARGET), nullptr);
}

}  // namespace

}  // namespace TextSelectionTestFile
