// The overset text report: the frame visitor over a document with overset and fitting stories, threaded frames,
// picture frames and two pages; the entry list's reads; a visitor without a record definition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/doc/IHierarchy.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/DocumentWalk.h"
#include "main/document/PageInfo.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/EngineGlobals.h"
#include "main/reports/OversetReport.h"

namespace OversetReportTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// At 107 characters this is longer than the excerpt kept by the report, so the tests can see the
// excerpt being cut. A shorter text would leave the cut unchecked.
const std::u16string kLongText =
    u"A story far too long for the small frame it was poured into: its words run on and on past the frame's edge.";

// The variable-item test the merge installs: here the frames the test marked.
std::vector<UIDRef> gVariableFrames;
VariableItemResult MarkedVariable(const UIDRef& item)
{
    return {std::find(gVariableFrames.begin(), gVariableFrames.end(), item) != gVariableFrames.end(), 0};
}
// The marks live at namespace scope because the two hooks are free functions that cannot reach the
// fixture. SetUp empties both lists so that no marks carry over between tests.
std::vector<UIDRef> gFittedFrames;
bool MarkedFitted(const UIDRef& item)
{
    return std::find(gFittedFrames.begin(), gFittedFrames.end(), item) != gFittedFrames.end();
}

class OversetReportTest : public StoryDocumentTest {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp returns only from that function, so the failure is
        // checked before anything is built on it.
        StoryDocumentTest::SetUp();
        if (HasFatalFailure()) return;
        gVariableFrames.clear();
        gFittedFrames.clear();
        const std::vector<uint8_t> name = Name("Mailing");
        ASSERT_EQ(CreateRecordDefinitionSet(Name("Set").data(), &GetRecordDefinitionState().sets, &fSet, 0), 0);
        RecordDefinitionNode* node = nullptr;
        ASSERT_EQ(NewRecordDefinitionInSet(fSet, name.data(), RecordDefinitionDefaults::kProgram, &node, 0), 0);
        // The same 256-byte buffer names the definition and the current definition. The visitor
        // starts only if the two match, as the last test shows.
        std::memcpy(GetCurrentRecordDefinitionName(), name.data(), name.size());
    }
    void TearDown() override
    {
        // The sets hang off global state, so they are freed here and not with the fixture. fSet
        // must not be used after this.
        FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
        StoryDocumentTest::TearDown();
    }
    // Builds a length-prefixed name padded with zeros to 256 bytes: "Mailing" gives 7, then its
    // seven letters. The text may have at most 255 characters, as the length is a single byte.
    static std::vector<uint8_t> Name(const std::string& text)
    {
        std::vector<uint8_t> out(256, 0);
        out[0] = static_cast<uint8_t>(text.size());
        std::memcpy(out.data() + 1, text.data(), text.size());
        return out;
    }
    // Runs the visitor over the document's frames as the collection does: the list cleared first.
    static int32_t Collect(const UIDRef& document)
    {
        ClearOversetReportEntries();
        ORVSOversetTxtRptFrameCallback visitor(false, 0, "0x1B9B00kORVSProcessingDocumentFramesMessageStringKey", 0);
        int32_t items = 0, characters = 0;
        int16_t cancel = 0;
        WalkDocumentItems(document, &visitor, nullptr, WalkOptions{}, &items, &characters, &cancel);
        // The outcome is read from the visitor, which keeps its own result, 0 on success.
        return visitor.GetResult();
    }

    RecordDefinitionSet* fSet = nullptr;
};

