// The document's page list follows the spreads: after every way of changing spreads and pages (commands and
// their undo and redo, direct edits, a document read again) it lists what a fresh walk over the spread list
// and each spread's pages finds, even when it was asked just before the change.
#include "host/doc/IPageList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutEdits.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"

namespace PageListTestFile {

namespace {

namespace L = LayoutCmdUtils;

class PageListTest : public DocumentFixture {
protected:
    // Three spreads: two of two pages (1-2, 3-4) and one of a single page (5).
    static DocumentSetup ThreeSpreads()
    {
        DocumentSetup setup;
        setup.pageCount = 5;
        setup.pagesPerSpread = 2;
        return setup;
    }

    // The document's pages read straight from its spreads.
    static std::vector<UID> Walk(const UIDRef& document)
    {
        std::vector<UID> pages;
        InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
        for (const UID uid : spreads->GetUIDs()) {
            InterfacePtr<ISpread> spread(document.GetDataBase(), uid, IID_ISPREAD);
            if (!spread) continue;
            for (int32_t i = 0; i < spread->GetNumPages(); ++i) pages.push_back(spread->GetNthPageUID(i));
        }
        return pages;
    }

    // The page list answers as the walk does: count, order, index and name of each page; the pages it knew
    // before and no longer lists have no index.
    static void ExpectListed(const UIDRef& document, const std::vector<UID>& knownBefore)
    {
        const std::vector<UID> want = Walk(document);
        InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
        ASSERT_EQ(pages->GetPageCount(), static_cast<int32_t>(want.size()));
        for (size_t i = 0; i < want.size(); ++i) {
            const int32_t index = static_cast<int32_t>(i);
            EXPECT_EQ(pages->GetNthPageUID(index), want[i]) << "page " << i;
            EXPECT_EQ(pages->GetPageIndex(want[i]), index) << "page " << i;
            EXPECT_EQ(pages->GetPageString(want[i]).GetUTF8String(), std::to_string(i + 1));
        }
        EXPECT_EQ(pages->GetNthPageUID(static_cast<int32_t>(want.size())), kInvalidUID);
        for (const UID gone : knownBefore) {
            if (std::find(want.begin(), want.end(), gone) == want.end()) {
                EXPECT_EQ(pages->GetPageIndex(gone), -1) << "page " << gone;
            }
        }
        // The spread list finds each spread at its place, and no page.
        InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
        const std::vector<UID>& listed = spreads->GetUIDs();
        for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(spreads->IndexOf(listed[i]), static_cast<int32_t>(i)) << "spread " << i;
        if (!want.empty()) {
            EXPECT_EQ(spreads->IndexOf(want.front()), -1);
        }
    }

    // Spreads lie one below the other, 36 points apart, the first at the top.
    static void ExpectStacked(const UIDRef& document)
    {
        InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
        double y = 0;
        for (const UID uid : spreads->GetUIDs()) {
            InterfacePtr<IGeometry> geometry(document.GetDataBase(), uid, IID_IGEOMETRY);
            EXPECT_EQ(geometry->GetInnerToParentMatrix(), PMMatrix::Translation(0, y)) << "spread " << uid;
            y += geometry->GetInnerBounds().Height() + 36;
        }
    }

