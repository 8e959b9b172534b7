// The frame merge against a real data file and document: the text road (story text, a graphic frame made a text
// frame, matrix-symbol frames without their companion), the file road (found, missing with each answer to the
// question, damaged, the missing-asset options), the no-data options on frames, the path confinement of record
// values and the visitor's scope.
#include "main/merge/FrameMergeVisitor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "common/bus/GroupedPictureRequests.h"
#include "common/bus/UrlTransferRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WidgetAccessors.h"
#include "common/frametag/FrameTagDataBlock.h"
#include "host/base/IDFile.h"
#include "host/doc/Command.h"
#include "host/doc/ICommandInterceptor.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/output/place/IPlacedContent.h"
#include "host/output/place/PlaceUtils.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/PlaceTestFiles.h"
#include "host/text/ITextModel.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "host/ui/IDialog.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/document/AssetLists.h"
#include "main/document/ControlBoxes.h"
#include "main/document/DocumentMarks.h"
#include "main/document/DocumentWalk.h"
#include "main/document/FrameStoryOps.h"
#include "main/document/ItemPlacementGeometry.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/PlacedPictureRecords.h"
#include "main/document/PreflightCloneList.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/CompanionRequests.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MatrixSymbolRequests.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/KeywordRunQueries.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/PageSetTables.h"
#include "main/merge/FirstOnLinks.h"
#include "main/merge/VariableLinkInfo.h"

