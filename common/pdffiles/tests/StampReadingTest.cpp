// The two readings of the stamping JSON: the PDF tools' (box top 144, rotation read and checked) and the output
// driver's (box top 72, rotation neither read nor checked), over the same reader.
#include "common/pdffiles/StampRequest.h"

#include <gtest/gtest.h>

namespace StampReadingTestFile {

// The first entry has no box and so shows each reading's defaults; the second has a complete one,
// which both must keep.
TEST(StampReadingTest, EachReadingGivesItsDefaultBoxAndRotation)
{
    const char* json = R"({"version":1,"text":[{"type":"ftext-single","rotation":90},
                          {"type":"ftext-single","bBox":{"left":1,"right":2,"top":3,"bottom":4},"rotation":180}]})";
    struct Case {
        const char* why;
        StampReading reading;
        double top, bottom;
        int32_t firstRotation, secondRotation;
    };
    // The driver's default box has its top and bottom the other way round from the tools' one. Its
    // rotations are 0 although the JSON says 90 and 180, because that reading skips the member.
    const Case kCases[] = {
        {"the PDF tools", StampReading{}, 144, 72, 90, 180},
        {"the output driver", DriverStampReading(), 72, 144, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        StampRequest request;
        ASSERT_EQ(ReadStampJSON(json, request, c.reading), StampReadResult::kRead);
        // A fatal check, since the lines below index both items; a failure ends the whole test,
        // including the remaining case.
        ASSERT_EQ(request.items.size(), 2u);
        EXPECT_EQ(request.items[0].left, 72);
        EXPECT_EQ(request.items[0].right, 144);
        EXPECT_EQ(request.items[0].top, c.top);
        EXPECT_EQ(request.items[0].bottom, c.bottom);
        EXPECT_EQ(request.items[0].rotation, c.firstRotation);
        // A full box is the same in both.
        EXPECT_EQ(request.items[1].top, 3);
        EXPECT_EQ(request.items[1].bottom, 4);
        EXPECT_EQ(request.items[1].rotation, c.secondRotation);
    }
}

TEST(StampReadingTest, WrongTypesAreRefusedWithAReasonExceptWhatTheReadingDoesNotRead)
{
    struct Case {
        const char* json;
        StampReadResult tools, driver;
    };
    // Only the first row differs between the readings: a rotation given as a string matters only
    // where rotation is read. The last row shows that an entry may leave out its type and box.
    const Case kCases[] = {
        {R"({"version":1,"text":[{"rotation":"90"}]})", StampReadResult::kInvalid, StampReadResult::kRead},
        {R"({"version":"1","text":[]})", StampReadResult::kInvalid, StampReadResult::kInvalid},
        {R"({"version":1,"text":{}})", StampReadResult::kInvalid, StampReadResult::kInvalid},
        {R"({"version":1,"text":[{"page":1.5}]})", StampReadResult::kInvalid, StampReadResult::kInvalid},
        {R"({"version":1,"text":[{"value":7}]})", StampReadResult::kInvalid, StampReadResult::kInvalid},
        {R"([1,2])", StampReadResult::kInvalid, StampReadResult::kInvalid},
        {R"({"version":1,"text":[)", StampReadResult::kInvalid, StampReadResult::kInvalid},
        {R"({"version":1,"text":[{"page":2,"value":"x"}]})", StampReadResult::kRead, StampReadResult::kRead},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.json);
        StampRequest request;
        std::string why;
        EXPECT_EQ(ReadStampJSON(c.json, request, StampReading{}, &why), c.tools);
        // The reason must be filled exactly when the request is refused. The string is new for
        // each case, so an earlier reason cannot satisfy this.
        EXPECT_EQ(why.empty(), c.tools == StampReadResult::kRead);
        // Reuses the request without clearing it, which is enough because only the answer is
        // compared.
        EXPECT_EQ(ReadStampJSON(c.json, request, DriverStampReading()), c.driver);
    }
}

}  // namespace StampReadingTestFile
