// The data-tag manager's table tags on table cells, over a 2x2 table whose top row is one merged cell: a tag
// goes on every cell an area touches (a slot under a span reaches the spanning cell), is read from the cell of
// the area's first slot, and is removed only where its labels match, in undoable steps.
#include "main/merge/DataTagManager.h"

#include <gtest/gtest.h>

#include <string>

#include "host/doc/ICommandProcessor.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"

namespace TableCellTagsTestFile {

namespace {

class TableCellTagsTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        document = DocumentBuilder().Document();
        UIDRef story;
        ASSERT_EQ(TextCmdUtils::NewStory(document, PMString("x"), &story), kSuccess);
        ASSERT_EQ(TextCmdUtils::NewTable(story, 0, 2, 2, &table), kSuccess);
        ASSERT_EQ(TextCmdUtils::MergeCells(table, {0, 0, 1, 2}), kSuccess);
        FillTagLabelKey(label, ProductMode::kMerge);
        manager = InterfacePtr<IORVSDataTagManager>(Session(), IID_IORVSDATATAGMANAGER);
        ASSERT_TRUE(manager);
    }
    void TearDown() override
    {
        manager.reset();
        MainDocumentTest::TearDown();
    }

    TableCellTarget Cells(int32_t row, int32_t column, int32_t rows = 1, int32_t columns = 1) const
    {
        return {table, {row, column, rows, columns}};
    }
    // Each cell's tag as "row,column=data" ("-" for none), in grid order.
    std::string Tags() const
    {
        InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
        std::string out;
        for (const TableCell& cell : model->GetGrid().cells) {
            std::string data = "-";
            if (const TextAttribute* attribute = TextAttributes::Find(cell.attributes, kTableTagAttributeBoss)) {
                const auto tag = ReadTagAttribute(*attribute);
                data = tag ? std::string(tag->data.begin(), tag->data.end()) + "/" + tag->label.table.GetUTF8String() : "?";
            }
            out += (out.empty() ? "" : " ") + std::to_string(cell.row) + "," + std::to_string(cell.column) + "=" + data;
        }
        return out;
    }
    int32_t TagID(int32_t row, int32_t column) const
    {
        InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
        const TableCell* cell = model->GetCellAt(row, column);
        const TextAttribute* attribute = cell ? TextAttributes::Find(cell->attributes, kTableTagAttributeBoss) : nullptr;
        return attribute ? ReadTagAttributeID(attribute->value).value_or(-1) : -1;
    }

    UIDRef document;
    UIDRef table;
    TagLabelKey label;
    InterfacePtr<IORVSDataTagManager> manager;
};