namespace FrameMergeVisitorTestFile {

namespace {

namespace fs = std::filesystem;

// Refuses the commands of one class while it is installed.
class RefusingInterceptor : public ICommandInterceptor {
public:
    // The refused class is stored before Install runs, since the processor may consult the object
    // as soon as it is registered. Construction and destruction bracket the refusal, so a test
    // limits it to a pair of braces.
    explicit RefusingInterceptor(ClassID refused) : fRefused(refused) { Install(); }
    // The processor was handed the bare `this`, so the object has to take itself out before it
    // goes away.
    ~RefusingInterceptor() { Deinstall(); }
    // No interface is offered and the two reference counting methods do nothing: the enclosing C++
    // scope alone decides how long the object lives.
    IPMUnknown* QueryInterface(InterfaceID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    // The decision rests on the command's class alone. With kConvertToTextFrameCmdBoss refused,
    // making a text frame fails while every other processed command in that scope still runs.
    int32_t InterceptProcessCommand(ICommand* command) override
    {
        return command->GetCommandClass() == fRefused ? kCommandRefused : kLetCommandRun;
    }
    // Scheduled, run-scheduled and redone commands pass whatever their class is; the refusal
    // covers directly processed commands only.
    int32_t InterceptScheduleCommand(ICommand*) override { return kLetCommandRun; }
    int32_t InterceptRunScheduledCommand(ICommand*) override { return kLetCommandRun; }
    int32_t InterceptRedoCommand(ICommand*) override { return kLetCommandRun; }
    void Install() override
    {
        // The processor is looked up again on each call instead of being kept. Without one, both
        // installing and removing quietly do nothing.
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        if (processor) processor->InstallInterceptor(this);
    }
    void Deinstall() override
    {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        if (processor) processor->DeinstallInterceptor(this);
    }

private:
    ClassID fRefused;
};

// Returns a copy in UTF-8, so a test can take the message while the dialog is open and compare it
// after the dialog has closed.
std::string WidgetText(IDialog& dialog, WidgetID widget)
{
    PMString text;
    GetWidgetText(dialog.GetDialogPanel(), widget, text);
    return text.GetUTF8String();
}

// SetUp builds a job folder, a document, a data file with its index and two links. A test then
// tags a frame with Link, runs it through Merge and reads the outcome back with Placed or
// StoryText. Each Merge call makes a new visitor, so whatever carries over between calls sits in
// the global run states, in the link records or in fPicturePrompt.
class FrameMergeTest : public DefinitionSetTest {
protected:
    void SetUp() override
    {
        DefinitionSetTest::SetUp();
        // A failed ASSERT in the base class leaves only the base class's SetUp, so the failure has
        // to be checked here before anything is built on it.
        if (HasFatalFailure()) return;
        MergePrefsRecord& prefs = GetMergePrefs();
        prefs.verifyDefinitionAgainstData = 0;
        prefs.buildRecordNumberSection = 1;
        // The data file has no heading line, so its first line is a record: "found" is record 0
        // where the tests count from 0 and record 1 where the frame rules are told a number.
        prefs.firstRecordHoldsFieldNames = 0;
        // The job folder lies one level below the temporary folder. That leaves room for
        // secret.png beside it, a real picture that "../secret.png" names but that is outside the
        // job.
        fJob = TempFolder() / "job";
        fs::create_directories(fJob / "art");
        PlaceTestFiles::WritePNG((fJob / "picture.png").string(), 40, 20);
        PlaceTestFiles::WritePNG((fJob / "art" / "other.png").string(), 30, 30);
        // The file exists and begins with the PNG signature, but text follows where the picture
        // data should be. It can therefore be found and still not be placed, which separates the
        // damaged result from the missing one.
        WriteWholeFile(fJob / "damaged.png", "\x89PNG\r\n\x1a\n this is no picture");
        PlaceTestFiles::WritePNG((TempFolder() / "secret.png").string(), 10, 10);
        // The link itself lies inside the job folder and its name has no "..", so only following
        // it shows that the target is outside.
        fs::create_symlink(TempFolder() / "secret.png", fJob / "link.png");
        WriteWholeFile(fJob / "note.txt", "Dear reader");
        WriteWholeFile(fJob / "blank.txt", "");

        fBuilder = std::make_unique<DocumentBuilder>();
        InterfacePtr<IDocument> document(fBuilder->Document(), IID_IDOCUMENT);
        ASSERT_TRUE(document);
        // The document is given a path inside the job folder. Record values such as "picture.png"
        // and "art/other.png" are expected to be found relative to that folder.
        document->SetFile(IDFile((fJob / "letter.indd").string()));

        RecordDefinition* definition = fDefinition = NewDefinition("Current");
        ASSERT_NE(definition, nullptr);
        definition->osType = RecordDelimiter::kCRLF;
        definition->fileType = FileType::kComma;
        // Field numbers start at 1 and follow the column order of the records below; Merge passes
        // the same count, 3, to the visitor.
        ASSERT_TRUE(InsertFieldName(definition, 1, P("Key").data()));
        ASSERT_TRUE(InsertFieldName(definition, 2, P("File").data()));
        ASSERT_TRUE(InsertFieldName(definition, 3, P("Text").data()));
        Put(definition->keyField, "Key");
        // Line order matters to the tests that pick a record by position: 0 is "found", 1
        // "missing", 2 "damaged" and 4 "dotdot". New records therefore belong at the end. Each
        // line has two commas for its three fields and ends in CRLF, as the definition says. In
        // the "utf" line the literal is split before the "e", because a hex escape would otherwise
        // take that letter as one more digit.
        const std::string records = "found,picture.png,Hello\r\n"
                                    "missing,gone.png,\r\n"
                                    "damaged,damaged.png,\r\n"
                                    "empty,,\r\n"
                                    "dotdot,../secret.png,\r\n"
                                    "absolute," + (TempFolder() / "secret.png").string() + ",\r\n"
                                    "symlink,link.png,\r\n"
                                    "nested,art/other.png,\r\n"
                                    "article,note.txt,\r\n"
                                    "blank,blank.txt,\r\n"
                                    "utf,x,Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80\r\n"
                                    "web,http://pics.example/photo.png,\r\n";
        const std::string data = WriteFileIn(fJob, "data.csv", records);
        const std::string index = IndexFolder() + "/Current";
        ASSERT_EQ(CreateBlankIndexFile(index.c_str(), data.c_str(), 0), 0);
        // One byte more than the length is copied, so the closing zero comes along and
        // databasePath is a complete C string.
        std::memcpy(definition->databasePath, index.data(), index.size() + 1);
        SetCurrentRecordDefinition(P("Current").data());
        AcquireResult result = AcquireResult::kReady;
        // The source is acquired without prompts, so a problem with the data shows up as a return
        // value and no dialog waits for an answer. The session it yields is the one each Merge
        // call reads from.
        ASSERT_EQ(AcquireDataSource({.definition = definition, .noPrompt = true, .session = &fSession,
                                     .resultCode = &result}, 0), 0);
        ASSERT_NE(fSession, nullptr);

        // Both links belong to the same definition and differ in field and type: "Picture" reads a
        // file name from File and takes the file road, "Greeting" reads Text and takes the text
        // road. A frame chooses between them by the link name in its tag.
        fPicture = AddLink("Picture", "File", VariableLinkType::kPicture);
        fText = AddLink("Greeting", "Text", VariableLinkType::kText);
        ASSERT_TRUE(fPicture && fText);
        fPicture->missingasset = MissingAssetOption::kLeave;

        // The default is a single merge, in which the key in a frame's tag is looked up among the
        // record keys. Tests of build runs change the run kind and supply slot records themselves.
        MergeRunContext& run = GetMergeRunContext();
        run.mergeData = 1;
        run.runKind = RunKind::kSingle;
        // With this at 0 a missing file is dealt with by the link's option and no question
        // appears. Tests about the question set it to 1 and script the answer.
        GetFrameMergeRunState().placePrompts = 0;
    }
    void TearDown() override
    {
        // The globals still name and point to this test's definition. They are cleared before the
        // document closes and the base class tears down, so neither step runs with it as the
        // current one.
        GetEngineGlobals().currentDefinitionName[0] = 0;
        GetEngineGlobals().currentDefinition = nullptr;
        // The document's item data are blocks of the memory service: the document goes before they are counted.
        if (fBuilder && fBuilder->IsValid()) GetDocFileHandler()->Close(fBuilder->Document());
        fBuilder.reset();
        DefinitionSetTest::TearDown();
    }
    // Inserts a link into the test's set and ties it to the fixture's definition. A null result
    // means the insertion failed, so callers check it before setting further options on the
    // record.
    ExtractionRecord* AddLink(const std::string& name, const std::string& field, VariableLinkType type)
    {
        bool outOfMemory = false;
        ExtractionRecord* link = InsertNewExtractionRecord(fSet, fDefinition, P(name).data(), &outOfMemory);
        if (!link) return nullptr;
        Put(link->field, field);
        link->type = type;
        return link;
    }
    // Every frame made here gets the same box on the first page, 100 wide and 50 high. The picture
    // cache test depends on that: two of these frames count as the same place, and a differing one
    // has to be made through the builder.
    UIDRef Frame(bool text = false)
    {
        return fBuilder->Frame(fBuilder->Page(0), {100, 100, 200, 150},
                               text ? IGraphicFrameData::FrameType::kTextFrame
                                    : IGraphicFrameData::FrameType::kGraphicFrame);
    }
    // The story is created first and then threaded into the frame. It gains a closing paragraph
    // mark, so TextFrame(u"before") reads back as "before\r". EXPECT is used because ASSERT cannot
    // stand in a function that returns a value.
    UIDRef TextFrame(const std::u16string& text)
    {
        const UIDRef frame = Frame(true);
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(fBuilder->Document(), PMString(text), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        return frame;
    }
    // Writes the merge tag that ties a frame to a link and a record. In single merges the key is a
    // record's key text, such as "found"; in the build run tests it is the number of a page slot,
    // such as "1". A failed ASSERT here returns to the test and does not end it.
    static void Link(const UIDRef& frame, const std::string& link, const std::string& key)
    {
        VariableLinkInfo info;
        Put(info.linkName, link);
        Put(info.key, key);
        Ptr blob = nullptr;
        ASSERT_EQ(EncodeLinkInfo(&info, &blob, 0), 0);
        const auto* bytes = reinterpret_cast<const uint8_t*>(blob);
        // The encoded block starts with its own length in four bytes, highest first: the bytes 0,
        // 0, 1, 44 would give 256 + 44 = 300. The entry has to be stored with that length.
        const int32_t length = (bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
        ASSERT_EQ(SetFrameTagDataEntry(frame, kMainPageItemKind, FrameTagKey("AQMp"), blob, length, ProductMode::kMerge), 1);
    }

    // Processed and abort are written by the visitor through pointers or references while it
    // works; the other values are read from it after the visit. The item is the one the visitor
    // ended with, which need not be the one passed in.
    struct Outcome {
        int16_t placement = -1;
        int16_t processed = 0;
        int16_t abort = 0;
        int16_t status = 0;
        int32_t pdfPage = -1;
        std::string valueText;
        UIDRef item;
    };
    // Runs one frame through a new visitor, as one step of a document walk. Run state, preferences
    // and link options have to be set before the call. A second call on the same frame finds it in
    // the run state's done list and reports processed as 0, hence the frameDone.clear() calls
    // between cases.
    Outcome Merge(const UIDRef& frame, int32_t scope = kFrameScopeAllItems, int16_t utf8 = 0)
    {
        Outcome out;
        const MergePassState state = MakeMergePassState(GetMergeRunContext());
        PullVisitorArguments args(state);
        args.progressTotal = 1;
        args.scope = scope;
        args.processedOut = &out.processed;
        // The visitor gets the address of the fixture's member, so the user's answer outlasts this
        // visitor. After "no prompt" the member is 0 and the next Merge call asks nothing.
        args.answers[0] = &fPicturePrompt;
        args.definition = fDefinition;
        args.session = fSession;
        args.fieldCount = 3;
        // The arguments keep a pointer into this string, so it needs a name and a lifetime that
        // reaches past the visit.
        const auto dataFile = P("data.csv");
        args.dataFileName = dataFile.data();
        args.utf8 = utf8;
        ORVSPullFrameCallback visitor(args);
        EXPECT_EQ(visitor.GetResult(), 0);
        // The visitor takes the item by reference and may exchange it. Working on a copy leaves
        // the caller's frame as it was and lets the outcome report the exchange.
        UIDRef item = frame;
        visitor.VisitItem(item, &out.abort);
        out.placement = visitor.LastPlacement();
        out.valueText = visitor.LastValueText();
        out.pdfPage = visitor.LastPDFPage();
        out.status = visitor.WalkStatus();
        out.item = item;
        return out;
    }
    // The file placed in the frame ("" when it holds none, "-" when the frame is gone).
    std::string Placed(const UIDRef& frame) const
    {
        // The validity check comes first because a merge may have deleted the frame, and a deleted
        // item must not be asked for its content.
        if (!frame.GetDataBase()->IsValidUID(frame.GetUID())) return "-";
        const UIDRef content = PlaceUtils::GetPlacedContent(frame);
        InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
        return placed ? placed->GetRecord().path : std::string();
    }
    // Marks and notes shown in a picture frame are placed as generated files. Their full names are
    // not fixed, so the tests recognise them by this part of the path.
    static bool IsSnapshot(const std::string& path) { return path.find("/snapshot-") != std::string::npos; }
    // A frame without a story gives "(no story)", which cannot be confused with an empty story,
    // since that still holds its paragraph mark.
    static std::u16string StoryText(const UIDRef& frame)
    {
        UIDRef story;
        GetStoryRefOfFrame(story, frame, 0, nullptr);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return model ? model->GetAllText().GetUTF16() : u"(no story)";
    }
    static bool IsTextFrame(const UIDRef& frame)
    {
        InterfacePtr<IGraphicFrameData> data(frame, IID_IGRAPHICFRAMEDATA);
        return data && data->IsTextFrame();
    }

    fs::path fJob;
    std::unique_ptr<DocumentBuilder> fBuilder;
    RecordDefinition* fDefinition = nullptr;
    DataSourceSession* fSession = nullptr;
    ExtractionRecord* fPicture = nullptr;
    ExtractionRecord* fText = nullptr;
    // 1 means a missing file may be asked about, 0 that the user has turned the question off. Both
    // this and placePrompts must be set for a dialog to appear.
    int16_t fPicturePrompt = 1;
};

// Covers a file beside the document and one in a subfolder. The check compares full paths, so a
// file of the same name from another folder would not pass.
TEST_F(FrameMergeTest, FoundFilesArePlacedIntoTheFrame)
{
    struct Case {
        const char* key;
        const char* file;
    };
    const Case kCases[] = {{"found", "picture.png"}, {"nested", "art/other.png"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        const UIDRef frame = Frame();
        Link(frame, "Picture", c.key);
        const Outcome out = Merge(frame);
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.processed, 1);
        EXPECT_EQ(out.placement, kPlacementDone);
        EXPECT_EQ(Placed(frame), (fJob / c.file).string());
        // The frame is merged once in a pass.
        EXPECT_EQ(Merge(frame).processed, 0);
        // The done list is emptied so that each case starts as a pass of its own.
        GetFrameMergeRunState().frameDone.clear();
    }
}

// Record values are outside input: none of them places a file from outside the document's and the search folders.
TEST_F(FrameMergeTest, RecordValuesReachNoFileOutsideTheFolders)
{
    // Three ways out of the folder: climbing up, a full path and a symbolic link. All lead to a
    // readable picture, so the refusal comes from where the file lies. The outcome is the same as
    // for a missing file, and with the leave option the frame stays empty.
    for (const char* key : {"dotdot", "absolute", "symlink"}) {
        SCOPED_TRACE(key);
        const UIDRef frame = Frame();
        Link(frame, "Picture", key);
        const Outcome out = Merge(frame);
        EXPECT_EQ(out.placement, kPlacementNotPlaced);
        EXPECT_EQ(Placed(frame), "");
    }
    // Each refused value is listed in the order merged, with the text from the record and not a
    // resolved path.
    ASSERT_EQ(GetFrameMergeRunState().missingAssets.size(), 3u);
    EXPECT_EQ(GetFrameMergeRunState().missingAssets[0].value, "../secret.png");
}

// Goes through the four buttons of the missing-file question. The expectations cover the
// placement, the abort flag, the prompt switch that stays behind and what the frame holds.
TEST_F(FrameMergeTest, MissingFileAnswers)
{
    GetFrameMergeRunState().placePrompts = 1;
    struct Case {
        const char* why;
        WidgetID button;
        int16_t placement;
        int16_t abort;
        int16_t promptAfter;
        bool placed;
    };
    // Stopping the merge reports the placement as done together with abort 1, although the frame
    // stays empty; a caller has to look at abort as well. The third button alone changes the
    // prompt switch, and the fourth alone leads to a placed file.
    const Case kCases[] = {
        {"continue", kModalAlertButton1WidgetID, kPlacementNotPlaced, 0, 1, false},
        {"abort", kModalAlertButton2WidgetID, kPlacementDone, 1, 1, false},
        {"no prompt", kModalAlertButton3WidgetID, kPlacementNotPlaced, 0, 0, false},
        {"choose file", kModalAlertButton4WidgetID, kPlacementDone, 0, 1, true},
    };
    const std::string chosen = (fJob / "art" / "other.png").string();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The "no prompt" case leaves 0 here, which would keep the question of the following case
        // from appearing.
        fPicturePrompt = 1;
        const UIDRef frame = Frame();
        Link(frame, "Picture", "missing");
        std::string message;
        UI().ExpectDialog(kModalAlertDialogRsrc, DialogScript()
                                                     .Inspect([&](IDialog& dialog) {
                                                         message = WidgetText(dialog, kModalAlertMessageWidgetID);
                                                     })
                                                     .Click(c.button));
        // The file chooser opens for the fourth button only. Its script has to be set before the
        // merge, because question and chooser both run inside the Merge call.
        if (c.placed) UI().ExpectFileChosen(chosen);
        const Outcome out = Merge(frame);
        // Confirms that the scripted dialogs really appeared; the frame alone would not show
        // whether a question was skipped.
        UI().ExpectAllAnswered();
        EXPECT_NE(message.find("gone.png"), std::string::npos) << message;
        EXPECT_EQ(out.placement, c.placement);
        EXPECT_EQ(out.abort, c.abort);
        EXPECT_EQ(fPicturePrompt, c.promptAfter);
        EXPECT_EQ(Placed(frame), c.placed ? chosen : std::string());
        GetFrameMergeRunState().frameDone.clear();
    }
    // After "no prompt" the next missing file of the pass is not asked about.
    fPicturePrompt = 0;
    // No dialog is scripted here, while placePrompts is still 1. The switch set to 0 above is what
    // keeps the question away.
    const UIDRef frame = Frame();
    Link(frame, "Picture", "missing");
    EXPECT_EQ(Merge(frame).placement, kPlacementNotPlaced);
}

// A file that is found but unreadable raises the same alert as a missing one, yet reports
// kPlacementNotPlaceable where a missing one reports kPlacementNotPlaced. Continuing from the
// question lets the link's option take effect, here the mark.
TEST_F(FrameMergeTest, DamagedFileIsAskedAboutAndMarked)
{
    GetFrameMergeRunState().placePrompts = 1;
    fPicture->missingasset = MissingAssetOption::kMark;
    const UIDRef frame = Frame();
    Link(frame, "Picture", "damaged");
    std::string message;
    UI().ExpectDialog(kModalAlertDialogRsrc, DialogScript()
                                                 .Inspect([&](IDialog& dialog) {
                                                     message = WidgetText(dialog, kModalAlertMessageWidgetID);
                                                 })
                                                 .Click(kModalAlertButton1WidgetID));
    const Outcome out = Merge(frame);
    EXPECT_EQ(out.placement, kPlacementNotPlaceable);
    EXPECT_NE(message.find("damaged.png"), std::string::npos) << message;
    // The frame shows the mark as a snapshot of its own.
    EXPECT_TRUE(IsSnapshot(Placed(frame))) << Placed(frame);
}

// Prompts are off, so the link's option decides alone. The same missing record is merged under
// each option into a new frame, and only the frame's content afterwards is compared.
TEST_F(FrameMergeTest, MissingAssetOptions)
{
    struct Case {
        MissingAssetOption option;
        const char* replacement;
        const char* expected;  // "snapshot", "", "-" (deleted) or the file placed
    };
    // The table keeps a bare pointer into this string, so the string has to live as long as the
    // table.
    const std::string replacement = (fJob / "picture.png").string();
    const Case kCases[] = {
        {MissingAssetOption::kMark, "", "snapshot"},
        {MissingAssetOption::kLeave, "", ""},
        {MissingAssetOption::kDelete, "", "-"},
        {MissingAssetOption::kReplace, "picture.png", replacement.c_str()},
        {MissingAssetOption::kReplace, "also-gone.png", "snapshot"},  // the replacement missing too: marked
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(MissingAssetOptionNumber(c.option)) + " " + c.replacement);
        fPicture->missingasset = c.option;
        // strncpy fills the rest of the copied range with zeros, so no tail of an earlier case's
        // longer name is left. This field is a C string, unlike the name fields filled through
        // Put.
        std::strncpy(fPicture->missingassetstring, c.replacement, sizeof fPicture->missingassetstring - 1);
        const UIDRef frame = Frame();
        Link(frame, "Picture", "missing");
        Merge(frame);
        const std::string placed = Placed(frame);
        if (std::string(c.expected) == "snapshot") {
            EXPECT_TRUE(IsSnapshot(placed)) << placed;
        } else {
            EXPECT_EQ(placed, c.expected);
        }
        GetFrameMergeRunState().frameDone.clear();
    }
}

// The "empty" record has a blank File field, so there is no file name to search for and the
// no-data options apply in place of the missing-asset ones.
TEST_F(FrameMergeTest, NoDataOptionsOnFrames)
{
    // Empty fields give the no-data text of the picture set.
    GetMergePrefs().pictureMarkers[kMarkerNoData].enabled = 1;
    Put(GetMergePrefs().pictureMarkers[kMarkerNoData].text, "[none]");
    struct Case {
        NoDataOption nodata;
        uint8_t prompts;
        MissingDataAnswer answer;
        const char* expected;  // "snapshot", "" (left), "-" (deleted) or the file placed
    };
    const std::string picture = (fJob / "picture.png").string();
    // With prompts at 0 the link's own option decides. With prompts at 1 the answer wins over it:
    // the three prompted rows share the delete option and still end with the frame left, given a
    // note, or deleted.
    const Case kCases[] = {
        {NoDataOption::kLeaveEmpty, 0, MissingDataAnswer::kNotAsked, "snapshot"},  // the no-data text shown
        {NoDataOption::kDelete, 0, MissingDataAnswer::kNotAsked, "-"},
        {NoDataOption::kDeleteBothSpaces, 0, MissingDataAnswer::kNotAsked, "-"},
        {NoDataOption::kDelete, 1, MissingDataAnswer::kLeave, ""},
        {NoDataOption::kDelete, 1, MissingDataAnswer::kWriteNote, "snapshot"},
        {NoDataOption::kDelete, 1, MissingDataAnswer::kDelete, "-"},
        {NoDataOption::kUseText, 0, MissingDataAnswer::kNotAsked, picture.c_str()},  // the link's no-data text names a file
    };
    // The callback captures nothing, so the current case's answer reaches it through a variable
    // with static storage.
    static MissingDataAnswer sAnswer = MissingDataAnswer::kNotAsked;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(NoDataOptionNumber(c.nodata)) + " " + std::to_string(static_cast<int16_t>(c.answer)));
        fPicture->nodata = c.nodata;
        Put(fPicture->nodatastring, "picture.png");
        MergeRunContext& run = GetMergeRunContext();
        run.missingDataPrompts = c.prompts;
        // Set back for each case, so that a choice made in an earlier one does not stand in for
        // this case's answer.
        run.missingDataChoice = MissingDataAnswer::kNotAsked;
        sAnswer = c.answer;
        run.askMissingData = [](const PMString&, const PMString&, bool*) -> MissingDataAnswer { return sAnswer; };
        const UIDRef frame = Frame();
        Link(frame, "Picture", "empty");
        Merge(frame);
        const std::string placed = Placed(frame);
        if (std::string(c.expected) == "snapshot") {
            EXPECT_TRUE(IsSnapshot(placed)) << placed;
        } else {
            EXPECT_EQ(placed, c.expected);
        }
        GetFrameMergeRunState().frameDone.clear();
    }
}

// Follows the text road through four frames: an ordinary text frame, a graphic frame that is
// converted, one whose conversion is refused, and a value with multibyte characters.
TEST_F(FrameMergeTest, TextRoadWritesTheStory)
{
    // A text frame: the story takes the value, its closing paragraph mark stays.
    const UIDRef text = TextFrame(u"Old text here");
    Link(text, "Greeting", "found");
    // The new value replaces the whole old text: "Old text here" becomes "Hello" plus the
    // paragraph mark that was already there.
    EXPECT_EQ(Merge(text).processed, 1);
    EXPECT_EQ(StoryText(text), u"Hello\r");

    // A graphic frame is made a text frame first.
    const UIDRef graphic = Frame();
    Link(graphic, "Greeting", "found");
    Merge(graphic);
    EXPECT_TRUE(IsTextFrame(graphic));
    EXPECT_EQ(StoryText(graphic), u"Hello\r");

    // When the conversion fails nothing is written.
    const UIDRef refused = Frame();
    Link(refused, "Greeting", "found");
    {
        // The refusal covers the merge alone. It is lifted at the closing brace, before the frame
        // is examined.
        RefusingInterceptor interceptor(TextCmdUtils::kConvertToTextFrameCmdBoss);
        Merge(refused);
    }
    EXPECT_FALSE(IsTextFrame(refused));
    EXPECT_EQ(StoryText(refused), u"(no story)");

    // UTF-8 values: a four-byte sequence is one character.
    const UIDRef utf = TextFrame(u"x");
    Link(utf, "Greeting", "utf");
    // The last argument makes the visitor read the value as UTF-8. Its 12 bytes become 7
    // characters, or 8 UTF-16 units, because the final character takes a surrogate pair; the
    // paragraph mark follows.
    Merge(utf, kFrameScopeAllItems, 1);
    EXPECT_EQ(StoryText(utf), u"Gr\u00FC\u00DFe \U0001F600\r");
}

// A link with a style record starts from the story's own size and position: the superscript a previous record's
// price left on the frame's text does not stay on the new value.
TEST_F(FrameMergeTest, TheTextRoadResetsAStyledLinksPriceAttributes)
{
    bool outOfMemory = false;
    // The record has to exist under the name that the styled frame's tag carries below, "Euro".
    ASSERT_NE(InsertNewStyleRecord(fSet, fDefinition, P("Euro").data(), &outOfMemory), nullptr);
    // Reads the effective position at one character. A missing attribute counts as "0", so plain
    // text and text explicitly set back to normal compare the same.
    const auto positionAt = [](const UIDRef& frame, int32_t at) {
        UIDRef story;
        GetStoryRefOfFrame(story, frame, 0, nullptr);
        const auto value = TextAttributes::Value(TextUtils::EffectiveAttributes(story, at), kTextAttrPosition);
        return value ? value->GetUTF8String() : std::string("0");
    };
    // The second round is the control: same text, same superscript, no style name in the tag. It
    // shows that the reset comes with the style record and not with every text merge.
    for (const bool styled : {true, false}) {
        SCOPED_TRACE(styled ? "with a style record" : "without");
        const UIDRef frame = TextFrame(u"$12.99");
        UIDRef story;
        GetStoryRefOfFrame(story, frame, 0, nullptr);
        // Only the first character, the "$", is raised. That is enough, because the new value
        // takes over the formatting at the start of the story.
        ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, 1, {{kTextAttrPosition, PMString("1")}}), kSuccess);
        // The tag is built by hand because Link has no parameter for a style name; encoding and
        // length are handled as they are there.
        VariableLinkInfo info;
        Put(info.linkName, "Greeting");
        Put(info.key, "found");
        if (styled) Put(info.styleName, "Euro");
        Ptr blob = nullptr;
        ASSERT_EQ(EncodeLinkInfo(&info, &blob, 0), 0);
        const auto* bytes = reinterpret_cast<const uint8_t*>(blob);
        const int32_t length = (bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
        ASSERT_EQ(SetFrameTagDataEntry(frame, kMainPageItemKind, FrameTagKey("AQMp"), blob, length, ProductMode::kMerge), 1);
        EXPECT_EQ(Merge(frame).processed, 1);
        EXPECT_EQ(StoryText(frame), u"Hello\r");
        // The value takes the formatting of the story's first character, reset or not.
        EXPECT_EQ(positionAt(frame, 0), styled ? "0" : "1");
    }
}

