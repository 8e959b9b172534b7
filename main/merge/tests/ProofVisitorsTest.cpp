// Proofing, optimizing, Display Sequence and trace over documents built in the test: the proof texts of linked
// runs and frames (the key shown or not), the proof of a whole document as one undoable step (undone, the saved
// file is byte for byte the original), what optimizing shortens and what it leaves, the Display Sequence round
// trip, and the trace that stops at the first No.
#include "main/merge/ProofVisitors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "host/output/place/IPlacedContent.h"
#include "host/output/place/PlaceUtils.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/DocumentMarks.h"
#include "main/document/MainFrameTagData.h"
#include "main/foundation/CompanionRequests.h"
#include "main/foundation/MatrixSymbolRequests.h"
#include "main/merge/DataTagDisplay.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/ProofPasses.h"
#include "main/merge/tests/LinkTagTestSupport.h"
#include "main/merge/tests/MergeRecordsFixture.h"
#include "common/bus/ModuleRoutes.h"

namespace ProofVisitorsTestFile {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as they are on disk, which a byte comparison needs. A file that
// cannot be opened gives an empty string, so a caller has to check that the first reading is not
// empty.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The state the proof passes are handed, as the product makes it: the plug-in's run context and lists.
MergePassState PassState() { return MakeMergePassState(GetMergeRunContext()); }

// Gives a test one new document plus helpers to put stories and frames in it, tag runs or link
// frames, and read the text back. The helpers work on the document that fBuilder holds at the
// time, so UIDRefs from a closed document must not be used after fBuilder is replaced.
class ProofTest : public MergeRecordsTest {
protected:
    void SetUp() override
    {
        MergeRecordsTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the set-up would carry on with a half-built environment.
        if (HasFatalFailure()) return;
        GetMergePrefs().showMergeProgress = 0;  // no progress bars
        fBuilder = std::make_unique<DocumentBuilder>();
    }
    void TearDown() override
    {
        // The document's item data are blocks of the memory service: the document goes before they are counted.
        if (fBuilder && fBuilder->IsValid()) Files()->Close(fBuilder->Document());
        // fBuilder is still null when SetUp returned early, which is why the line above tests it
        // first.
        fBuilder.reset();
        MergeRecordsTest::TearDown();
    }

    UIDRef Document() const { return fBuilder->Document(); }