TEST_F(TableCellTagsTest, ATagGoesOnEveryCellTheAreaTouches)
{
    struct Case {
        const char* why;
        CellArea area;
        const char* data;
        int32_t result;
        const char* tags;  // the cells afterwards; the table starts untagged for each row
    };
    const Case cases[] = {
        {"one single cell", {1, 1, 1, 1}, "a", 0, "0,0=- 1,0=- 1,1=a/Veldspinner"},
        {"a slot under the span tags the spanning cell", {0, 1, 1, 1}, "b", 0, "0,0=b/Veldspinner 1,0=- 1,1=-"},
        {"the whole table", {0, 0, 2, 2}, "c", 0, "0,0=c/Veldspinner 1,0=c/Veldspinner 1,1=c/Veldspinner"},
        {"the right column crosses the span", {0, 1, 2, 1}, "d", 0, "0,0=d/Veldspinner 1,0=- 1,1=d/Veldspinner"},
        {"no data: nothing done", {0, 0, 2, 2}, nullptr, 0, "0,0=- 1,0=- 1,1=-"},
        {"an area reaching out of the table", {1, 1, 1, 2}, "e", 1, "0,0=- 1,0=- 1,1=-"},
        {"an empty area", {0, 0, 0, 1}, "f", 1, "0,0=- 1,0=- 1,1=-"},
        {"a negative slot", {-1, 0, 1, 1}, "g", 1, "0,0=- 1,0=- 1,1=-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(manager->ApplyItemTagAttribute({table, c.area}, label, c.data), c.result);
        EXPECT_EQ(Tags(), c.tags);
        ASSERT_EQ(manager->RemoveItemTagAttribute(Cells(0, 0, 2, 2), label), 0);
        ASSERT_EQ(Tags(), "0,0=- 1,0=- 1,1=-");
    }
    // One application is one tag: every cell it reached carries the same ID, a second application another.
    ASSERT_EQ(manager->ApplyItemTagAttribute(Cells(0, 0, 2, 2), label, "x"), 0);
    EXPECT_GT(TagID(0, 0), 0);
    EXPECT_EQ(TagID(1, 0), TagID(0, 0));
    EXPECT_EQ(TagID(1, 1), TagID(0, 0));
    ASSERT_EQ(manager->ApplyItemTagAttribute(Cells(1, 1), label, "y"), 0);
    EXPECT_NE(TagID(1, 1), TagID(0, 0));
    // A target that is no table takes nothing.
    EXPECT_EQ(manager->ApplyItemTagAttribute({document, {0, 0, 1, 1}}, label, "z"), 1);
}

TEST_F(TableCellTagsTest, TheTagIsReadFromTheCellOfTheFirstSlot)
{
    ASSERT_EQ(manager->ApplyItemTagAttribute(Cells(0, 0), label, "{\"rows\":2}"), 0);
    struct Case {
        const char* why;
        TableCellTarget target;
        int32_t result;
        const char* data;  // nullptr: label and data untouched
    };
    const Case cases[] = {
        {"the spanning cell at its anchor", Cells(0, 0), 0, "{\"rows\":2}"},
        {"the spanning cell from the slot it covers", Cells(0, 1, 2, 1), 0, "{\"rows\":2}"},
        {"a cell without a tag", Cells(1, 0), 0, nullptr},
        {"a slot outside the table", Cells(2, 0), 1, nullptr},
        {"no table", {document, {0, 0, 1, 1}}, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TagLabelKey found{PMString("untouched"), PMString(), PMString(), PMString()};
        Ptr data = nullptr;
        EXPECT_EQ(manager->GetItemTagAttribute(c.target, found, &data), c.result);
        if (!c.data) {
            EXPECT_EQ(found.table.GetUTF8String(), "untouched");
            EXPECT_EQ(data, nullptr);
            continue;
        }
        EXPECT_EQ(found, label);
        ASSERT_NE(data, nullptr);
        EXPECT_STREQ(data, c.data);  // handed out as a C string
        MemDisposePtr(data);
    }
    // The labels alone, without asking for the data.
    TagLabelKey found;
    EXPECT_EQ(manager->GetItemTagAttribute(Cells(0, 0), found, nullptr), 0);
    EXPECT_EQ(found, label);

    // A tag without data reads as an empty text.
    ASSERT_EQ(manager->ApplyItemTagAttributeWithoutData(Cells(1, 0), label), 0);
    Ptr data = nullptr;
    ASSERT_EQ(manager->GetItemTagAttribute(Cells(1, 0), found, &data), 0);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data, "");
    MemDisposePtr(data);
    // A target that cannot take attributes is left alone, and that is no failure.
    EXPECT_EQ(manager->ApplyItemTagAttributeWithoutData(Cells(1, 1, 1, 2), label), 0);
    EXPECT_EQ(Tags(), "0,0={\"rows\":2}/Veldspinner 1,0=/Veldspinner 1,1=-");

    // A cell attribute of the tag class that is not a well-formed tag.
    ASSERT_EQ(TextCmdUtils::ApplyCellAttributes(table, {1, 1, 1, 1}, {{kTableTagAttributeBoss, PMString("garbage")}}),
              kSuccess);
    EXPECT_EQ(manager->GetItemTagAttribute(Cells(1, 1), found, nullptr), 1);
}

TEST_F(TableCellTagsTest, RemovalTakesOnlyTagsWithTheLabelsAndUndoPutsThemBack)
{
    TagLabelKey pricing;
    FillTagLabelKey(pricing, ProductMode::kPricing);
    ASSERT_EQ(manager->ApplyItemTagAttribute(Cells(0, 0), label, "m"), 0);
    ASSERT_EQ(manager->ApplyItemTagAttribute(Cells(1, 0), pricing, "p"), 0);
    ASSERT_EQ(manager->ApplyItemTagAttribute(Cells(1, 1), label, "n"), 0);
    const std::string before = Tags();
    EXPECT_EQ(before, "0,0=m/Veldspinner 1,0=p/Cartavel 1,1=n/Veldspinner");

    EXPECT_EQ(manager->RemoveItemTagAttribute(Cells(0, 0, 2, 2), label), 0);
    EXPECT_EQ(Tags(), "0,0=- 1,0=p/Cartavel 1,1=-");
    // Both cells went in one step.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Tags(), before);

    // An area that misses the tagged cells, or reaches out of the table, removes nothing.
    EXPECT_EQ(manager->RemoveItemTagAttribute(Cells(1, 0), label), 0);
    EXPECT_EQ(manager->RemoveItemTagAttribute(Cells(1, 1, 2, 1), label), 1);
    EXPECT_EQ(manager->RemoveItemTagAttribute({document, {0, 0, 1, 1}}, label), 1);
    EXPECT_EQ(Tags(), before);
    // The pricing tag goes with its own labels, from the slot of a single cell.
    EXPECT_EQ(manager->RemoveItemTagAttribute(Cells(1, 0), pricing), 0);
    EXPECT_EQ(Tags(), "0,0=m/Veldspinner 1,0=- 1,1=n/Veldspinner");
}

}  // namespace

}  // namespace TableCellTagsTestFile