// The visitor first asks the companion whether the frame is a symbol. If so, it hands over the
// value for encoding and leaves the story alone; if no companion answers, the value is written as
// ordinary text.
TEST_F(FrameMergeTest, MatrixSymbolFramesGetTheValueEncodedByTheirCompanion)
{
    const UIDRef frame = TextFrame(u"symbol text");
    Link(frame, "Greeting", "found");
    std::string encoded;
    // Neither 0 nor 1, so the later check for 1 proves that the request really carried the flag.
    uint8_t stored = 9;
    {
        BusDouble symbols(kMatrixSymbolModuleInterface);
        ASSERT_TRUE(symbols.IsInstalled());
        // The export request also serves as the question whether the frame is a symbol: saying yes
        // here is what leads to the encoding request below.
        symbols.OnSelector(SelectorNumber(MatrixSymbolSelector::kExportSymbolFrameEPS), [](ModuleRequestBlock& block) {
            if (uint8_t* isSymbol = ExportSymbolFrameEPSRequest::Decode(block.argumentArea).isSymbolFrame) *isSymbol = 1;
            block.status = 0;
        });
        symbols.OnSelector(
            SelectorNumber(MatrixSymbolSelector::kEncodeTextIntoSymbolFrame), [&](ModuleRequestBlock& block) {
                const auto request = EncodeTextIntoSymbolFrameRequest::Decode(block.argumentArea);
                // The text is taken by its given length and not up to a zero byte.
                if (request.text && request.length) encoded.assign(request.text, static_cast<size_t>(*request.length));
                if (request.store) stored = *request.store;
                block.status = 0;
            });
        // The double only notes the value and draws nothing, so the story still reading "symbol
        // text" shows that the merge did not write it itself.
        EXPECT_EQ(Merge(frame).processed, 1);
    }
    EXPECT_EQ(encoded, "Hello");
    EXPECT_EQ(stored, 1);  // a single merge keeps the data with the symbol
    EXPECT_EQ(StoryText(frame), u"symbol text\r");
    // Without the companion the frame is an ordinary text frame.
    GetFrameMergeRunState().frameDone.clear();
    Merge(frame);
    EXPECT_EQ(StoryText(frame), u"Hello\r");
}

