// The text-qualifier search: its answers, and the same answers when the text arrives in pieces cut anywhere.
#include "main/datasource/TextQualifierDetector.h"

#include <gtest/gtest.h>

#include <string>

#include "main/datasource/tests/DDFTestSupport.h"

namespace TextQualifierDetectorTestFile {

class TextQualifierDetectorTest : public DDFTest {};

TEST_F(TextQualifierDetectorTest, PiecesGiveTheAnswerOfTheWholeText)
{
    struct Case {
        const char* why;
        std::string text;
        int16_t want;  // by hand from the opening and closing rules
    };
    const Case kCases[] = {
        {"double quotes close two fields", "\"a\",\"b\"\n", '"'},
        {"single quotes close more fields", "'a','b'\n\"c\"\n", '\''},
        {"a tie goes to the double quote", "'a'\n\"b\"\n", '"'},
        {"a quote followed by a letter closes nothing", "'a'x\n", 0},
        {"a quote after the same quote closes nothing", "'a'',x", 0},
        {"the last byte closes", "x,'abc'", '\''},
        {"a quote inside a field opens nothing", "ab\"c\",d\n", 0},
        {"no quotes at all", "a,b\nc,d\n", 0},
        {"empty text", "", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.text.data());
        const auto length = static_cast<int32_t>(c.text.size());
        EXPECT_EQ(DetectTextQualifier(bytes, length, ','), c.want);
        // Two pieces cut at every position, and one byte at a time.
        for (int32_t cut = 0; cut <= length; ++cut) {
            SCOPED_TRACE(cut);
            TextQualifierSearch search(length, ',');
            search.Feed(bytes, cut);
            search.Feed(bytes + cut, length - cut);
            EXPECT_EQ(search.Finish(), c.want);
        }
        TextQualifierSearch bytewise(length, ',');
        for (int32_t i = 0; i < length; ++i) bytewise.Feed(bytes + i, 1);
        EXPECT_EQ(bytewise.Finish(), c.want);
    }
}

}  // namespace TextQualifierDetectorTestFile
