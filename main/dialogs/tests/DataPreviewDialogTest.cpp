// The data preview: preview runs driven tick by tick through the job queue's dispatcher over a real document and
// data file, with the modeless data preview window used as a person uses it (its buttons clicked and its field
// typed into through the host's user actions): the record merged into the document as the window moves, the
// run held open until the window closes, the go-to rules, the pass buttons with several records per pass, a
// document brought in front of the preview's, sorting, the layouts, the overset box, and closing with and
// without the print simulation and the keep-changes question.
#include "main/dialogs/DataPreviewDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/bus/ModuleRoutes.h"
#include "host/base/HostSystem.h"
#include "host/testing/BusDouble.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/TextCmdUtils.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IWindow.h"
#include "host/ui/UserActions.h"
#include "common/foundation/WidgetAccessors.h"
#include "main/datasource/RecordDefinition.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/PreviewRun.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/foundation/LumenfieldIDs.h"
#include "common/widgets/ZOTListBoxHelper.h"
#include "main/merge/tests/LinkTagTestSupport.h"

namespace DataPreviewDialogTestFile {

namespace {

// The records have no header line. Tests name them by number from 1, while the run counts
// positions from 0, so K3 with "Cy" is record 3 at position 2.
constexpr const char* kFive = "K1,Anna\r\nK2,Bo\r\nK3,Cy\r\nK4,Di\r\nK5,Ed\r\n";

// The fixture drives a preview from outside: Define supplies the data, AddLetter a document that
// uses it, and StartPreview queues the job and ticks until the window is there, so the three are
// called in that order. After that, clicks act on the window at once, while the run itself moves
// on only when the test calls Tick. Letter reads the document and Column and Text the window, so a
// test can see when one follows a move and the other does not.
class DataPreviewTest : public MergeRunFixture {
protected:
    void SetUp() override
    {
        MergeRunFixture::SetUp();
        // A fatal assertion in the base set-up returns from that function alone, so this one has
        // to stop by itself.
        if (HasFatalFailure()) return;
        // The tests work on the live preferences, and some change them, so the starting values are
        // set here for each test. In this window missingFileQuestionSwitch acts as the print
        // simulation: at 1, a plain close takes the merged record out of the document again; at 0,
        // it stays.
        MergePrefsRecord& prefs = GetMergePrefs();
        prefs.dataPreview.updateOnMove = 1;
        prefs.missingFileQuestionSwitch = 1;
        prefs.dataPreview.oversetCheck = 0;
    }
    void TearDown() override
    {
        // A test that stopped early may leave its window open. It is closed before the references
        // to it are dropped and before the base fixture ends what the window works on.
        if (IDialog* open = GetOpenDataPreview()) open->Close();
        fWindows.clear();
        MergeRunFixture::TearDown();
    }

    // The current definition "People" over the records (Key,Name) with a link per field and, when asked, the
    // link "Today" without a field and with a data function.
    void Define(const std::string& records, bool dataFunction = false)
    {
        RecordDefinition* definition = UseRecords("People", {"Key", "Name"}, {"Key", "Name"}, records);
        ASSERT_NE(definition, nullptr);
        if (!dataFunction) return;
        bool outOfMemory = false;
        // This link has a function name in place of a field, so its row shows "FNC" where the
        // others show a field number.
        ExtractionRecord* link = InsertNewExtractionRecord(fSet, definition, Pv("Today").data(), &outOfMemory);
        ASSERT_NE(link, nullptr);
        Put(link->dataFunctionName, "Current Date");
    }

    // A text frame on page 0 whose story is "To " and the link Name of each sequence number, "/" between.
    void AddLetter(int32_t sequences)
    {
        // A new builder replaces the one before, so a test can call this repeatedly to get an
        // unmerged letter.
        fBuilder = std::make_unique<DocumentBuilder>();
        DocumentBuilder& b = *fBuilder;
        const UIDRef frame = b.Frame(b.Page(0), {10, 10, 400, 60}, IGraphicFrameData::FrameType::kTextFrame);
        std::string text = "To ";
        std::vector<int32_t> starts;
        for (int32_t s = 1; s <= sequences; ++s) {
            if (s > 1) text += "/";
            // Offsets are noted while the text grows. With two sequences the text is "To
            // <<Name>>/<<Name>>" and the links start at 3 and at 3 + 8 + 1 = 12, where 8 is the
            // length of "<<Name>>".
            starts.push_back(static_cast<int32_t>(text.size()));
            text += "<<Name>>";
        }
        UIDRef story;
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &story), kSuccess);
        // Letter reads composed lines, so the story has to flow through a frame.
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        // The links are tagged after the whole text is in place, so no later insertion can shift
        // the offsets. The number of sequences is also the number of records that one pass takes.
        for (int32_t s = 1; s <= sequences; ++s)
            TagLinkRun(story, starts[static_cast<size_t>(s - 1)], 8, "Name", std::to_string(s));
    }

