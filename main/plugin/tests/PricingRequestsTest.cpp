// The pricing session as a script drives it over the request entry: 550 chooses the document, 562 asks for the
// process run, and the idle task's next tick prices the document (each link takes the value of its key's
// record) in one undoable step and ends the session. Also every request with missing or wrong arguments, the
// selection update (1273) and the process actions of the pricing menus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/base/StringTables.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/ui/IWindowMgr.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/JobStatus.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/PricingRun.h"
#include "main/jobs/RunResults.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "main/plugin/IdleTask.h"
#include "main/plugin/MergeBatch.h"
#include "main/plugin/PricingRequests.h"
#include "main/dialogs/BatchProcessDialog.h"
#include "main/dialogs/ReportOptionsDialog.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"
#include "main/ui/ModeMenus.h"
#include "host/ui/IActionComponent.h"

namespace PricingRequestsTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

constexpr const char* kPriceRecords = "T1,Tea,2.50\r\nC2,Coffee,3.75\r\n";

class PricingRequestsTest : public WithModeSwitchByPreference<MergeRunFixture> {
protected:
    void SetUp() override
    {
        WithModeSwitchByPreference<MergeRunFixture>::SetUp();
        if (HasFatalFailure()) return;
        // The requests switch into pricing mode first; the links below are pricing links.
        GetMergePrefsState().productMode = ProductMode::kPricing;
        // What the plug-in's start-up installs (LumenfieldHooksIntegrationTest checks that it does).
        InstallProcessRunServices();
        InstallLumenfieldIdleTask();
    }
    void TearDown() override
    {
        UninstallLumenfieldIdleTask();
        UninstallProcessRunServices();
        GetMergeJobQueueState().flags = ProcessRunFlags{};
        WithModeSwitchByPreference<MergeRunFixture>::TearDown();
    }
    void UsePrices() { ASSERT_NE(UseRecords("Prices", {"Item", "Name", "Price"}, {"Name", "Price"}, kPriceRecords), nullptr); }
    void Tick()
    {
        Clock().Advance(kIdleTaskPeriod);
        ASSERT_EQ(GetHost().RunIdleTasks(0), 1);
    }
    static std::string Text(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return model->GetText(0, model->TotalLength() - 1).GetUTF8String();
    }
    // A price list: "Tea: <price of T1>, Coffee: <price of C2>" in a text frame, the names and prices tagged with
    // their links and keys.
    struct PriceList {
        UIDRef story;
        UIDRef frame;
    };
    static PriceList MakePriceList(DocumentBuilder& b)
    {
        PriceList list;
        list.frame = b.Frame(b.Page(0), {36, 36, 400, 200}, FrameType::kTextFrame);
        list.story = NewStoryIn(b.Document(), u"Tea: 0.00, Coffee: 0.00", {list.frame});
        TagLinkRun(list.story, 5, 4, MakeTextLink("Price", "T1"));
        TagLinkRun(list.story, 19, 4, MakeTextLink("Price", "C2"));
        return list;
    }
    static int32_t Answer(MergeModuleTestRequest& request)
    {
        request.Send();
        EXPECT_EQ(request.block.status, 0);
        return request.Result();
    }
    // 550 with the document, or without one.
    static int32_t Initialize(const UIDRef* document = nullptr)
    {
        MergeModuleTestRequest request(InitializePricingSessionRequest{.document = document});
        return Answer(request);
    }
    // 562 and 1273, which take no arguments.
    static int32_t Send(LumenfieldSelector selector)
    {
        MergeModuleTestRequest request(selector);
        return Answer(request);
    }
    // How often the front window's view has drawn; -1 without a front window.
    static int32_t FrontViewDraws()
    {
        InterfacePtr<IPMUnknown> front(QueryFrontWindow());
        InterfacePtr<IWindowUpdateHold> window(front, IID_IWINDOWUPDATEHOLD);
        return window ? window->GetViewDrawCount() : -1;
    }
    std::vector<std::string> UndoNames() const
    {
        std::vector<std::string> names;
        for (const PMString& name : Processor()->GetUndoNames()) names.push_back(name.GetUTF8String());
        return names;
    }
};

