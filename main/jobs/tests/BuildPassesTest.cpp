// The passes that run before a build's page sets are made: a template of two spreads, one with picture frames
// linked to a grouped-picture link (the grouped-picture companion is a double that remembers which frames hold
// a grouped picture), one with a text frame whose data tag holds white space around its text. The strip deletes
// the grouped pictures of linked, unlocked picture frames (asking first where the link says so); the smart-tags
// pass takes the white space out of the tag once per run. The copies of the template carry what the passes
// left.
#include "main/jobs/PageSetTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/bus/GroupedPictureRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/ModuleRoutes.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/ISpread.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/document/FrameStoryOps.h"
#include "main/document/MainFrameTagData.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/merge/GroupedPictureStrip.h"
#include "main/merge/tests/LinkTagTestSupport.h"

namespace BuildPassesTestFile {

namespace {

constexpr InterfaceID kGroupedPictureCompanion = kGroupedPictureModuleInterface;

// The grouped-picture companion: answers 58 (does the frame hold one: both one-byte flags, as the companion
// writes them) and 59 (delete it) for the frames it was told hold one.
class GroupedPictureCompanion {
public:
    // Both handlers capture this object and work on fHolding and deleted, so the companion has to
    // stay where it was constructed while the double can still be called. The tests create it as a
    // local before they build.
    GroupedPictureCompanion() : fDouble(kGroupedPictureCompanion)
    {
        fDouble.OnSelector(GroupedPictureSelector::kQueryFrameGroupedPicture, [this](ModuleRequestBlock& block) {
            const auto request = QueryFrameGroupedPictureRequest::Decode(block.argumentArea);
            // The request carries pointers: the frame is read through one, and both answers are
            // written through the others into the caller's variables.
            const UIDRef frame = *request.frame;
            // A frame that Holds never named answers 0. The strip then leaves it alone, and for a
            // link that asks, no question comes up.
            const uint8_t holds = fHolding.count(frame.GetUID()) != 0 ? 1 : 0;
            *request.holds = holds;
            *request.replace = holds;
            block.status = 0;
        });
        fDouble.OnSelector(GroupedPictureSelector::kDeleteFrameGroupedPicture,
                           [this](ModuleRequestBlock& block) {
                               const UIDRef frame = *DeleteFrameGroupedPictureRequest::Decode(block.argumentArea).frame;
                               // The order of deletion is kept, and a frame deleted twice would
                               // appear twice, so comparing the whole vector also catches a
                               // repeated request.
                               deleted.push_back(frame.GetUID());
                               // Forgetting the frame makes a later query answer 0 and lets
                               // StillHolds show the result of the strip.
                               fHolding.erase(frame.GetUID());
                               block.status = 0;
                           });
    }
    void Holds(const UIDRef& frame) { fHolding.insert(frame.GetUID()); }
    bool StillHolds(const UIDRef& frame) const { return fHolding.count(frame.GetUID()) != 0; }
    std::vector<uint32_t> deleted;

private:
    BusDouble fDouble;
    std::set<uint32_t> fHolding;
};

// The question's answers, in order, and how often it was asked.
struct QuestionScript {
    // In the cases below 2 stands for delete and 1 for keep.
    std::vector<int16_t> answers;
    // Handed back with every answer; 1 makes the answer just given count for the remaining frames
    // too, so no further question comes.
    int16_t applyToAll = 0;
    int asked = 0;
};
// The question is installed as a plain function pointer, which cannot carry state, so the script
// is reached through this global. SetUp points it at the fixture's fQuestion before installing the
// function.
QuestionScript* gQuestion = nullptr;
int16_t AskFromScript(const UIDRef&, int16_t* applyToAll)
{
    // Takes the next answer and counts the question in one step. at() throws when the script has
    // run out, so one question too many fails the test instead of reading past the vector.
    const int16_t answer = gQuestion->answers.at(static_cast<size_t>(gQuestion->asked++));
    *applyToAll = gQuestion->applyToAll;
    return answer;
}

// Each test starts with a fresh two-page template, an active record definition and page-set tables
// that are already created. The passes read their switches from global state, so SetUp sets the
// ones they depend on and the tests change them afterwards.
class BuildPassesTest : public DefinitionSetTest {
protected:
    void SetUp() override
    {
        DefinitionSetTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // checked here before fSet and the rest are used.
        if (HasFatalFailure()) return;
        fDefinition = NewDefinition("Current");
        ASSERT_NE(fDefinition, nullptr);
        ASSERT_TRUE(InsertFieldName(fDefinition, 1, P("Name").data()));
        ASSERT_TRUE(InsertFieldName(fDefinition, 2, P("Art").data()));
        fPicture = AddLink("Pic", "Art", VariableLinkType::kGroupedPicture);
        fAskingPicture = AddLink("Ask", "Art", VariableLinkType::kGroupedPicture);
        fLockedPicture = AddLink("Locked", "Art", VariableLinkType::kGroupedPicture);
        ASSERT_TRUE(AddLink("Name", "Name", VariableLinkType::kText));
        ASSERT_TRUE(fPicture && fAskingPicture && fLockedPicture);
        // This option is what sets "Ask" apart from "Pic": with it the strip puts the question
        // before deleting, without it the picture goes unasked.
        fAskingPicture->nodata = NoDataOption::kUseCopy;
        fLockedPicture->locked = 1;
        // The passes look links up in the active definition; without one they do nothing, as a
        // test below shows.
        SetCurrentRecordDefinition(P("Current").data());

        DocumentSetup setup;
        setup.pageCount = 2;
        // One page per spread puts page 0 and page 1 on different spreads, so a pass has to walk
        // beyond the first spread to reach the text frame.
        setup.pagesPerSpread = 1;
        fBuilder = std::make_unique<DocumentBuilder>(setup);
        fPictureFrame = LinkedFrame(0, {72, 72, 144, 144}, "Pic");
        fLockedFrame = LinkedFrame(0, {200, 72, 272, 144}, "Locked");
        fTextFrame = fBuilder->Frame(fBuilder->Page(1), {72, 72, 300, 144}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        // Twelve characters: "Dear" at 0 to 3, a tab at 4, "Smith" at 5 to 9, a tab at 10 and the
        // comma at 11. The masks in the tests have one sign for each of them.
        ASSERT_EQ(TextCmdUtils::NewStory(fBuilder->Document(), PMString(u"Dear\tSmith\t,"), &story), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {fTextFrame.GetUID()}), kSuccess);
        TagLinkRun(story, 4, 7, "Name", "1");  // "\tSmith\t"
        Link(fTextFrame, "Pic");               // a text frame never loses anything to the strip
        fStory = story;

        MergeRunState& run = GetMergeRunState();
        // Two records of two pages each make four built pages: 0 and 1 are the template, 2 and 3
        // its copy. Tests that only look at the template lower this to 1.
        run.recordsPerPass = 2;
        run.pagesPerRecord = 2;
        GetPageSetTablesState().slotCount = 1;
        ASSERT_EQ(CreatePageSetTables(0), 0);
        ASSERT_EQ(ResetPageSetTables(fCtx, fBuilder->Document(), 0), 0);
        GetMergePrefs().trimPlaceholderKeys = 1;
        // 0 means that the smart-tags pass has not run in this run yet; together with the
        // preference above, the next build trims.
        GetMergeRunContext().smartTagsTrimmed = 0;
        gQuestion = &fQuestion;
        InstallGroupedPictureQuestion(&AskFromScript);
    }
    // Runs even when SetUp stopped halfway, hence the check for a null fBuilder. What SetUp and
    // the tests put into the global run state is taken back here, because it would otherwise reach
    // the next test.
    void TearDown() override
    {
        // The function is uninstalled before gQuestion becomes null, since AskFromScript uses that
        // pointer without checking it.
        InstallGroupedPictureQuestion(nullptr);
        gQuestion = nullptr;
        GetMergeRunContext() = MergeRunContext{};
        GetMergeRunState().range.PreviewRun = 0;
        FreePageSetTables(0);
        GetEngineGlobals().currentDefinitionName[0] = 0;
        GetEngineGlobals().currentDefinition = nullptr;
        // The document is closed while the builder still exists, because the builder is what gives
        // access to it.
        if (fBuilder && fBuilder->IsValid()) GetDocFileHandler()->Close(fBuilder->Document());
        fBuilder.reset();
        DefinitionSetTest::TearDown();
    }
    // Adds a link to the test's definition and ties it to a field. Answers nullptr when the record
    // could not be inserted, so callers assert on the result.
    ExtractionRecord* AddLink(const std::string& name, const std::string& field, VariableLinkType type)
    {
        bool outOfMemory = false;
        ExtractionRecord* link = InsertNewExtractionRecord(fSet, fDefinition, P(name).data(), &outOfMemory);
        if (!link) return nullptr;
        Put(link->field, field);
        link->type = type;
        return link;
    }
    UIDRef LinkedFrame(int32_t page, const PMRect& bounds, const std::string& link)
    {
        const UIDRef frame = fBuilder->Frame(fBuilder->Page(page), bounds);
        Link(frame, link);
        return frame;
    }
    static void Link(const UIDRef& frame, const std::string& link)
    {
        VariableLinkInfo info;
        Put(info.linkName, link);
        Put(info.key, "1");
        Ptr blob = nullptr;
        EXPECT_EQ(EncodeLinkInfo(&info, &blob, 0), 0);
        // Success is 1 here, unlike the 0 that EncodeLinkInfo and most steps in these tests
        // answer.
        EXPECT_EQ(SetFrameTagDataEntry(frame, kMainPageItemKind, FrameTagKey("AQMp"), blob, MemGetPtrSize(blob), ProductMode::kMerge), 1);
    }
    // Which characters of the story carry the Name tag: '#' tagged, '.' not.
    static std::string TaggedMask(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        std::string mask;
        // The last position is left out: TotalLength also counts the story's closing character, so
        // the 12 characters of text give a mask of 12 signs. Without a model the mask stays empty
        // and no comparison matches.
        for (int32_t i = 0; model && i + 1 < model->TotalLength(); ++i) mask += TextLinkText(story, i) == "Name=1" ? '#' : '.';
        return mask;
    }
    // The story of the text frame on the page of the built document.
    UIDRef StoryOnPage(int32_t page) const
    {
        const UIDRef pageRef = fBuilder->Page(page);
        InterfacePtr<ISpread> spread(fBuilder->DB(), LayoutUtils::GetSpreadUID(pageRef), IID_ISPREAD);
        UIDList items;
        spread->GetItemsOnPage(spread->GetPageIndex(pageRef.GetUID()), items);
        // Picture frames have no story, so the first item that yields a valid one is taken. A page
        // without text answers an invalid UIDRef.
        for (int32_t i = 0; i < items.Length(); ++i) {
            UIDRef story;
            GetStoryRefOfFrame(story, items.GetRef(i), 0, nullptr);
            if (story.IsValid()) return story;
        }
        return UIDRef();
    }
    int16_t Build(bool strip)
    {
        // The tables are emptied first, so a test can build the same template several times and
        // each build starts from the document as it then is. It is an EXPECT because a fatal
        // assertion cannot be used in a function that returns a value.
        EXPECT_EQ(ResetPageSetTables(fCtx, fBuilder->Document(), 0), 0);
        return BuildDocumentPages(fCtx, fBuilder->Document(), {.stripGroupedPictures = strip}, 0);
    }

