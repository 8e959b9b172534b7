// Requests 1217 and 1219: a page item found by its script name on one page of a document (case aside, only name
// records of version 1), and an item's script name read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/merge/ItemCollectionVisitors.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace NamedObjectRequestTestFile {

namespace {

// Writes name records straight into the items' tag data, then sends both requests through the
// dispatcher, so the lookup and the read-back are checked against bytes laid out here.
class NamedObjectRequestTest : public MainDocumentTest {
protected:
    // Gives the item a name record: the version big-endian, then the name length-prefixed.
    static void Name(const UIDRef& item, const std::string& name, uint32_t version = kScriptNameEntryVersion)
    {
        // Four version bytes and one length byte precede the text, so "LOGO" takes 9 bytes. The
        // single length byte limits a name to 255 characters.
        const auto size = static_cast<int32_t>(5 + name.size());
        Ptr data = MemNewPtr(static_cast<uint32_t>(size));
        // A failed ASSERT here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(data);
        // Version 3 with "Logo" gives 0, 0, 0, 3, 4, the same on any host byte order.
        const uint8_t head[5] = {static_cast<uint8_t>(version >> 24), static_cast<uint8_t>(version >> 16),
                                 static_cast<uint8_t>(version >> 8), static_cast<uint8_t>(version),
                                 static_cast<uint8_t>(name.size())};
        std::memcpy(data, head, 5);
        std::memcpy(data + 5, name.data(), name.size());
        ASSERT_EQ(SetFrameTagDataEntry(item, kMainPageItemKind, kScriptNameEntry, data, size, ProductMode::kMerge), 1);
    }
    static std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }
};

TEST_F(NamedObjectRequestTest, ItemsAreFoundByTheirScriptNameOnAPage)
{
    DocumentSetup setup;
    setup.pageCount = 2;
    DocumentBuilder b(setup);
    const UIDRef plain = b.Frame(b.Page(0), {10, 10, 50, 50});
    const UIDRef older = b.Frame(b.Page(0), {60, 10, 100, 50});
    const UIDRef first = b.Frame(b.Page(0), {110, 10, 150, 50});
    const UIDRef second = b.Frame(b.Page(1), {10, 10, 50, 50});
    // Shares its page and, case aside, its letters with the next item, so a lookup that ignored
    // the version could return the wrong one.
    Name(older, "Logo", 3);
    Name(first, "LOGO");
    Name(second, "Logo");
    const UIDRef document = b.Document();

    struct Case {
        const char* why;
        const UIDRef* document;
        const char* name;  // null: none given
        const int32_t* page;
        int32_t result;
        UIDRef found;
    };
    const int32_t page0 = 0, page1 = 1, page7 = 7;
    // Result 1 goes with a missing document or name; a search that merely finds nothing still
    // gives 0 and an empty reference.
    const Case kCases[] = {
        {"page 0 when none is given; case aside; version 3 is no name", &document, "logo", nullptr, 0, first},
        {"the second page", &document, "Logo", &page1, 0, second},
        {"a name nobody has", &document, "Other", &page0, 0, UIDRef()},
        {"a page the document lacks", &document, "Logo", &page7, 0, UIDRef()},
        {"no name", &document, nullptr, nullptr, 1, UIDRef()},
        {"no document", nullptr, "Logo", nullptr, 1, UIDRef()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        uint8_t name[256] = {};
        if (c.name) {
            name[0] = static_cast<uint8_t>(std::strlen(c.name));
            std::memcpy(name + 1, c.name, name[0]);
        }
        // Starts as a real item so that a request leaving the output unwritten fails the cases
        // that expect an empty reference.
        UIDRef found = plain;  // emptied first
        MergeModuleTestRequest request(FindNamedObjectRequest{
            .document = c.document, .name = c.name ? name : nullptr, .page = c.page, .found = &found});
        request.Send();
        EXPECT_EQ(request.Result(), c.result);
        EXPECT_EQ(found, c.found);
    }

    struct Read {
        UIDRef item;
        const char* name;
    };
    // The request holds a pointer into this list, which lives until the loop ends.
    for (const Read& r : {Read{first, "LOGO"}, Read{older, ""}, Read{plain, ""}}) {
        // Preset to "old", so an item without a usable name passes only if the length byte is
        // reset to 0; letters left behind it don't count.
        uint8_t name[256] = {3, 'o', 'l', 'd'};
        MergeModuleTestRequest request(ItemScriptNameLookup{.item = &r.item, .name = name});
        request.Send();
        EXPECT_EQ(request.Result(), 0);
        EXPECT_EQ(Text(name), r.name);
    }
}

}  // namespace

}  // namespace NamedObjectRequestTestFile