    // The composed text of the letter's story.
    std::string Letter() const
    {
        // The text comes from the first composed line in the document's dump, between its quotes.
        // The letter must therefore fit on one line and hold no quote of its own.
        const std::string dump = Dump(fBuilder->Document());
        const size_t at = dump.find("    line ");
        if (at == std::string::npos) return {};
        const size_t quote = dump.find('"', at);
        const size_t end = dump.find('"', quote + 1);
        std::string line = quote == std::string::npos ? dump.substr(at) : dump.substr(quote + 1, end - quote - 1);
        // The dump spells the return as a backslash and an r, so two characters are cut off.
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\\r") == 0) line.resize(line.size() - 2);  // the paragraph end
        return line;
    }

    // Queues a preview of the type over the range (null: all records) and ticks until its window is open.
    IDialog* StartPreview(MergeResult type = MergeResult::kPreview, const char* range = nullptr)
    {
        const PMString text(range ? range : "");
        // Without a range a null pointer is passed on, not an empty text.
        QueueMergeJob(type, 0, range ? &text : nullptr);
        // The job needs more than one step to reach the running phase. The limit of four ticks
        // turns a run that never starts into a failed expectation instead of an endless loop.
        for (int tick = 0; tick < 4 && GetRunPhase() != RunPhase::kRunning; ++tick) Tick();
        EXPECT_EQ(GetRunPhase(), RunPhase::kRunning);
        IDialog* window = GetOpenDataPreview();
        EXPECT_NE(window, nullptr) << "the preview's window is open";
        // Kept by the test too, so that a closed window can still be asked whether it is open.
        if (window) fWindows.emplace_back(window, IID_IDIALOG);
        return window;
    }
    // One idle tick of the dispatcher, its answer kept as the engine status as the idle task keeps it.
    void Tick()
    {
        int16_t& engine = GetEngineGlobals().engineStatus;
        const int16_t answered = RunMergeJobQueueStep(0);
        // The first status other than 0 is kept: later ticks still run, but their answers cannot
        // cover up an earlier failure.
        if (engine == 0) engine = answered;
    }

    // ---- Acting in the window and reading it

    static IPanelControlData* Panel(IDialog* d) { return d->GetDialogPanel(); }
    // The user action answers with a text that is empty on success, so a failure shows its reason
    // together with the widget's number.
    static void Click(IDialog* d, WidgetID widget) { EXPECT_EQ(UserActions::Click(Panel(d), widget), "") << widget.Get(); }
    static void Type(IDialog* d, WidgetID widget, const std::string& text)
    {
        EXPECT_EQ(UserActions::TypeText(Panel(d), widget, PMString(text)), "");
    }
    static std::string Text(IDialog* d, WidgetID widget)
    {
        PMString text;
        GetWidgetText(Panel(d), widget, text);
        if (text.IsTranslatable()) text.Translate();
        return text.GetUTF8String();
    }
    static bool Enabled(IDialog* d, WidgetID widget) { return IsWidgetEnabled(Panel(d), widget) == 1; }
    static bool Shown(IDialog* d, WidgetID widget)
    {
        // A widget that is missing counts as hidden.
        IControlView* view = FindPanelWidgetByID(Panel(d), widget);
        return view && view->IsVisible();
    }
    // One cell is read from each row in the order the list shows them, so the result reflects the
    // current sort as well as the contents.
    static std::vector<std::string> Column(IDialog* d, WidgetID cell)
    {
        const ZOTListBoxHelper rows(d, kLumenfieldPluginID, kDataPreviewListWidgetID, kDataPreviewPanelWidgetID);
        std::vector<std::string> texts;
        for (int32_t i = 0; i < rows.GetRowCount(); ++i) texts.push_back(rows.GetCellText(cell, i).GetUTF8String());
        return texts;
    }
    // The count runs on through a test, so most tests compare it with a value taken just before
    // the action.
    static int32_t Beeps() { return HostSystem::Get().GetBeepCount(); }

    std::unique_ptr<DocumentBuilder> fBuilder;
    // Raw window pointers in the tests stay usable after a close because these references hold the
    // windows until TearDown.
    std::vector<InterfacePtr<IDialog>> fWindows;
};

