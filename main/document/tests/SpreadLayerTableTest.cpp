// The spread-layer table: rows per spread, cells per layer in the order met, group members under their own
// layer, the asset filter, visible flags and the saved copy of a run.
#include "main/document/SpreadLayerTable.h"

#include <gtest/gtest.h>

#include "main/document/tests/DocumentOpsTestSupport.h"

namespace SpreadLayerTableTestFile {

namespace {

class SpreadLayerTableTest : public DocumentOpsTest {};

TEST_F(SpreadLayerTableTest, NoVariableItemsGiveAnEmptyTable)
{
    DocumentBuilder b;
    // The frame is not marked variable, so the table must stay without rows instead of holding a
    // row with no cells.
    b.Frame(b.Page(0), {0, 0, 10, 10});
    SpreadLayerTable table;
    EXPECT_EQ(BuildSpreadLayerTable(b.Document(), table, 0), 0);
    EXPECT_TRUE(table.rows.empty());
}

TEST_F(SpreadLayerTableTest, RowsPerSpreadCellsPerLayerInTheOrderMet)
{
    DocumentSetup setup;
    setup.pageCount = 2;
    DocumentBuilder b(setup);
    b.AddLayer("Top");
    b.AddLayer("Unused");
    // The frame on "Top" is made before the one on "Layer 1", the reverse of the order expected in
    // the cells. The order therefore comes from the layers and not from when the frames were made.
    const UIDRef first = b.Frame(b.Page(0), {0, 0, 10, 10}, IGraphicFrameData::FrameType::kGraphicFrame, "Top");
    const UIDRef back = b.Frame(b.Page(0), {20, 0, 30, 10}, IGraphicFrameData::FrameType::kGraphicFrame, "Layer 1");
    const UIDRef member = b.Frame(b.Page(1), {0, 0, 10, 10}, IGraphicFrameData::FrameType::kGraphicFrame, "Layer 1");
    const UIDRef fixed = b.Frame(b.Page(1), {20, 0, 30, 10}, IGraphicFrameData::FrameType::kGraphicFrame, "Layer 1");
    const UIDRef group = b.Group({member, fixed});
    const UIDRef onMaster = b.Frame(b.MasterPage(0, 0), {0, 0, 10, 10});
    // This frame is left unmarked on purpose: it puts an item on the layer "Unused", which still
    // must not get a cell.
    b.Frame(b.Page(0), {40, 0, 50, 10}, IGraphicFrameData::FrameType::kGraphicFrame, "Unused");
    // The group is marked along with one of its members, while the other member, "fixed", is not.
    // Only the marked member may appear in the table.
    for (const UIDRef& item : {first, back, member, onMaster, group}) MarkVariable(item);

    SpreadLayerTable table;
    BuildSpreadLayerTable(b.Document(), table, 0);
    // Two spreads and one master with variable items make three rows, the master's last. The size
    // is asserted because the rows are indexed directly below.
    ASSERT_EQ(table.rows.size(), 3u);
    // The items on a page come back to front, layer by layer: "Layer 1" is met first.
    const SpreadLayerRow& spread0 = table.rows[0];
    EXPECT_EQ(spread0.spread, b.Spread(0).GetUID());
    EXPECT_EQ(spread0.master, 0);
    ASSERT_EQ(spread0.cells.size(), 2u) << "a layer without variable items has no cell";
    EXPECT_EQ(spread0.cells[0].layerName.GetUTF8String(), "Layer 1");
    EXPECT_EQ(spread0.cells[0].items, std::vector<UID>{back.GetUID()});
    EXPECT_EQ(spread0.cells[1].layerName.GetUTF8String(), "Top");
    EXPECT_EQ(spread0.cells[1].items, std::vector<UID>{first.GetUID()});
    // A variable member of a group is listed, the group itself not.
    ASSERT_EQ(table.rows[1].cells.size(), 1u);
    EXPECT_EQ(table.rows[1].cells[0].items, std::vector<UID>{member.GetUID()});
    const SpreadLayerRow& master = table.rows[2];
    EXPECT_EQ(master.spread, b.Master(0).GetUID());
    EXPECT_EQ(master.master, 1);
    EXPECT_EQ(master.masterInUse, 1);
}

TEST_F(SpreadLayerTableTest, AssetFilterKeepsOnlyItemsWithTheAssetDetail)
{
    DocumentBuilder b;
    const UIDRef textLink = b.Frame(b.Page(0), {0, 0, 10, 10});
    const UIDRef emptyFrame = b.Frame(b.Page(0), {20, 0, 30, 10});
    MarkVariable(textLink);
    MarkVariable(emptyFrame, true);
    SpreadLayerTable table;
    // The last argument 1 turns the asset filter on. Of the two variable frames only the one
    // marked with the extra argument true is kept.
    BuildSpreadLayerTable(b.Document(), table, 1);
    ASSERT_EQ(table.rows.size(), 1u);
    ASSERT_EQ(table.rows[0].cells.size(), 1u);
    EXPECT_EQ(table.rows[0].cells[0].items, std::vector<UID>{emptyFrame.GetUID()});
}

// The name "A" comes twice in each row, so a change by name can be seen to stop at the first
// match. The cells keep the default visible flag, which is 1, and the spread UIDs are plain
// numbers that belong to no document.
SpreadLayerTable TwoRows()
{
    SpreadLayerTable table;
    for (UID spread : {10u, 20u}) {
        SpreadLayerRow row;
        row.spread = spread;
        for (const char* name : {"A", "B", "A"}) {
            SpreadLayerCell cell;
            cell.layerName = PMString(name);
            row.cells.push_back(cell);
        }
        table.rows.push_back(row);
    }
    return table;
}

TEST_F(SpreadLayerTableTest, VisibleFlagsByLayerName)
{
    const PMString a("A"), missing("C");
    struct Case {
        const char* why;
        const PMString* name;
        std::vector<int16_t> wantPerRow;  // the three cells' flags, the same in each row
    };
    // Hiding "A" gives 0, 1, 1: the second "A" stays visible, and the search starts afresh in each
    // row. A null name is not the same as an unknown one, as it hides each cell while the unknown
    // name changes nothing.
    const Case cases[] = {
        {"the first cell of that name in each row", &a, {0, 1, 1}},
        {"a name no cell has", &missing, {1, 1, 1}},
        {"no name: every cell", nullptr, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case takes a fresh table, because the flags set to 0 by one case would spoil the
        // next.
        SpreadLayerTable table = TwoRows();
        SetLayerVisibleInTable(&table, c.name, 0);
        for (const SpreadLayerRow& row : table.rows) {
            std::vector<int16_t> flags;
            for (const SpreadLayerCell& cell : row.cells) flags.push_back(cell.visible);
            EXPECT_EQ(flags, c.wantPerRow);
        }
    }
    SetLayerVisibleInTable(nullptr, nullptr, 0);
}

TEST_F(SpreadLayerTableTest, TheNextRecordStartsWithTheSavedFlags)
{
    DocumentBuilder b;
    const UIDRef item = b.Frame(b.Page(0), {0, 0, 10, 10});
    MarkVariable(item);
    // Starting the run builds the working table and keeps a saved copy beside it. Changes for a
    // record go to the working table only, so the copy still has the first flags.
    StartSpreadLayerRun(b.Document(), 0);
    SpreadLayerTableState& state = GetSpreadLayerTableState();
    ASSERT_EQ(state.working.rows.size(), 1u);
    const PMString layer("Layer 1");
    SetLayerVisibleInTable(&state.working, &layer, 0);
    EXPECT_EQ(state.working.rows[0].cells[0].visible, 0);
    // The restore brings back rows, items and flags together: the layer hidden just above is
    // visible again and its cell still lists the same frame.
    RestoreSpreadLayerTableForNextRecord();
    ASSERT_EQ(state.working.rows.size(), 1u);
    EXPECT_EQ(state.working.rows[0].cells[0].visible, 1);
    EXPECT_EQ(state.working.rows[0].cells[0].items, std::vector<UID>{item.GetUID()});
    // A copy onto itself does not double the rows.
    CopySpreadLayerTable(&state.working, &state.working);
    // If the target were cleared before the source was read, copying a table onto itself would
    // leave no rows; if rows were merely appended, it would leave two.
    EXPECT_EQ(state.working.rows.size(), 1u);
    // Ending the run empties both tables, so no UIDs of this document are left for a later run.
    EndSpreadLayerRun();
    EXPECT_TRUE(state.working.rows.empty());
    EXPECT_TRUE(state.saved.rows.empty());
}

}  // namespace

}  // namespace SpreadLayerTableTestFile
