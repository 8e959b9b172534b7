// The information requests that the request entry answers itself from the current record definition and the
// run: a link by index (512), a link's type by name (584), the record count (529) and the copies list (1294).
#include "main/plugin/MergeModuleRequests.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/foundation/RecordRanges.h"
#include "main/jobs/MergeRunState.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace MergeModuleInformationTestFile {

namespace {

using InfoRequest = MergeModuleTestRequest;

// Sets up one definition, Mailing, with two links that differ in each point the requests report.
// Greeting has a field name that matches and its options set; City has a field name that matches
// nothing and default options.
class MergeModuleInformationTest : public DefinitionSetTest {
protected:
    void SetUp() override
    {
        DefinitionSetTest::SetUp();
        // A fatal assertion in the base set-up returns only from that function, so this one has to
        // stop by itself.
        if (HasFatalFailure()) return;
        fMailing = NewDefinition("Mailing");
        ASSERT_NE(fMailing, nullptr);
        ASSERT_TRUE(InsertFieldName(fMailing, 1, P("LastName").data()));
        // Number 2 is left out, so the 3 later reported for Greeting is the field's number and not
        // its place among the names. The lower case spelling differs from the link's FirstName on
        // purpose of the match ignoring case.
        ASSERT_TRUE(InsertFieldName(fMailing, 3, P("firstname").data()));
        bool outOfMemory = false;
        ExtractionRecord* greeting = InsertNewExtractionRecord(fSet, fMailing, P("Greeting").data(), &outOfMemory);
        ExtractionRecord* city = InsertNewExtractionRecord(fSet, fMailing, P("City").data(), &outOfMemory);
        ASSERT_NE(greeting, nullptr);
        ASSERT_NE(city, nullptr);
        // Ten bytes are the length byte and the nine letters of FirstName; Town below takes five
        // in the same way.
        std::memcpy(greeting->field, P("FirstName").data(), 10);
        greeting->deleteline = DeleteLineOption::kWhenBlank;
        greeting->nodata = NoDataOption::kDelete;
        greeting->type = VariableLinkType::kText;
        std::memcpy(city->field, P("Town").data(), 5);
        city->type = VariableLinkType::kPicture;
    }
    // Definitions are made current by name: eight bytes, one for the length and seven for Mailing.
    void MakeMailingCurrent() { std::memcpy(GetCurrentRecordDefinitionName(), P("Mailing").data(), 8); }