TEST_F(DataPreviewTest, APreviewShowsItsRecordMovesWithTheWindowAndEndsOnlyWhenTheWindowCloses)
{
    Define(kFive);
    AddLetter(1);
    IDialog* window = StartPreview();
    ASSERT_NE(window, nullptr);
    // The first record is merged as part of opening; no click or extra tick is needed.
    EXPECT_EQ(Letter(), "To Anna");
    EXPECT_EQ(Text(window, kDataPreviewRecordNumberWidgetID), "1");
    InterfacePtr<IWindow> frame(window, IID_IWINDOW);
    EXPECT_EQ(frame->GetTitle().GetUTF8String(), "Data Preview");
    EXPECT_EQ(Column(window, kDataPreviewNameCellWidgetID), (std::vector<std::string>{"Key", "Name"}));
    EXPECT_EQ(Column(window, kDataPreviewFieldCellWidgetID), (std::vector<std::string>{"001", "002"}));
    EXPECT_EQ(Column(window, kDataPreviewValueCellWidgetID), (std::vector<std::string>{"K1", "Anna"}));

    // The run waits for the window, however many ticks pass; it never merges by itself.
    for (int tick = 0; tick < 5; ++tick) Tick();
    EXPECT_EQ(GetRunPhase(), RunPhase::kRunning);
    EXPECT_EQ(GetMergeRunState().range.Position, 0) << "a preview does not advance";

    // Two moves from record 1 lead to record 3, and both the document and the value column have to
    // follow.
    Click(window, kDataPreviewForwardRecordWidgetID);
    Click(window, kDataPreviewForwardRecordWidgetID);
    EXPECT_EQ(Letter(), "To Cy");
    EXPECT_EQ(Column(window, kDataPreviewValueCellWidgetID), (std::vector<std::string>{"K3", "Cy"}));
    Click(window, kDataPreviewBackRecordWidgetID);
    EXPECT_EQ(Letter(), "To Bo");
    EXPECT_EQ(Text(window, kDataPreviewRecordNumberWidgetID), "2");

    // Without updates on move only the values follow; a go-to merges all the same.
    SetCheckBoxState(Panel(window), kDataPreviewUpdateOnMoveWidgetID, kCheckBoxOff);
    // From record 2 the window goes on to record 3 while the document keeps record 2, so the two
    // may differ as long as the box is off.
    Click(window, kDataPreviewForwardRecordWidgetID);
    EXPECT_EQ(Column(window, kDataPreviewValueCellWidgetID), (std::vector<std::string>{"K3", "Cy"}));
    EXPECT_EQ(Letter(), "To Bo");
    Type(window, kDataPreviewRecordNumberWidgetID, "5");
    Click(window, kDataPreviewGoToWidgetID);
    EXPECT_EQ(Letter(), "To Ed");

    // The close works in two stages: the window goes and the document is restored within the
    // click, while the run learns of it and ends at the tick below.
    Click(window, kDataPreviewCloseWidgetID);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(GetOpenDataPreview(), nullptr);
    EXPECT_EQ(Letter(), "To <<Name>>") << "with the print simulation on, closing takes the preview back";
    EXPECT_EQ(GetRunPhase(), RunPhase::kRunning) << "the run ends at its next tick";
    Tick();
    EXPECT_EQ(GetRunPhase(), RunPhase::kIdle);
    // Closing the window is a normal end, so no error may be left in the engine status.
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    EXPECT_EQ(GetMergePrefs().dataPreview.updateOnMove, 0) << "the check box is written back";
}

TEST_F(DataPreviewTest, WithFourRecordsPerPassThePassButtonsFollowTheRange)
{
    std::string records;
    for (int i = 1; i <= 10; ++i) records += "K" + std::to_string(i) + ",N" + std::to_string(i) + "\r\n";
    Define(records);
    // Four sequence numbers in the letter make a pass of four records, so a pass button moves the
    // position by 4.
    AddLetter(4);
    IDialog* window = StartPreview();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Letter(), "To N1/N2/N3/N4");
    EXPECT_NE(Text(window, kDataPreviewDescriptionWidgetID).find("records per pass: 4"), std::string::npos)
        << Text(window, kDataPreviewDescriptionWidgetID);
    // Positions 0 to 9: at 0 a pass back leaves the range, a pass forward (4) stays in it.
    EXPECT_FALSE(Enabled(window, kDataPreviewBackPassWidgetID));
    EXPECT_TRUE(Enabled(window, kDataPreviewForwardPassWidgetID));
    Click(window, kDataPreviewForwardPassWidgetID);
    EXPECT_EQ(Letter(), "To N5/N6/N7/N8");
    EXPECT_TRUE(Enabled(window, kDataPreviewBackPassWidgetID));
    EXPECT_TRUE(Enabled(window, kDataPreviewForwardPassWidgetID)) << "8 is still a record";
    // Position 8 is record 9. The pass that starts there has only two records left, 9 and 10, but
    // it is still allowed because its first record exists.
    Click(window, kDataPreviewForwardPassWidgetID);
    EXPECT_EQ(Text(window, kDataPreviewRecordNumberWidgetID), "9");
    EXPECT_FALSE(Enabled(window, kDataPreviewForwardPassWidgetID)) << "12 lies past the last record";
    const int32_t beeps = Beeps();
    // The first click goes from record 9 to 10, and the second has nowhere to go, so the two
    // together give one beep.
    Click(window, kDataPreviewForwardRecordWidgetID);
    Click(window, kDataPreviewForwardRecordWidgetID);
    EXPECT_EQ(Text(window, kDataPreviewRecordNumberWidgetID), "10");
    EXPECT_EQ(Beeps(), beeps + 1) << "the move past record 10 beeps";
    // Record 10 is position 9, and 9 - 4 = 5 is record 6: a pass back counts from the current
    // record and not from the start of a pass.
    Click(window, kDataPreviewBackPassWidgetID);
    EXPECT_EQ(Text(window, kDataPreviewRecordNumberWidgetID), "6");
}