    RunContext& fCtx = CurrentRunContext();  // the run's context as a step makes it

    RecordDefinition* fDefinition = nullptr;
    ExtractionRecord* fPicture = nullptr;
    ExtractionRecord* fAskingPicture = nullptr;
    ExtractionRecord* fLockedPicture = nullptr;
    std::unique_ptr<DocumentBuilder> fBuilder;
    UIDRef fPictureFrame, fLockedFrame, fTextFrame, fStory;
    QuestionScript fQuestion;
};

// Checks the order of the work as well as its result: the copy can only show the trimmed tag if
// the pass ran before the template was duplicated.
TEST_F(BuildPassesTest, TheFirstBuildStripsGroupedPicturesAndTrimsTheTagBeforeTheTemplateIsCopied)
{
    GroupedPictureCompanion companion;
    companion.Holds(fPictureFrame);
    companion.Holds(fLockedFrame);
    // The text frame is linked and said to hold a picture, so if the strip did ask about it, its
    // UID would turn up in deleted.
    companion.Holds(fTextFrame);
    ASSERT_EQ(TaggedMask(fStory), "....#######.");

    ASSERT_EQ(Build(true), 0);
    EXPECT_EQ(GetPageSetTablesState().live.builtPages.size(), 4u) << "two sets of two pages";
    EXPECT_EQ(companion.deleted, std::vector<uint32_t>{fPictureFrame.GetUID()})
        << "only the unlocked picture frame's grouped picture goes; text frames are never asked about";
    EXPECT_TRUE(companion.StillHolds(fLockedFrame));
    EXPECT_EQ(fQuestion.asked, 0) << "the link does not ask";

    // The tabs around the name stay in the text, untagged, in the template and in its copy.
    EXPECT_EQ(TaggedMask(fStory), ".....#####..");
    // Page 3, counted from 0, is the second page of the second set (2 pages + 1), the copy of the
    // template page with the text frame.
    const UIDRef copied = StoryOnPage(3);
    ASSERT_TRUE(copied.IsValid());
    // A different story proves that the next check looks at the copy and not at the template's own
    // text again.
    EXPECT_NE(copied, fStory);
    EXPECT_EQ(TaggedMask(copied), ".....#####..");
    EXPECT_EQ(GetMergeRunContext().smartTagsTrimmed, 1) << "the text merge no longer trims";
}

TEST_F(BuildPassesTest, TheSmartTagsPassRunsOncePerRunExceptInPreviewsWithoutPrompts)
{
    struct Case {
        const char* why;
        uint8_t trimmedBefore;
        int16_t previewRun;
        uint8_t previewWithoutPrompts;
        uint8_t preference;
        uint8_t assetPass;
        const char* mask;  // after the build
    };
    // The third and fourth rows differ only in the switch for prompts: both are previews with the
    // pass already marked as run, yet only the one without prompts trims again.
    const Case cases[] = {
        {"not yet run in this run: trimmed", 0, 0, 0, 1, 0, ".....#####.."},
        {"already run in this run: left alone", 1, 0, 0, 1, 0, "....#######."},
        {"a preview without prompts trims every time", 1, 1, 1, 1, 0, ".....#####.."},
        {"a preview with prompts: once per run", 1, 1, 0, 1, 0, "....#######."},
        {"the preference is off", 0, 0, 0, 0, 0, "....#######."},
        {"an asset collection runs no pass", 0, 0, 0, 1, 1, "....#######."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // An earlier case may have trimmed the tag, so the full run of 7 characters from 4 is
        // tagged again before each build.
        TagLinkRun(fStory, 4, 7, "Name", "1");
        ASSERT_EQ(TaggedMask(fStory), "....#######.");
        MergeRunContext& context = GetMergeRunContext();
        context.smartTagsTrimmed = c.trimmedBefore;
        context.assetPass = c.assetPass;
        GetMergeRunState().range.PreviewRun = c.previewRun;
        // This preference is what the passes read as "without prompts"; it counts here together
        // with PreviewRun.
        GetMergePrefs().missingFileQuestionSwitch = c.previewWithoutPrompts;
        GetMergePrefs().trimPlaceholderKeys = c.preference;
        GetMergeRunState().recordsPerPass = 1;
        ASSERT_EQ(Build(false), 0);
        EXPECT_EQ(TaggedMask(fStory), c.mask);
    }
}

TEST_F(BuildPassesTest, TheStripAsksWhereTheLinkSaysSoAndAnythingButDeleteEndsThePass)
{
    struct Case {
        const char* why;
        bool strip;
        std::vector<int16_t> answers;
        int16_t applyToAll;
        int asked;
        std::vector<bool> left;  // whether each asking frame still holds its grouped picture
    };
    // Where no further question is expected the script holds no further answer, so "delete for
    // all" with its single answer would throw if the second frame were asked about.
    const Case cases[] = {
        {"no strip: nothing is asked or deleted", false, {}, 0, 0, {true, true}},
        {"delete, then delete again: asked for each frame", true, {2, 2}, 0, 2, {false, false}},
        {"delete for all: asked once", true, {2}, 1, 1, {false, false}},
        {"keep: the pass ends at the first frame", true, {1}, 0, 1, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const UIDRef first = LinkedFrame(0, {72, 300, 144, 372}, "Ask");
        // The second frame lies on the other spread, so the "keep" case shows that the answer ends
        // the whole pass and not just the work on the first spread.
        const UIDRef second = LinkedFrame(1, {300, 300, 372, 372}, "Ask");
        // Frames of earlier cases stay in the document with their links, but this new companion
        // knows nothing of them, so they raise no question and do not disturb the count.
        GroupedPictureCompanion companion;
        companion.Holds(first);
        companion.Holds(second);
        // Assigned in place, so gQuestion still points at it, and the count of questions starts at
        // 0 again.
        fQuestion = QuestionScript{c.answers, c.applyToAll, 0};
        GetMergeRunState().recordsPerPass = 1;
        // The answer is 0 in the "keep" case too: ending the strip early is not a failure of the
        // build.
        ASSERT_EQ(Build(c.strip), 0);
        EXPECT_EQ(fQuestion.asked, c.asked);
        EXPECT_EQ(companion.StillHolds(first), c.left[0]);
        EXPECT_EQ(companion.StillHolds(second), c.left[1]);
    }
}

TEST_F(BuildPassesTest, WithoutTheActiveRecordDefinitionThePassesDoNothing)
{
    GroupedPictureCompanion companion;
    companion.Holds(fPictureFrame);
    // SetUp made a definition active, so both its name and its pointer are cleared. The trim
    // preference is still on and the pass not yet marked as run, so nothing else holds the
    // smart-tags pass back.
    GetEngineGlobals().currentDefinitionName[0] = 0;
    GetEngineGlobals().currentDefinition = nullptr;
    GetMergeRunState().recordsPerPass = 1;
    EXPECT_EQ(Build(true), 0) << "the build itself goes on";
    EXPECT_TRUE(companion.StillHolds(fPictureFrame));
    EXPECT_EQ(TaggedMask(fStory), "....#######.");
    // The engine status is global, so it is set to 0 again for the tests that follow.
    GetEngineGlobals().engineStatus = 0;
}

TEST_F(BuildPassesTest, AStatusPassedInStopsEverything)
{
    GroupedPictureCompanion companion;
    companion.Holds(fPictureFrame);
    // Called directly because Build passes status 0. The 42 comes back unchanged, and the frame
    // and the tag show that neither pass ran before the status was looked at.
    EXPECT_EQ(BuildDocumentPages(fCtx, fBuilder->Document(), {.stripGroupedPictures = true}, 42), 42);
    EXPECT_TRUE(companion.StillHolds(fPictureFrame));
    EXPECT_EQ(TaggedMask(fStory), "....#######.");
    EXPECT_EQ(BuildDocumentPages(fCtx, UIDRef(), {.stripGroupedPictures = true}, 0), 0) << "no document: nothing to do";
}

}  // namespace

}  // namespace BuildPassesTestFile
