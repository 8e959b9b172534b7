// Request 525: the data of a variable link for a record, as the rules companion asks for it to test its criteria.
#include <gtest/gtest.h>

#include <string>

#include "common/foundation/MemoryLayer.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace LinkDataRequestTestFile {

namespace {

using LinkDataRequestTest = MergeRunFixture;

struct Answer {
    int32_t result = 0;
    bool block = false;
    std::string data;
};

// Sends 525 for the link and record number (from 1), as Corvale fills it: the link's name at reply offset 56, the
// record at I104, the item and page references in P0 and P1 (none here).
Answer AskLinkData(const std::string& link, int32_t record)
{
    MergeModuleTestRequest request(LinkDataForRecordRequest{.recordNumber = record});
    request.reply[kMergeReplyNameOffset] = static_cast<uint8_t>(link.size());
    std::memcpy(request.reply.data() + kMergeReplyNameOffset + 1, link.data(), link.size());
    // A length left over from the sender, which the answer replaces.
    EncodeLumenfieldArguments(LinkDataForRecordAnswer{.length = 77}, request.arguments.data());
    request.Send();
    Answer answer;
    answer.result = request.Result();
    const auto got = DecodeLumenfieldArguments<LinkDataForRecordAnswer>(request.arguments.data());
    answer.block = got.data != nullptr;
    if (got.data) {
        EXPECT_EQ(MemGetPtrSize(got.data), got.length) << "a block of the shared memory service";
        answer.data.assign(got.data, static_cast<size_t>(got.length));
        MemDisposePtr(got.data);
    } else {
        EXPECT_EQ(got.length, 0);
    }
    return answer;
}

TEST_F(LinkDataRequestTest, ALinksDataForARecordComesFromTheCurrentDefinitionsSource)
{
    ASSERT_NE(UseRecords("Members", {"Key", "Plan", "Note"}, {"Plan", "Note"},
                         "Key,Plan,Note\r\nK1,Gold,Call us\r\nK2,Standard,\r\nK3,Gold,\r\n"),
              nullptr);
    struct Case {
        const char* why;
        const char* link;
        int32_t record;
        int32_t result;
        bool block;
        const char* data;
    };
    const Case kCases[] = {
        {"the first data record (the line of names counts as record 1)", "Plan", 2, 0, true, "Gold"},
        {"another record", "Plan", 3, 0, true, "Standard"},
        {"a value of another link", "Note", 2, 0, true, "Call us"},
        {"an empty field answers no data, not the no-data text", "Note", 3, 0, false, ""},
        {"a link the definition lacks", "Town", 2, -6006, false, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const Answer answer = AskLinkData(c.link, c.record);
        EXPECT_EQ(answer.result, c.result);
        EXPECT_EQ(answer.block, c.block);
        EXPECT_EQ(answer.data, c.data);
    }
}

TEST_F(LinkDataRequestTest, WithoutACurrentDefinitionThereIsNoData)
{
    const Answer answer = AskLinkData("Plan", 2);
    EXPECT_EQ(answer.result, -6002);
    EXPECT_FALSE(answer.block);
}

}  // namespace

}  // namespace LinkDataRequestTestFile