TEST_F(DataPreviewTest, GoToTakesNumbersInTheRangeAndRefusesLetters)
{
    Define(kFive);
    AddLetter(1);
    IDialog* window = StartPreview();
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* why;
        const char* typed;
        const char* shown;   // the record number field afterwards
        const char* letter;  // the document afterwards
        int beeps;
    };
    // The cases share one window and depend on their order. "99" leaves the window at record 5,
    // and that is the number and the letter that both refused inputs fall back to. Numbers outside
    // 1 to 5 are moved to the nearer end without a beep; only input that is no number beeps.
    const Case kCases[] = {
        {"a record in the range", "3", "3", "To Cy", 0},
        {"0 counts as the first record", "0", "1", "To Anna", 0},
        {"a negative number counts as the first record", "-4", "1", "To Anna", 0},
        {"a number past the last record is the last", "99", "5", "To Ed", 0},
        {"letters put the current number back and beep", "abc", "5", "To Ed", 1},
        {"an empty field is no number either", "", "5", "To Ed", 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const int32_t beeps = Beeps();
        Type(window, kDataPreviewRecordNumberWidgetID, c.typed);
        Click(window, kDataPreviewGoToWidgetID);
        EXPECT_EQ(Text(window, kDataPreviewRecordNumberWidgetID), c.shown);
        EXPECT_EQ(Letter(), c.letter);
        EXPECT_EQ(Beeps(), beeps + c.beeps);
    }
}

TEST_F(DataPreviewTest, AnotherFrontDocumentStopsTheMovesUntilThePreviewsDocumentIsBack)
{
    Define(kFive);
    AddLetter(1);
    IDialog* window = StartPreview();
    ASSERT_NE(window, nullptr);
    // The plug-in's document watch closes a preview that is not busy when another document comes in front; the
    // window's own observer is what this test follows, so the preview is marked busy meanwhile.
    GetDataPreviewState().busy = true;
    // Creating the second document brings it to the front, which is all it takes to shut the
    // controls; the window itself has to stay open.
    DocumentBuilder other;
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session->QueryApplication());
    InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
    ASSERT_TRUE(window->IsOpen());
    for (WidgetID widget : {kDataPreviewGoToWidgetID, kDataPreviewForwardPassWidgetID, kDataPreviewRecordNumberWidgetID})
        EXPECT_FALSE(Enabled(window, widget)) << widget.Get();

    InterfacePtr<IDocument> preview(fBuilder->Document(), IID_IDOCUMENT);
    ASSERT_TRUE(documents->SetFrontDocument(preview.get()));
    // The flag is cleared only after the preview's document is in front again; earlier, the
    // document watch could have closed the window.
    GetDataPreviewState().busy = false;
    for (WidgetID widget : {kDataPreviewGoToWidgetID, kDataPreviewForwardPassWidgetID, kDataPreviewRecordNumberWidgetID})
        EXPECT_TRUE(Enabled(window, widget)) << widget.Get();
}

