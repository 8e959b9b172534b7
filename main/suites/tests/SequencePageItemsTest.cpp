// Sequence Page Items: linked frames numbered in grid order, checked against orders worked out from the positions
// the tests gave the frames (rows and columns by construction, not by the bands the numbering finds): a spread of
// 5,000 frames in every row order and column order, the tolerance of half a grid step at its edge, spreads that
// restart or run on, the selection, and the items that take no part.
#include "main/suites/SequencePageItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/ProofVisitors.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "main/document/PageInfo.h"
#include "main/merge/VariableItemChecks.h"

namespace SequencePageItemsTestFile {

namespace {

struct Placed {
    UIDRef frame;
    int32_t row;     // the grid row and column the test put it in
    int32_t column;
    double left;
    double top;
};

void SetSettings(int16_t order, int16_t scope, int32_t first = 1, int32_t increment = 1, int32_t grid = 72)
{
    MergePrefsRecord& prefs = GetMergePrefs();
    prefs.sequenceModes.order.Set(order);
    prefs.sequenceModes.itemFilter.Set(1);
    prefs.sequenceModes.scope.Set(scope);
    prefs.sequenceNumbers.first.Set(first);
    prefs.sequenceNumbers.increment.Set(increment);
    prefs.sequenceNumbers.gridSize.Set(grid);
    prefs.sequence.proofEachItem = 0;
    prefs.sequence.restartEachPage = 0;
    prefs.sequence.keepGroupsWhole = 0;
}

// A linked frame (link "L", key "0") of 20 x 20 points at the position of the page.
UIDRef LinkedFrame(DocumentBuilder& b, const UIDRef& page, double left, double top)
{
    const UIDRef frame = b.Frame(page, {left, top, left + 20, top + 20});
    const VariableLinkInfo link = MakeTextLink("L", "0");
    EXPECT_EQ(SetFrameLinkInfo(frame, &link), 0);
    return frame;
}

class SequencePageItemsTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        if (HasFatalFailure()) return;
        GetEngineGlobals().engineStatus = 0;
        // The merge's link check, as the plug-in's start-up installs it: a frame with a link is variable.
        GetPageInfoState().variableItemTest = &VariablePageItemTest;
    }
    static InterfacePtr<ISelectionManager> Selection()
    {
        return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    }
    static std::string KeyOf(const UIDRef& frame)
    {
        const std::string text = FrameLinkText(frame);
        return text.size() > 2 ? text.substr(2) : text;
    }
};

// rows x columns frames made in a shuffled order: each stands in its grid cell, its top up to 30 points below the
// row's line (within the tolerance of a 72-point grid: half of it, 36) and its left up to 3 points right of the
// column's line (40 points apart, so that columns too lie more than 36 points apart).
std::vector<Placed> ScatterGrid(DocumentBuilder& b, const UIDRef& page, int32_t rows, int32_t columns, uint32_t seed)
{
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) cells.emplace_back(r, c);
    std::mt19937 random(seed);
    std::shuffle(cells.begin(), cells.end(), random);
    std::uniform_int_distribution<int> down(0, 30);
    std::uniform_int_distribution<int> right(0, 3);
    std::vector<Placed> placed;
    for (const auto& [r, c] : cells) {
        const double left = 20 + c * 40.0 + right(random);
        const double top = 20 + r * 72.0 + down(random);
        placed.push_back({LinkedFrame(b, page, left, top), r, c, left, top});
    }
    return placed;
}

// The order the numbering must give the grid, worked out from the cells the frames were put in: rows (or
// columns) in the order's direction, and inside each the frames by their left (or top) in the inner direction.
std::vector<UID> HandSorted(std::vector<Placed> placed, int16_t order)
{
    const bool rows = order <= 4;
    const bool outerAscending = rows ? (order == 1 || order == 2) : (order == 5 || order == 7);
    const bool innerAscending = rows ? (order == 1 || order == 3) : (order == 5 || order == 6);
    std::stable_sort(placed.begin(), placed.end(), [&](const Placed& a, const Placed& b) {
        const int32_t bandA = rows ? a.row : a.column;
        const int32_t bandB = rows ? b.row : b.column;
        if (bandA != bandB) return outerAscending ? bandA < bandB : bandA > bandB;
        const double innerA = rows ? a.left : a.top;
        const double innerB = rows ? b.left : b.top;
        return innerAscending ? innerA < innerB : innerA > innerB;
    });
    std::vector<UID> uids;
    for (const Placed& p : placed) uids.push_back(p.frame.GetUID());
    return uids;
}