// Build runs take the record from the item's page slot and count missing and damaged files per page.
TEST_F(FrameMergeTest, BuildRunsCountFileResultsPerPage)
{
    MergeRunContext& run = GetMergeRunContext();
    // In a job the tag's key is a slot number and the record comes from slotRecords. The frames
    // below therefore all carry "1", and changing the slot's record changes the file they get.
    run.runKind = RunKind::kJob;
    run.stepFirstRecords = {1};
    GetFrameMergeRunState().perPageAssetResults = 1;
    struct Case {
        int32_t record;  // of the page slot
        int16_t placement;
        int32_t missing;
        int32_t damaged;
    };
    // The counts are running totals, since nothing clears them between cases: the third row still
    // shows the missing file of the second beside its own damaged one.
    const Case kCases[] = {
        {0, kPlacementDone, 0, 0},          // found,picture.png
        {1, kPlacementNotPlaced, 1, 0},     // missing,gone.png
        {2, kPlacementNotPlaceable, 1, 1},  // damaged,damaged.png
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.record);
        run.slotRecords = {c.record};
        const UIDRef frame = Frame();
        Link(frame, "Picture", "1");
        EXPECT_EQ(Merge(frame).placement, c.placement);
        const auto& results = GetFrameMergeRunState().pageAssetResults;
        // The page has no entry until something is counted for it. A page not found therefore
        // stands for zero, as after the first case, where the file was placed.
        const auto page = results.find(0);
        EXPECT_EQ(page == results.end() ? 0 : page->second.missing, c.missing);
        EXPECT_EQ(page == results.end() ? 0 : page->second.damaged, c.damaged);
        GetFrameMergeRunState().frameDone.clear();
    }
    const auto& missing = GetFrameMergeRunState().missingAssets;
    // Damaged files go into the same list as missing ones, told apart by their placement. Records
    // count from 0 here: 1 is the "missing" line.
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].record, 1);
    EXPECT_EQ(missing[0].value, "gone.png");
    EXPECT_EQ(missing[1].placement, kPlacementNotPlaceable);
    // Merging through a slot also notes the slot as used; one slot on the page gives one flag.
    EXPECT_EQ(run.slotsUsed, std::vector<uint8_t>{1});
}

// An output run passes a marked picture through by its file: a frame whose file did not come in loses the mark;
// other runs, and frames whose file was placed, keep it.
TEST_F(FrameMergeTest, AnOutputRunTakesThePassThroughMarkOffAFrameWhoseFileDidNotComeIn)
{
    MergeRunContext& run = GetMergeRunContext();
    run.stepFirstRecords = {1};
    struct Case {
        RunKind kind;
        MergeResult job;
        int32_t record;  // of the page slot: 0 found, 1 missing, 2 damaged
        const char* key;
        int16_t placement;
        int16_t marked;
    };
    // The fourth row differs from the first in the job type alone, so a build keeps the mark where
    // an output run drops it. In the last row a single merge finds its record by the key "missing"
    // and ignores the slot's record 0; it keeps the mark even with the output run's job type.
    const Case kCases[] = {
        {RunKind::kJob, MergeResult::kOutputRun, 1, "1", kPlacementNotPlaced, 0},
        {RunKind::kJob, MergeResult::kOutputRun, 2, "1", kPlacementNotPlaceable, 0},
        {RunKind::kJob, MergeResult::kOutputRun, 0, "1", kPlacementDone, 1},
        {RunKind::kJob, MergeResult::kBuildDocument, 1, "1", kPlacementNotPlaced, 1},
        {RunKind::kSingle, MergeResult::kOutputRun, 0, "missing", kPlacementNotPlaced, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(MergeResultNumber(c.job)) + " " +
                     std::to_string(c.record));
        run.runKind = c.kind;
        run.slotRecords = {c.record};
        GetFrameMergeRunState().jobType = c.job;
        const UIDRef frame = Frame();
        // A new frame has no mark, so one toggle sets it. The assertion after it guards the rows
        // that expect 0, which would otherwise pass without the merge doing anything.
        TogglePassThruImageMark(frame);
        ASSERT_EQ(ItemHasPassThruImageMark(frame), 1);
        Link(frame, "Picture", c.key);
        EXPECT_EQ(Merge(frame).placement, c.placement);
        EXPECT_EQ(ItemHasPassThruImageMark(frame), c.marked);
        GetFrameMergeRunState().frameDone.clear();
    }
}

// An asset pass (preflight, packaging) places, deletes and writes nothing, but records each file met.
TEST_F(FrameMergeTest, AssetPassesOnlyCollect)
{
    GetMergeRunContext().assetPass = 1;
    // The delete option makes the later check meaningful: in an ordinary merge this same missing
    // file would remove the frame.
    fPicture->missingasset = MissingAssetOption::kDelete;
    const UIDRef found = Frame();
    Link(found, "Picture", "found");
    const UIDRef missing = Frame();
    Link(missing, "Picture", "missing");
    const UIDRef text = TextFrame(u"kept");
    Link(text, "Greeting", "found");
    // For an asset pass "done" means that the file was found; the frame remains empty, as the
    // checks below show.
    EXPECT_EQ(Merge(found).placement, kPlacementDone);
    EXPECT_EQ(Merge(missing).placement, kPlacementNotPlaced);
    Merge(text);
    EXPECT_EQ(Placed(found), "");
    EXPECT_EQ(Placed(missing), "");  // not deleted
    EXPECT_EQ(StoryText(text), u"kept\r");
    const auto& assets = GetFrameMergeRunState().assets;
    // The text frame is visited too but adds no entry, because its link names no file.
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0].path, (fJob / "picture.png").string());
    EXPECT_TRUE(assets[0].found);
    EXPECT_EQ(assets[0].item, found);
    // A file that was not found is listed under the text of the record, as there is no full path
    // to give.
    EXPECT_EQ(assets[1].path, "gone.png");
    EXPECT_FALSE(assets[1].found);
}

