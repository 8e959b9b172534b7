/*
 * Checks that a frame's tag can travel as hexadecimal text through a script property. Get and Set
 * go through the scripting layer, while DravelFit::WriteTags and ReadItemTag reach the same tag
 * directly, so each path is checked against the other. The length of the undo list, taken before a
 * put and compared after it, shows whether the put made a step.
 */
#include <gtest/gtest.h>

#include "common/frametag/FrameSlugHexText.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/script/ScriptProvider.h"
#include "textfit/DravelFacade.h"
#include "textfit/DravelFrameTag.h"
#include "textfit/tests/DravelFixture.h"

namespace DravelFrameSlugScriptPropertyTestFile {

namespace {

constexpr ScriptID kSlugProperty = MakeScriptID("DRsd");

class DravelFrameSlugScriptPropertyTest : public DravelFixture {
protected:
    static InterfacePtr<IGeometry> Item(const UIDRef& frame) { return InterfacePtr<IGeometry>(frame, IID_IGEOMETRY); }
    // Expects success for an untagged frame too: the property then gives empty text, not an error.
    static std::string Get(const UIDRef& frame)
    {
        PMString value;
        EXPECT_EQ(ScriptUtils::GetProperty(Item(frame).get(), kSlugProperty, value), kSuccess);
        return value.GetUTF8String();
    }
    static ErrorCode Set(const UIDRef& frame, const std::string& text)
    {
        return ScriptUtils::SetProperty(Item(frame).get(), kSlugProperty, PMString(text.c_str()));
    }
    static bool Adorned(const UIDRef& frame)
    {
        InterfacePtr<IPageItemAdornmentList> adornments(frame, IID_IPAGEITEMADORNMENTLIST);
        return adornments && adornments->HasAdornment(kDravelFrameTagAdornmentBoss);
    }
};

// A value read from one frame tags another with the same settings and its adornment; reading gives the stored
// bytes as 656 upper-case digits.
TEST_F(DravelFrameSlugScriptPropertyTest, AValueReadFromOneFrameTagsAnother)
{
    DocumentBuilder b;
    const UIDRef source = TextFrame(b, 100, 16, 0, 10);
    const UIDRef target = TextFrame(b, 100, 16, 0, 50);
    Story(b, "one", {source});
    Story(b, "two", {target});
    EXPECT_EQ(Get(target), "");
    prm p = DefaultFitParameters();
    p.fitMode = kFitShrinkOrGrow;
    // The stored preset number is one above the argument: 4 here reads back as 5 below.
    const dravelslug slug = MakeDravelSlug(p, 4);
    ASSERT_EQ(DravelFit::WriteTags(UIDList(source), &slug), 0);
    const std::string text = Get(source);
    const auto stored = EncodeStoredSlug(slug);
    EXPECT_EQ(text, FrameBlockToHexText(stored.data(), stored.size()));
    ASSERT_EQ(text.size(), 656u);
    EXPECT_EQ(text.substr(0, 4), "0006");

    // Lower case, spaces and line ends between and inside bytes are accepted.
    std::string loose;
    for (size_t i = 0; i < text.size(); ++i) {
        loose += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        // A break follows indexes 3, 10, 17 and so on. At an odd index a byte is complete, so the
        // space stands between bytes; at an even one, such as 10, only its first digit is out, so
        // the line end splits the byte.
        if (i % 7 == 3) loose += i % 2 ? " " : "\r\n";
    }
    // Counted after WriteTags has added its own step, so the difference below belongs to the put
    // alone.
    const size_t steps = Processor()->GetUndoNames().size();
    ASSERT_EQ(Set(target, loose), kSuccess);
    EXPECT_EQ(Processor()->GetUndoNames().size(), steps + 1) << "one undo step";
    dravelslug read;
    ASSERT_TRUE(DravelFit::ReadItemTag(target, &read));
    EXPECT_EQ(read.parameters.fitMode, kFitShrinkOrGrow);
    EXPECT_EQ(read.presetNumber, 5);
    EXPECT_TRUE(Adorned(target));
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_FALSE(DravelFit::ReadItemTag(target, nullptr)) << "undo takes the whole put back";
    EXPECT_FALSE(Adorned(target));
}

TEST_F(DravelFrameSlugScriptPropertyTest, ValuesThatAreNoWholeValidTagFailAndChangeNothing)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, 100, 16);
    Story(b, "text", {frame});
    const dravelslug slug = MakeDravelSlug(DefaultFitParameters(), 0);
    ASSERT_EQ(DravelFit::WriteTags(UIDList(frame), &slug), 0);
    const std::string good = Get(frame);
    // Changes one field of a valid slug and encodes it again, so the text keeps its full length
    // and can be refused only for its limits.
    const auto withStep = [&](double step) {
        dravelslug bad = slug;
        bad.parameters.blocks[0].step = step;
        const auto stored = EncodeStoredSlug(bad);
        return FrameBlockToHexText(stored.data(), stored.size());
    };
    dravelslug version5 = slug;
    version5.version = 5;
    const auto stored5 = EncodeStoredSlug(version5);
    struct Case {
        const char* why;
        std::string value;
    };
    // A whole tag is 328 bytes of two digits: 655 digits leave half a byte, 654 make 327 bytes,
    // and 658 make 329. The last two cases have the full length and fail on their content.
    const Case kCases[] = {
        {"an odd number of digits", good.substr(0, 655)},
        {"a comma", good.substr(0, 2) + "," + good.substr(2)},
        {"327 bytes", good.substr(0, 654)},
        {"329 bytes: the first 328 are not taken", good + "00"},
        {"a step of 0", withStep(0)},
        {"version 5", FrameBlockToHexText(stored5.data(), stored5.size())},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const size_t steps = Processor()->GetUndoNames().size();
        EXPECT_EQ(Set(frame, c.value), 1);
        EXPECT_EQ(Get(frame), good);
        EXPECT_EQ(Processor()->GetUndoNames().size(), steps);
    }
    // The empty value leaves the tag as it is.
    EXPECT_EQ(Set(frame, ""), kSuccess);
    // Since an untagged frame reads as empty text, copying its value onto a tagged frame succeeds
    // without clearing the tag there.
    EXPECT_EQ(Get(frame), good);
    EXPECT_TRUE(Adorned(frame));
}

}  // namespace

}  // namespace DravelFrameSlugScriptPropertyTestFile