TEST_F(SequencePageItemsTest, FiveThousandFramesOfASpreadAreNumberedInTheHandSortedGridOrder)
{
    DocumentSetup setup;
    setup.pageWidth = 100 * 40 + 60;
    setup.pageHeight = 50 * 72 + 60;
    DocumentBuilder b(setup);
    const std::vector<Placed> placed = ScatterGrid(b, b.Page(0), 50, 100, 38);
    ASSERT_EQ(placed.size(), 5000u);
    std::map<UID, const Placed*> byUID;
    for (const Placed& p : placed) byUID[p.frame.GetUID()] = &p;

    for (const int16_t order : {1, 4, 5, 8}) {
        SetSettings(order, 3, 10, 5);
        SequencePageItems(b.Document(), Selection().get());
        const std::vector<UID> expected = HandSorted(placed, order);
        int32_t wrong = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const Placed& p = *byUID[expected[i]];
            const std::string want = std::to_string(10 + 5 * static_cast<int32_t>(i));
            if (KeyOf(p.frame) != want && ++wrong <= 5)
                ADD_FAILURE() << "order " << order << ": the frame of row " << p.row << ", column " << p.column << " has "
                              << KeyOf(p.frame) << ", not " << want;
        }
        EXPECT_EQ(wrong, 0) << "order " << order;
    }
}

TEST_F(SequencePageItemsTest, EveryOrderNumbersASmallGridAsItsPictureShows)
{
    DocumentBuilder b;
    const std::vector<Placed> placed = ScatterGrid(b, b.Page(0), 3, 4, 7);
    for (int16_t order = 1; order <= 8; ++order) {
        SetSettings(order, 3);
        SequencePageItems(b.Document(), Selection().get());
        const std::vector<UID> expected = HandSorted(placed, order);
        std::vector<std::string> got;
        std::vector<std::string> want;
        for (size_t i = 0; i < expected.size(); ++i) {
            want.push_back(std::to_string(i + 1));
            got.push_back(KeyOf(UIDRef(b.DB(), expected[i])));
        }
        EXPECT_EQ(got, want) << "order " << order;
    }
}

TEST_F(SequencePageItemsTest, HalfAGridStepDecidesWhetherAnItemStaysInItsRow)
{
    DocumentBuilder b;
    const UIDRef page = b.Page(0);
    // 36 points below the row's first item stays in its row (numbered by left); 37 points starts the next.
    const UIDRef rowStart = LinkedFrame(b, page, 300, 100);
    const UIDRef within = LinkedFrame(b, page, 100, 136);
    const UIDRef below = LinkedFrame(b, page, 50, 137);
    SetSettings(1, 3);
    SequencePageItems(b.Document(), Selection().get());
    EXPECT_EQ(KeyOf(within), "1");
    EXPECT_EQ(KeyOf(rowStart), "2");
    EXPECT_EQ(KeyOf(below), "3");

    // Tops 30 points apart: the third lies 60 below the first and starts a row of its own, though only 30
    // below the second.
    DocumentBuilder c;
    const UIDRef a1 = LinkedFrame(c, c.Page(0), 200, 100);
    const UIDRef a2 = LinkedFrame(c, c.Page(0), 100, 130);
    const UIDRef a3 = LinkedFrame(c, c.Page(0), 50, 160);
    SequencePageItems(c.Document(), Selection().get());
    EXPECT_EQ(KeyOf(a2), "1");
    EXPECT_EQ(KeyOf(a1), "2");
    EXPECT_EQ(KeyOf(a3), "3");

    // The comparison in 16.16 fixed point.
    DocumentBuilder d;
    const UIDRef upper = d.Frame(d.Page(0), {10, 10, 30, 30});
    const UIDRef lower = d.Frame(d.Page(0), {10, 10.25, 30, 30.25});
    EXPECT_EQ(CompareItemPositions(upper, lower, 0, 3), 16384);
    EXPECT_EQ(CompareItemPositions(upper, lower, 0, 4), -16384);
    EXPECT_EQ(CompareItemPositions(upper, lower, 1, 0), 0);
}

