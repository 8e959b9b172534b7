// The front document, its page count and page names; no document gives -1 and empty names.
#include "main/document/DocumentQueries.h"

#include <gtest/gtest.h>

#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace DocumentQueriesTestFile {

namespace {

using DocumentQueriesTest = MainDocumentTest;

// Asks the queries first with nothing open, then on a three-page document, so that the answers for
// a null document and for real pages are both fixed.
TEST_F(DocumentQueriesTest, PagesOfTheFrontDocument)
{
    EXPECT_EQ(GetFrontDocument(), nullptr);
    EXPECT_EQ(CountDocumentPages(nullptr), -1);
    EXPECT_EQ(GetPageName(nullptr, 0).GetUTF8String(), "");

    DocumentSetup setup;
    setup.pageCount = 3;
    DocumentBuilder b(setup);
    InterfacePtr<IDocument> document(b.Document(), IID_IDOCUMENT);
    EXPECT_EQ(GetFrontDocument(), document.get());
    EXPECT_EQ(CountDocumentPages(document.get()), 3);
    struct Case {
        int32_t index;
        const char* name;
    };
    // Indexes start at 0 and the names at 1, so index 2 gives "3". Indexes 3 and -1 lie just
    // outside the three pages and give an empty name.
    const Case cases[] = {{0, "1"}, {2, "3"}, {3, ""}, {-1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(GetPageName(document.get(), c.index).GetUTF8String(), c.name);
    }
}

}  // namespace

}  // namespace DocumentQueriesTestFile
