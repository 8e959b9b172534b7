// Requests 628 and 553: the keys of an item's links changed and counted and, when asked, the item proofed
// afterwards; without an item the current selection is changed.
#include <gtest/gtest.h>

#include <string>

#include "host/base/PMString.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/text/ITextModel.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/ProofVisitors.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace ChangeLinkKeysRequestTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Builds items whose links are known, sends one request through Send and reads the links back as
// text, along with the count of changed links that the request reports. The first test groups a
// text frame with a picture frame, so that a single item holds a link in a story and a link on a
// frame. The other two send no item and differ in whether something is selected. TextOf shows
// whether proofing replaced the story's text.
std::u16string TextOf(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    return model ? model->GetAllText().GetUTF16() : u"(none)";
}

class ChangeLinkKeysRequestTest : public MergeRunFixture {
protected:
    static int32_t Send(const UIDRef* item, const char* key, int32_t proof, int32_t* changed = nullptr)
    {
        // The key travels with its length in the first byte, "7" as the byte 1 and the character
        // 7. The length byte limits a key to 255 characters, and a null key is sent as a null
        // pointer rather than as an empty text.
        uint8_t keyText[256] = {};
        if (key) {
            keyText[0] = static_cast<uint8_t>(std::string(key).size());
            std::memcpy(keyText + 1, key, keyText[0]);
        }
        MergeModuleTestRequest request(ChangeLinkKeysRequest{
            .item = item, .key = key ? keyText : nullptr, .optimize = &proof, .changedLinks = changed});
        request.Send();
        return request.Result();
    }
};

TEST_F(ChangeLinkKeysRequestTest, AnItemsLinksGetTheKeyAndAreProofedWhenAsked)
{
    ASSERT_NE(UseRecords("Guests", {"Name", "Town"}, {"Name", "Town"}, "Name,Town\r\nAlexandra,Oslo\r\n"), nullptr);
    struct Case {
        const char* why;
        const char* key;
        int32_t proof;
        int32_t result;
        std::string frameLink, textLink;
        bool proofed;
        int32_t changed;  // the links of the text frame and of the picture frame, both in the group
    };
    const Case kCases[] = {
        {"the key changes", "7", 0, 0, "Town=7", "Name=7", false, 2},
        {"and is proofed", "8", 1, 0, "Town=8", "Name=8", true, 2},
        {"a proof flag other than 1 proofs nothing", "9", 2, 0, "Town=9", "Name=9", false, 2},
        {"no key", nullptr, 1, 1, "Town=1", "Name=1", false, 0},
        {"an empty key", "", 1, 1, "Town=1", "Name=1", false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef text = b.Frame(b.Page(0), {36, 36, 300, 100}, FrameType::kTextFrame);
        const UIDRef story = NewStoryIn(b.Document(), u"Hi Alexandra!", {text});
        // The run starts at character 3, after "Hi ", and covers the nine letters of "Alexandra".
        TagLinkRun(story, 3, 9, MakeTextLink("Name", "1"));
        const UIDRef picture = b.Frame(b.Page(0), {36, 200, 100, 260});
        const VariableLinkInfo town = MakeTextLink("Town", "1");
        ASSERT_EQ(SetFrameLinkInfo(picture, &town), 0);
        const UIDRef group = b.Group({text, picture});

        // Starts at -5, which is no count, so a 0 afterwards shows that the request wrote the
        // count even when it refused the key.
        int32_t changed = -5;
        EXPECT_EQ(Send(&group, c.key, c.proof, &changed), c.result);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(FrameLinkText(picture), c.frameLink);
        EXPECT_EQ(TextLinkText(story, 3), c.textLink);
        if (c.proofed) {
            // The label is made from the link with the new key, so the text matches only when the
            // key was changed before the item was proofed.
            const std::u16string label = MakeProofText(MakeTextLink("Name", c.key), false).GetUTF16();
            // The \r is the paragraph end that closes the story; it is not part of the text given
            // to NewStoryIn.
            EXPECT_EQ(TextOf(story), u"Hi " + label + u"!\r");
        } else {
            EXPECT_EQ(TextOf(story), u"Hi Alexandra!\r");
        }
    }
}

TEST_F(ChangeLinkKeysRequestTest, WithoutAnItemOrASelectionNothingChanges)
{
    DocumentBuilder b;
    const UIDRef picture = b.Frame(b.Page(0), {36, 200, 100, 260});
    const VariableLinkInfo town = MakeTextLink("Town", "1");
    ASSERT_EQ(SetFrameLinkInfo(picture, &town), 0);
    int32_t changed = -5;
    EXPECT_EQ(Send(nullptr, "5", 0, &changed), 1) << "nothing selected";
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(FrameLinkText(picture), "Town=1");
}

TEST_F(ChangeLinkKeysRequestTest, WithoutAnItemTheSelectedItemsLinksChangeAndAreCounted)
{
    DocumentBuilder b;
    const UIDRef picture = b.Frame(b.Page(0), {36, 200, 100, 260});
    const UIDRef other = b.Frame(b.Page(0), {136, 200, 200, 260});
    const VariableLinkInfo town = MakeTextLink("Town", "1");
    ASSERT_EQ(SetFrameLinkInfo(picture, &town), 0);
    ASSERT_EQ(SetFrameLinkInfo(other, &town), 0);
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    ASSERT_TRUE(selection);
    // Selects one of two frames that carry the same link, so the count of 1 and the unchanged
    // second frame show that the request keeps to the selection.
    selection->SelectItems(UIDList(b.Document().GetDataBase(), {picture.GetUID()}));
    int32_t changed = -5;
    EXPECT_EQ(Send(nullptr, "5", 0, &changed), 0) << "the selection had a suite to change";
    EXPECT_EQ(changed, 1) << "the one link of the selected frame";
    EXPECT_EQ(FrameLinkText(picture), "Town=5");
    EXPECT_EQ(FrameLinkText(other), "Town=1") << "not selected";
}

}  // namespace

}  // namespace ChangeLinkKeysRequestTestFile
