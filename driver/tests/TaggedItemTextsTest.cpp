// The texts of the output document's tagged text items that the print hooks put at the start of the PostScript
// prolog: the main merge plug-in collects the items (588) and filters them by kind and pages (589, a bus double
// here), the driver reads each frame's story without its end-of-story character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/ModuleRoutes.h"
#include "driver/DriverState.h"
#include "driver/PrintHooks.h"
#include "driver/RunChecks.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/TextCmdUtils.h"

namespace TaggedItemTextsTestFile {

class TaggedItemTextsTest : public QuorrelFixture {
protected:
    void SetUp() override
    {
        QuorrelFixture::SetUp();
        DocumentSetup setup;
        setup.pageCount = 3;
        fBuilder = std::make_unique<DocumentBuilder>(setup);
        const char* texts[] = {"alpha", "beta", "gamma"};
        for (int i = 0; i < 3; ++i) fFrames.push_back(TextFrame(texts[i], i));
        fFrames.push_back(fBuilder->Frame(fBuilder->Page(0), PMRect{300, 300, 320, 320}));  // no text frame
        GetDriverState().run.request.document = fBuilder->Document();
        GetDriverState().run.pagesPerPageSet = 2;
        fMerge = std::make_unique<BusDouble>(kMergeModuleInterface);
        fMerge->OnSelector(LumenfieldSelector::kCollectNamedItems, [this](ModuleRequestBlock& block) {
            const auto request = DecodeLumenfieldArguments<CollectNamedItemsRequest>(block.argumentArea);
            ++fCollected;
            *request.items = UIDList(fBuilder->Document().GetDataBase());
            for (const UIDRef& frame : fFrames) request.items->Append(frame.GetUID());
            Handled(block);
        });
        // The filter keeps the items whose number in the list lies in the range (as a page number would).
        fMerge->OnSelector(LumenfieldSelector::kFilterNumberingItems, [this](ModuleRequestBlock& block) {
            const auto request = DecodeLumenfieldArguments<FilterNumberingItemsRequest>(block.argumentArea);
            fAsked.push_back({request.kind, request.rangeFirst, request.rangeLast});
            *request.filtered = UIDList(request.items->GetDataBase());
            for (int32_t i = 0; i < request.items->Length(); ++i)
                if (i == 3 || (i >= request.rangeFirst && i <= request.rangeLast)) request.filtered->Append(request.items->At(i));
            Handled(block);
        });
    }
    void TearDown() override
    {
        fMerge.reset();
        fBuilder.reset();
        QuorrelFixture::TearDown();
    }
    UIDRef TextFrame(const char* text, int i)
    {
        const UIDRef frame = fBuilder->Frame(fBuilder->Page(0), PMRect{10.0 + 40 * i, 10, 40.0 + 40 * i, 40},
                                             IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(fBuilder->Document(), PMString(text), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        return frame;
    }
    static void Handled(ModuleRequestBlock& block)
    {
        SetAreaInt16(block.replyArea, 0, 0);
        block.status = 0;
    }

    struct Asked {
        int32_t kind, first, last;
        bool operator==(const Asked&) const = default;
    };
    std::unique_ptr<DocumentBuilder> fBuilder;
    std::unique_ptr<BusDouble> fMerge;
    std::vector<UIDRef> fFrames;
    int fCollected = 0;
    std::vector<Asked> fAsked;
};

TEST_F(TaggedItemTextsTest, TheKindsPagesGiveTheTextsInTurn)
{
    struct Case {
        const char* why;
        int32_t kind;
        int32_t reportedPage;  // the page the print hook last reported
        Asked asked;           // the filter's kind and pages
        const char* texts;     // a frame without text adds nothing
        int collectedSoFar;    // the list is collected once, and again after kind 3
    };
    const Case kCases[] = {
        {"kind 2: the first page set's pages", 2, 0, {2, 0, 1}, "alphabeta", 1},
        {"kind 4: the reported page, counted within the document", 4, 5, {4, 2, 2}, "gamma", 1},
        {"kind 5 likewise", 5, 1, {5, 1, 1}, "beta", 1},
        {"another kind: the first page", 7, 2, {7, 0, 0}, "alpha", 1},
        {"kind 3 drops the list after it", 3, 0, {3, 0, 1}, "alphabeta", 1},
        {"so the next call collects it again", 2, 0, {2, 0, 1}, "alphabeta", 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fAsked.clear();
        GetDriverState().printHooks.currentPageNumber = c.reportedPage;
        std::string text = "<";
        AppendTaggedItemTexts(c.kind, text);
        EXPECT_EQ(text, std::string("<") + c.texts);
        EXPECT_EQ(fAsked, std::vector<Asked>{c.asked});
        EXPECT_EQ(fCollected, c.collectedSoFar);
    }
}

TEST_F(TaggedItemTextsTest, ThePrologOfADriverExportOpensWithTheTextsOfKindTwo)
{
    GetDriverState().pdfExport.exportActive = 1;
    EXPECT_EQ(DriverPostScriptMarker(PSInsertPosition::kProlog, false), "%%QVRBeginDocumentProlog\nalphabeta");
    EXPECT_EQ(DriverPostScriptMarker(PSInsertPosition::kProlog, true), "%%QVREndDocumentProlog\n");
    // Nothing is collected without an output document, and an item that is no text frame has no text.
    GetDriverState().pdfExport.taggedItems.reset();
    GetDriverState().run.request.document = UIDRef();
    std::string text;
    AppendTaggedItemTexts(2, text);
    EXPECT_EQ(text, "");
    PMString frameText;
    EXPECT_EQ(GetFrameText(fFrames[3], frameText), 1);
    EXPECT_EQ(GetFrameText(fFrames[1], frameText), 0);
    EXPECT_EQ(frameText.GetUTF8String(), "beta");
}

}  // namespace TaggedItemTextsTestFile