// A URL picture is downloaded once into the document's HTTP-ASSETS folder and placed from there in every frame
// that names it; a collecting run notes the link's use beside the asset.
TEST_F(FrameMergeTest, URLPicturesAreDownloadedOnceAndCollected)
{
    BusDouble service(kUrlTransferModuleInterface);
    std::vector<std::string> downloads;
    // One selector serves both downloads and mere questions; the time value tells them apart. The
    // double prefixes questions with "head " in its log and writes a real picture for downloads,
    // so that placing the result can succeed.
    service.OnSelector(SelectorNumber(UrlTransferSelector::kPerformURLDownload), [&](ModuleRequestBlock& block) {
        const URLDownloadRequest request = URLDownloadRequest::Decode(block.argumentArea);
        const bool headOnly = *request.timeValue == kURLDownloadAskOnly;
        downloads.push_back((headOnly ? "head " : "") + *request.url);
        if (!headOnly) PlaceTestFiles::WritePNG(*request.destination, 16, 16);
        *request.transferCode = 0;
        *request.httpStatus = 200;
        block.status = 0;
    });
    int16_t outOfMemory = 0;
    // Collecting has to be started before the merges; the list is read after them and before
    // EndAssetCollection.
    ASSERT_EQ(StartAssetCollection(outOfMemory, 0), 0);
    const UIDRef first = Frame();
    Link(first, "Picture", "web");
    const UIDRef second = Frame();
    Link(second, "Picture", "web");
    EXPECT_EQ(Merge(first).placement, kPlacementDone);
    EXPECT_EQ(Merge(second).placement, kPlacementDone);
    // Two frames name the same address and the log holds one entry, so the second was served from
    // the file already in the folder.
    EXPECT_EQ(downloads, std::vector<std::string>{"http://pics.example/photo.png"});
    const std::string placed = Placed(second);
    EXPECT_EQ(fs::path(placed).parent_path(), fJob / "HTTP-ASSETS") << placed;
    ASSERT_EQ(GetAssetFileCount(), 1);
    ASSERT_NE(GetCollectedAssets(0), nullptr);
    ASSERT_EQ(GetCollectedAssets(0)->size(), 1u) << "one link, one reference: one use";
    EXPECT_EQ(GetCollectedAssets(0)->front().linkName, "Picture");
    EXPECT_EQ(GetCollectedAssets(0)->front().frameFlag, 1);
    EndAssetCollection(0);

    // An asset pass only asks whether the picture is there.
    ClearAssetFileList();
    // The copy from the first half is removed, so the question has to go to the service and a
    // folder found afterwards could only come from the asset pass.
    fs::remove_all(fJob / "HTTP-ASSETS");
    GetMergeRunContext().assetPass = 1;
    const UIDRef checked = Frame();
    Link(checked, "Picture", "web");
    Merge(checked);
    EXPECT_EQ(downloads.back(), "head http://pics.example/photo.png");
    EXPECT_FALSE(fs::exists(fJob / "HTTP-ASSETS"));
}

// An article link reads the file's text into a text frame; a file without text cannot be placed.
TEST_F(FrameMergeTest, ArticleLinksReadTheirFileIntoTheFrame)
{
    // Uses the same File column as the picture link, so the link's type and not the data decides
    // that the file is read as text.
    ExtractionRecord* article = AddLink("Article", "File", VariableLinkType::kArticle);
    ASSERT_NE(article, nullptr);
    article->articleImportFilter = MarkupKind::kPlainText;
    article->missingasset = MissingAssetOption::kLeave;
    struct Case {
        const char* key;
        int16_t placement;
        std::u16string text;
    };
    // The blank file exists but has nothing to read, so it counts as not placeable, while the
    // absent one is not placed. In both cases the story keeps its old text instead of being
    // emptied.
    const Case kCases[] = {
        {"article", kPlacementDone, u"Dear reader\r"},
        {"blank", kPlacementNotPlaceable, u"before\r"},
        {"missing", kPlacementNotPlaced, u"before\r"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        const UIDRef frame = TextFrame(u"before");
        Link(frame, "Article", c.key);
        EXPECT_EQ(Merge(frame).placement, c.placement);
        EXPECT_EQ(StoryText(frame), c.text);
    }
}

// The scope is tested before anything is merged: a frame outside it reports processed as 0, though
// its link and record are good. A picture link on a text frame counts as well, since the scope
// looks at the kind of frame and not at the kind of link.
TEST_F(FrameMergeTest, ScopeChoosesTheItemsVisited)
{
    struct Case {
        int32_t scope;
        bool textFrame;
        int16_t processed;
    };
    const Case kCases[] = {
        {kFrameScopeTextFrames, true, 1},   {kFrameScopeTextFrames, false, 0}, {kFrameScopeNoTextFrames, true, 0},
        {kFrameScopeNoTextFrames, false, 1}, {kFrameScopeAllItems, true, 1},   {kFrameScopeAllItems, false, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.scope) + (c.textFrame ? " text" : " graphic"));
        const UIDRef frame = c.textFrame ? TextFrame(u"x") : Frame();
        Link(frame, "Picture", "found");
        EXPECT_EQ(Merge(frame, c.scope).processed, c.processed);
        GetFrameMergeRunState().frameDone.clear();
    }
}

// Needs neither document nor data, so it stands outside the fixture.
TEST(FrameMergeUTF8Test, DecodingIsLenientAndStaysInsideTheBytes)
{
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    // The third row, worked out: E2 gives 2, 82 gives 2 and AC gives 2C hex, so 2000 + 80 + 2C =
    // 20AC. Bytes that form no full sequence are kept one by one as characters of the same number,
    // so no input is dropped or refused. Some literals are split so that a following letter is not
    // read as part of the hex escape.
    const Case kCases[] = {
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"a\x80" "b", u"a\u0080b"},          // a continuation byte alone is a character by itself
        {"\xE2\x82", u"\u00E2\u0082"},       // cut off by the end: each byte by itself
        {"\xC3" "A", u"\u00C3A"},            // a lead byte without its continuation
        {"\xF8\x80", u"\u00F8\u0080"},       // no valid lead byte
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bytes);
        // The length is passed explicitly, so a sequence cut off at the end really meets the end
        // of its bytes.
        EXPECT_EQ(DecodeLenientUTF8(reinterpret_cast<const uint8_t*>(c.bytes.data()), static_cast<int32_t>(c.bytes.size())),
                  c.text);
    }
}

// A rules companion on the bus: every frame carries the tag "Offer box"; a frame evaluation deletes the frame
// when asked to, or answers a failure; a link evaluation hands back the text-run actions given.
class RulesCompanionDouble {
public:
    // Installs one handler for each question the visitor may ask. The handlers hold `this`, so a
    // double must stay where it was made; tests steer it by changing its public fields between
    // merges.
    RulesCompanionDouble() : fRules(kRulesModuleInterface)
    {
        fRules.OnSelector(SelectorNumber(RulesSelector::kGetFrameRuleTag), [this](ModuleRequestBlock& block) {
            ++tagRequests;
            // The collection name given here is what later shows up in the alert about a failed
            // rule. The set text stands for the tag's number text, by which a single merge looks
            // up the record.
            if (auto* tag = FrameRuleTagRequest::Decode(block.replyArea, block.argumentArea).tag) {
                CStringToPString(tag->collectionName, "Offer box");
                CStringToPString(tag->setText, tagSetText.c_str());
                tag->status = 0;
            }
            block.status = 0;
        });
        fRules.OnSelector(SelectorNumber(RulesSelector::kEvaluateItemRules), [this](ModuleRequestBlock& block) {
            const auto* context = RuleEvaluationRequest::Decode(block.replyArea, block.argumentArea).context;
            // Noted for the tests: ordinary merges ask with mode 0, asset passes with mode 1.
            frameMode = *RuleEvaluationRequest::Decode(block.replyArea, block.argumentArea).mode;
            frameRecord = context->recordNumber;
            if (deleteFrame) {
                // The item arrives as raw bytes: the database pointer first and the UID from byte
                // 8 on. Copying them out avoids any assumption about alignment.
                IDataBase* db = nullptr;
                UID uid = kInvalidUID;
                std::memcpy(&db, context->item.data(), sizeof db);
                std::memcpy(&uid, context->item.data() + 8, sizeof uid);
                LayoutCmdUtils::DeleteItems(UIDList(UIDRef(db, uid)));
            }
            // The list is present only in some requests, hence the check. It offers a PDF page as
            // text, which the visitor uses in asset passes alone.
            if (auto* list = RuleEvaluationRequest::Decode(block.replyArea, block.argumentArea).list1) {
                list->count = 1;
                list->actions[0].code = kRuleActionSetPDFPage;
                std::strcpy(list->actions[0].text, pdfPageText.c_str());
            }
            // Set last, after the deletion and the reply list, so a test can combine a failure
            // code with either of them.
            block.status = frameAnswer;
        });
        // Fills the list of a link evaluation from textActions in their order; the count doubles
        // as the index of the next free entry.
        fRules.OnSelector(SelectorNumber(RulesSelector::kEvaluateLinkRules), [this](ModuleRequestBlock& block) {
            auto* list = RuleEvaluationRequest::Decode(block.replyArea, block.argumentArea).list2;
            list->count = 0;
            for (const auto& [code, text] : textActions) {
                list->actions[list->count].code = code;
                std::strcpy(list->actions[list->count].text, text.c_str());
                ++list->count;
            }
            block.status = 0;
        });
        // Three text requests share one handler. The selector is captured by value, because the
        // loop variable is gone by the time a request arrives.
        for (int32_t selector :
             {SelectorNumber(RulesSelector::kApplyCharStyleThroughRules), SelectorNumber(RulesSelector::kApplyParaStyleThroughRules),
              SelectorNumber(RulesSelector::kChangeTextCaseThroughRules)}) {
            fRules.OnSelector(selector, [this, selector](ModuleRequestBlock& block) {
                const auto request = RuleTextRunRequest::Decode(block.replyArea, block.argumentArea);
                textRequests.push_back({selector, request.name, request.start, request.length});
                block.status = textAnswer;
            });
        }
    }
    struct TextRequest {
        int32_t selector;
        std::string name;
        int32_t start;
        int32_t length;
        // Lets the tests compare whole request lists, order included, in one expectation.
        bool operator==(const TextRequest&) const = default;
    };
    bool deleteFrame = false;
    std::string tagSetText;
    int32_t frameAnswer = 0;
    std::string pdfPageText = "3";
    int tagRequests = 0;
    // -1 here and in the record below means that no evaluation has been asked for yet; 0 is a real
    // answer for both.
    int16_t frameMode = -1;
    int32_t frameRecord = -1;
    std::vector<std::pair<int16_t, std::string>> textActions;
    int32_t textAnswer = 0;
    std::vector<TextRequest> textRequests;

private:
    // Declared last, so it is destroyed first: the handlers leave the bus before the fields they
    // write to go away.
    BusDouble fRules;
};