TEST_F(SequencePageItemsTest, SpreadsRestartOrRunOnAndUnlinkedItemsTakeNoNumber)
{
    DocumentSetup setup;
    setup.pageCount = 3;
    DocumentBuilder b(setup);
    std::vector<std::vector<UIDRef>> perPage(3);
    for (int32_t p = 0; p < 3; ++p)
        for (int32_t i = 0; i < 2; ++i) perPage[p].push_back(LinkedFrame(b, b.Page(p), 50 + 100 * i, 50));
    const UIDRef unlinked = b.Frame(b.Page(0), {10, 10, 20, 20});

    SetSettings(1, 3, 7, 2);
    GetMergePrefs().sequence.restartEachPage = 1;
    SequencePageItems(b.Document(), Selection().get());
    for (int32_t p = 0; p < 3; ++p) {
        EXPECT_EQ(KeyOf(perPage[p][0]), "7") << "spread " << p << " restarts";
        EXPECT_EQ(KeyOf(perPage[p][1]), "9") << "spread " << p;
    }
    EXPECT_EQ(FrameLinkText(unlinked), "-");

    GetMergePrefs().sequence.restartEachPage = 0;
    SequencePageItems(b.Document(), Selection().get());
    EXPECT_EQ(KeyOf(perPage[0][0]), "7");
    EXPECT_EQ(KeyOf(perPage[1][0]), "11") << "the numbers run on";
    EXPECT_EQ(KeyOf(perPage[2][1]), "17");

    // The current spread alone: the page the layout window shows.
    SetSettings(2, 2, 100);
    SequencePageItems(b.Document(), Selection().get());
    EXPECT_EQ(KeyOf(perPage[0][1]), "100") << "right to left";
    EXPECT_EQ(KeyOf(perPage[0][0]), "101");
    EXPECT_EQ(KeyOf(perPage[1][0]), "11") << "other spreads stay";

    // Each run is one step of the undo history, named as the dialog: undone, every item has its key back.
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    ASSERT_TRUE(processor);
    ASSERT_FALSE(processor->GetUndoNames().empty());
    EXPECT_EQ(processor->GetUndoNames().back().GetUTF8String(), "Sequence Page Items");
    EXPECT_EQ(processor->Undo(), kSuccess);
    EXPECT_EQ(KeyOf(perPage[0][1]), "9");
    EXPECT_EQ(KeyOf(perPage[0][0]), "7");
}

TEST_F(SequencePageItemsTest, TheSelectionIsNumberedWithItsGroupsOpenedOrWhole)
{
    DocumentBuilder b;
    const UIDRef page = b.Page(0);
    const UIDRef single = LinkedFrame(b, page, 300, 300);
    Selection()->SelectItems(UIDList(single));
    SetSettings(1, 1, 42);
    GetMergePrefs().sequence.proofEachItem = 1;
    GetProofState().sequenceAppliedFlag = 0;
    SequencePageItems(b.Document(), Selection().get());
    EXPECT_EQ(KeyOf(single), "42");
    EXPECT_EQ(GetProofState().sequenceAppliedFlag, 1) << "proofing shows every key";

    const UIDRef left = LinkedFrame(b, page, 50, 50);
    const UIDRef right = LinkedFrame(b, page, 150, 50);
    const UIDRef group = b.Group({left, right});
    UIDList selected(b.DB(), {group.GetUID(), single.GetUID()});
    Selection()->SelectItems(selected);
    SetSettings(1, 1, 1);
    SequencePageItems(b.Document(), Selection().get());
    EXPECT_EQ(KeyOf(left), "1") << "the group is opened into its frames";
    EXPECT_EQ(KeyOf(right), "2");
    EXPECT_EQ(KeyOf(single), "3");

    // Kept whole, the group counts as one item and its frames share its number.
    GetMergePrefs().sequence.keepGroupsWhole = 1;
    SequencePageItems(b.Document(), Selection().get());
    EXPECT_EQ(KeyOf(left), "1");
    EXPECT_EQ(KeyOf(right), "1");
    EXPECT_EQ(KeyOf(single), "2");
    EXPECT_EQ(ItemMatchesSequenceType(single, 4, 1), 0) << "filter 4 takes no single frame";
    EXPECT_EQ(ItemMatchesSequenceType(group, 4, 0), 0) << "groups take part only with the groups flag";
}

TEST_F(SequencePageItemsTest, TheShellSortKeepsEqualPositionsInTheirPlaceAndOtherOrdersKeepTheList)
{
    DocumentBuilder b;
    const UIDRef page = b.Page(0);
    std::vector<UID> uids;
    // Twenty frames at four tops, five of each, made bottom-up: a sort by top keeps each top's five in the
    // order they were made.
    for (int32_t i = 0; i < 20; ++i) uids.push_back(b.Frame(page, {10.0 * i, 400.0 - 100 * (i % 4), 10.0 * i + 5, 405.0 - 100 * (i % 4)}).GetUID());
    UIDList list(b.DB(), uids);
    ShellSortItems(0, 3, list.Length(), list, 0);
    std::vector<UID> expected;
    for (int32_t top = 3; top >= 0; --top)
        for (int32_t i = 0; i < 20; ++i)
            if (i % 4 == top) expected.push_back(uids[static_cast<size_t>(i)]);
    EXPECT_EQ(list.UIDs(), expected);

    UIDList unchanged(b.DB(), uids);
    OrderItemsInGrid(9, 72, unchanged);
    EXPECT_EQ(unchanged.UIDs(), uids);
    OrderItemsInGrid(0, 72, unchanged);
    EXPECT_EQ(unchanged.UIDs(), uids);
}

}  // namespace

}  // namespace SequencePageItemsTestFile