    // A text frame on the first page (stacked downwards) showing a new story of the text; the story is returned.
    UIDRef Story(const std::u16string& text, UIDRef* frameOut = nullptr)
    {
        // Tops run 40, 100, 160 and so on. With frames 50 high that leaves a gap of 10, so frames
        // do not overlap. GraphicFrame takes its place from the same counter.
        const double top = 40 + 60 * fFrames++;
        const UIDRef frame =
            fBuilder->Frame(fBuilder->Page(0), {40, top, 400, top + 50}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(Document(), PMString(text), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        if (frameOut) *frameOut = frame;
        return story;
    }
    UIDRef GraphicFrame()
    {
        const double top = 40 + 60 * fFrames++;
        return fBuilder->Frame(fBuilder->Page(0), {40, top, 200, top + 50}, IGraphicFrameData::FrameType::kGraphicFrame);
    }
    // Tags the first occurrence of the part in the story.
    static void Tag(const UIDRef& story, const std::u16string& part, const std::string& link, const std::string& key)
    {
        // Positions count UTF-16 units from the start of the story. Tagging leaves the text as it
        // is, so a test can tag several parts one after the other. The assertion below leaves this
        // helper only; the test itself goes on.
        const std::u16string text = Text(story);
        const size_t at = text.find(part);
        ASSERT_NE(at, std::u16string::npos);
        TagLinkRun(story, static_cast<int32_t>(at), static_cast<int32_t>(part.size()), link, key);
    }
    static void LinkFrame(const UIDRef& frame, const std::string& link, const std::string& key)
    {
        const VariableLinkInfo info = MakeTextLink(link, key);
        ASSERT_EQ(SetFrameLinkInfo(frame, &info), 0);
    }
    static std::u16string Text(const UIDRef& story)
    {
        // The text read back ends with the story's closing return: a story made from "Hi Anna"
        // reads "Hi Anna\r". Expected texts and lengths in these tests include it.
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return model ? model->GetAllText().GetUTF16() : u"(no story)";
    }
    // The definition "Current", made current, with a text link of each name.
    RecordDefinition* UseDefinition(const std::vector<std::string>& links)
    {
        RecordDefinitionNode* node = nullptr;
        EXPECT_EQ(NewRecordDefinitionInSet(fSet, P("Current").data(), RecordDefinitionDefaults::kProgram, &node, 0), 0);
        // Null lets the caller's own assertion end the test, since a fatal assertion cannot be
        // used in a function that returns a value.
        if (!node) return nullptr;
        for (const std::string& name : links) {
            bool outOfMemory = false;
            ExtractionRecord* link = InsertNewExtractionRecord(fSet, node->definition, P(name).data(), &outOfMemory);
            EXPECT_NE(link, nullptr);
            if (link) Put(link->field, name);
        }
        // Making the definition current is what lets the optimizing passes start; without one they
        // answer status 1.
        SetCurrentRecordDefinition(P("Current").data());
        return node->definition;
    }
    static ExtractionRecord* Link(RecordDefinition* definition, const std::string& name)
    {
        // Stays null when the name is not found. Tests dereference the result directly, so they
        // must ask for a name they gave to UseDefinition.
        ExtractionRecord* link = nullptr;
        FindExtractionRecord(definition, P(name).data(), &link, 0);
        return link;
    }
    ProofPassResult ProofAll()
    {
        int16_t cancel = 0;
        return RunProofStepPasses(Document(), MergePassRun(PassState()), PassOrder::kTextAndFrames, false, &cancel);
    }
    // The name of the last undo step.
    std::string LastUndoName() const
    {
        const std::vector<PMString> names = Processor()->GetUndoNames();
        // An empty name makes the caller's comparison fail cleanly when there is no undo step at
        // all.
        return names.empty() ? std::string() : names.back().GetUTF8String();
    }

    std::unique_ptr<DocumentBuilder> fBuilder;
    // Counts text and graphic frames together, and goes back to 0 when a test replaces the
    // document.
    int fFrames = 0;
};

// ---- Proof

TEST_F(ProofTest, ATextRunShowsItsLinksNameAndTheKeyUnlessTheKeyIsOne)
{
    struct Case {
        const char* why;
        std::string key;
        int16_t sequenceApplied;
        std::u16string expected;
    };
    // The key is left out in one case: it is 1 and no sequence was applied. Key 12 checks that the
    // whole key is printed and not just one digit.
    const Case kCases[] = {
        {"key 1: the name alone", "1", 0, u"Dear \u00abName\u00bb, hello\r"},
        {"another key in parentheses", "7", 0, u"Dear \u00abName(7)\u00bb, hello\r"},
        {"a key of several characters", "12", 0, u"Dear \u00abName(12)\u00bb, hello\r"},
        {"key 1 after a sequence was applied", "1", 1, u"Dear \u00abName(1)\u00bb, hello\r"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Set before PassState is called for the proof below, so the state handed over carries
        // this case's switch.
        GetProofState().sequenceAppliedFlag = c.sequenceApplied;
        const UIDRef story = Story(u"Dear Alexandra, hello");
        Tag(story, u"Alexandra", "Name", c.key);
        ORVSProofStoryCallback proof(PassState(), 0, 0, "");
        ASSERT_EQ(proof.GetResult(), 0);
        // The length covers the closing return as well: 21 characters of text give 22.
        int32_t start = 0, length = static_cast<int32_t>(Text(story).size());
        EXPECT_EQ(proof.VisitStory(story, start, length, UIDRef(), nullptr), 0);
        EXPECT_EQ(Text(story), c.expected);
        EXPECT_EQ(proof.ProofedCount(), 1);
        // The proof text is still the link's run.
        EXPECT_EQ(TextLinkText(story, 5), "Name=" + c.key);
        EXPECT_EQ(TextLinkText(story, 4), "-");
    }
}

// The proof reads the switches of the state it is handed, not the plug-in's.
TEST_F(ProofTest, TheStoryProofReadsTheSwitchesOfTheStateItIsHanded)
{
    for (const int16_t handed : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(handed);
        // The plug-in's switch is set to the opposite of the one handed over, so a proof that
        // reads the wrong one shows the wrong text in both rounds.
        GetProofState().sequenceAppliedFlag = handed == 0 ? 1 : 0;
        ProofState own;
        own.sequenceAppliedFlag = handed;
        const MergePassState plugin = PassState();
        // Everything comes from the plug-in's state except the proof switches, which are replaced
        // by the test's own. The members are filled by position, so their order has to match the
        // declaration.
        const MergePassState state{
            plugin.context, plugin.mode,      plugin.frames, plugin.firstOn,      plugin.linkReports, own,
            plugin.walk,    plugin.preflight, plugin.passes, plugin.spreadLayers, plugin.bus};
        const UIDRef story = Story(u"Dear Alexandra, hello");
        Tag(story, u"Alexandra", "Name", "1");
        ORVSProofStoryCallback proof(state, 0, 0, "");
        ASSERT_EQ(proof.GetResult(), 0);
        int32_t start = 0, length = static_cast<int32_t>(Text(story).size());
        EXPECT_EQ(proof.VisitStory(story, start, length, UIDRef(), nullptr), 0);
        EXPECT_EQ(Text(story), handed != 0 ? u"Dear \u00abName(1)\u00bb, hello\r" : u"Dear \u00abName\u00bb, hello\r");
    }
}

TEST_F(ProofTest, EveryRunOfAStoryIsProofedWhateverItsLengthAndTheTextAroundStays)
{
    // The runs are 1, 9 and 3 characters long, and their proof texts have other lengths. "A" turns
    // into seven characters, which moves "Cornelius" from position 8 to 14, so positions taken
    // before a replacement do not hold for what follows it.
    const UIDRef story = Story(u"A B and Cornelius, Dee");
    Tag(story, u"A", "First", "1");
    Tag(story, u"Cornelius", "Second", "2");
    Tag(story, u"Dee", "Third", "1");
    const ProofPassResult result = ProofAll();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.runs, 3);
    // " B and " and ", " between the runs must come through untouched, which shows that each
    // replacement covered exactly its own run.
    EXPECT_EQ(Text(story), u"\u00abFirst\u00bb B and \u00abSecond(2)\u00bb, \u00abThird\u00bb\r");
}

TEST_F(ProofTest, AFramesProofLabelTakesItsTextOrASnapshotAndShowsKeyOneOnlyWhenAsked)
{
    struct Case {
        const char* why;
        std::u16string text;
        std::string key;
        int16_t showKey;
        std::u16string expected;
    };
    // A linked text frame loses its whole story to the label, paragraphs included, whereas a
    // linked run gives up just its own characters. The short stories check the lower end: "x" is
    // two characters with its closing return. Key 7 shows without the flag; key 1 needs it.
    const Case kCases[] = {
        {"one character and its mark", u"x", "1", 0, u"\u00abName\u00bb [frame]\r"},
        {"two characters and the mark", u"xy", "1", 0, u"\u00abName\u00bb [frame]\r"},
        {"a longer story, key 7", u"several words\rand a second paragraph", "7", 0, u"\u00abName(7)\u00bb [frame]\r"},
        {"key 1 with the show-key flag", u"abc", "1", 1, u"\u00abName(1)\u00bb [frame]\r"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Frames go by showKeyFlag, while text runs go by sequenceAppliedFlag. The two are set
        // independently, so the same key 1 can show in a frame and not in a run.
        GetProofState().showKeyFlag = c.showKey;
        UIDRef frame;
        const UIDRef story = Story(c.text, &frame);
        LinkFrame(frame, "Name", c.key);
        ORVSProofFrameCallback proof(PassState(), 0, 0, "", kScopeTextFrames);
        ASSERT_EQ(proof.GetResult(), 0);
        UIDRef item = frame;
        proof.VisitItem(item, nullptr);
        EXPECT_EQ(Text(story), c.expected);
    }

    // A linked picture frame shows its label through a snapshot; scope 0 leaves it alone.
    const UIDRef picture = GraphicFrame();
    LinkFrame(picture, "Photo", "1");
    GetProofState().showKeyFlag = 0;
    {
        // This proof is limited to text frames, so the picture frame must not be counted. The
        // frame is then still unproofed for the second proof below.
        ORVSProofFrameCallback textOnly(PassState(), 0, 0, "", kScopeTextFrames);
        UIDRef item = picture;
        textOnly.VisitItem(item, nullptr);
        EXPECT_EQ(textOnly.ProofedCount(), 0);
    }
    ORVSProofFrameCallback proof(PassState(), 0, 0, "", kScopeAllButTextFrames);
    UIDRef item = picture;
    proof.VisitItem(item, nullptr);
    EXPECT_EQ(proof.ProofedCount(), 1);
    InterfacePtr<IPlacedContent> placed(PlaceUtils::GetPlacedContent(picture), IID_IPLACEDCONTENT);
    // The test has to stop here if nothing was placed, because the next line reads the record
    // through this pointer.
    ASSERT_TRUE(placed) << "the snapshot is placed in the frame";
    EXPECT_NE(placed->GetRecord().path.find("snapshot"), std::string::npos) << placed->GetRecord().path;
}

TEST_F(ProofTest, ThePassOrderChoosesTheTextProofTheFrameProofOrBoth)
{
    struct Case {
        const char* why;
        PassOrder order;
        int32_t runs, frames;  // proofed: the linked run, the linked text frame and the linked picture frame
    };
    // A linked text frame belongs to the text pass, so text only gives 1 run and 1 frame. Frames
    // only leaves the run and the text frame alone and counts the picture. Both together add up to
    // 1 run and 2 frames.
    const Case kCases[] = {
        {"text only: runs and text frames", PassOrder::kTextOnly, 1, 1},
        {"frames only: the picture frame", PassOrder::kFramesOnly, 0, 1},
        {"both", PassOrder::kTextAndFrames, 1, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const UIDRef story = Story(u"Hi Anna");
        Tag(story, u"Anna", "Name", "1");
        UIDRef frame;
        Story(u"boxed", &frame);
        LinkFrame(frame, "Box", "1");
        const UIDRef picture = GraphicFrame();
        LinkFrame(picture, "Photo", "1");
        int16_t cancel = 0;
        const ProofPassResult result =
            RunProofStepPasses(Document(), MergePassRun(PassState()), c.order, true, &cancel);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.runs, c.runs);
        EXPECT_EQ(result.frames, c.frames);
        // A fresh document for the next case.
        Files()->Close(Document());
        fBuilder = std::make_unique<DocumentBuilder>();
        fFrames = 0;
    }
    // A cancelled walk does not start the second pass.
    const UIDRef story = Story(u"Hi Anna");
    Tag(story, u"Anna", "Name", "1");
    // The cancel flag is set before the walk begins, so even the text run keeps its value.
    int16_t cancel = 1;
    EXPECT_EQ(RunProofStepPasses(Document(), MergePassRun(PassState()), PassOrder::kTextAndFrames, true, &cancel).runs,
              0);
    EXPECT_EQ(Text(story), u"Hi Anna\r");
}

TEST_F(ProofTest, AProofedDocumentIsOneUndoStepAndUndoingItGivesTheSavedFileBack)
{
    // The three names are the links that the runs and the frame below refer to.
    ASSERT_NE(UseDefinition({"Name", "City", "Title"}), nullptr);
    const UIDRef story = Story(u"Hello Alexandra from Berlin");
    Tag(story, u"Alexandra", "Name", "1");
    Tag(story, u"Berlin", "City", "2");
    UIDRef frame;
    const UIDRef boxed = Story(u"frame text", &frame);
    LinkFrame(frame, "Title", "1");
    const std::string path = PathOf("letter.indd");
    // Saving before the proof gives the file that the undone document is compared with later.
    ASSERT_EQ(Files()->SaveAs(Document(), IDFile(path)), kSuccess);
    const std::string original = ReadBytes(path);
    ASSERT_FALSE(original.empty());

    const ProofPassResult result = ProofDocument(Document());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.runs, 2);
    EXPECT_EQ(result.frames, 1);
    // Name has key 1 and shows none here, although the frame below does show its key 1: runs and
    // frames follow different switches.
    EXPECT_EQ(Text(story), u"Hello \u00abName\u00bb from \u00abCity(2)\u00bb\r");
    EXPECT_EQ(Text(boxed), u"\u00abTitle(1)\u00bb [frame]\r") << "sequence numbers 1 and 2 in use: the frame shows key 1";
    EXPECT_EQ(LastUndoName(), "Proof Links");

    // One undo must take back both runs and the frame, as the whole proof is a single step.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Text(story), u"Hello Alexandra from Berlin\r");
    EXPECT_EQ(Text(boxed), u"frame text\r");
    ASSERT_EQ(Files()->Save(Document()), kSuccess);
    // The document is saved again over the same path. Equal bytes mean that the undo also restored
    // stored data that the two text comparisons cannot see.
    EXPECT_EQ(ReadBytes(path), original);
}

TEST_F(ProofTest, ProofPageItemProofsAGroupsFramesAndTheirStories)
{
    UIDRef first, second;
    const UIDRef one = Story(u"one Anna", &first);
    const UIDRef two = Story(u"two", &second);
    // The first frame carries no link itself, just a tagged run in its story; the second frame is
    // linked as a whole. Proofing the group has to reach both kinds.
    Tag(one, u"Anna", "Name", "3");
    LinkFrame(second, "Title", "1");
    // With the flag off, the linked frame's key 1 is left out of its label.
    GetProofState().showKeyFlag = 0;
    const UIDRef group = fBuilder->Group({first, second});
    ASSERT_TRUE(group.IsValid());
    EXPECT_EQ(ProofPageItem(group), 0);
    EXPECT_EQ(Text(one), u"one \u00abName(3)\u00bb\r");
    EXPECT_EQ(Text(two), u"\u00abTitle\u00bb [frame]\r");
}

// ---- Optimize

TEST_F(ProofTest, OptimizingShortensLinkedRunsToTheirFirstCharacterButLeavesWhatMustStay)
{
    RecordDefinition* definition = UseDefinition({"Name", "Locked", "Keep", "Short"});
    ASSERT_NE(definition, nullptr);
    // Locked and Keep stand for two reasons, set in the definition, to leave a run at full length:
    // the link is locked, or its text has to remain for a record without data.
    Link(definition, "Locked")->locked = 1;
    Link(definition, "Keep")->nodata = NoDataOption::kUseCopy;
    struct Case {
        const char* why;
        std::u16string run;
        std::string link;
        bool lockedInfo;
        std::u16string expected;  // the story
    };
    // Only the first case gets shorter, from nine characters to one. The one-character run is
    // already as short as it can be, and a link that is not in the definition is left alone.
    const Case kCases[] = {
        {"a long run", u"Alexandra", "Name", false, u"<A>\r"},
        {"a one-character run", u"Z", "Short", false, u"<Z>\r"},
        {"a link locked in the definition", u"Locked text", "Locked", false, u"<Locked text>\r"},
        {"a link locked in its information", u"Info lock", "Name", true, u"<Info lock>\r"},
        {"no data keeps the text (nodata 1)", u"Kept text", "Keep", false, u"<Kept text>\r"},
        {"a link the definition does not know", u"Unknown", "Missing", false, u"<Unknown>\r"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The run starts at position 1 between two brackets, so a cut that is one character off on
        // either side would show in the result.
        const UIDRef story = Story(u"<" + c.run + u">");
        VariableLinkInfo info = MakeTextLink(c.link, "1");
        // This lock sits in the run's own link information. It must hold even though Name is not
        // locked in the definition.
        info.locked = c.lockedInfo ? 1 : 0;
        TagLinkRun(story, 1, static_cast<int32_t>(c.run.size()), info);
        ORVSOptimizeStoryCallback optimize(PassState(), 0, 0, "");
        ASSERT_EQ(optimize.GetResult(), 0);
        int32_t start = 0, length = static_cast<int32_t>(Text(story).size());
        EXPECT_EQ(optimize.VisitStory(story, start, length, UIDRef(), nullptr), 0);
        EXPECT_EQ(Text(story), c.expected);
        // Position 1 is the character that remains. It has to keep its tag, since otherwise the
        // run could no longer be found as a link.
        EXPECT_EQ(TextLinkText(story, 1), c.link + "=1") << "the tag stays";
    }
}

TEST_F(ProofTest, TheOptimizePassShortensTextFramesAndStoriesButNot2DBarcodeFrames)
{
    RecordDefinition* definition = UseDefinition({"Name", "Title"});
    ASSERT_NE(definition, nullptr);
    UIDRef frame;
    const UIDRef boxed = Story(u"Frame text", &frame);
    LinkFrame(frame, "Title", "1");
    const UIDRef story = Story(u"Hi Alexandra!");
    Tag(story, u"Alexandra", "Name", "1");

    {
        // The matrix-symbol companion says every frame is one of its symbol frames.
        BusDouble symbols(kMatrixSymbolModuleInterface);
        ASSERT_TRUE(symbols.IsInstalled());
        symbols.OnSelector(SelectorNumber(MatrixSymbolSelector::kExportSymbolFrameEPS), [](ModuleRequestBlock& block) {
            // The request may come without a place for the answer, so the pointer is tested before
            // it is written.
            if (uint8_t* isSymbol = ExportSymbolFrameEPSRequest::Decode(block.argumentArea).isSymbolFrame) *isSymbol = 1;
            block.status = 0;
        });
        const ProofPassResult untouched = RunOptimizePass(Document());
        EXPECT_EQ(untouched.status, 0);
        // Neither the linked frame nor the tagged run in the other frame's story is shortened,
        // because both frames are reported as symbol frames.
        EXPECT_EQ(untouched.frames + untouched.runs, 0);
        EXPECT_EQ(Text(boxed), u"Frame text\r");
        EXPECT_EQ(Text(story), u"Hi Alexandra!\r");
    }

    SetPassOrder(GetMergePrefs(), static_cast<PassOrder>(kMergeScopePicturesOnly));
    EXPECT_EQ(RunOptimizePass(Document()).frames, 0) << "pictures only: nothing to optimize";
    EXPECT_EQ(Text(story), u"Hi Alexandra!\r");

    // The earlier setting would otherwise still be in force and this pass would again find nothing
    // to do.
    SetPassOrder(GetMergePrefs(), static_cast<PassOrder>(kMergeScopeTextAndPictures));
    const ProofPassResult result = OptimizeDocument(Document());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.frames, 1);
    EXPECT_EQ(result.runs, 1);
    // The linked frame's whole story shrinks to its first character, while in the other story just
    // the tagged run does.
    EXPECT_EQ(Text(boxed), u"F\r");
    EXPECT_EQ(Text(story), u"Hi A!\r");
    EXPECT_EQ(LastUndoName(), "Optimize Links");
}

TEST_F(ProofTest, WithoutTheActiveDefinitionNothingIsOptimized)
{
    const UIDRef story = Story(u"Hi Alexandra!");
    Tag(story, u"Alexandra", "Name", "1");
    ORVSOptimizeStoryCallback text(PassState(), 0, 0, "");
    ORVSOptimizeTextFrameCallback frames(PassState(), 0, 0, "", kScopeTextFrames);
    // The constructors look for the active definition and report its absence through GetResult.
    // Callers have to check that before they visit anything; RunOptimizePass hands the same 1 back
    // as its status.
    EXPECT_EQ(text.GetResult(), 1);
    EXPECT_EQ(frames.GetResult(), 1);
    EXPECT_EQ(RunOptimizePass(Document()).status, 1);
    EXPECT_EQ(Text(story), u"Hi Alexandra!\r");
}

// ---- Display Sequence and trace

TEST_F(ProofTest, DisplaySequenceShowsTheNamesAndGivesTheValuesBack)
{
    const UIDRef story = Story(u"Dear Alexandra from Berlin.");
    Tag(story, u"Alexandra", "Name", "1");
    Tag(story, u"Berlin", "City", "4");
    // The first call switches the names on, the second switches them off and brings back the
    // values kept by the first.
    ToggleDisplaySequence();
    EXPECT_EQ(IsSequenceDisplayOn(), 1);
    EXPECT_EQ(Text(story), u"Dear \u00abName\u00bb from \u00abCity(4)\u00bb.\r");
    // Position 6 lies inside the first run in both states: the N of the shown name and the l of
    // Alexandra.
    EXPECT_EQ(TextLinkText(story, 6), "Name=1");
    ToggleDisplaySequence();
    EXPECT_EQ(IsSequenceDisplayOn(), 0);
    EXPECT_EQ(Text(story), u"Dear Alexandra from Berlin.\r");
    EXPECT_EQ(TextLinkText(story, 6), "Name=1");
    // Position 21 is the second letter of Berlin, so the second run too is back in its place with
    // its key.
    EXPECT_EQ(TextLinkText(story, 21), "City=4");

    // A run tagged while the names were shown has no value of its own kept: it stays as it is.
    ToggleDisplaySequence();
    const UIDRef later = Story(u"new \u00abName\u00bb");
    Tag(later, u"\u00abName\u00bb", "Name", "1");
    ToggleDisplaySequence();
    EXPECT_EQ(Text(later), u"new \u00abName\u00bb\r");
    EXPECT_EQ(Text(story), u"Dear Alexandra from Berlin.\r");

    // Each switch is one undo step that takes the text back with it.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(IsSequenceDisplayOn(), 1);
    EXPECT_EQ(Text(story), u"Dear \u00abName\u00bb from \u00abCity(4)\u00bb.\r");
}

TEST_F(ProofTest, TraceShowsEachTagUntilTheUserAnswersNo)
{
    const UIDRef story = Story(u"Alexandra in Berlin at Noon");
    Tag(story, u"Alexandra", "Name", "1");
    Tag(story, u"Berlin", "City", "1");
    Tag(story, u"Noon", "Time", "1");
    // Yes to the first, No to the second: the third is not shown.
    UI().ExpectAlert("Data tag \u00abName\u00bb starts at 0 and is 9 characters long", 1);
    // Positions count from 0: nine characters of Alexandra and four of " in " put Berlin at 13.
    // The third tag would be announced at 23, but the answer 2 ends the trace before it.
    UI().ExpectAlert("Data tag \u00abCity\u00bb starts at 13 and is 6 characters long", 2);
    RunTraceStoryPass();
    // Fails if one of the two announced alerts did not appear, for instance if the trace had
    // stopped after the first.
    UI().ExpectAllAnswered();
    EXPECT_EQ(Text(story), u"Alexandra in Berlin at Noon\r") << "the trace changes nothing";
}

}  // namespace

}  // namespace ProofVisitorsTestFile