TEST_F(DataPreviewTest, HeadersSortTheirColumnAndTheSameOneAgainReversesIt)
{
    // The keys are in falling order, so the first record shown is K9 with Zed, and the later move
    // leads to smaller values.
    Define("K9,Zed\r\nK1,Amy\r\n", true);
    AddLetter(1);
    IDialog* window = StartPreview();
    ASSERT_NE(window, nullptr);
    // Opened sorted by name, ascending: the keyword link shows its kind and its function.
    EXPECT_EQ(Column(window, kDataPreviewNameCellWidgetID), (std::vector<std::string>{"Key", "Name", "Today"}));
    EXPECT_EQ(Column(window, kDataPreviewFieldCellWidgetID), (std::vector<std::string>{"001", "002", "FNC"}));
    struct Case {
        const char* why;
        WidgetID pressed;
        std::vector<std::string> values;  // the value column afterwards
        WidgetID icon;                    // the only icon shown
        RsrcID picture;
    };
    // The function gives the current date, whose text differs from day to day, so it is read from
    // the window and its place worked out. A date that begins with a digit sorts before "K9"; one
    // that begins with a letter after K sorts between "K9" and "Zed".
    const std::string today = Column(window, kDataPreviewValueCellWidgetID)[2];
    const std::vector<std::string> up = today < "K9" ? std::vector<std::string>{today, "K9", "Zed"}
                                                     : std::vector<std::string>{"K9", today, "Zed"};
    const std::vector<std::string> down(up.rbegin(), up.rend());
    // Each case starts from the sort that the one before it left. The same column is pressed three
    // times and goes up, down and up again; the name column then starts ascending, and in the
    // order Key, Name, Today the values read K9, Zed and the date.
    const Case kCases[] = {
        {"the value header sorts by value, ascending", kDataPreviewValueHeaderWidgetID, up, kDataPreviewValueIconWidgetID,
         kSortAscendingIconRsrc},
        {"pressed again: descending", kDataPreviewValueHeaderWidgetID, down, kDataPreviewValueIconWidgetID,
         kSortDescendingIconRsrc},
        {"the value icon works as its header", kDataPreviewValueIconWidgetID, up, kDataPreviewValueIconWidgetID,
         kSortAscendingIconRsrc},
        {"another column starts ascending", kDataPreviewNameHeaderWidgetID, {"K9", "Zed", today},
         kDataPreviewNameIconWidgetID, kSortAscendingIconRsrc},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Click(window, c.pressed);
        EXPECT_EQ(Column(window, kDataPreviewValueCellWidgetID), c.values);
        for (WidgetID icon : {kDataPreviewNameIconWidgetID, kDataPreviewFieldIconWidgetID, kDataPreviewValueIconWidgetID})
            EXPECT_EQ(Shown(window, icon), icon == c.icon) << icon.Get();
        EXPECT_EQ(FindPanelWidgetByID(Panel(window), c.icon)->GetRsrcID(), c.picture);
        for (WidgetID header : {kDataPreviewNameHeaderWidgetID, kDataPreviewFieldHeaderWidgetID, kDataPreviewValueHeaderWidgetID}) {
            InterfacePtr<IBooleanControlData> state(FindPanelWidgetByID(Panel(window), header), IID_IBOOLEANCONTROLDATA);
            // The selected header has to belong to the column whose icon is shown. The field
            // column is never pressed here, so its header must stay unselected throughout.
            const bool sorted = (c.icon == kDataPreviewValueIconWidgetID && header == kDataPreviewValueHeaderWidgetID) ||
                                (c.icon == kDataPreviewNameIconWidgetID && header == kDataPreviewNameHeaderWidgetID);
            EXPECT_EQ(state->IsSelected(), sorted) << header.Get();
        }
    }
    // A move keeps the value order.
    Click(window, kDataPreviewValueHeaderWidgetID);
    // The name column was sorted last, so the press before this one starts the value column
    // ascending. The move brings in K1 and Amy, which need another row order than K9 and Zed: the
    // rows must be sorted again and not just refilled.
    Click(window, kDataPreviewForwardRecordWidgetID);
    const std::vector<std::string> values = Column(window, kDataPreviewValueCellWidgetID);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << values[0] << " " << values[1] << " " << values[2];
}

TEST_F(DataPreviewTest, ClosingThroughTheKeepChangesQuestion)
{
    struct Case {
        const char* why;
        bool simulation;
        int answer;  // 1 Yes, 2 No, 3 Cancel
        bool closed;
        const char* letter;
    };
    const Case kCases[] = {
        {"No takes the preview back", true, 2, true, "To <<Name>>"},
        {"Yes keeps it", true, 1, true, "To Bo"},
        {"Cancel stays in the preview", true, 3, false, "To Bo"},
    };
    Define(kFive);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A new letter for each case, since the Yes case leaves "To Bo" in the document with no
        // link text to check against.
        AddLetter(1);
        GetMergePrefs().missingFileQuestionSwitch = c.simulation ? 1 : 0;
        IDialog* window = StartPreview();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(Enabled(window, kDataPreviewCloseAskingWidgetID));
        Click(window, kDataPreviewForwardRecordWidgetID);
        // The alert has to be announced with its answer before the click that brings it up.
        UI().ExpectAlert("Keep the changes", c.answer);
        Click(window, kDataPreviewCloseAskingWidgetID);
        EXPECT_EQ(window->IsOpen(), !c.closed);
        EXPECT_EQ(Letter(), c.letter);
        // After Cancel the window is still open; it is closed without the question, so that the
        // run can end and the next case could start a new one.
        if (window->IsOpen()) Click(window, kDataPreviewCloseWidgetID);
        for (int tick = 0; tick < 3; ++tick) Tick();
        EXPECT_TRUE(IsMergeIdle());
    }
}

