// The smart-tags pass shrinks each data tag to its text without the white space around it: spaces as well as
// tabs and line ends; the white space stays in the text, untagged.
#include "main/merge/SmartTagsVisitor.h"

#include <gtest/gtest.h>

#include <string>

#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/foundation/EngineGlobals.h"
#include "main/merge/tests/MergeRecordsFixture.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace SmartTagsVisitorTestFile {

namespace {

class SmartTagsVisitorTest : public MergeRecordsTest {
protected:
    void SetUp() override
    {
        MergeRecordsTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is looked for
        // here before fSet is used.
        if (HasFatalFailure()) return;
        GetDocumentDefinitionState().batchRunActive = 1;
        RecordDefinitionNode* node = nullptr;
        // The name is a length byte followed by its text: 7, then seven letters. The escape ends
        // before the 'L' because that is no hexadecimal digit.
        ASSERT_EQ(NewRecordDefinitionInSet(fSet, reinterpret_cast<const uint8_t*>("\x07Letters"),
                                           RecordDefinitionDefaults::kProgram, &node, 0),
                  0);
        GetEngineGlobals().currentDefinition = node->definition;
    }
    // '#' for each character tagged with the link "Name=1", '.' for the others (the final return left out).
    static std::string TaggedMask(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        std::string mask;
        // Each character is asked for its link on its own, so a tag split into several runs gives
        // the same mask as one run. A missing model gives an empty mask, which matches no row.
        for (int32_t i = 0; model && i + 1 < model->TotalLength(); ++i) mask += TextLinkText(story, i) == "Name=1" ? '#' : '.';
        return mask;
    }
};

TEST_F(SmartTagsVisitorTest, TagsLoseTheSpacesTabsAndLineEndsAroundTheirText)
{
    struct Case {
        const char* why;
        std::u16string text;
        int32_t start, length;  // the tag
        const char* mask;       // afterwards
    };
    // In the first row the tag covers characters 4 to 10, the blanks at 4 and 10 among them.
    // Trimming leaves 5 to 9, the five '#' of the mask.
    const Case kCases[] = {
        {"' Smith ' becomes 'Smith'", u"Dear Smith ,", 4, 7, ".....#####.."},
        {"tabs and spaces mixed", u"Dear \t Smith\t ,", 4, 10, ".......#####..."},
        {"a line end behind", u"Dear Smith\n,", 4, 7, ".....#####.."},
        {"spaces inside stay tagged", u"Dear  Ann Lee  ,", 4, 11, "......#######..."},
        {"nothing to trim", u"Dear Smith,", 5, 5, ".....#####."},
        {"blanks only: the tag is gone", u"Dear    ,", 4, 4, "........."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Each row gets a document of its own, since the pass is handed the document and not a
        // single story.
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 400, 100}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(c.text), &story), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        TagLinkRun(story, c.start, c.length, MakeTextLink("Name", "1"));
        ASSERT_EQ(RunSmartTagsPass(b.Document()), 0);
        EXPECT_EQ(TaggedMask(story), c.mask);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        // The story ends in a return of its own, which the row's text does not name and the mask
        // leaves out.
        EXPECT_EQ(model->GetAllText().GetUTF16(), c.text + u"\r") << "the white space stays in the text";
    }
}

}  // namespace

}  // namespace SmartTagsVisitorTestFile
