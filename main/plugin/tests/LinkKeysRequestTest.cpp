// The link-key request (568): the keys of the front document's frame and text links, joined by the caller's
// separator, each once unless duplicates are kept; without a text nothing is collected.
#include <gtest/gtest.h>

#include <string>

#include "host/doc/IGraphicFrameData.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/EngineGlobals.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace LinkKeysRequestTestFile {

namespace {

class LinkKeysRequestTest : public StoryDocumentTest {};

TEST_F(LinkKeysRequestTest, KeysOfTheFrontDocument)
{
    GetEngineGlobals().engineStatus = 0;
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 100}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef story = StoryIn(b, u"AAA BBB", {frame});
    TagLinkRun(story, 0, 3, MakeTextLink("a", "123"));
    TagLinkRun(story, 4, 3, MakeTextLink("b", "12"));
    const UIDRef picture = b.Frame(b.Page(0), {36, 120, 100, 200});
    const VariableLinkInfo link = MakeTextLink("p", "123");
    ASSERT_EQ(SetFrameLinkInfo(picture, &link), 0);

    struct Case {
        int16_t keep;
        std::string keys;  // one order of the entries: the walk decides the order
    };
    const Case kCases[] = {{0, "123|12"}, {1, "123|12|123"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.keep);
        PMString result, separator("|");
        int16_t keep = c.keep;
        MergeModuleTestRequest request(
            CollectPricingLinkKeysRequest{.keys = &result, .separator = &separator, .keepDuplicates = &keep});
        request.Send();
        EXPECT_EQ(request.Result(), 0);
        const std::string text = result.GetUTF8String();
        // The order follows the walk; the entries do not.
        EXPECT_EQ(text.size(), c.keys.size()) << text;
        for (const char* key : {"123", "12"}) EXPECT_NE(("|" + text + "|").find(std::string("|") + key + "|"), std::string::npos) << text;
    }

    PMString separator(",");
    MergeModuleTestRequest withoutText(CollectPricingLinkKeysRequest{.separator = &separator});
    withoutText.Send();
    EXPECT_EQ(withoutText.Result(), 0);
}

}  // namespace

}  // namespace LinkKeysRequestTestFile