TEST_F(FrameMergeTest, FrameRulesRunBeforeTheItemIsMerged)
{
    GetMergePrefs().applyRulesToLinkValues = 1;
    RulesCompanionDouble rules;
    struct Case {
        const char* why;
        bool deleteFrame;
        int32_t answer;
        int button;  // the continue question's answer, 0 when none is asked
        int16_t abort;
        const char* placed;  // "-": the frame is gone
    };
    const std::string picture = (fJob / "picture.png").string();
    // Two failure codes behave differently: -1016 raises a question whose first button goes on and
    // whose second stops, while -1065 stops at once. In both stopped rows the frame still exists
    // and is empty.
    const Case kCases[] = {
        {"a rule that does not fire leaves the frame to the merge", false, 0, 0, 0, picture.c_str()},
        {"a rule that deletes the frame: nothing is merged into it", true, 0, 0, 0, "-"},
        {"a failed rule, continued", false, -1016, 1, 0, picture.c_str()},
        {"a failed rule, stopped: the item is not merged and the walk ends", false, -1016, 2, 1, ""},
        {"a missing style ends the merge without a question", false, -1065, 0, 1, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        rules.deleteFrame = c.deleteFrame;
        rules.frameAnswer = c.answer;
        // An alert is announced only for the rows that ask. The -1065 row has button 0, so none is
        // prepared for it.
        if (c.button)
            UI().ExpectAlert("The frame rule \"Offer box\" failed: one of its actions could not be carried out. "
                             "Continue the merge?",
                             c.button);
        const UIDRef frame = Frame();
        Link(frame, "Picture", "found");
        const Outcome out = Merge(frame);
        EXPECT_EQ(out.abort, c.abort);
        // Processed drops to 0 only when the rule removed the frame. A stopped merge still reports
        // 1, so the stop has to be read from abort.
        EXPECT_EQ(out.processed, c.deleteFrame ? 0 : 1);
        EXPECT_EQ(Placed(frame), c.placed);
        if (c.placed[0] != 0 && std::string(c.placed) != "-") {
            EXPECT_EQ(out.pdfPage, 1) << "the frame's own PDF page: only asset passes take the rules' one";
        }
        EXPECT_EQ(rules.frameMode, 0);
        GetFrameMergeRunState().frameDone.clear();
    }

    // An asset pass asks for the data actions only and takes the PDF page a rule chose.
    GetMergeRunContext().assetPass = 1;
    const UIDRef frame = Frame();
    Link(frame, "Picture", "found");
    rules.deleteFrame = false;
    rules.frameAnswer = 0;
    // The double's text "3" becomes page 3 here, while the merges above reported page 1 with the
    // same text.
    EXPECT_EQ(Merge(frame).pdfPage, 3);
    EXPECT_EQ(rules.frameMode, 1);
    rules.pdfPageText = "third";
    EXPECT_EQ(Merge(frame).pdfPage, 1) << "a text that is no number: the frame's own PDF page";
    GetMergeRunContext().assetPass = 0;

    // Without the rules preference, or in a run that merges no data, frames are not asked about.
    for (const bool prefs : {false, true}) {
        // Each round switches off exactly one of the two conditions: first the preference with
        // data merging on, then data merging with the preference on. Either one alone is enough to
        // keep the companion from being asked.
        GetMergePrefs().applyRulesToLinkValues = prefs ? 1 : 0;
        GetMergeRunContext().mergeData = prefs ? 0 : 1;
        const int before = rules.tagRequests;
        Merge(Frame());
        EXPECT_EQ(rules.tagRequests, before);
    }
}

TEST_F(FrameMergeTest, TheRecordOfFrameRules)
{
    GetMergePrefs().applyRulesToLinkValues = 1;
    RulesCompanionDouble rules;
    // Single merges find the record whose key is the tag's number text.
    struct Case {
        const char* key;
        int32_t record;
    };
    for (const Case& c : {Case{"damaged", 3}, Case{"found", 1}, Case{"nobody", 0}}) {
        SCOPED_TRACE(c.key);
        rules.tagSetText = c.key;
        // The frame has no link at all and its rules are still evaluated, so the record is worked
        // out from the rule tag and not from a merge tag.
        Merge(Frame());
        EXPECT_EQ(rules.frameRecord, c.record) << "the third line of the data is record 3; none: 0";
    }
    // Merge jobs take the record of the page's slot.
    rules.tagSetText.clear();
    MergeRunContext& run = GetMergeRunContext();
    run.runKind = RunKind::kJob;
    run.slotRecords = {4};
    run.stepFirstRecords = {1};
    Merge(Frame());
    EXPECT_EQ(rules.frameRecord, 5) << "slot record 4 (0-based) is record 5";
    EXPECT_EQ(run.slotsUsed, std::vector<uint8_t>{1});
}

TEST_F(FrameMergeTest, TheLinkRulesStyleTheTextOfTheTextRoad)
{
    GetMergePrefs().applyRulesToLinkValues = 1;
    RulesCompanionDouble rules;
    // The third action has a code that is not meant for text and must be passed over, which the
    // two expected requests confirm.
    rules.textActions = {{kRuleActionCharStyle, "Bold"}, {kRuleActionChangeCase, "UPPERCASE"}, {13, "not a text action"}};
    VariableLinkInfo info;
    const UIDRef text = TextFrame(u"Old text");
    {
        Put(info.linkName, "Greeting");
        Put(info.key, "found");
        // The rule name in the tag sets this frame apart from those made by Link; it is written by
        // hand for that reason.
        Put(info.ruleName, "Greeting rule");
        Ptr blob = nullptr;
        ASSERT_EQ(EncodeLinkInfo(&info, &blob, 0), 0);
        // The size of the block serves as the length here, where Link reads it from the block's
        // first four bytes.
        ASSERT_EQ(SetFrameTagDataEntry(text, kMainPageItemKind, FrameTagKey("AQMp"), blob, MemGetPtrSize(blob), ProductMode::kMerge), 1);
    }
    Outcome out = Merge(text);
    EXPECT_EQ(StoryText(text), u"Hello\r");
    using Request = RulesCompanionDouble::TextRequest;
    // Both requests start at 0 and cover 5 characters, the length of "Hello"; the paragraph mark
    // is left out.
    EXPECT_EQ(rules.textRequests,
              (std::vector<Request>{{SelectorNumber(RulesSelector::kApplyCharStyleThroughRules), "Bold", 0, 5},
                                    {SelectorNumber(RulesSelector::kChangeTextCaseThroughRules), "UPPERCASE", 0, 5}}))
        << "in the rules' order, over the merged text";
    EXPECT_EQ(out.abort, 0);

    // A style the companion cannot apply stops the walk.
    rules.textRequests.clear();
    rules.textAnswer = -1065;
    GetFrameMergeRunState().frameDone.clear();
    out = Merge(text);
    // Two text actions are waiting, but the failure of the first keeps the second from being sent.
    EXPECT_EQ(rules.textRequests.size(), 1u);
    EXPECT_EQ(out.abort, 1);
}

TEST_F(FrameMergeTest, FirstOnLinksTakeTheKeyOfTheFirstOccurrenceOnTheirPage)
{
    ExtractionRecord* first = AddLink("First picture", "File", VariableLinkType::kPicture);
    ASSERT_NE(first, nullptr);
    // The link has no fixed record of its own: these fields say how to choose an occurrence on the
    // page, and the text below names the link whose occurrences are looked at.
    first->magicKey[0] = kFirstOnPageLink;
    first->magicKey[1] = 0;  // topmost, then leftmost
    first->magicKey[2] = 0;
    Put(first->magicKeyText, "Picture");
    // Occurrences of "Picture" on the page: the topmost holds the key "nested".
    const UIDRef lower = fBuilder->Frame(fBuilder->Page(0), {10, 300, 60, 350});
    Link(lower, "Picture", "found");
    const UIDRef upper = fBuilder->Frame(fBuilder->Page(0), {200, 20, 260, 60});
    Link(upper, "Picture", "nested");
    const UIDRef frame = Frame();
    Link(frame, "First picture", "anything");

    FirstOnState& firstOn = GetFirstOnState();
    FirstOnLinkTracker tracker(fBuilder->Document());
    // The shared state holds a pointer to a local tracker, so it has to be reset before the test
    // returns.
    firstOn.tracker = &tracker;
    firstOn.pass = 0;
    firstOn.linkCount = 0;
    // In pass 0 the link is counted and the frame left alone, and it is not taken as done: the
    // merge in pass 1 below still works on it.
    Merge(frame);
    EXPECT_EQ(Placed(frame), "") << "the first pass leaves first-on links";
    EXPECT_EQ(firstOn.linkCount, 1);

    firstOn.pass = 1;
    Merge(lower);
    EXPECT_EQ(Placed(lower), "") << "the second pass merges first-on links only";
    Merge(frame);
    EXPECT_EQ(Placed(frame), (fJob / "art" / "other.png").string());
    // The counter is not restarted between the passes, so the one link has now been counted twice.
    EXPECT_EQ(firstOn.linkCount, 2);
    // The frame keeps the key it was merged with.
    Ptr blob = nullptr;
    int32_t length = 0;
    ASSERT_EQ(GetFrameTagDataEntry(frame, kMainPageItemKind, FrameTagKey("AQMp"), &blob, &length, ProductMode::kMerge), 1);
    VariableLinkInfo kept;
    // Decoding needs a handle to receive the additional keys, so an empty one is supplied. The
    // test releases both this handle and the block it read back.
    kept.auxKeys = MemNewHandle(0);
    ASSERT_EQ(DecodeLinkInfoAndFree(blob, 0, &kept, 0), 0);
    // The key starts with a length byte: 6 for "nested", with the text from the second byte on.
    // The frame was tagged "anything", so the merge has rewritten its tag.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.key + 1), kept.key[0]), "nested");
    MemDisposeHandle(kept.auxKeys);
    MemDisposePtr(blob);
    firstOn.Reset();
}

// A symbol frame of the matrix-symbol companion on the file road places the EPS file the companion made of the
// value; the companion answers with a file outside the search folders, which only it may name.
TEST_F(FrameMergeTest, SymbolFramesOnTheFileRoadPlaceTheirExportedSymbol)
{
    // Placed outside the job folder on purpose. A record value naming this path would be refused,
    // so the picture can only get in by the companion's word.
    const fs::path symbol = TempFolder() / "symbols" / "symbol-1.png";
    fs::create_directories(symbol.parent_path());
    PlaceTestFiles::WritePNG(symbol.string(), 12, 12);
    // Held by pointer so that the companion can be taken off the bus in the middle of the test.
    auto symbols = std::make_unique<BusDouble>(kMatrixSymbolModuleInterface);
    ASSERT_TRUE(symbols->IsInstalled());
    std::string data;
    uint8_t exported = 9;
    symbols->OnSelector(SelectorNumber(MatrixSymbolSelector::kExportSymbolFrameEPS), [&](ModuleRequestBlock& block) {
        const auto request = ExportSymbolFrameEPSRequest::Decode(block.argumentArea);
        exported = *request.exportFile;
        data = request.data && request.length ? std::string(request.data, *request.length) : std::string();
        *request.isSymbolFrame = 1;
        // A file is named only when one was asked for; the asset pass sends 0 and gets just the
        // answer that the frame is a symbol.
        if (exported) *request.epsFile = IDFile(symbol.string());
        block.status = 0;
    });
    struct Case {
        const char* why;
        MergeResult jobType;
        uint8_t assetPass;
        uint8_t exported;
        std::string placed;
    };
    const std::string picture = (fJob / "picture.png").string();
    // The first two rows both ask for an export and differ in what is placed: the preflight report
    // ignores the symbol and uses the file the value names. In the asset pass nothing is placed at
    // all.
    const Case kCases[] = {
        {"a single merge places the symbol", MergeResult{}, 0, 1, symbol.string()},
        {"a preflight report keeps the value", MergeResult::kPreflightReport, 0, 1, picture},
        {"an asset pass exports nothing", MergeResult{}, 1, 0, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetFrameMergeRunState().jobType = c.jobType;
        GetMergeRunContext().assetPass = c.assetPass;
        const UIDRef frame = Frame();
        Link(frame, "Picture", "found");
        Merge(frame);
        // The companion receives the record's text as it stands, not the path of the file it would
        // lead to.
        EXPECT_EQ(data, "picture.png") << "the value is the symbol's data";
        EXPECT_EQ(exported, c.exported);
        EXPECT_EQ(Placed(frame), c.placed);
        GetFrameMergeRunState().frameDone.clear();
    }
    // Without the companion the value is placed as it stands.
    symbols.reset();
    // The last case left the asset pass switched on, in which the frame would stay empty whatever
    // the companion does.
    GetFrameMergeRunState().jobType = MergeResult{};
    GetMergeRunContext().assetPass = 0;
    const UIDRef frame = Frame();
    Link(frame, "Picture", "found");
    Merge(frame);
    EXPECT_EQ(Placed(frame), (fJob / "picture.png").string());
}

TEST_F(FrameMergeTest, ImageLinksTakeTheirValueFromTheImageCompanion)
{
    ExtractionRecord* image = AddLink("Image", "File", VariableLinkType::kOutsideImage);
    ASSERT_NE(image, nullptr);
    image->missingasset = MissingAssetOption::kLeave;
    // Without the companion the link has no data, and the run says so once.
    UI().ExpectAlert("No image companion is installed", 1);
    // Two merges against one announced alert: the second frame must pass in silence. The missing
    // companion is no error for the walk, so the status stays 0 and the frame counts as processed.
    for (int i = 0; i < 2; ++i) {
        const UIDRef frame = Frame();
        Link(frame, "Image", "found");
        const Outcome out = Merge(frame);
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.processed, 1);
        EXPECT_EQ(Placed(frame), "");
    }

    // The companion's three pieces are joined into the value: here the name of the file to place.
    BusDouble companion(kAqmpModuleInterface);
    UIDRef askedItem;
    // A value that no record has, so the later 0 shows that the request was really read.
    int32_t askedRecord = -9;
    const void* askedLink = nullptr;
    companion.OnSelector(SelectorNumber(ImageCompanionSelector::kFetchImageLinkData), [&](ModuleRequestBlock& block) {
        const auto request = FetchImageLinkDataRequest::Decode(block.argumentArea);
        askedItem = *request.item;
        askedRecord = *request.recordNumber;
        askedLink = request.link;
        // The split falls inside the word, so no piece names a file and only "pic" + "ture" +
        // ".png" in this order leads to picture.png.
        const std::string pieces[3] = {"pic", "ture", ".png"};
        for (uint32_t i = 0; i < 3; ++i) {
            // Each piece is a block of the memory service without a closing zero; its length is
            // passed separately. The double does not release the blocks itself.
            Ptr piece = MemNewPtr(static_cast<uint32_t>(pieces[i].size()));
            std::memcpy(piece, pieces[i].data(), pieces[i].size());
            *request.pieces[i] = piece;
            *request.lengths[i] = static_cast<int32_t>(pieces[i].size());
        }
        block.status = 0;
    });
    const UIDRef frame = Frame();
    Link(frame, "Image", "found");
    const Outcome out = Merge(frame);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.placement, kPlacementDone);
    EXPECT_EQ(Placed(frame), (fJob / "picture.png").string());
    EXPECT_EQ(askedItem, frame);
    EXPECT_EQ(askedLink, image);
    // Counted from 0, whereas the frame rules are told 1 for this same record.
    EXPECT_EQ(askedRecord, 0) << "the record of the key \"found\"";

    // An answer without data leaves the link without data, with no further word.
    companion.OnSelector(SelectorNumber(ImageCompanionSelector::kFetchImageLinkData),
                         [](ModuleRequestBlock& block) { block.status = 0; });
    const UIDRef empty = Frame();
    Link(empty, "Image", "found");
    EXPECT_EQ(Merge(empty).status, 0);
    EXPECT_EQ(Placed(empty), "");
}