TEST_F(OversetReportTest, OversetFramesOfTwoPages)
{
    DocumentSetup setup;
    setup.pageCount = 2;
    DocumentBuilder b(setup);
    ASSERT_TRUE(b.IsValid());
    const UIDRef overset = b.Frame(b.Page(0), {36, 36, 120, 60}, FrameType::kTextFrame);
    const UIDRef fitting = b.Frame(b.Page(0), {36, 200, 576, 700}, FrameType::kTextFrame);
    const UIDRef picture = b.Frame(b.Page(0), {300, 36, 500, 150});
    const UIDRef tiny = b.Frame(b.Page(1), {36, 36, 40, 40}, FrameType::kTextFrame);
    const UIDRef first = b.Frame(b.Page(1), {100, 36, 160, 60}, FrameType::kTextFrame);
    const UIDRef second = b.Frame(b.Page(1), {200, 36, 260, 60}, FrameType::kTextFrame);
    StoryIn(b, kLongText, {overset});
    StoryIn(b, u"Fits easily.", {fitting});
    StoryIn(b, u"Hi there", {tiny});
    // The doubled text, 214 characters, overruns both 60 by 24 frames. Each of them is expected
    // with the same excerpt, taken from the start of the story and not from the part that the
    // frame shows.
    StoryIn(b, kLongText + kLongText, {first, second});
    // No frame carries both marks, so swapped variable and fitted flags would fail the comparison.
    gVariableFrames = {overset, second};
    gFittedFrames = {tiny};
    GetPageInfoState().variableItemTest = MarkedVariable;
    SetFrameFitSettingsTest(MarkedFitted);

    ASSERT_EQ(Collect(b.Document()), 0);
    struct Expected {
        UIDRef frame;
        std::u16string excerpt;
        int16_t variable;
        int16_t fitted;
        int32_t page;
    };
    const std::u16string longExcerpt = kLongText.substr(0, kOversetExcerptLength);
    // The frames are visited front to back on each page; every frame of the threaded story is listed.
    std::vector<Expected> expected = {
        {overset, longExcerpt, 1, 0, 1},
        {tiny, u"Hi there", 0, 1, 2},
        {first, longExcerpt, 0, 0, 2},
        {second, longExcerpt, 1, 0, 2},
    };
    // Together with the search below, which must find four different frames, this count proves
    // that the fitting frame and the picture frame are not listed.
    ASSERT_EQ(CountOversetReportEntries(), static_cast<int32_t>(expected.size()));
    for (const Expected& e : expected) {
        // Entries are looked up by frame, so the checks do not depend on the order of the list.
        int32_t index = -1;
        for (int32_t i = 0; i < CountOversetReportEntries(); ++i) {
            UIDRef frame;
            GetOversetReportEntry(i, &frame, nullptr, nullptr, nullptr, nullptr, nullptr);
            if (frame == e.frame) index = i;
        }
        ASSERT_GE(index, 0) << "a frame is missing";
        std::string excerpt, pageName;
        // The presets of -1 match no expected value, so a field that the read leaves unwritten is
        // noticed.
        int16_t variable = -1, fitted = -1;
        int32_t page = -1;
        ASSERT_EQ(GetOversetReportEntry(index, nullptr, &excerpt, &variable, &fitted, &page, &pageName), 1);
        EXPECT_EQ(excerpt, PMString(e.excerpt).GetUTF8String());
        EXPECT_EQ(variable, e.variable);
        EXPECT_EQ(fitted, e.fitted);
        EXPECT_EQ(page, e.page);
        EXPECT_EQ(pageName, std::to_string(e.page));
    }
    // Valid indexes here are 0 to 3. One past the end and a negative index both answer 0.
    EXPECT_EQ(GetOversetReportEntry(4, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(GetOversetReportEntry(-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    (void)fitting;
    (void)picture;

    // A second collection starts from an empty list.
    ASSERT_EQ(Collect(b.Document()), 0);
    // Without the clearing, the count would be 8.
    EXPECT_EQ(CountOversetReportEntries(), 4);
}

TEST_F(OversetReportTest, ADocumentWithoutOversetTextListsNothing)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 576, 700}, FrameType::kTextFrame);
    StoryIn(b, u"Short.", {frame});
    b.Frame(b.Page(0), {36, 36, 40, 40}, FrameType::kTextFrame);  // a frame running no story
    ASSERT_EQ(Collect(b.Document()), 0);
    EXPECT_EQ(CountOversetReportEntries(), 0);
}

TEST_F(OversetReportTest, WithoutTheRecordDefinitionTheVisitorDoesNotStart)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 60, 60}, FrameType::kTextFrame);
    StoryIn(b, kLongText, {frame});
    // Only "Mailing" exists in the set, so the lookup of the current definition finds nothing.
    std::memcpy(GetCurrentRecordDefinitionName(), Name("Gone").data(), 256);
    // The stale entry makes the final count meaningful: it shows that the list is emptied even
    // when the visitor does not start.
    AddOversetReportEntry(frame, "stale", 0, 0, 1, "1");
    EXPECT_EQ(Collect(b.Document()), 1);
    EXPECT_EQ(CountOversetReportEntries(), 0);
}

}  // namespace

}  // namespace OversetReportTestFile
