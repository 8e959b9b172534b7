// The front layout view and its current page, and the host's own list of objects of a database.
#include "host/doc/LayoutViewUtils.h"

#include <gtest/gtest.h>

#include "host/doc/HostUIDList.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"

namespace LayoutViewTestFile {

namespace {

// Follows the current page of a document with a window and of one without, then checks the
// per-database UID list. The page cases run in sequence on one window, each starting from the page
// the previous one left showing. A document without a window still has a current page, but it
// never becomes the front view.
class LayoutViewTest : public DocumentFixture {};

DocumentSetup Pages(int32_t count)
{
    DocumentSetup setup;
    setup.pageCount = count;
    setup.pagesPerSpread = 2;
    return setup;
}

TEST_F(LayoutViewTest, TheFrontWindowShowsItsRecordedPageOrItsFirst)
{
    // Has to come before any document is made, since it expects no front view at all.
    EXPECT_FALSE(LayoutViewUtils::GetFrontLayoutViewPage().IsValid()) << "no document";
    UIDRef hidden;
    // The last argument, false, opens the document without a window.
    ASSERT_EQ(Files()->NewDocument(Pages(2), hidden, false), kSuccess);
    EXPECT_FALSE(LayoutViewUtils::GetFrontLayoutViewPage().IsValid()) << "a document without a window has no view";
    InterfacePtr<IPageList> hiddenPages(hidden, IID_IPAGELIST);
    const UIDRef hiddenSecond(hidden.GetDataBase(), hiddenPages->GetNthPageUID(1));
    // With nothing recorded yet, the current page falls back to the first page even without a
    // view.
    EXPECT_EQ(LayoutViewUtils::GetCurrentPage(hidden), UIDRef(hidden.GetDataBase(), hiddenPages->GetNthPageUID(0)));

    DocumentBuilder b(Pages(3));
    struct Case {
        const char* why;
        UIDRef show;  // invalid: show nothing new
        bool shown;   // what ShowPage answers
        UIDRef want;
    };
    // Order matters: the frame is refused and the other document's page leaves this window alone,
    // so both cases still expect the master page shown before them.
    const Case cases[] = {
        {"a new window shows the first page", UIDRef(), false, b.Page(0)},
        {"a page of the document", b.Page(2), true, b.Page(2)},
        {"a master page", b.MasterPage(0, 0), true, b.MasterPage(0, 0)},
        {"a frame is no page", b.Frame(b.Page(1), {0, 0, 10, 10}), false, b.MasterPage(0, 0)},
        {"a page of another document is that document's", hiddenSecond, true, b.MasterPage(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The first case skips ShowPage to see the window's initial page.
        if (c.show.IsValid()) {
            EXPECT_EQ(LayoutViewUtils::ShowPage(c.show), c.shown);
        }
        EXPECT_EQ(LayoutViewUtils::GetFrontLayoutViewPage(), c.want);
        EXPECT_EQ(LayoutViewUtils::GetCurrentPage(b.Document()), c.want);
    }

    // ShowPage on the windowless document's second page was recorded there, replacing the
    // first-page fallback seen earlier.
    EXPECT_EQ(LayoutViewUtils::GetCurrentPage(hidden), hiddenSecond);

    // A page that goes leaves the window on the first page again.
    ASSERT_TRUE(LayoutViewUtils::ShowPage(b.Page(2)));
    // The page being shown is the one deleted, so the recorded page no longer exists and the view
    // must fall back.
    ASSERT_EQ(LayoutCmdUtils::DeletePages(UIDList(b.Page(2))), kSuccess);
    EXPECT_EQ(LayoutViewUtils::GetFrontLayoutViewPage(), b.Page(0));
}

TEST_F(LayoutViewTest, TheHostsOwnListIsPerDatabaseAndEmptyAtFirst)
{
    DocumentBuilder a;
    DocumentBuilder b;
    const UIDRef frame = a.Frame(a.Page(0), {0, 0, 10, 10});
    EXPECT_TRUE(HostUIDList::Get(a.DB()).empty());
    // A null database is a valid question and gives an empty list.
    EXPECT_TRUE(HostUIDList::Get(nullptr).empty());
    EXPECT_FALSE(HostUIDList::Contains(frame));
    HostUIDList::Set(a.DB(), {frame.GetUID()});
    EXPECT_TRUE(HostUIDList::Contains(frame));
    // A UID identifies an object only within its database, so the lookup must compare the database
    // as well.
    EXPECT_FALSE(HostUIDList::Contains(UIDRef(b.DB(), frame.GetUID()))) << "the same UID in another database";
    // An invalid UID is not found even in a database that has a list, nor is a reference without a
    // database.
    EXPECT_FALSE(HostUIDList::Contains(UIDRef(a.DB(), kInvalidUID)));
    EXPECT_FALSE(HostUIDList::Contains(UIDRef()));
}

}  // namespace

}  // namespace LayoutViewTestFile
