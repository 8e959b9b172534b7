// The script property 'TNsd' of page items, read and set as a script does through the host's script providers:
// the item's block as hexadecimal text, a block copied from one frame to another, and what a bad text does.
#include "matrixcodes/TNDRFrameSlugScriptProvider.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "common/frametag/IFrameTagData.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IGeometry.h"
#include "common/frametag/FrameSlugHexText.h"
#include "matrixcodes/StoredSymbolParams.h"
#include "matrixcodes/SymbolFrameData.h"
#include "matrixcodes/tests/SymbolTestParams.h"
#include "matrixcodes/tests/TindrelDocumentFixture.h"

namespace FrameSlugScriptPropertyTestFile {

namespace {

class FrameSlugScriptPropertyTest : public TindrelDocumentFixture {
protected:
    // The page item's boss, as a script object.
    static InterfacePtr<IGeometry> Item(const UIDRef& frame) { return InterfacePtr<IGeometry>(frame, IID_IGEOMETRY); }
    static bool Adorned(const UIDRef& frame)
    {
        InterfacePtr<IPageItemAdornmentList> adornments(frame, IID_IPAGEITEMADORNMENTLIST);
        return adornments && adornments->HasAdornment(kTNDRSymbolAdornmentBoss);
    }
    static ErrorCode Get(const UIDRef& frame, std::string& text)
    {
        PMString value;
        const ErrorCode result = ScriptUtils::GetProperty(Item(frame).get(), kTNDRFrameSlugProperty, value);
        text = value.GetUTF8String();
        return result;
    }
    static ErrorCode Set(const UIDRef& frame, const std::string& text)
    {
        return ScriptUtils::SetProperty(Item(frame).get(), kTNDRFrameSlugProperty, PMString(text.c_str()));
    }
    static std::string Block(const UIDRef& frame)
    {
        InterfacePtr<IFrameTagData> data(frame, IID_ITNDRFRAMETAGDATA);
        if (!data || !data->GetData()) return {};
        return std::string(reinterpret_cast<const char*>(data->GetData()), static_cast<size_t>(data->GetDataLength()));
    }
};

TEST_F(FrameSlugScriptPropertyTest, ReadsTheBlockAsHexadecimalText)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b);
    std::string text = "left over";
    ASSERT_EQ(Get(frame, text), kSuccess);
    EXPECT_EQ(text, "") << "a frame without the plug-in's data";

    SymbolParamsRecord record = TestSymbolParams(kSymbologyQRCode, "Tindrel");
    ASSERT_EQ(WriteSymbolParams(frame, record), 0);
    ASSERT_EQ(Get(frame, text), kSuccess);
    // The header {10,340, 1}, the entry's length 10,332, the key 'AQMk', then the stored record (version 4).
    EXPECT_EQ(text.size(), 20696u);
    EXPECT_EQ(text.substr(0, 40), "00002864000000010000285C41514D6B00000004");
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    const std::vector<uint8_t> stored = EncodeStoredSymbolParams(record);
    EXPECT_EQ(text.substr(32), FrameBlockToHexText(stored.data(), stored.size()));
}

TEST_F(FrameSlugScriptPropertyTest, SettingTheTextOfOneSymbolFrameMakesAnotherOne)
{
    DocumentBuilder b;
    const UIDRef source = TextFrame(b, "source");
    const UIDRef target = TextFrame(b, "target");
    SymbolParamsRecord record = TestSymbolParams(kSymbologyDataMatrix, "copied settings");
    record.dmSize = 9;
    ASSERT_EQ(WriteSymbolParams(source, record), 0);
    std::string text;
    ASSERT_EQ(Get(source, text), kSuccess);
    // Lower case, blanks and line ends are taken too.
    std::string spaced;
    for (size_t i = 0; i < text.size(); i += 2) spaced += text.substr(i, 2) + (i % 64 == 62 ? "\r\n" : " \t");
    for (char& c : spaced) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_EQ(Set(target, spaced), kSuccess);
    EXPECT_EQ(Block(target), Block(source));
    SymbolParamsRecord read;
    ASSERT_EQ(ReadSymbolParams(target, &read, nullptr), 0);
    EXPECT_EQ(std::string(SymbolTextField(read.data)), "copied settings");
    EXPECT_EQ(read.dmSize, 9);
    EXPECT_EQ(GetFrameStoryText(target), "target") << "the text stays";
    EXPECT_TRUE(Adorned(target)) << "a symbol frame carries the symbol adornment";
    // The change is one undoable step.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_FALSE(HasSymbolParams(target));
    EXPECT_FALSE(Adorned(target));
}

TEST_F(FrameSlugScriptPropertyTest, BadTextsChangeNothing)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b);
    ASSERT_EQ(WriteSymbolParams(frame, TestSymbolParams(kSymbologyPDF417, "kept")), 0);
    const std::string before = Block(frame);
    struct Case { const char* why; std::string text; };
    const Case kCases[] = {
        {"an odd number of digits", "0000000800000001" "0"},
        {"a letter that is no digit", "00000008G0000001"},
        {"punctuation", "00000008,00000001"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Set(frame, c.text), kFailure);
        EXPECT_EQ(Block(frame), before);
    }
    // An empty but valid block: no symbol any more.
    ASSERT_EQ(Set(frame, "00 00 00 00 00 00 00 01"), kSuccess);
    EXPECT_EQ(Block(frame), std::string("\0\0\0\0\0\0\0\1", 8));
    EXPECT_FALSE(HasSymbolParams(frame));
    // A block that is not one is stored as given and reads as a block without entries.
    const std::string damaged = "00000100000000010000000C41514D6B00000004";
    ASSERT_EQ(Set(frame, damaged), kSuccess);
    EXPECT_FALSE(HasSymbolParams(frame));
    SymbolParamsRecord record;
    EXPECT_EQ(ReadSymbolParams(frame, &record, nullptr), 1);
    std::string text;
    ASSERT_EQ(Get(frame, text), kSuccess);
    EXPECT_EQ(text, damaged);
    // An object that belongs to no document.
    PMString value;
    EXPECT_EQ(ScriptUtils::GetProperty(nullptr, kTNDRFrameSlugProperty, value), kFailure);
    EXPECT_EQ(ScriptUtils::SetProperty(nullptr, kTNDRFrameSlugProperty, PMString("00")), kFailure);
}

}  // namespace

}  // namespace FrameSlugScriptPropertyTestFile