TEST_F(FrameMergeTest, GroupedPictureLinksAreImportedByTheirCompanionOrTheFailureIsSaid)
{
    ExtractionRecord* grouped = AddLink("Group", "File", VariableLinkType::kGroupedPicture);
    ASSERT_NE(grouped, nullptr);
    // Without the companion the user is told which file could not be imported, and the pass stops.
    UI().ExpectAlert("The grouped picture picture.png could not be imported", 1);
    const UIDRef frame = Frame();
    Link(frame, "Group", "found");
    const Outcome failed = Merge(frame);
    // Not the result of a missing file: the file was found, but the picture link's usual placing
    // is no substitute for the companion, so the pass is told to stop.
    EXPECT_EQ(failed.placement, kPlacementStop);
    EXPECT_EQ(Placed(frame), "");
    UI().ExpectAllAnswered();

    // With the companion the frame gets what it placed, and the walk is told not to visit it again.
    BusDouble companion(FindModuleInterface(kGroupedPictureModuleCode));
    const UIDRef placed = Frame();
    std::string file;
    companion.OnSelector(SelectorNumber(GroupedPictureSelector::kPlaceGroupedPictureFile), [&](ModuleRequestBlock& block) {
        const PlaceGroupedPictureRequest request = PlaceGroupedPictureRequest::Decode(block.argumentArea);
        // The request carries the file as an untyped pointer, so the handler has to know that it
        // is an IDFile.
        file = static_cast<const IDFile*>(request.picture)->GetPath();
        *request.frame = placed;
        block.status = 0;
    });
    UIDList deferred(frame.GetDataBase());
    // The walk state points to a list on this function's stack. It is set just before the merge
    // and taken back right after it, so later walks do not write into a list that is gone.
    GetDocumentWalkState().deferredItems = &deferred;
    const UIDRef second = Frame();
    Link(second, "Group", "found");
    const Outcome out = Merge(second);
    GetDocumentWalkState().deferredItems = nullptr;
    EXPECT_EQ(out.placement, kPlacementDone);
    EXPECT_EQ(out.item, second) << "the walk goes on from the frame, not into the placed item";
    EXPECT_EQ(file, (fJob / "picture.png").string());
    // The deferred list is how the walk learns to skip the new item: it holds the frame the
    // companion answered with, not the one that was merged.
    ASSERT_EQ(deferred.Length(), 1);
    EXPECT_EQ(deferred[0], placed.GetUID());
}