TEST_F(DataPreviewTest, WithoutThePrintSimulationThePreviewStaysAndTheQuestionIsNotOffered)
{
    Define(kFive);
    AddLetter(1);
    // Set before the start, so that the window opens with the simulation already off.
    GetMergePrefs().missingFileQuestionSwitch = 0;
    IDialog* window = StartPreview(MergeResult::kPrintPreview);
    ASSERT_NE(window, nullptr);
    InterfacePtr<IWindow> frame(window, IID_IWINDOW);
    EXPECT_EQ(frame->GetTitle().GetUTF8String(), "Print Preview");
    EXPECT_EQ(Text(window, kDataPreviewPrintSimulationWidgetID), "Print simulation off");
    EXPECT_FALSE(Enabled(window, kDataPreviewCloseAskingWidgetID));
    Click(window, kDataPreviewForwardRecordWidgetID);
    Click(window, kDataPreviewCloseWidgetID);
    // The record that the last move merged stays in the document after the plain close, where the
    // simulation would have put the link text back.
    EXPECT_EQ(Letter(), "To Bo");
    for (int tick = 0; tick < 3; ++tick) Tick();
    EXPECT_TRUE(IsMergeIdle());
}

TEST_F(DataPreviewTest, TheLayoutButtonHidesTheOversetRowAndKeepsTheExpandedSize)
{
    Define(kFive);
    AddLetter(1);
    IDialog* window = StartPreview();
    ASSERT_NE(window, nullptr);
    const std::vector<WidgetID> expandedOnly = {kDataPreviewOversetCheckWidgetID, kDataPreviewOversetCountWidgetID,
                                                kDataPreviewCopyFitWidgetID, kDataPreviewOversetLabelWidgetID,
                                                kDataPreviewDataSourceWidgetID};
    // The window is captured by reference, so after the reopening at the end the same lambda
    // measures the new window.
    const auto corner = [&] {
        PMRect frame;
        GetWidgetFrame(Panel(window), kDataPreviewPanelWidgetID, frame);
        return PMPoint{frame.right, frame.bottom};
    };
    EXPECT_EQ(corner(), (PMPoint{768, 245}));
    for (WidgetID widget : expandedOnly) EXPECT_TRUE(Shown(window, widget)) << widget.Get();

    Click(window, kDataPreviewLayoutWidgetID);
    // The compact layout changes the height alone, from 245 to 44; the width stays at 768.
    EXPECT_EQ(corner(), (PMPoint{768, 44}));
    for (WidgetID widget : expandedOnly) EXPECT_FALSE(Shown(window, widget)) << widget.Get();
    EXPECT_EQ(FindPanelWidgetByID(Panel(window), kDataPreviewLayoutWidgetID)->GetRsrcID(), kCompactLayoutButtonRsrc);

    Click(window, kDataPreviewLayoutWidgetID);
    EXPECT_EQ(corner(), (PMPoint{768, 245}));
    PMRect list;
    GetWidgetFrame(Panel(window), kDataPreviewListWidgetID, list);
    // The list must return to its old place too: its right edge lies 768 - 748 = 20 inside the
    // panel and its bottom edge 245 - 203 = 42 above the panel's.
    EXPECT_EQ(list.right, 748);
    EXPECT_EQ(list.bottom, 203);
    EXPECT_EQ(FindPanelWidgetByID(Panel(window), kDataPreviewLayoutWidgetID)->GetRsrcID(), kExpandedLayoutButtonRsrc);

    // A size the user gave the expanded panel is kept for the next opening.
    SetWidgetFrame(Panel(window), kDataPreviewPanelWidgetID, PMRect{0, 0, 900, 400});
    // The size is taken over when the window closes, and the run has to be idle before another
    // preview can start, hence the ticks below.
    Click(window, kDataPreviewCloseWidgetID);
    for (int tick = 0; tick < 3; ++tick) Tick();
    window = StartPreview();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(corner(), (PMPoint{900, 400}));
}

