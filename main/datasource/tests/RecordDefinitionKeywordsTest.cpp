// The DDF keyword table: each row's spelling finds its own keyword in any case (a second row with the same
// spelling would never be found), and other words find none.
#include "main/datasource/RecordDefinitionKeywords.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace RecordDefinitionKeywordsTestFile {

TEST(RecordDefinitionKeywordsTest, EachSpellingFindsItsOwnKeywordInAnyCase)
{
    std::set<std::string> lowered;
    int rows = 0;
    for (int i = 1; !DDFKeywordText(static_cast<DDFKeyword>(i)).empty(); ++i) {
        const auto keyword = static_cast<DDFKeyword>(i);
        const std::string word(DDFKeywordText(keyword));
        SCOPED_TRACE(word);
        std::string upper = word;
        std::string lower = word;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(LookUpDDFKeyword(word), keyword);
        EXPECT_EQ(LookUpDDFKeyword(upper), keyword);
        EXPECT_TRUE(lowered.insert(lower).second) << "two rows spell the same keyword";
        ++rows;
    }
    // The keywords the writer needs, first and last of the table.
    EXPECT_EQ(DDFKeywordText(DDFKeyword::kRecordDefinition), "recordDefinition");
    EXPECT_EQ(DDFKeywordText(DDFKeyword::kKernSymbol), "kernSymbol");
    EXPECT_EQ(static_cast<int>(DDFKeyword::kKernSymbol), rows);
    EXPECT_EQ(DDFKeywordText(DDFKeyword::kUnknown), "");
}

TEST(RecordDefinitionKeywordsTest, OtherWordsAreNoKeyword)
{
    for (const char* word : {"", "true", "recordDefinitions", "recordDefinitio", "record Definition", "TRUE"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(LookUpDDFKeyword(word), DDFKeyword::kUnknown);
    }
}

}  // namespace RecordDefinitionKeywordsTestFile
