// Where items and pages lie: page and spread indexes, names, master pages, masters in use and the master
// spread table.
#include "main/document/PageInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/doc/ISpread.h"
#include "host/doc/LayoutViewUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/text/TextOnPathUtils.h"
#include "main/document/ControlBoxes.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/tests/DocumentOpsTestSupport.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace PageInfoTestFile {

namespace {

// Gives the item control-box (numbering) data of kind 1.
void MarkNumbered(const UIDRef& item)
{
    const int32_t kind = 1;
    Ptr data = MemNewPtr(sizeof kind);
    // The entry is the bare four bytes of the int32_t, with no header or text around them.
    std::memcpy(data, &kind, sizeof kind);
    EXPECT_EQ(WriteItemFrameTagDataEntry(item, kControlBoxKey, data, sizeof kind, ProductMode::kMerge), 1);
}

}  // namespace

namespace {

class PageInfoTest : public DocumentOpsTest {
protected:
    // Item data (the numbering marks) is Lumenfield's, kept in blocks of the memory service.
    void ConfigureHost(HostOptions& options) override
    {
        // The base fills its options first and the two plug-ins are appended, so what
        // DocumentOpsTest sets up is kept.
        DocumentOpsTest::ConfigureHost(options);
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    }
};

// Two pages to a spread: with 3 pages, indexes 0 and 1 share spread 0 and index 2 is alone on
// spread 1; 5 pages make three spreads. The expected indexes in the tests below rest on this.
DocumentSetup Facing(int32_t pages)
{
    DocumentSetup setup;
    setup.pageCount = pages;
    setup.pagesPerSpread = 2;
    return setup;
}

// Reads a Pascal string: byte 0 is the length and the characters follow, so a name has at most 255
// characters and fits the 256-byte buffers of Info.
std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// Holds the outputs of one query. The numbers start at 99, which is neither an index used here nor
// the -1 for none, so an output that was not written shows. Out() hands out pointers into this
// object, which must therefore outlive the call.
struct Info {
    int32_t page = 99, spread = 99;
    int16_t master = 99;
    uint8_t pageName[256] = {}, documentName[256] = {};
    PageInfoOut Out() { return {&page, &spread, pageName, documentName, &master}; }
};

TEST_F(PageInfoTest, PagesAndItemsReportTheirPageSpreadAndNames)
{
    DocumentBuilder b(Facing(3));
    const UIDRef onThird = b.Frame(b.Page(2), {10, 10, 50, 50});
    const UIDRef loose = b.Frame(b.Page(0), {-300, 10, -200, 50});
    const UIDRef onMaster = b.Frame(b.MasterPage(0, 0), {10, 10, 50, 50});
    struct Case {
        const char* why;
        UIDRef item;
        int32_t page, spread;
        int16_t master;
        const char* pageName;
    };
    // Page and spread are zero-based, so index 2 carries the name "3". They count document pages
    // only: an item on a master gets -1 for both, yet master is 1 and the page name "A1" is still
    // given. The pasteboard item has -1 as well, but with master 0.
    const Case cases[] = {
        {"an item on the third page", onThird, 2, 1, 0, "3"},
        {"a pasteboard item has no page", loose, -1, -1, 0, ""},
        {"an item on a master page", onMaster, -1, -1, 1, "A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Info info;
        // The call gets a copy of its own, and the check after it expects the reference to come
        // back unchanged.
        UIDRef item = c.item;
        GetPageInfoOfItem(item, info.Out());
        EXPECT_EQ(item, c.item);
        EXPECT_EQ(info.page, c.page);
        EXPECT_EQ(info.spread, c.spread);
        EXPECT_EQ(info.master, c.master);
        EXPECT_EQ(Text(info.pageName), c.pageName);
        // rfind from position 0 can match only at the start, so this tests the prefix and leaves
        // the rest of the name open.
        EXPECT_EQ(Text(info.documentName).rfind("Untitled-", 0), 0u) << Text(info.documentName);
    }
    UIDRef item = onThird;
    UID page = 0;
    // The page is both returned and written through the pointer, and the two must agree.
    EXPECT_EQ(GetOwnerPageOfItem(&page, item), b.Page(2).GetUID());
    EXPECT_EQ(page, b.Page(2).GetUID());
    item = loose;
    EXPECT_EQ(GetOwnerPageOfItem(&page, item), kInvalidUID);
    // The pointer held the third page from the call before, so this shows that a miss overwrites
    // it instead of leaving it.
    EXPECT_EQ(page, kInvalidUID);
    // Null outputs are left alone; an invalid item resets what is asked.
    UIDRef none;
    Info reset;
    GetPageInfoOfItem(none, reset.Out());
    EXPECT_EQ(reset.page, -1);
    EXPECT_EQ(reset.pageName[0], 0);
    GetPageInfo(b.Page(0), PageInfoOut{});
    // The pasteboard bounds of an item on the second spread lie below those of the first.
    EXPECT_GT(GetItemPasteboardBounds(onThird).top, GetItemPasteboardBounds(b.Frame(b.Page(0), {10, 10, 50, 50})).top);
}

TEST_F(PageInfoTest, TextOnAPathLiesOnThePageOfItsSpline)
{
    // The path's text object stands outside the page-item tree; the text merge asks for its page to key its
    // links by page set, so it must answer its spline's page, not none.
    DocumentBuilder b(Facing(3));
    // Top and bottom are both 100, so the path is a horizontal line on the third page, which is
    // index 2 on spread 1.
    const UIDRef line = b.Frame(b.Page(2), {10, 100, 300, 100}, IGraphicFrameData::FrameType::kPath);
    ASSERT_EQ(TextOnPathUtils::NewTextOnPath(line), kSuccess);
    const UID pathText = TextOnPathUtils::GetPathTextFrame(line);
    ASSERT_NE(pathText, kInvalidUID);
    Info info;
    UIDRef item(b.DB(), pathText);
    GetPageInfoOfItem(item, info.Out());
    EXPECT_EQ(info.page, 2);
    EXPECT_EQ(info.spread, 1);
    EXPECT_EQ(Text(info.pageName), "3");
    // A fresh reference, so this query does not depend on what the one before may have done to its
    // item.
    UIDRef again(b.DB(), pathText);
    UID page = 0;
    EXPECT_EQ(GetOwnerPageOfItem(&page, again), b.Page(2).GetUID());
}

TEST_F(PageInfoTest, PagePositionsAmongSpreadsAndMasters)
{
    DocumentBuilder b(Facing(3));
    struct Case {
        int32_t pageIndex;
        int16_t found;
        int32_t spread, position;
    };
    // With three pages, index 3 is one past the end and -1 lies before the start. A miss returns 0
    // and sets the spread to -1, but leaves the position at the 99 it had.
    const Case cases[] = {{0, 1, 0, 0}, {1, 1, 0, 1}, {2, 1, 1, 0}, {3, 0, -1, 99}, {-1, 0, -1, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageIndex);
        int32_t spread = 99, position = 99;
        EXPECT_EQ(GetPageSpreadPosition(b.Document(), c.pageIndex, &spread, &position), c.found);
        EXPECT_EQ(spread, c.spread);
        EXPECT_EQ(position, c.position);
        // Reset so that the second function must write its own answer; it has to agree with the
        // first on the result and on the spread for each index, misses included.
        spread = 99;
        EXPECT_EQ(GetSpreadIndexOfPage(b.Document(), c.pageIndex, &spread), c.found);
        EXPECT_EQ(spread, c.spread);
    }
    EXPECT_EQ(GetPageSpreadPosition(UIDRef(), 0, nullptr, nullptr), 0);

    const UIDRef second = NewMaster(b, "B-Master", "B");
    int32_t master = -1, position = -1;
    // The default master has index 0, so the one just added is 1, and its first page has position
    // 0. A document page is no master page, and the search for it below returns 0.
    EXPECT_EQ(FindMasterPage(b.Document(), b.MasterPage(1, 0).GetUID(), &master, &position), 1);
    EXPECT_EQ(master, 1);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(FindMasterPage(b.Document(), b.Page(0).GetUID(), &master, &position), 0);
    EXPECT_TRUE(second.IsValid());
}

TEST_F(PageInfoTest, MastersInUseCountThroughTheMastersBasedOnThem)
{
    DocumentSetup setup = Facing(2);
    // Without a default master, the A-Master made below gets index 0, and MasterPage(0, 0) is its
    // page.
    setup.withMaster = false;
    DocumentBuilder b(setup);
    const UIDRef a = NewMaster(b, "A-Master", "A");
    // The last argument bases B on A, which is the link that the test follows; C is made without
    // it.
    const UIDRef based = NewMaster(b, "B-Master", "B", a.GetUID());
    const UIDRef unrelated = NewMaster(b, "C-Master", "C");
    const UIDRef onA = b.Frame(b.MasterPage(0, 0), {10, 10, 20, 20});
    // Masters that exist, are based on one another or carry items are not in use until one of them
    // is applied to a page.
    EXPECT_FALSE(IsAnyMasterInUse(b.Document()));
    EXPECT_FALSE(IsItemOnUsedMaster(b.Document(), onA.GetUID()));

    // Only B is applied, and to the second page alone. A counts as used because B is based on it,
    // while C stays unused. The question takes an item on a master as well as the master itself.
    ASSERT_EQ(LayoutCmdUtils::ApplyMaster(UIDList(b.Page(1)), based.GetUID()), kSuccess);
    EXPECT_TRUE(IsAnyMasterInUse(b.Document()));
    EXPECT_TRUE(IsItemOnUsedMaster(b.Document(), onA.GetUID())) << "only the master based on A is applied";
    EXPECT_TRUE(IsItemOnUsedMaster(b.Document(), a.GetUID()));
    EXPECT_TRUE(IsItemOnUsedMaster(b.Document(), based.GetUID()));
    EXPECT_FALSE(IsItemOnUsedMaster(b.Document(), unrelated.GetUID()));
    const UIDRef onPage = b.Frame(b.Page(0), {10, 10, 20, 20});
    EXPECT_FALSE(IsItemOnUsedMaster(b.Document(), onPage.GetUID())) << "an item of a document spread";
}

TEST_F(PageInfoTest, MasterSpreadTableMarksMastersWithVariableItems)
{
    DocumentBuilder b(Facing(2));
    const UIDRef plain = NewMaster(b, "B-Master", "B");
    const UIDRef variable = NewMaster(b, "C-Master", "C");
    // B gets a frame without any mark, so its row shows that a frame alone does not flag a master.
    b.Frame(b.MasterPage(1, 0), {10, 10, 20, 20});
    const UIDRef linked = b.Frame(b.MasterPage(2, 0), {10, 10, 20, 20});
    MarkVariable(linked);

    // The table has to be built before the question is asked, since MasterSpreadHasVariableItems
    // is given a UID and no document.
    BuildMasterSpreadTable(b.Document());
    const auto& table = GetPageInfoState().masterSpreadTable;
    // One row per master in index order: the default A, then B and C as they were added.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].name.GetUTF8String(), "A-Master");
    EXPECT_EQ(table[1].master, plain.GetUID());
    EXPECT_EQ(MasterSpreadHasVariableItems(plain.GetUID()), 0);
    EXPECT_EQ(MasterSpreadHasVariableItems(variable.GetUID()), 1);
    EXPECT_EQ(MasterSpreadHasVariableItems(b.Page(0).GetUID()), 0) << "not in the table";

    // Numbering (control box) item data counts too.
    MarkNumbered(b.Frame(b.MasterPage(1, 0), {30, 30, 40, 40}));
    // Built again because the new mark came after the first build; B goes from 0 to 1.
    BuildMasterSpreadTable(b.Document());
    EXPECT_EQ(MasterSpreadHasVariableItems(plain.GetUID()), 1);
    ClearMasterSpreadTable();
    // C still has its variable item, but with the table cleared the answer falls back to 0.
    EXPECT_EQ(MasterSpreadHasVariableItems(variable.GetUID()), 0);
}

TEST_F(PageInfoTest, SpreadTableFlagsSpreadsWithVariableItemsOrNumberingData)
{
    DocumentBuilder b(Facing(5));
    // Turns a page index into the UID of its spread, the key of the table. The page is checked
    // inside, so a wrong index is reported here.
    const auto spreadOfPage = [&](int32_t page) {
        int32_t spread = -1;
        EXPECT_EQ(GetSpreadIndexOfPage(b.Document(), page, &spread), 1);
        return b.Spread(spread).GetUID();
    };
    // Makes sure that pages 0, 2 and 4 lie on three different spreads. If two shared one, the mark
    // on one page would flag the other's spread too.
    ASSERT_NE(spreadOfPage(0), spreadOfPage(2));
    ASSERT_NE(spreadOfPage(2), spreadOfPage(4));
    b.Frame(b.Page(0), {10, 10, 20, 20});
    MarkVariable(b.Frame(b.Page(2), {10, 10, 20, 20}));
    MarkNumbered(b.Frame(b.Page(4), {10, 10, 20, 20}));

    uint8_t flag = 7;
    // The return value 0 does not mean no variable items; the answer is in flag, set to 7 before
    // so that a missing write shows.
    EXPECT_EQ(GetSpreadVariableFlag(b.Document(), spreadOfPage(2), &flag), 0);
    EXPECT_EQ(flag, 1) << "a variable item";
    const auto& table = GetPageInfoState().spreadTable;
    ASSERT_EQ(table.size(), 3u) << "built for the document on the first question";
    EXPECT_EQ(table[0].spread, b.Spread(0).GetUID());
    EXPECT_EQ(SpreadHasVariableContent(spreadOfPage(0)), 0) << "a plain frame only";
    EXPECT_EQ(SpreadHasVariableContent(spreadOfPage(4)), 1) << "numbering data";
    // Rows are keyed by spread, so a page's UID finds none even when it belongs to a spread in the
    // table.
    EXPECT_EQ(SpreadHasVariableContent(b.Page(0).GetUID()), 0) << "no row";

    // Another document's question builds the table for that document.
    DocumentBuilder second(Facing(1));
    MarkVariable(second.Frame(second.Page(0), {10, 10, 20, 20}));
    EXPECT_EQ(GetSpreadVariableFlag(second.Document(), second.Spread(0).GetUID(), &flag), 0);
    EXPECT_EQ(flag, 1);
    // The table holds one document at a time: the three rows of the first are replaced by the
    // single spread of the second.
    EXPECT_EQ(GetPageInfoState().spreadTable.size(), 1u);
    // Still returns 0, but flag goes from the 1 of the question before to 0.
    EXPECT_EQ(GetSpreadVariableFlag(UIDRef(), kInvalidUID, &flag), 0);
    EXPECT_EQ(flag, 0) << "no document: no row";
}

TEST_F(PageInfoTest, HiddenSpreadsAreCounted)
{
    DocumentBuilder b(Facing(5));
    EXPECT_EQ(CountHiddenSpreads(b.Document()), 0);
    // Two of the three spreads are hidden, so the expected 2 also differs from the number of
    // spreads.
    InterfacePtr<ISpread>(b.Spread(1), IID_ISPREAD)->SetHidden(true);
    InterfacePtr<ISpread>(b.Spread(2), IID_ISPREAD)->SetHidden(true);
    EXPECT_EQ(CountHiddenSpreads(b.Document()), 2);
    EXPECT_EQ(CountHiddenSpreads(UIDRef()), 0);
}

// The front layout view's current page: the page its window shows, the first page when it showed none; no
// document, no window in front, or another document's view: 1 with is-master 0.
TEST_F(PageInfoTest, TheCurrentPageOfTheFrontLayoutViewTellsWhetherAMasterIsShown)
{
    UIDRef hidden;
    // Made without a window, and before any builder opens one, so that the first question finds
    // nothing in front. It serves again below as the document that is not in front.
    ASSERT_EQ(Files()->NewDocument(Facing(1), hidden, false), kSuccess);
    int16_t master = 7;
    EXPECT_EQ(IsCurrentPageMaster(hidden, &master), 1) << "no window is in front";
    EXPECT_EQ(master, 0);

    DocumentBuilder b(Facing(3));
    struct Case {
        const char* why;
        UIDRef document;
        UIDRef shown;  // invalid: leave what is shown
        int16_t want;
        int16_t master;
    };
    // The rows run in order on the same window, and the page that one row shows stays for the
    // next. The fourth comes after the master on purpose: master must go back from 1 to 0.
    const Case cases[] = {
        {"no document", UIDRef(), UIDRef(), 1, 0},
        {"a new window shows the first page", b.Document(), UIDRef(), 0, 0},
        {"a master page is shown", b.Document(), b.MasterPage(0, 0), 0, 1},
        {"a document page is shown", b.Document(), b.Page(2), 0, 0},
        {"the window in front is not the document's", hidden, UIDRef(), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.shown.IsValid()) {
            ASSERT_TRUE(LayoutViewUtils::ShowPage(c.shown));
        }
        // Set to 7 before each call, so a 0 proves that the output was written even when the call
        // returns 1.
        master = 7;
        EXPECT_EQ(IsCurrentPageMaster(c.document, &master), c.want);
        EXPECT_EQ(master, c.master);
    }
    EXPECT_EQ(IsCurrentPageMaster(b.Document(), nullptr), 0) << "the out may be null";

    // A second window in front shows its own first page; the first document's view is behind it.
    DocumentBuilder c(Facing(1));
    EXPECT_EQ(IsCurrentPageMaster(c.Document(), &master), 0);
    EXPECT_EQ(master, 0);
    // Nothing in the first document changed. It gives 1 because its window is no longer in front,
    // where it gave 0 before.
    EXPECT_EQ(IsCurrentPageMaster(b.Document(), &master), 1);
    EXPECT_EQ(master, 0);
}

}  // namespace

}  // namespace PageInfoTestFile