TEST_F(DataPreviewTest, TheOversetBoxShowsTheCountOrTwoDashes)
{
    Define(kFive);
    AddLetter(1);
    IDialog* window = StartPreview();
    ASSERT_NE(window, nullptr);
    // The box was switched off in SetUp, so the window opens without a count. Two dashes mean that
    // nothing was counted, which is not the same as 0.
    EXPECT_EQ(Text(window, kDataPreviewOversetCountWidgetID), "--");
    EXPECT_FALSE(Enabled(window, kDataPreviewOversetCountWidgetID));
    EXPECT_FALSE(Enabled(window, kDataPreviewCopyFitWidgetID));

    Click(window, kDataPreviewOversetCheckWidgetID);
    EXPECT_EQ(GetMergePrefs().dataPreview.oversetCheck, 1) << "stored in the live preferences";
    EXPECT_EQ(Text(window, kDataPreviewOversetCountWidgetID), "0") << "the letter fits its frame";
    EXPECT_TRUE(Enabled(window, kDataPreviewOversetCountWidgetID));
    // The copy-fit button depends on the count and not just on the box: with the check on and a
    // count of 0 it stays disabled.
    EXPECT_FALSE(Enabled(window, kDataPreviewCopyFitWidgetID)) << "nothing to fit";

    Click(window, kDataPreviewOversetCheckWidgetID);
    EXPECT_EQ(Text(window, kDataPreviewOversetCountWidgetID), "--");
    EXPECT_EQ(GetMergePrefs().dataPreview.oversetCheck, 0);
}

TEST_F(DataPreviewTest, ARunThatLosesItsWindowEndsAndARunEndedOtherwiseClosesIt)
{
    Define(kFive);
    AddLetter(1);
    IDialog* window = StartPreview();
    ASSERT_NE(window, nullptr);
    // The window gone without the run hearing of it.
    window->Close();
    // Clearing the flag removes any notice that the close gave the run, so the run has to find out
    // by itself that its window is gone.
    GetMergeRunJobState().runFinishedFlag = 0;
    for (int tick = 0; tick < 3; ++tick) Tick();
    EXPECT_TRUE(IsMergeIdle()) << "a run whose window is gone does not wait for ever";

    // A run that ends while its window is open (a failure sends it to its end) closes the window.
    window = StartPreview();
    ASSERT_NE(window, nullptr);
    // The phase is set by hand to stand for a run that ends on its own; this time the run has to
    // close the window and not the other way round.
    GetMergeRunState().runPhase = RunPhase::kFinishing;
    Tick();
    EXPECT_TRUE(IsMergeIdle());
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(GetOpenDataPreview(), nullptr);
}

TEST_F(DataPreviewTest, AListedRunStepsThroughItsRecordsAndKeepsTheNumberFieldShut)
{
    Define(kFive);
    AddLetter(1);
    IDialog* window = StartPreview(MergeResult::kPreview, "2,4,5");
    ASSERT_NE(window, nullptr);
    // The first step is the first entry of the list, record 2, and not record 1 of the data.
    EXPECT_EQ(Letter(), "To Bo");
    EXPECT_EQ(Text(window, kDataPreviewRecordNumberWidgetID), "2") << "the data's record number";
    EXPECT_FALSE(Enabled(window, kDataPreviewRecordNumberWidgetID));
    EXPECT_NE(Text(window, kDataPreviewDescriptionWidgetID).find("the listed records"), std::string::npos);
    // The steps go through the list, so one move leads from record 2 to record 4. The number shown
    // is the record's place in the data, not its place in the list.
    Click(window, kDataPreviewForwardRecordWidgetID);
    EXPECT_EQ(Letter(), "To Di");
    EXPECT_EQ(Text(window, kDataPreviewRecordNumberWidgetID), "4");
    Click(window, kDataPreviewForwardRecordWidgetID);
    EXPECT_EQ(Text(window, kDataPreviewRecordNumberWidgetID), "5");
    const int32_t beeps = Beeps();
    Click(window, kDataPreviewForwardRecordWidgetID);
    EXPECT_EQ(Beeps(), beeps + 1) << "the list has three records";
}

