// The report dialogs in the runs that show them, driven tick by tick through the job queue's dispatcher over a
// real document, each dialog acted in by a script of the test UI driver: the overset check run (309) and the
// overset report after a built document with its undo and keep-changes roads; the variable-link report run
// (281) with its counters, the information text that follows the selection, going to a link and saving the
// report. Each run waits in its running phase while its dialog is open and ends when the dialog closes.
#include "main/dialogs/OversetReportDialog.h"
#include "main/dialogs/VarLinkReportDialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/foundation/WidgetAccessors.h"
#include "host/base/StringTables.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/TextCmdUtils.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/document/PageInfo.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkTagTestSupport.h"
#include "main/plugin/MergeRunDialogHooks.h"
#include "main/reports/OversetReport.h"
#include "main/reports/VarLinkReport.h"
#include "common/widgets/ZOTListBoxHelper.h"

namespace ReportDialogsTestFile {

namespace {

constexpr const char* kThree = "K1,Anna\r\nK2,Bo\r\nK3,Cy\r\n";

// The frame the tests' variable-item test takes for a variable page item.
UIDRef gVariableFrame;
VariableItemResult VariableWhenMarked(const UIDRef& item) { return {item == gVariableFrame, 0}; }

class ReportDialogsTest : public MergeRunFixture {
protected:
    void SetUp() override
    {
        MergeRunFixture::SetUp();
        if (HasFatalFailure()) return;
        InstallMergeRunDialogs();
        GetPageInfoState().variableItemTest = &VariableWhenMarked;
    }
    void TearDown() override
    {
        GetPageInfoState().variableItemTest = nullptr;
        gVariableFrame = UIDRef();
        UninstallMergeRunDialogs();
        MergeRunFixture::TearDown();
    }

