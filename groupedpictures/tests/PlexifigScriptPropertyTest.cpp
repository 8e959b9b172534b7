// The script property 'PXsd' of page items, read and set as a script does through the host's script providers.
#include "groupedpictures/PlexifigScriptProvider.h"

#include <gtest/gtest.h>

#include <string>

#include "common/frametag/IFrameTagData.h"
#include "groupedpictures/PlexifigItemData.h"
#include "groupedpictures/tests/PlexifigFixture.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IGeometry.h"

namespace PlexifigScriptPropertyTestFile {

namespace {

class PlexifigScriptPropertyTest : public PlexifigFixture {
protected:
    static InterfacePtr<IGeometry> Item(const UIDRef& frame) { return InterfacePtr<IGeometry>(frame, IID_IGEOMETRY); }
    static ErrorCode Get(const UIDRef& frame, std::string& text)
    {
        PMString value;
        const ErrorCode result = ScriptUtils::GetProperty(Item(frame).get(), kPlexifigFrameSlugProperty, value);
        text = value.GetUTF8String();
        return result;
    }
    static ErrorCode Set(const UIDRef& frame, const std::string& text)
    {
        return ScriptUtils::SetProperty(Item(frame).get(), kPlexifigFrameSlugProperty, PMString(text.c_str()));
    }
    static std::string Block(const UIDRef& frame)
    {
        InterfacePtr<IFrameTagData> data(frame, IID_IPLEXIFIGFRAMETAGDATA);
        if (!data || !data->GetData()) return {};
        return std::string(reinterpret_cast<const char*>(data->GetData()), static_cast<size_t>(data->GetDataLength()));
    }
};

TEST_F(PlexifigScriptPropertyTest, ReadsAndWritesTheBlockAsHexadecimalText)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 110, 60});
    std::string text = "left over";
    ASSERT_EQ(Get(frame, text), kSuccess);
    EXPECT_EQ(text, "") << "a frame without the plug-in's data";

    // Three bytes read as six upper-case digits.
    ASSERT_EQ(Set(frame, "00ab10"), kSuccess);
    EXPECT_EQ(Block(frame), std::string("\x00\xAB\x10", 3));
    ASSERT_EQ(Get(frame, text), kSuccess);
    EXPECT_EQ(text, "00AB10");
    // One blank between the digits of a line is skipped; lower case is taken.
    ASSERT_EQ(Set(frame, "ab 10"), kSuccess);
    EXPECT_EQ(Block(frame), "\xAB\x10");
    InterfacePtr<IFrameTagData> data(frame, IID_IPLEXIFIGFRAMETAGDATA);
    EXPECT_EQ(data->GetString1().GetUTF8String(), "Plexifig");
    // The empty text stores an empty block.
    ASSERT_EQ(Set(frame, ""), kSuccess);
    EXPECT_EQ(Block(frame), "");
    // Each write is one undoable step of the set-data command.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Block(frame), "\xAB\x10");
}

// A placed-picture record copied from one frame to another through the text reads back on the other.
TEST_F(PlexifigScriptPropertyTest, CopiesARecordBetweenFrames)
{
    DocumentBuilder b;
    const UIDRef source = b.Frame(b.Page(0), {10, 10, 110, 60});
    const UIDRef target = b.Frame(b.Page(0), {10, 70, 110, 120});
    ASSERT_TRUE(WritePlacedPicture(source, {1, 1767225600, 77}));
    std::string text;
    ASSERT_EQ(Get(source, text), kSuccess);
    // Header {20, 1}, entry {12, 'AQMf'}, then the little-endian record.
    EXPECT_EQ(text, "00000014" "00000001" "0000000C" "41514D66" "01000000" "00B95569" "4D000000");
    ASSERT_EQ(Set(target, text), kSuccess);
    const auto copied = ReadPlacedPicture(target);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->picture, 77u);
}

TEST_F(PlexifigScriptPropertyTest, BadTextsAndTargetsChangeNothing)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 110, 60});
    ASSERT_EQ(Set(frame, "c0ffee"), kSuccess);
    const size_t steps = Processor()->GetUndoNames().size();
    struct Case {
        const char* why;
        std::string text;
    };
    for (const Case& c : {Case{"an odd number of digits", "ABC"}, Case{"a letter that is no digit", "0G"},
                          Case{"punctuation", "00,01"}}) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Set(frame, c.text), kFailure);
        EXPECT_EQ(Block(frame), "\xC0\xFF\xEE");
        EXPECT_EQ(Processor()->GetUndoNames().size(), steps);
    }
    // A page carries no grouped-picture data.
    PMString pageValue;
    EXPECT_NE(ScriptUtils::GetProperty(InterfacePtr<IGeometry>(b.Page(0), IID_IGEOMETRY).get(),
                                       kPlexifigFrameSlugProperty, pageValue),
              kSuccess);
    PMString value;
    EXPECT_EQ(ScriptUtils::GetProperty(nullptr, kPlexifigFrameSlugProperty, value), kFailure);
    EXPECT_EQ(ScriptUtils::SetProperty(nullptr, kPlexifigFrameSlugProperty, PMString("00")), kFailure);
}

}  // namespace

}  // namespace PlexifigScriptPropertyTestFile