TEST_F(PricingRequestsTest, ASessionPricesTheChosenDocumentOnTheNextIdleTick)
{
    UsePrices();
    DocumentBuilder b;
    const PriceList list = MakePriceList(b);
    const size_t undoBefore = UndoNames().size();

    const UIDRef document = b.Document();
    const int32_t drawsBefore = FrontViewDraws();
    ASSERT_GE(drawsBefore, 0);
    ASSERT_EQ(Initialize(&document), 0);
    EXPECT_EQ(GetMergeRunState().pricingSessionState, kPricingSessionInitialised);
    ASSERT_EQ(Send(LumenfieldSelector::kStartPricingSession), 0);
    EXPECT_EQ(GetMergeRunState().pricingSessionState, kPricingSessionStarted);
    EXPECT_EQ(Text(list.story), "Tea: 0.00, Coffee: 0.00") << "a start only asks for the run";

    Tick();
    EXPECT_EQ(Text(list.story), "Tea: 2.50, Coffee: 3.75");
    EXPECT_EQ(FrontViewDraws(), drawsBefore + 1) << "the document's window shows the prices";
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    EXPECT_EQ(GetMergeRunState().pricingSessionState, kPricingSessionNone) << "the run ends the session";
    EXPECT_EQ(GetMergeJobQueueState().flags.processActive, 0);
    // The links stay: priced again, the same values come back.
    EXPECT_EQ(TextLinkText(list.story, 5), "Price=T1");
    EXPECT_EQ(TextLinkText(list.story, 19), "Price=C2");

    // One undo step, named after the pricing, takes the whole change back.
    const std::vector<std::string> names = UndoNames();
    ASSERT_EQ(names.size(), undoBefore + 1);
    EXPECT_EQ(names.back(), TranslateKey(kPriceDocumentSequenceKey).GetUTF8String());
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Text(list.story), "Tea: 0.00, Coffee: 0.00");
}

// Without a document in 550 the front document is priced when the run starts, and a graphic frame carrying a
// text link takes its value as text.
TEST_F(PricingRequestsTest, WithoutADocumentTheFrontDocumentIsPricedWithItsFrameLinks)
{
    UsePrices();
    DocumentBuilder b;
    const PriceList list = MakePriceList(b);
    const UIDRef label = b.Frame(b.Page(0), {36, 300, 200, 360}, FrameType::kGraphicFrame);
    VariableLinkInfo name = MakeTextLink("Name", "C2");
    ASSERT_EQ(SetFrameLinkInfo(label, &name), 0);

    ASSERT_EQ(Initialize(), 0);
    ASSERT_EQ(Send(LumenfieldSelector::kStartPricingSession), 0);
    Tick();
    EXPECT_EQ(Text(list.story), "Tea: 2.50, Coffee: 3.75");
    EXPECT_EQ(FrameLinkText(label), "Name=C2");
    InterfacePtr<IGraphicFrameData> frame(label, IID_IGRAPHICFRAMEDATA);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->IsTextFrame()) << "the text link's value became the frame's text";
}

// Each selector with its argument block as a script may send it: good, missing pointers, no argument area, out
// of range values, and no reply area.
TEST_F(PricingRequestsTest, EachRequestAnswersItsArgumentsOverTheRequestEntry)
{
    const UIDRef noDocument;
    {
        SCOPED_TRACE("no document open");
        EXPECT_EQ(Initialize(), kPricingNoDocument);
        EXPECT_EQ(Initialize(&noDocument), kPricingNoDocument);
        EXPECT_EQ(GetMergeRunState().pricingSessionState, kPricingSessionNone) << "a refused session is none";
    }
    DocumentBuilder b;
    const UIDRef document = b.Document();
    const UIDRef page = b.Page(0);
    constexpr LumenfieldSelector kInitialize = LumenfieldSelector::kInitializePricingSession;
    constexpr LumenfieldSelector kStart = LumenfieldSelector::kStartPricingSession;
    constexpr LumenfieldSelector kUpdate = LumenfieldSelector::kUpdatePricingSelection;
    struct Case {
        const char* why;
        LumenfieldSelector selector;
        bool withArguments;
        const UIDRef* document;  // 550's only argument
        int32_t result;
        int32_t sessionAfter;
    };
    const Case kCases[] = {
        {"550 with the document", kInitialize, true, &document, 0, kPricingSessionInitialised},
        {"550 with the invalid reference: the front document", kInitialize, true, &noDocument, 0,
         kPricingSessionInitialised},
        {"550 with no pointer: the front document", kInitialize, true, nullptr, 0, kPricingSessionInitialised},
        {"550 with no argument area", kInitialize, false, nullptr, 0, kPricingSessionInitialised},
        {"550 with a page, which is no document", kInitialize, true, &page, kPricingNoDocument, kPricingSessionNone},
        {"562 with nothing", kStart, true, nullptr, 0, kPricingSessionStarted},
        {"562 with no argument area", kStart, false, nullptr, 0, kPricingSessionStarted},
        {"1273 with no selection", kUpdate, true, nullptr, 0, kPricingSessionNone},
        {"1273 with no argument area", kUpdate, false, nullptr, 0, kPricingSessionNone},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetMergeRunState().pricingSessionState = kPricingSessionNone;
        GetMergeJobQueueState().flags = ProcessRunFlags{};
        GetMergePrefsState().productMode = ProductMode::kMerge;
        MergeModuleTestRequest request(c.selector, true, c.withArguments);
        if (c.document)
            EncodeLumenfieldArguments(InitializePricingSessionRequest{.document = c.document},
                                      request.arguments.data());
        request.Send();
        EXPECT_EQ(request.block.status, 0);
        EXPECT_EQ(request.Result(), c.result);
        EXPECT_EQ(GetMergeRunState().pricingSessionState, c.sessionAfter);
        EXPECT_EQ(GetMergePrefsState().productMode, ProductMode::kPricing) << "pricing-mode selectors switch";
    }
    for (const LumenfieldSelector selector : {kInitialize, kStart, kUpdate}) {
        SCOPED_TRACE(selector);
        GetMergeJobQueueState().flags = ProcessRunFlags{};
        MergeModuleTestRequest request(selector, false);
        if (selector == kInitialize)
            EncodeLumenfieldArguments(InitializePricingSessionRequest{.document = &document}, request.arguments.data());
        request.Send();
        EXPECT_EQ(request.block.status, kNoReplyAreaStatus);
        EXPECT_EQ(GetMergeJobQueueState().flags.processRequested, 0) << "nothing ran";
    }
}