    static std::vector<UID> Listed(const UIDRef& document)
    {
        InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
        std::vector<UID> listed;
        for (int32_t i = 0; i < pages->GetPageCount(); ++i) listed.push_back(pages->GetNthPageUID(i));
        return listed;
    }
};

UIDRef PagesLayerOf(const UIDRef& spread)
{
    InterfacePtr<ISpread> data(spread, IID_ISPREAD);
    return UIDRef(spread.GetDataBase(), data->GetPagesLayerUID());
}

// Moves a spread in the list (to -1: the end), as the list's own edits do.
ErrorCode MoveSpread(const DocumentBuilder& b, int32_t from, int32_t to)
{
    InterfacePtr<ISpreadList> spreads(b.Document(), IID_ISPREADLIST);
    const UID spread = spreads->GetNthUID(from);
    spreads->Remove(spread);
    spreads->Insert(spread, to);
    return kSuccess;
}

// Edits made outside commands (as builders of documents make them) have no undo step.
struct Case {
    const char* why;
    std::function<ErrorCode(DocumentBuilder&)> change;
    bool command;  // undone and redone after the change
    int32_t pagesAfter;
};

const Case kCases[] = {
    {"the last spread duplicated at the end (as a merge does)",
     [](DocumentBuilder& b) { UIDRef copy; return L::DuplicateSpread(b.Spread(2), -1, &copy); }, true, 6},
    {"the first spread duplicated at the end",
     [](DocumentBuilder& b) { UIDRef copy; return L::DuplicateSpread(b.Spread(0), -1, &copy); }, true, 7},
    {"the last spread duplicated between the first two",
     [](DocumentBuilder& b) { UIDRef copy; return L::DuplicateSpread(b.Spread(2), 1, &copy); }, true, 6},
    {"a spread of two pages inserted first",
     [](DocumentBuilder& b) { UIDRef spread; return L::NewSpread(b.Document(), 2, 0, b.Master(0).GetUID(), &spread); }, true, 7},
    {"a spread of one page appended", [](DocumentBuilder& b) { UIDRef spread; return L::NewSpread(b.Document(), 1, -1, kInvalidUID, &spread); },
     true, 6},
    {"the first page of the middle spread deleted", [](DocumentBuilder& b) { return L::DeletePages(UIDList(b.Page(2))); }, true, 4},
    {"the only page of the last spread deleted, and the spread with it",
     [](DocumentBuilder& b) { return L::DeletePages(UIDList(b.Page(4))); }, true, 4},
    {"both pages of the first spread deleted, and the spread with them",
     [](DocumentBuilder& b) { return L::DeletePages(UIDList(b.DB(), {b.Page(0).GetUID(), b.Page(1).GetUID()})); }, true, 3},
    {"a page of each spread deleted",
     [](DocumentBuilder& b) { return L::DeletePages(UIDList(b.DB(), {b.Page(1).GetUID(), b.Page(2).GetUID(), b.Page(4).GetUID()})); },
     true, 2},
    {"a master spread added (its pages are not the document's)",
     [](DocumentBuilder& b) { UIDRef master; return L::NewMasterSpread(b.Document(), "B-Master", "B", 2, kInvalidUID, &master); },
     true, 5},
    {"a master applied to a page", [](DocumentBuilder& b) { return L::ApplyMaster(UIDList(b.Page(3)), kInvalidUID); }, true, 5},
    {"a layer added to every spread", [](DocumentBuilder& b) { UIDRef layer; return L::NewLayer(b.Document(), "Top", -1, &layer); },
     true, 5},
    {"the last spread moved to the front", [](DocumentBuilder& b) { return MoveSpread(b, 2, 0); }, false, 5},
    {"the first spread moved to the end", [](DocumentBuilder& b) { return MoveSpread(b, 0, -1); }, false, 5},
    {"a page added first to the middle spread",
     [](DocumentBuilder& b) {
         const UID page = b.DB()->NewUID(kPageBoss);
         InterfacePtr<IHierarchy>(PagesLayerOf(b.Spread(1)), IID_IHIERARCHY)->AddChild(page, 0);
         return kSuccess;
     },
     false, 6},
    {"a page taken out of the first spread",
     [](DocumentBuilder& b) {
         InterfacePtr<IHierarchy>(PagesLayerOf(b.Spread(0)), IID_IHIERARCHY)->RemoveChild(b.Page(0).GetUID());
         return kSuccess;
     },
     false, 4},
    {"the last page moved into the first spread",
     [](DocumentBuilder& b) {
         LayoutEdits::MoveToParent(b.Page(4), PagesLayerOf(b.Spread(0)), 1);
         return kSuccess;
     },
     false, 5},
    {"a layer put before the middle spread's pages' layer (the spread shows no pages)",
     [](DocumentBuilder& b) {
         const UID layer = b.DB()->NewUID(kSpreadLayerBoss);
         InterfacePtr<IHierarchy>(b.Spread(1), IID_IHIERARCHY)->AddChild(layer, 0);
         return kSuccess;
     },
     false, 3},
    {"two spreads duplicated in one sequence, the list asked between them",
     [](DocumentBuilder& b) {
         ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
         UIDRef copy;
         ErrorCode code = L::DuplicateSpread(b.Spread(0), -1, &copy);
         InterfacePtr<IPageList> pages(b.Document(), IID_IPAGELIST);
         if (code == kSuccess && pages->GetPageCount() != 7) code = kFailure;
         if (code == kSuccess) code = L::DuplicateSpread(b.Spread(2), 1, &copy);
         CmdUtils::EndCommandSequence(sequence);
         return code;
     },
     true, 8},
};

TEST_F(PageListTest, AfterEachChangeThePagesAreThoseOfTheSpreads)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b(ThreeSpreads());
        ASSERT_TRUE(b.IsValid());
        // Asked before the change, so that the lists have something to follow.
        const std::vector<UID> before = Listed(b.Document());
        ASSERT_EQ(before.size(), 5u);
        ExpectListed(b.Document(), {});
        ASSERT_EQ(c.change(b), kSuccess);
        EXPECT_EQ(static_cast<int32_t>(Walk(b.Document()).size()), c.pagesAfter);
        ExpectListed(b.Document(), before);
        if (c.command) {
            ExpectStacked(b.Document());
            ASSERT_EQ(Processor()->Undo(), kSuccess);
            ExpectListed(b.Document(), before);
            EXPECT_EQ(Listed(b.Document()), before);
            ExpectStacked(b.Document());
            ASSERT_EQ(Processor()->Redo(), kSuccess);
            ExpectListed(b.Document(), before);
            ExpectStacked(b.Document());
        }
        EXPECT_EQ(Files()->Close(b.Document()), kSuccess);
    }
}

