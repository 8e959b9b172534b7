// The conversions as the menu and the conversion request (1257, 1233 in pricing mode) run them on a document:
// story markup and tag frames become links in one undoable step named after the menu, links become markup in
// another, undo puts the document back; a request without a document converts the front document.
#include "main/jobs/TagLinkConversion.h"

#include <gtest/gtest.h>

#include <string>

#include "host/doc/IGraphicAttributes.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextUtils.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/ItemPlacementGeometry.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/FrameTagConversion.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace TagLinkConversionTestFile {

namespace {

class TagLinkConversionTest : public StoryDocumentTest {
protected:
    void SetUp() override
    {
        StoryDocumentTest::SetUp();
        GetDocumentDefinitionState().batchRunActive = 1;
        GetMergePrefsState().productMode = ProductMode::kMerge;
    }
    static std::string Text(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return model->GetAllText().GetUTF8String();
    }
    std::vector<std::string> UndoNames() const
    {
        std::vector<std::string> names;
        for (const PMString& name : Processor()->GetUndoNames()) names.push_back(name.GetUTF8String());
        return names;
    }
    // A letter: a text frame whose story holds tag markup, a picture frame and the tag frame over it.
    struct Letter {
        UIDRef story, picture, tagFrame;
    };
    static Letter MakeLetter(DocumentBuilder& b)
    {
        Letter letter;
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 100}, IGraphicFrameData::FrameType::kTextFrame);
        letter.story = StoryIn(b, u"Dear <!$1;Name: Ann>, see <!$1;Town;;Bold: >Rome<!!>.", {frame});
        letter.picture = b.Frame(b.Page(0), {36, 120, 136, 220});
        PMRect bounds;
        GetItemSpreadBounds(bounds, letter.picture);
        letter.tagFrame = b.Frame(b.Page(0), {0, 0, 10, 10}, IGraphicFrameData::FrameType::kTextFrame);
        SetItemSpreadBounds(letter.tagFrame, {bounds.left - 1, bounds.top - 1, bounds.right + 1, bounds.bottom + 1});
        StoryIn(b, u"_QVRTAGGEDTEXT_ <BT><!$1;Photo: pic></BT>", {letter.tagFrame});
        InterfacePtr<IGraphicAttributes> graphics(letter.tagFrame, IID_IGRAPHICATTRIBUTES);
        graphics->SetStrokeSwatch(b.AddSwatch(kTagFrameSwatchName, 0, 100, 0, 0).GetUID());
        graphics->SetStrokeWeight(10);
        graphics->SetStrokeType(kSolidPathStrokerBoss);
        return letter;
    }
};

TEST_F(TagLinkConversionTest, EachDirectionIsOneUndoableStep)
{
    DocumentBuilder b;
    const Letter letter = MakeLetter(b);
    const std::string typed = Text(letter.story);
    const size_t before = UndoNames().size();

    TagLinkConversionCounts counts;
    ASSERT_EQ(ConvertTextTagsToVariableLinks(b.Document(), Confirmation::kAsk, &counts), 0);
    EXPECT_EQ(counts.text.applied, 3) << "two in the letter, one in the tag frame";
    EXPECT_EQ(counts.tagFramesConverted, 1);
    EXPECT_EQ(counts.tagFramesUnmatched, 0);
    EXPECT_EQ(Text(letter.story), "Dear Ann, see Rome.\r");
    EXPECT_EQ(TextLinkText(letter.story, 5), "Name=1");
    EXPECT_EQ(TextLinkText(letter.story, 14), "Town=1");
    EXPECT_EQ(FrameLinkText(letter.picture), "Photo=1");
    EXPECT_FALSE(letter.tagFrame.ExistsInDB());
    ASSERT_EQ(UndoNames().size(), before + 1);
    EXPECT_EQ(UndoNames().back(), "Convert Text Tags to Variable Links");

    ASSERT_EQ(ConvertVariableLinksToTextTags(b.Document(), &counts), 0);
    // The letter's two, and the one of the deleted tag frame's story, which stays in the document as the story of
    // a deleted frame does (until orphaned stories are deleted).
    EXPECT_EQ(counts.linksWritten, 3);
    EXPECT_EQ(Text(letter.story), "Dear <!$1; Name; ; ; : >Ann<!!>, see <!$1; Town; ; Bold; : >Rome<!!>.\r");
    ASSERT_EQ(UndoNames().size(), before + 2);
    EXPECT_EQ(UndoNames().back(), "Convert Variable Links to Text Tags");

    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Text(letter.story), "Dear Ann, see Rome.\r");
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Text(letter.story), typed);
    EXPECT_TRUE(letter.tagFrame.ExistsInDB());
    EXPECT_EQ(FrameLinkText(letter.picture), "-");
}

TEST_F(TagLinkConversionTest, TheRequestConvertsEitherWayAndTheFrontDocumentWithoutOne)
{
    struct Case {
        const char* why;
        LumenfieldSelector selector;
        ProductMode mode;
        bool passDocument;
        uint8_t toTags;
        const char* text;
    };
    const Case kCases[] = {
        {"to links", LumenfieldSelector::kConvertTextTags, ProductMode::kMerge, true, 0, "Dear Ann, see Rome.\r"},
        {"to links, the front document", LumenfieldSelector::kConvertTextTags, ProductMode::kMerge, false, 0, "Dear Ann, see Rome.\r"},
        {"to links in pricing mode", LumenfieldSelector::kConvertPricingTextTags, ProductMode::kPricing, true, 0, "Dear Ann, see Rome.\r"},
        {"to links and back to tags", LumenfieldSelector::kConvertTextTags, ProductMode::kMerge, true, 1,
         "Dear <!$1; Name; ; ; : >Ann<!!>, see <!$1; Town; ; Bold; : >Rome<!!>.\r"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetMergePrefsState().productMode = c.mode;
        DocumentBuilder b;
        const Letter letter = MakeLetter(b);
        for (const uint8_t toTags : {uint8_t{0}, c.toTags}) {
            UIDRef document = c.passDocument ? b.Document() : UIDRef();
            uint8_t flag = toTags;
            // Both selectors carry the same two slots; the case names which one is sent.
            MergeModuleTestRequest request(ConvertTextTagsRequest{.document = &document, .toTags = &flag}, c.selector);
            request.Send();
            EXPECT_EQ(request.block.status, 0);
            EXPECT_EQ(request.Result(), 0);
        }
        EXPECT_EQ(Text(letter.story), c.text);
        GetMergePrefsState().productMode = ProductMode::kMerge;
    }
}

}  // namespace

}  // namespace TagLinkConversionTestFile