TEST_F(FrameMergeTest, ACopyPrePlacedForTheFramesUseOfTheFileTakesItsPlace)
{
    const std::string picture = (fJob / "picture.png").string();
    const UIDRef frame = Frame();
    Link(frame, "Picture", "found");
    // Stands for the copy that a preflight has already filled; it holds no file here, so an empty
    // result can be told from a newly placed picture.
    const UIDRef copy = Frame();
    PreflightListsState& lists = GetPreflightListsState();
    PreflightAssetRecord asset;
    asset.resolvedPath = PMString(picture);
    asset.status = PMString("OK");
    AssetPlacement placement;
    // A use finds its copy through three indices: the asset, the placement within it and the copy
    // pair within that. With one entry at each level all three are 0, and the pair's first number
    // is the copy's UID.
    placement.copyPairs.emplace_back(static_cast<int32_t>(copy.GetUID()), 0);
    asset.placements.push_back(placement);
    lists.assets.push_back(asset);
    PreflightCloneEntry entry;
    entry.frameUID = static_cast<int32_t>(frame.GetUID());
    CloneUse use;
    use.assetIndex = 0;
    use.placementIndex = 0;
    use.copyPairIndex = 0;
    use.pdfPage = 1;
    use.transparent = 1;
    // Another crop kind first: that use is not taken.
    CloneUse otherCrop = use;
    otherCrop.cropKind = PDFCropKind::kArt;
    entry.uses = {otherCrop};
    lists.clones.push_back(entry);
    PMRect frameBox;
    GetItemSpreadBounds(frameBox, frame);
    // The use matches in everything but the crop kind, so the copy is passed over and the merge
    // falls back to placing the file.
    EXPECT_EQ(Merge(frame).placement, kPlacementDone);
    EXPECT_EQ(Placed(frame), picture) << "no copy for that use: the file is placed";

    const UIDRef second = Frame();
    Link(second, "Picture", "found");
    // The box is measured before the merge, because the merge moves this frame away and the copy
    // has to end up in the place it had.
    GetItemSpreadBounds(frameBox, second);
    // The same entry is turned over to the new frame and given the matching use, so the crop kind
    // is the one thing that changes in the choice of a copy.
    lists.clones[0].frameUID = static_cast<int32_t>(second.GetUID());
    lists.clones[0].uses = {use};
    EXPECT_EQ(Merge(second).placement, kPlacementDone);
    EXPECT_EQ(Placed(second), "") << "the file is not placed again";
    PMRect copyBox, parked;
    GetItemSpreadBounds(copyBox, copy);
    GetItemSpreadBounds(parked, second);
    // Compared in spread coordinates for both items: the copy has the left and top edge that the
    // frame had before.
    EXPECT_DOUBLE_EQ(copyBox.left, frameBox.left);
    EXPECT_DOUBLE_EQ(copyBox.top, frameBox.top);
    EXPECT_LE(parked.right, 0.0) << "the frame is parked left of its spread";
    lists.Reset();
}

// The records grow only when a file is really placed. A frame that matches an earlier one in file,
// picture position, page and place gets that record's index and stays empty.
TEST_F(FrameMergeTest, ThePlacedPictureCachePlacesAFileOnceForFramesThatMatch)
{
    const std::string picture = (fJob / "picture.png").string();
    struct Check {
        int32_t index = -1;
        int16_t flag = -1;
    };
    // Without an entry the result is -2 for both values, which is neither an index nor the
    // untouched default of -1.
    auto mark = [](const UIDRef& frame) {
        Check c;
        if (GetFramePlacedPictureIndex(frame, &c.index, &c.flag) != 1) c = Check{-2, -2};
        return c;
    };
    // Without the cache every frame is placed and none is marked.
    const UIDRef plain = Frame();
    Link(plain, "Picture", "found");
    Merge(plain);
    EXPECT_EQ(Placed(plain), picture);
    EXPECT_EQ(mark(plain).index, -2);
    EXPECT_TRUE(GetPlacedPictureRecordsState().records.empty());

    GetFrameMergeRunState().placedPictureCache = 1;
    const UIDRef first = Frame();
    Link(first, "Picture", "found");
    EXPECT_EQ(Merge(first).placement, kPlacementDone);
    EXPECT_EQ(Placed(first), picture);
    EXPECT_EQ(mark(first).index, 0);
    EXPECT_EQ(mark(first).flag, 1) << "the frame that was placed";

    // The same file, position and page for a frame of the same place: only the record's index.
    const UIDRef again = Frame();
    Link(again, "Picture", "found");
    EXPECT_EQ(Merge(again).placement, kPlacementDone);
    // Empty although the placement says done: the frame refers to record 0, whose picture sits in
    // the first frame.
    EXPECT_EQ(Placed(again), "");
    EXPECT_EQ(mark(again).index, 0);
    EXPECT_EQ(mark(again).flag, 0);

    // Another picture position, or a frame elsewhere, is placed anew with a record of its own.
    fPicture->picturePosition = 2;
    const UIDRef fitted = Frame();
    Link(fitted, "Picture", "found");
    Merge(fitted);
    EXPECT_EQ(Placed(fitted), picture);
    EXPECT_EQ(mark(fitted).index, 1);
    // Set back to the first frames' position, so the frame's place is the only difference left for
    // the next merge.
    fPicture->picturePosition = 0;
    const UIDRef elsewhere = fBuilder->Frame(fBuilder->Page(0), {300, 100, 400, 150});
    Link(elsewhere, "Picture", "found");
    Merge(elsewhere);
    EXPECT_EQ(Placed(elsewhere), picture);
    EXPECT_EQ(mark(elsewhere).index, 2);
    // Five frames give three records: the first came before the cache was on, and the third took
    // over record 0.
    EXPECT_EQ(GetPlacedPictureRecordsState().records.size(), 3u);
}

TEST_F(FrameMergeTest, TheCopiesBoxOfEachBuiltPageSetIsKeptForItsSet)
{
    // The template's one page built into two page sets; a copies box (control box kind 1) and a file-name box
    // (kind 0) on the first set's page, a copies box on the second's.
    const UIDRef copies = Frame(true);
    const UIDRef fileName = fBuilder->Frame(fBuilder->Page(0), {300, 100, 400, 150});
    // The tag's data is simply the kind as a raw 32-bit number, with no encoding around it.
    auto makeBox = [](const UIDRef& frame, int32_t kind) {
        Ptr data = MemNewPtr(sizeof kind);
        std::memcpy(data, &kind, sizeof kind);
        return SetFrameTagDataEntry(frame, kMainPageItemKind, kControlBoxKey, data, sizeof kind, ProductMode::kMerge);
    };
    ASSERT_EQ(makeBox(copies, 1), 1);
    ASSERT_EQ(makeBox(fileName, 0), 1);
    GetPageSetTablesState().slotCount = 1;
    ASSERT_EQ(CreatePageSetTables(0), 0);
    RunContext& ctx = CurrentRunContext();
    ASSERT_EQ(ResetPageSetTables(ctx, fBuilder->Document(), 0), 0);
    // Two records with one slot per page set give 2 / 1 = 2 page sets, as the check after the
    // build confirms.
    int32_t recordsPerPass = 2;
    ASSERT_EQ(BuildPageSets(ctx, fBuilder->Document(), recordsPerPass, {}, 0), 0);
    ASSERT_EQ(GetPageSetTablesState().live.pageSets.size(), 2u);
    // The second page comes from the build, so this box can be made only after it.
    const UIDRef secondCopies = fBuilder->Frame(fBuilder->Page(1), {100, 300, 200, 350});
    ASSERT_EQ(makeBox(secondCopies, 1), 1);

    // The job control's setter, as start-up hands it over. Outside a run nothing is kept.
    InstallPageNumberingFrames();
    // The phase is still idle here, so this call has to leave the table untouched; the same item
    // is kept once the phase is running.
    Merge(copies);
    EXPECT_EQ(GetPageSetTablesState().live.pageSets[0].copiesFrame, UIDRef());

    GetMergeRunState().runPhase = RunPhase::kRunning;
    // None of the three has a link, so keeping a copies box does not depend on there being
    // anything to merge. Each box goes to the set whose page it lies on.
    for (const UIDRef& item : {copies, fileName, secondCopies}) Merge(item);
    EXPECT_EQ(GetPageSetTablesState().live.pageSets[0].copiesFrame, copies);
    EXPECT_EQ(GetPageSetTablesState().live.pageSets[1].copiesFrame, secondCopies);
    EXPECT_EQ(GetPageSetTablesState().live.pageSets[0].duplicationFrame, UIDRef()) << "the file-name box is not kept";
    // The phase is global, so it is put back for the tests that follow.
    GetMergeRunState().runPhase = RunPhase::kIdle;
}

}  // namespace

}  // namespace FrameMergeVisitorTestFile