// A merge appends spread after spread, asking for the pages between; the list keeps up all the way, and after
// the whole run is undone it is the document's first pages again.
TEST_F(PageListTest, SpreadsAppendedOneByOneAreListedAsTheyCome)
{
    DocumentBuilder b(ThreeSpreads());
    const std::vector<UID> before = Listed(b.Document());
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    for (int32_t copies = 1; copies <= 60; ++copies) {
        UIDRef copy;
        ASSERT_EQ(L::DuplicateSpread(b.Spread(copies % 3), -1, &copy), kSuccess);
        InterfacePtr<IPageList> pages(b.Document(), IID_IPAGELIST);
        InterfacePtr<ISpread> copied(copy, IID_ISPREAD);
        // The copy's pages are the last ones.
        ASSERT_EQ(pages->GetNthPageUID(pages->GetPageCount() - 1), copied->GetNthPageUID(copied->GetNumPages() - 1));
        if (copies % 20 == 0) ExpectListed(b.Document(), before);
    }
    ASSERT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    ExpectListed(b.Document(), before);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    ExpectListed(b.Document(), before);
    EXPECT_EQ(Listed(b.Document()), before);
}

// A document read again (revert) lists the pages of its file, not those the list followed before.
TEST_F(PageListTest, ARevertedDocumentListsThePagesOfItsFile)
{
    DocumentBuilder b(ThreeSpreads());
    const std::string path = PathOf("pages.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess) << Files()->GetErrorString();
    const std::vector<UID> saved = Listed(b.Document());
    UIDRef copy;
    ASSERT_EQ(L::DuplicateSpread(b.Spread(0), -1, &copy), kSuccess);
    ASSERT_EQ(L::DeletePages(UIDList(b.Page(2))), kSuccess);
    const std::vector<UID> changed = Listed(b.Document());
    ASSERT_EQ(changed.size(), 6u);
    ASSERT_EQ(Files()->Revert(b.Document()), kSuccess) << Files()->GetErrorString();
    ExpectListed(b.Document(), changed);
    EXPECT_EQ(Listed(b.Document()), saved);
}

}  // namespace

}  // namespace PageListTestFile