TEST_F(DataPreviewTest, ClosingKeepsTheWindowsPlaceAndHandsTheOpenerItsFlagAndBytes)
{
    Define(kFive);
    AddLetter(1);
    IDialog* window = StartPreview();
    ASSERT_NE(window, nullptr);
    InterfacePtr<IWindow>(window, IID_IWINDOW)->SetPosition({300, 200});
    PrefsWorkingCopy opener;
    ASSERT_TRUE(opener);
    // The copy is zeroed, so that the ones found in it after the close must have been written by
    // the close.
    std::memset(opener.Get(), 0, kMergePrefsRecordSize);
    int16_t openerFlag = 0;
    DataPreviewState& state = GetDataPreviewState();
    // The state keeps plain pointers to this test's locals, so flag and copy must live until the
    // window has closed and used them.
    state.openerFlag = &openerFlag;
    state.openerPrefs = opener.Get();
    state.runStopped = 1;  // as a stopped preview step leaves it
    // Switches the overset check on, so that the opener's copy shows a change made in the window
    // as well as the setting it opened with.
    Click(window, kDataPreviewOversetCheckWidgetID);
    Click(window, kDataPreviewCloseWidgetID);
    EXPECT_EQ(openerFlag, 1);
    EXPECT_EQ(opener->dataPreview.updateOnMove, 1);
    EXPECT_EQ(opener->dataPreview.oversetCheck, 1);
    // The position goes into the live preferences, from which the next window takes it.
    EXPECT_EQ(GetMergePrefs().previewWindowX.Get(), 300);
    EXPECT_EQ(GetMergePrefs().previewWindowY.Get(), 200);
    Tick();
    ASSERT_TRUE(IsMergeIdle());

    window = StartPreview();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(InterfacePtr<IWindow>(window, IID_IWINDOW)->GetPosition(), (PMPoint{300, 200}));
    // The 1 set by hand above must not reach the new window, or it would open as stopped though
    // nothing had stopped it.
    EXPECT_EQ(state.runStopped, 0) << "cleared on opening";
}

TEST_F(DataPreviewTest, AStepThatPageRulesStopIsShownAsStoppedAndTheRunGoesOn)
{
    Define(kFive);
    AddLetter(1);
    // The double answers in place of the rules module, so the test decides what the page rules say
    // about each record.
    BusDouble rules(kRulesModuleInterface);
    ASSERT_TRUE(rules.IsInstalled());
    // Answered with 0, so that the step goes on to the evaluation, which is where it is to be
    // stopped.
    rules.AnswerSelector(SelectorNumber(RulesSelector::kGetPageRuleTag), 0);
    int32_t asked = 0;
    rules.OnSelector(SelectorNumber(RulesSelector::kEvaluatePageRules), [&](ModuleRequestBlock& block) {
        ++asked;
        block.status = -1065;  // a missing item: the merge stops without a question
    });
    IDialog* window = StartPreview();
    ASSERT_NE(window, nullptr);
    // The rules are asked once per merged step, so the counter shows whether a record was tried at
    // all.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Letter(), "To <<Name>>") << "the stopped record is not merged";
    DataPreviewState& state = GetDataPreviewState();
    EXPECT_EQ(state.runStopped, 1);
    // The flag stays at 1 until the user clicks here; a second click finds nothing set and must
    // change nothing.
    Click(window, kDataPreviewStoppedWidgetID);
    EXPECT_EQ(state.runStopped, 0) << "acknowledged";
    Click(window, kDataPreviewStoppedWidgetID);
    EXPECT_EQ(state.runStopped, 0) << "nothing to acknowledge";

    // A stop concerns its own record alone: the next move asks the rules again and sets the flag
    // again.
    Click(window, kDataPreviewForwardRecordWidgetID);
    EXPECT_EQ(asked, 2) << "the next record is tried";
    EXPECT_EQ(state.runStopped, 1);
    Tick();
    EXPECT_EQ(GetRunPhase(), RunPhase::kRunning) << "a stopped preview step does not end the run";
    EXPECT_TRUE(window->IsOpen());
}

TEST_F(DataPreviewTest, RowsThatCannotGoOnCloseTheWindowAtTheNextThingTheUserDoes)
{
    Define(kFive);
    AddLetter(1);
    IDialog* window = StartPreview();
    ASSERT_NE(window, nullptr);
    // The flag by itself closes nothing; it is looked at when the user acts, so the click below is
    // what brings the close about.
    GetDataPreviewState().rowSourceStop = 1;  // as a row whose record lies past the data leaves it
    Click(window, kDataPreviewForwardRecordWidgetID);
    EXPECT_FALSE(window->IsOpen());
    // The close clears the flag, so that a later preview does not close at its first click.
    EXPECT_EQ(GetDataPreviewState().rowSourceStop, 0);
    EXPECT_EQ(Letter(), "To <<Name>>") << "the move did not happen; the preview was taken back";
    Tick();
    EXPECT_TRUE(IsMergeIdle());
}

}  // namespace

}  // namespace DataPreviewDialogTestFile