    // A text frame on page 1 running its own story.
    UIDRef TextFrame(const PMRect& bounds, const std::string& text, UIDRef* storyOut = nullptr)
    {
        const UIDRef frame = B().Frame(B().Page(0), bounds, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(B().Document(), PMString(text), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        if (storyOut) *storyOut = story;
        return frame;
    }

    // Queues a run of the type as the menu would without the merge dialog and answers the phases after each idle
    // tick until the run is idle again.
    std::vector<RunPhase> RunTickByTick(MergeResult type)
    {
        QueueMergeJob(type, 0, nullptr);
        std::vector<RunPhase> phases;
        int16_t& engineStatus = GetEngineGlobals().engineStatus;
        for (int tick = 0; tick < 10; ++tick) {
            const int16_t answered = RunMergeJobQueueStep(0);
            if (engineStatus == 0) engineStatus = answered;
            phases.push_back(GetRunPhase());
            if (IsMergeIdle() && GetMergeJobQueueState().queue.empty()) break;
        }
        return phases;
    }

    // A check of the open dialog: the run is still waiting for it.
    static void ExpectRunWaits()
    {
        EXPECT_EQ(GetRunPhase(), RunPhase::kRunning) << "the run waits while its dialog is open";
        EXPECT_EQ(GetMergeRunJobState().runFinishedFlag, 0);
    }

    static std::string Text(IDialog& d, WidgetID widget)
    {
        PMString text;
        GetWidgetText(d.GetDialogPanel(), widget, text);
        if (text.IsTranslatable()) text.Translate();
        return text.GetUTF8String();
    }
    static bool Enabled(IDialog& d, WidgetID widget) { return IsWidgetEnabled(d.GetDialogPanel(), widget) == 1; }
    static bool Shown(IDialog& d, WidgetID widget)
    {
        IControlView* view = FindPanelWidgetByID(d.GetDialogPanel(), widget);
        return view && view->IsVisible();
    }
    static std::vector<std::string> Column(IDialog& d, WidgetID list, WidgetID owner, WidgetID cell)
    {
        const ZOTListBoxHelper rows(&d, kLumenfieldPluginID, list, owner);
        std::vector<std::string> texts;
        for (int32_t i = 0; i < rows.GetRowCount(); ++i) {
            PMString text = rows.GetCellText(cell, i);
            if (text.IsTranslatable()) text.Translate();
            texts.push_back(text.GetUTF8String());
        }
        return texts;
    }
    static std::vector<std::string> OversetColumn(IDialog& d, WidgetID cell)
    {
        return Column(d, kOversetReportListWidgetID, kOversetReportDialogWidgetID, cell);
    }
    static std::vector<std::string> LinkColumn(IDialog& d, WidgetID cell)
    {
        return Column(d, kVarLinkReportListWidgetID, kVarLinkReportDialogWidgetID, cell);
    }
    static std::string T(const char* key) { return TranslateKey(key).GetUTF8String(); }
    static InterfacePtr<ISelectionManager> Selection()
    {
        return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    }
    int32_t PageCount() const
    {
        InterfacePtr<IPageList> pages(fBuilder->Document(), IID_IPAGELIST);
        return pages ? pages->GetPageCount() : -1;
    }
    DocumentBuilder& B()
    {
        if (!fBuilder) fBuilder = std::make_unique<DocumentBuilder>();
        return *fBuilder;
    }

    std::unique_ptr<DocumentBuilder> fBuilder;
};

const std::string kLong(150, 'o');
// The phases of a report run, tick by tick: the start prepares it; the next tick collects, shows the modal
// dialog (the run waits in its running phase while it is open) and, the dialog closed, finishes the run.
const std::vector<RunPhase> kPreparedThenDone{RunPhase::kPrepared, RunPhase::kIdle};

TEST_F(ReportDialogsTest, AnOversetCheckListsTheOversetFramesAndEndsWhenItsDialogCloses)
{
    ASSERT_NE(UseRecords("People", {"Key", "Name"}, {"Name"}, kThree), nullptr);
    const UIDRef overset = TextFrame({10, 10, 60, 30}, kLong + "\r");
    gVariableFrame = overset;
    (void)TextFrame({100, 100, 500, 400}, "Fits\r");
    Selection()->DeselectAll();

    DialogScript script;
    script.Inspect([&](IDialog& d) {
              ExpectRunWaits();
              EXPECT_EQ(OversetColumn(d, kOversetReportExcerptCellWidgetID), std::vector<std::string>{kLong.substr(0, 72)});
              EXPECT_EQ(OversetColumn(d, kOversetReportVariableCellWidgetID), std::vector<std::string>{T("0x1B9B00kORVSYesButtonTitleKey")});
              EXPECT_EQ(OversetColumn(d, kOversetReportFitCellWidgetID), std::vector<std::string>{T("0x1B9B00kORVSNoButtonTitleKey")});
              EXPECT_EQ(OversetColumn(d, kOversetReportPageCellWidgetID), std::vector<std::string>{"1"});
              // An overset check changes nothing: plain OK, and none of the run's buttons.
              EXPECT_EQ(Text(d, kOKButtonWidgetID), "OK");
              for (WidgetID button : {kOversetReportKeepChangesWidgetID, kOversetReportRecordsWidgetID, kOversetReportPreviewWidgetID})
                  EXPECT_FALSE(Shown(d, button)) << button.Get();
              EXPECT_TRUE(Enabled(d, kOversetReportGoToWidgetID)) << "the first row is selected";
          })
        .Click(kOversetReportGoToWidgetID)
        .Inspect([&](IDialog&) {
            const UIDList selected = Selection()->GetLayoutSelection();
            ASSERT_EQ(selected.Length(), 1);
            EXPECT_EQ(selected.GetRef(0), overset) << "go-to selects the frame";
        })
        .PressOK();
    UI().ExpectDialog(kOversetReportDialogRsrc, script);

    const std::vector<RunPhase> phases = RunTickByTick(MergeResult::kOversetTextReport);
    EXPECT_EQ(phases, kPreparedThenDone);
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    EXPECT_EQ(GetDialogGlobals().oversetReportResult, 1);
    EXPECT_EQ(CountOversetReportEntries(), 0) << "the run's end clears the list";
    UI().ExpectAllAnswered();
}

TEST_F(ReportDialogsTest, WithoutOversetFramesTheDialogSaysSoAndCancelEndsTheRunToo)
{
    ASSERT_NE(UseRecords("People", {"Key", "Name"}, {"Name"}, kThree), nullptr);
    (void)TextFrame({100, 100, 500, 400}, "Fits\r");
    DialogScript script;
    script.Inspect([&](IDialog& d) {
              ExpectRunWaits();
              EXPECT_EQ(OversetColumn(d, kOversetReportExcerptCellWidgetID), std::vector<std::string>{T(kNoOversetFramesKey)});
              for (WidgetID cell : {kOversetReportVariableCellWidgetID, kOversetReportFitCellWidgetID, kOversetReportPageCellWidgetID})
                  EXPECT_EQ(OversetColumn(d, cell), std::vector<std::string>{"---"});
              EXPECT_FALSE(Enabled(d, kOversetReportGoToWidgetID));
              EXPECT_FALSE(Enabled(d, kOversetReportListWidgetID));
          })
        .PressCancel();
    UI().ExpectDialog(kOversetReportDialogRsrc, script);
    const std::vector<RunPhase> phases = RunTickByTick(MergeResult::kOversetTextReport);
    EXPECT_EQ(phases, kPreparedThenDone);
    UI().ExpectAllAnswered();
}

TEST_F(ReportDialogsTest, AfterABuildTheOversetReportUndoesTheBuildOrKeepsIt)
{
    struct Case {
        const char* why;
        bool keep;
        int32_t pagesAfter;  // the template's one page, or the two built page sets
        int16_t result;
    };
    const Case kCases[] = {
        {"Undo Changes takes the built pages back", false, 1, 1},
        {"Keep Changes leaves them", true, 2, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fBuilder.reset();
        ASSERT_NE(UseRecords(c.keep ? "Keep" : "Undo", {"Key", "Name"}, {"Name"}, kThree), nullptr);
        UIDRef story;
        (void)TextFrame({10, 10, 80, 30}, "To <<Name>> and <<Name>> " + kLong + "\r", &story);
        TagLinkRun(story, 3, 8, "Name", "1");
        TagLinkRun(story, 16, 8, "Name", "2");
        GetMergePrefs().oversetReportOn = 1;

        DialogScript script;
        script.Inspect([&](IDialog& d) {
            ExpectRunWaits();
            EXPECT_EQ(Text(d, kOKButtonWidgetID), T(kUndoChangesButtonKey));
            EXPECT_TRUE(Shown(d, kOversetReportKeepChangesWidgetID));
            EXPECT_EQ(OversetColumn(d, kOversetReportPageCellWidgetID), (std::vector<std::string>{"1", "2"}))
                << "the overset frame of each built page set";
            EXPECT_EQ(PageCount(), 2);
        });
        if (c.keep) script.Click(kOversetReportKeepChangesWidgetID);
        else script.PressOK();
        UI().ExpectDialog(kOversetReportDialogRsrc, script);

        const std::vector<RunPhase> phases = RunTickByTick(MergeResult::kBuildDocument);
        EXPECT_EQ(phases.back(), RunPhase::kIdle);
        EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
        EXPECT_EQ(PageCount(), c.pagesAfter);
        EXPECT_EQ(GetDialogGlobals().oversetReportResult, c.result);
        UI().ExpectAllAnswered();
    }
}

TEST_F(ReportDialogsTest, ALinkReportRunShowsEachLinkFollowsTheSelectionGoesToALinkAndSaves)
{
    RecordDefinition* definition = UseRecords("People", {"Key", "Name"}, {"Name"}, kThree);
    ASSERT_NE(definition, nullptr);
    UIDRef story;
    (void)TextFrame({10, 10, 400, 100}, "Dear <<Name>> from <<Nope>>\r", &story);
    TagLinkRun(story, 5, 8, "Name", "1");
    TagLinkRun(story, 19, 8, "Nope", "2");
    // A link on a frame (a text frame: a link on a graphic frame would ask for the document to be saved first).
    const UIDRef picture = TextFrame({10, 200, 100, 300}, "Box\r");
    VariableLinkInfo photo;
    Put(photo.linkName, "Photo");
    ASSERT_EQ(SetFrameLinkInfo(picture, &photo), 0);
    const std::string saved = (TempFolder() / "links.txt").string();
    GetMergePrefs().framesFirst = 0;  // the text pass first

    // The rows come in the walk's order: the page's frames (Photo's), then the stories of its text frames.
    DialogScript script;
    script.Inspect([&](IDialog& d) {
              ExpectRunWaits();
              EXPECT_EQ(LinkColumn(d, kVarLinkReportLinkCellWidgetID), (std::vector<std::string>{"Photo", "Name", "Nope"}));
              EXPECT_EQ(LinkColumn(d, kVarLinkReportKeyCellWidgetID), (std::vector<std::string>{"", "1", "2"}));
              EXPECT_EQ(LinkColumn(d, kVarLinkReportStatusCellWidgetID),
                        (std::vector<std::string>{T(kLinkStatusBadTagKey), T(kLinkStatusOkKey), T(kLinkStatusBadTagKey)}));
              EXPECT_EQ(Text(d, kVarLinkReportCountWidgetID), "3");
              EXPECT_EQ(Text(d, kVarLinkReportProblemsWidgetID), "2");
              EXPECT_EQ(Text(d, kVarLinkReportKeyHeaderWidgetID), T(kVarLinkReportSequenceTitleKey));
              // The first row is selected and explained.
              EXPECT_EQ(Text(d, kVarLinkReportInfoWidgetID), T(kAddInfoBadTagKey1) + "Photo" + T(kAddInfoBadTagKey2));
              EXPECT_TRUE(Enabled(d, kVarLinkReportGoToWidgetID));
          })
        .ChooseRow(kVarLinkReportListWidgetID, 1)
        .Inspect([&](IDialog& d) {
            EXPECT_EQ(Text(d, kVarLinkReportInfoWidgetID).rfind(T(kAddInfoNoErrKey1) + "Name", 0), 0u)
                << "the information follows the selection";
        })
        .ChooseRow(kVarLinkReportListWidgetID, 2)
        .Click(kVarLinkReportGoToWidgetID)
        .Inspect([&](IDialog&) {
            UIDRef selectedStory;
            int32_t start = -1, length = -1;
            ASSERT_TRUE(Selection()->GetTextSelection(selectedStory, start, length));
            EXPECT_EQ(selectedStory, story);
            EXPECT_EQ(start, 19) << "the link's own run";
            EXPECT_EQ(length, 8);
        })
        .ChooseRow(kVarLinkReportListWidgetID, 0)
        .Click(kVarLinkReportGoToWidgetID)
        .Inspect([&](IDialog&) {
            const UIDList selected = Selection()->GetLayoutSelection();
            ASSERT_EQ(selected.Length(), 1);
            EXPECT_EQ(selected.GetRef(0), picture) << "a frame link selects its frame";
        })
        .Click(kVarLinkReportSaveWidgetID)
        .PressCancel();
    UI().ExpectDialog(kVarLinkReportDialogRsrc, script);
    UI().ExpectFileChosen(saved);

    const std::vector<RunPhase> phases = RunTickByTick(MergeResult::kLinkReport);
    EXPECT_EQ(phases, kPreparedThenDone);
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    std::ifstream in(saved, std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    // The header, then a block per link: its row, its information and an empty line.
    const std::string header = T(kVarLinkLinkNameTitleKey) + "\t";
    EXPECT_EQ(file.str().rfind(header, 0), 0u) << file.str();
    EXPECT_NE(file.str().find("\r\nNope\t\t2\t"), std::string::npos) << file.str();
    EXPECT_EQ(CountVarLinkReportEntries(), 0) << "the run's end clears the list";
    UI().ExpectAllAnswered();
}

TEST_F(ReportDialogsTest, AnEmptyLinkReportShowsNoneAndNothingToGoTo)
{
    ASSERT_NE(UseRecords("People", {"Key", "Name"}, {"Name"}, kThree), nullptr);
    // A document without links still gets its report: the start does not ask for links as a merge does.
    (void)TextFrame({10, 10, 400, 100}, "No links\r");
    DialogScript script;
    script.Inspect([&](IDialog& d) {
              EXPECT_TRUE(LinkColumn(d, kVarLinkReportLinkCellWidgetID).empty());
              EXPECT_EQ(Text(d, kVarLinkReportCountWidgetID), T(kVarLinkReportNoneKey));
              EXPECT_EQ(Text(d, kVarLinkReportProblemsWidgetID), T(kVarLinkReportNoneKey));
              EXPECT_EQ(Text(d, kVarLinkReportInfoWidgetID), "");
              EXPECT_FALSE(Enabled(d, kVarLinkReportGoToWidgetID));
          })
        .PressOK();
    UI().ExpectDialog(kVarLinkReportDialogRsrc, script);
    EXPECT_EQ(RunTickByTick(MergeResult::kLinkReport), kPreparedThenDone);
    UI().ExpectAllAnswered();

    // Without the dialog (a host that has none) the run does not wait for ever.
    GetMergeRunJobState().dialogs.varLinkReportDialog = nullptr;
    EXPECT_EQ(RunTickByTick(MergeResult::kLinkReport), kPreparedThenDone);
}

}  // namespace

}  // namespace ReportDialogsTestFile
