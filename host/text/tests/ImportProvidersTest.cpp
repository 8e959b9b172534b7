// The host's import filters: found by format name in their order, each answering can-import from the first
// bytes of a stream that the caller rewinds, and importing the stream into a new story.
#include <gtest/gtest.h>

#include "TextRunsText.h"

#include "host/base/MemoryStream.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/ImportProviders.h"

namespace ImportProvidersTestFile {

namespace {

using texttest::Runs;

// The view carries its own length, so a std::string with zero bytes inside reaches the stream
// whole. A bare literal would end at its first zero byte.
MemoryStreamRead StreamOf(std::string_view bytes)
{
    return MemoryStreamRead(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

class ImportProvidersTest : public DocumentFixture {};

TEST_F(ImportProvidersTest, FiltersAreFoundByFormatNameInTheirOrder)
{
    // The other tests ask for filters by these same numbers, so a filter put in another place
    // changes what they exercise.
    ASSERT_EQ(ImportProviders::Count(), 3);
    EXPECT_EQ(ImportProviders::FindByFormatName(PMString(ImportProviders::kTaggedTextFormat)), 0);
    EXPECT_EQ(ImportProviders::FindByFormatName(PMString(ImportProviders::kRTFFormat)), 1);
    EXPECT_EQ(ImportProviders::FindByFormatName(PMString(ImportProviders::kTextFormat)), 2);
    EXPECT_EQ(ImportProviders::FindByFormatName(PMString("XPress Tags")), -1);
    // Places run from 0 to 2, so 3 and -1 lie just past either end and give null.
    EXPECT_EQ(ImportProviders::QueryNth(3), nullptr);
    EXPECT_EQ(ImportProviders::QueryNth(-1), nullptr);
}

TEST_F(ImportProvidersTest, EachFilterAnswersFromTheFirstBytesAndImports)
{
    struct Case {
        const char* why;
        std::string bytes;
        // In the cases a filter answers 2 for its own marked format, 0 for bytes it cannot take,
        // and the text filter 1 for what it can read as text: RTF bytes give 0, 2, 1.
        int32_t tagged, rtf, text;  // the answers of the three filters
        // -1 where no filter takes the bytes; the import part is then skipped.
        int32_t importer;           // which filter makes the story
        const char* storyText;
        const char* characters;
    };
    // The UTF-16 case gives its length because of the zero bytes: 2 for the mark and 14 characters
    // of 2 bytes make 30. In the RTF case the first space after \b0 belongs to the control word
    // and the second is text, so the plain run is " plain" and the story's final return, 4+7.
    const Case cases[] = {
        {"Tagged Text", "<ASCII-WIN>\r\n<cs:9>small", 2, 0, 1, 0, "small\r", "0+5{size=9} 5+1{}"},
        {"Tagged Text in UTF-16 after its mark", std::string("\xFF\xFE<\0U\0N\0I\0C\0O\0D\0E\0-\0W\0I\0N\0>\0x\0", 30), 2, 0, 1, 0,
         "x\r", "0+2{}"},
        {"RTF", "{\\rtf1 \\b bold\\b0  plain}", 0, 2, 1, 1, "bold plain\r", "0+4{style=Bold} 4+7{}"},
        {"plain text only the text filter reads", "just words\nand more", 0, 0, 1, 2, "just words\rand more\r", "0+20{}"},
        {"bytes with a zero byte are not text", std::string("ab\0cd", 5), 0, 0, 0, -1, "", ""},
    };
    DocumentBuilder b;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MemoryStreamRead stream = StreamOf(c.bytes);
        const int32_t expected[] = {c.tagged, c.rtf, c.text};
        for (int32_t i = 0; i < 3; ++i) {
            InterfacePtr<IImportProvider> provider(ImportProviders::QueryNth(i));
            ASSERT_TRUE(provider);
            EXPECT_EQ(provider->CanImportThisStream(&stream), expected[i]) << provider->GetFormatName(0).GetUTF8String();
            // Without this the next filter, and after the last one the import, would start
            // wherever the previous answer left the stream.
            ASSERT_EQ(stream.Seek(0, IPMStream::SeekFrom::kStart), 0);
        }
        if (c.importer < 0) continue;
        InterfacePtr<IImportProvider> provider(ImportProviders::QueryNth(c.importer));
        UIDRef story;
        std::string error;
        ASSERT_EQ(provider->ImportThis(b.DB(), &stream, &story, &error), kSuccess) << error;
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->GetAllText().GetUTF8String(), c.storyText);
        EXPECT_EQ(Runs(model->GetCharacterRuns()), c.characters);
    }
}

TEST_F(ImportProvidersTest, AFilterThatCannotReadTheBytesMakesNoStory)
{
    DocumentBuilder b;
    InterfacePtr<IImportProvider> tagged(ImportProviders::QueryNth(0));
    // The second tag has no closing bracket, which is what the message must name.
    MemoryStreamRead stream = StreamOf("<ASCII-WIN>\r\n<cs:1");
    UIDRef story;
    std::string error;
    EXPECT_EQ(tagged->ImportThis(b.DB(), &stream, &story, &error), kInvalidCommandDataError);
    EXPECT_NE(error.find("not closed"), std::string::npos);
    EXPECT_FALSE(story.IsValid());
    EXPECT_EQ(tagged->ImportThis(nullptr, &stream, &story, &error), kInvalidCommandDataError);
}

}  // namespace

}  // namespace ImportProvidersTestFile