TEST_F(PricingRequestsTest, AStartWhileAProcessRunIsUnderWayIsRefused)
{
    DocumentBuilder b;
    GetMergeJobQueueState().flags.processActive = 1;
    EXPECT_EQ(Send(LumenfieldSelector::kStartPricingSession), kPricingRunActive);
    EXPECT_EQ(GetMergeJobQueueState().flags.processRequested, 0);
    EXPECT_EQ(GetMergeRunState().pricingSessionState, kPricingSessionNone);
}

// 550 sets up a single-document run over the whole document with page rules and no report, and resets what the
// last run left.
TEST_F(PricingRequestsTest, InitialisingASessionSetsUpASingleDocumentRun)
{
    DocumentBuilder b;
    ProcessRunFlags& flags = GetMergeJobQueueState().flags;
    flags.batchRun = 1;
    flags.writeProcessReport = 1;
    GetMergePrefs().batch.runInProgress = 1;
    GetMergeRunState().pricingFirstPage = 3;
    GetMergeRunState().pricingLastPage = 4;
    GetMergeRunState().progressPercent = 100;
    uint8_t font[] = {4, 'A', 'r', 'i', 'a'};
    (void)AddMissingFont(GetRunResultListsState(), font, nullptr, 0, 1);
    const UIDRef document = b.Document();
    ASSERT_EQ(Initialize(&document), 0);
    EXPECT_EQ(flags.applyPageRules, 1);
    EXPECT_EQ(flags.batchRun, 0);
    EXPECT_EQ(flags.writeProcessReport, 0);
    EXPECT_EQ(GetMergePrefs().batch.runInProgress, 0);
    EXPECT_EQ(GetMergeRunState().pricingFirstPage, 0);
    EXPECT_EQ(GetMergeRunState().pricingLastPage, 0);
    EXPECT_EQ(GetMergeRunState().progressPercent, 0);
    EXPECT_TRUE(GetRunResultListsState().missingFonts.empty());
    EXPECT_EQ(GetPricingRunState().recordMode, kPricingRecordModeCurrent);
    EXPECT_TRUE(GetMergeJobQueueState().processDocument == document);
}

// 1273 merges the data into the selection at once: the selected text, or the selected frames' text; what is
// not selected keeps its text.
TEST_F(PricingRequestsTest, TheSelectionUpdateMergesOnlyWhatIsSelected)
{
    UsePrices();
    DocumentBuilder b;
    const PriceList selected = MakePriceList(b);
    const PriceList other = MakePriceList(b);
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    ASSERT_TRUE(selection);

    selection->SelectItems(UIDList(selected.frame));
    EXPECT_EQ(Send(LumenfieldSelector::kUpdatePricingSelection), 0);
    EXPECT_EQ(Text(selected.story), "Tea: 2.50, Coffee: 3.75");
    EXPECT_EQ(Text(other.story), "Tea: 0.00, Coffee: 0.00");

    selection->SelectText(other.story, 0, 10);
    EXPECT_EQ(Send(LumenfieldSelector::kUpdatePricingSelection), 0);
    EXPECT_EQ(Text(other.story), "Tea: 2.50, Coffee: 0.00") << "only the selected price";
    EXPECT_EQ(GetMergeJobQueueState().flags.processRequested, 0) << "the update runs no process run";
}