    RecordDefinition* fMailing = nullptr;
};

TEST_F(MergeModuleInformationTest, LinkByIndex)
{
    struct Case {
        const char* why;
        bool current;
        int32_t index;
        int32_t result;
        std::string name;
        int32_t field, noData;
        uint8_t deleteLine;
    };
    // For Greeting, field 3 is the number of firstname, 2 is kDelete and 1 is kWhenBlank. City
    // reports -1 because no field is called Town.
    const Case kCases[] = {
        // Links are kept in name order: City, then Greeting.
        {"a field that no field name matches", true, 0, 0, "City", -1, 0, 0},
        {"the field name matched ignoring case", true, 1, 0, "Greeting", 3, 2, 1},
        {"past the last link", true, 2, -6006, "", 0, 0, 0},
        {"a negative index", true, -1, -6006, "", 0, 0, 0},
        {"no current definition", false, 0, -6002, "", 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Set or cleared for each case, since the current name is global and would carry over; a
        // length byte of 0 is enough to clear it.
        if (c.current) MakeMailingCurrent();
        else GetCurrentRecordDefinitionName()[0] = 0;
        InfoRequest request(LumenfieldSelector::kGetLinkAt);
        // The failing cases expect no name in the reply, so the request must clear this even when
        // it finds no link.
        request.reply[56] = 5;  // a name left over from the sender
        SetAreaInt32(request.reply.data(), 32, c.index);
        request.Send();
        // The block's status stays 0 for the failing cases too; the error is reported only in the
        // result.
        EXPECT_EQ(request.block.status, 0);
        EXPECT_EQ(request.Result(), c.result);
        EXPECT_EQ(request.ReplyName(), c.name);
        if (c.result != 0) continue;
        EXPECT_EQ(GetAreaInt32(request.reply.data(), 36), c.field);
        for (int k = 40; k < 48; ++k) EXPECT_EQ(request.reply[k], 0) << k;
        EXPECT_EQ(request.reply[49], c.deleteLine);
        EXPECT_EQ(GetAreaInt32(request.reply.data(), 52), c.noData);
    }
}

TEST_F(MergeModuleInformationTest, LinkTypeByName)
{
    struct Case {
        const char* why;
        bool current;
        const char* name;  // null: not given
        int32_t result;
        int16_t type;
    };
    const Case kCases[] = {
        {"a picture link", true, "City", 0, 1},
        {"a text link", true, "Greeting", 0, 0},
        {"no such link", true, "Street", -6006, 77},
        {"no name given", true, nullptr, -6006, 77},
        {"no current definition", false, "City", -6002, 77},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        if (c.current) MakeMailingCurrent();
        else GetCurrentRecordDefinitionName()[0] = 0;
        // Kept in a local because the request holds just a pointer to these bytes, which must stay
        // valid until Send returns.
        const std::vector<uint8_t> name = P(c.name ? c.name : "");
        // The failing cases expect 77 back, which proves that the type is written only when the
        // link is found.
        int16_t type = 77;
        InfoRequest request(GetLinkTypeRequest{.linkName = c.name ? name.data() : nullptr, .type = &type});
        request.Send();
        EXPECT_EQ(request.Result(), c.result);
        EXPECT_EQ(type, c.type);
    }
}

TEST_F(MergeModuleInformationTest, RecordCountOfTheFilteredList)
{
    // Three listed records count as 3, however far apart their numbers are; 4 to 12 is not taken
    // as a span.
    GetRunRecordRange().list = {4, 9, 12};
    GetMergeRunState().range.SkipCount = 1;
    InfoRequest request(LumenfieldSelector::kGetRecordCount);
    request.Send();
    EXPECT_EQ(request.Result(), 0);
    EXPECT_EQ(GetAreaInt32(request.reply.data(), 344), 3);
    EXPECT_EQ(request.reply[356], 1);
    EXPECT_EQ(GetAreaInt16(request.reply.data(), 352), 1);

    // Without a list and without a definition to count: nothing counted, no list in force.
    GetRunRecordRange().list.clear();
    GetMergeRunState().range.SkipCount = 0;
    GetCurrentRecordDefinitionName()[0] = 0;
    // The same request is sent again, so the 3 and the two 1s of the first reply must be
    // overwritten with zeros.
    request.Send();
    EXPECT_EQ(request.Result(), 0);
    EXPECT_EQ(GetAreaInt32(request.reply.data(), 344), 0);
    EXPECT_EQ(request.reply[356], 0);
    EXPECT_EQ(GetAreaInt16(request.reply.data(), 352), 0);
}

TEST_F(MergeModuleInformationTest, CopiesListIsReadInPlace)
{
    // A non-null marker that is never dereferenced; finding null afterwards proves that the
    // request wrote the pointer.
    const LumenfieldCopiesList* record = reinterpret_cast<const LumenfieldCopiesList*>(0x1);
    InfoRequest request(GetPageSetCopiesRequest{.copies = &record});
    request.Send();
    EXPECT_EQ(request.Result(), 0);
    EXPECT_EQ(record, nullptr) << "an empty list";

    GetMergeRunState().copiesPerPageSet = {2, 1, 5};
    request.Send();
    ASSERT_NE(record, nullptr);
    // The end pointer lies one past the last entry, so the difference is the count. It is asserted
    // before the entries are read, so that index 2 is known to exist.
    ASSERT_EQ(record->end - record->begin, 3);
    EXPECT_EQ(record->begin[0], 2);
    EXPECT_EQ(record->begin[2], 5);
}

}  // namespace

}  // namespace MergeModuleInformationTestFile