// Without a record definition the update changes nothing; the request answers 0 and its failure is reported
// after it as the engine status (a number without a message shows nothing), which is then reset.
TEST_F(PricingRequestsTest, ASelectionUpdateWithoutADefinitionChangesNothing)
{
    DocumentBuilder b;
    const PriceList list = MakePriceList(b);
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    ASSERT_TRUE(selection);
    selection->SelectItems(UIDList(list.frame));
    EXPECT_EQ(Send(LumenfieldSelector::kUpdatePricingSelection), 0);
    EXPECT_EQ(Text(list.story), "Tea: 0.00, Coffee: 0.00");
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
}

TEST_F(PricingRequestsTest, TheProcessActionPricesTheFrontDocumentOrOpensTheTargetsDialog)
{
    UsePrices();
    DocumentBuilder b;
    const PriceList list = MakePriceList(b);
    EXPECT_EQ(RunPricingProcessAction(7, PricingProcessTarget::kFrontDocument), 7) << "a pending status";
    EXPECT_EQ(GetMergeJobQueueState().flags.processRequested, 0);
    // The batch process dialog, cancelled: no run.
    UI().ExpectDialog(kBatchProcessDialogRsrc, DialogScript().PressCancel());
    EXPECT_EQ(RunPricingProcessAction(0, PricingProcessTarget::kBatch), 0);
    EXPECT_EQ(GetMergeJobQueueState().flags.processRequested, 0);
    // The report options dialog, cancelled: no run; the report's run would take the whole document.
    GetMergeRunState().pricingFirstPage = 2;
    GetMergeRunState().pricingLastPage = 3;
    UI().ExpectDialog(kReportOptionsDialogRsrc, DialogScript().PressCancel());
    EXPECT_EQ(RunPricingProcessAction(0, PricingProcessTarget::kReportRun), 0);
    EXPECT_EQ(GetMergeJobQueueState().flags.processRequested, 0);
    EXPECT_EQ(GetMergeRunState().pricingFirstPage, 0);
    EXPECT_EQ(GetMergeRunState().pricingLastPage, 0);
    GetMergePrefs().askProcessDocumentTarget = 1;
    EXPECT_EQ(RunPricingProcessAction(0, PricingProcessTarget::kAsk), kMergeRunTypeNotAvailable);
    GetMergePrefs().askProcessDocumentTarget = 0;
    ASSERT_EQ(RunPricingProcessAction(0, PricingProcessTarget::kAsk), 0) << "without the question: the front document";
    EXPECT_EQ(GetMergeJobQueueState().flags.processRequested, 1);
    EXPECT_EQ(Text(list.story), "Tea: 0.00, Coffee: 0.00");
    Tick();
    EXPECT_EQ(Text(list.story), "Tea: 2.50, Coffee: 3.75");
}

// The pricing menu's process actions as the host's action manager performs them: each enabled with a front
// document, Update Document pricing it on the next tick, Batch opening its dialog, and Process Document asking
// nothing when the preferences do not ask for the target.
TEST_F(PricingRequestsTest, ThePricingMenusProcessActionsRunWhenTheActionManagerPerformsThem)
{
    UsePrices();
    GetMergePrefsState().productMode = ProductMode::kPricing;
    RegisterPricingActions();
    InterfacePtr<IActionManager> actions(QueryActionManager());
    ASSERT_TRUE(actions);
    for (const uint32_t action : {kProcessDocumentAction, kCatalogUpdateDocumentAction, kCatalogReportAction,
                                  kCatalogVariableLinkReportAction}) {
        SCOPED_TRACE(action);
        EXPECT_FALSE(actions->GetActionState(ActionID(action)).enabled) << "no front document";
    }
    EXPECT_TRUE(actions->GetActionState(ActionID(kCatalogBatchAction)).enabled) << "a batch needs no front document";

    DocumentBuilder b;
    const PriceList list = MakePriceList(b);
    EXPECT_TRUE(actions->GetActionState(ActionID(kCatalogUpdateDocumentAction)).enabled);
    ASSERT_TRUE(actions->PerformAction(ActionID(kCatalogUpdateDocumentAction)));
    EXPECT_EQ(GetMergeJobQueueState().flags.processRequested, 1);
    Tick();
    EXPECT_EQ(Text(list.story), "Tea: 2.50, Coffee: 3.75");

    UI().ExpectDialog(kBatchProcessDialogRsrc, DialogScript().PressCancel());
    EXPECT_TRUE(actions->PerformAction(ActionID(kCatalogBatchAction)));
    EXPECT_EQ(GetMergeJobQueueState().flags.processRequested, 0) << "cancelled: no run";

    GetMergePrefs().askProcessDocumentTarget = 0;
    EXPECT_TRUE(actions->PerformAction(ActionID(kProcessDocumentAction)));
    EXPECT_EQ(GetMergeJobQueueState().flags.processRequested, 1) << "the front document, without a question";
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
}

}  // namespace

}  // namespace PricingRequestsTestFile
