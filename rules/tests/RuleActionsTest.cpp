// Rule actions: the data actions on the sender's block, the frame, layer and page actions on a fixture
// document, the script and URL actions with their confinement, the text-run requests, and how failures are
// reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/bus/ModuleRoutes.h"
#include "common/bus/ScriptingRequests.h"
#include "common/bus/UrlTransferRequests.h"
#include "host/base/CAlert.h"
#include "rules/RuleActions.h"
#include "rules/RulesOutgoingRequests.h"
#include "rules/RulesStatus.h"
#include "rules/tests/CorvaleFixture.h"
#include "rules/tests/FixtureDocumentSide.h"

namespace RuleActionsTestFile {

namespace {

// Tests build a list of numbered actions, let Perform run it through PerformRuleActions and check
// three results: the returned stop flag, the status, and what changed in the data block, the
// fixture document or the module doubles. The text-run test calls its three request functions
// directly instead. The fixture owns the data block and hands out its address, so an action can
// change the block and its length in place. Doubles and documents are set up by the test before it
// performs. An expected alert is queued before the call that raises it, with the button that
// answers it: after a failed action, 1 goes on and 2 ends the run.
class RuleActionsTest : public CorvaleFixture {
protected:
    void SetUp() override
    {
        CorvaleFixture::SetUp();
        // These three values are what the expectations rest on: link data is registered under
        // record 3, page 2 comes out as page index 1, and item 1 is the frame that FrameAt(1)
        // reads.
        fContext.recordNumber = 3;
        fContext.pageNumber = 2;
        fContext.item = ItemRef(1);
    }
    void TearDown() override
    {
        // An action may have put another block behind fData through DataRef, so this frees
        // whatever block the last run left, not necessarily the one from SetData. It goes before
        // the base class tears down, the reverse of SetUp.
        if (fData) MemDisposePtr(fData);
        fData = nullptr;
        CorvaleFixture::TearDown();
    }
    void SetData(std::string_view text)
    {
        // Freeing the earlier block first lets a test or a table loop call this again for every
        // row without leaking.
        if (fData) MemDisposePtr(fData);
        fData = NewDataBlock(text);
        fLength = static_cast<int32_t>(text.size());
    }
    // The text is built from pointer and length, with no need for a terminator. It is right only
    // if an action updated both together.
    std::string Data() const { return std::string(fData, static_cast<size_t>(fLength)); }
    // Passes the addresses of pointer and length, not their values, so a block that the performer
    // replaces is the one Data and TearDown see afterwards.
    RuleData DataRef(bool utf8 = false) { return RuleData{&fData, &fLength, utf8}; }

    // Runs the actions in the mode; answers the performer's stop and fills the status.
    bool Perform(std::vector<RuleAction>& actions, RuleEvaluationMode mode, int16_t& status, bool withData = true,
                 bool utf8 = false)
    {
        // A default RuleData stands for a rule run without any data. The fixture's own block is
        // then out of the performer's reach.
        RuleData data = withData ? DataRef(utf8) : RuleData();
        // Cleared first, so that a status read after the call comes from this run even when a test
        // reuses its variable. The return value is separate: a failed action gives false with a
        // nonzero status, while deleting or omitting gives true.
        status = 0;
        return PerformRuleActions(actions, data, fContext, mode, "Greeting", fTexts, status);
    }

    RuleEvaluationContext fContext;
    ExpandedActionTexts fTexts;
    Ptr fData = nullptr;
    int32_t fLength = 0;
};

TEST_F(RuleActionsTest, DataActions)
{
    MergeModuleStandIn merge;
    // The key is link name and record number. With record 3 in the context, the value "To <$Name>
    // in <$Town>" becomes "To Ann in Leeds".
    merge.linkData[{"Town", 3}] = "Leeds";
    merge.linkData[{"Name", 3}] = "Ann";
    struct Case {
        const char* why;
        RuleAction action;
        std::string before;
        bool utf8;
        std::string after;
    };
    // Action values are written in the platform's single-byte encoding and converted when the data
    // is UTF-8. The byte E9 becomes C3 A9, so the 4-byte value "Caf\xE9" leaves 5 bytes of data,
    // and the 2-byte prefix before "x" gives 4 bytes in all. Without the flag the bytes go in as
    // they are.
    const Case kCases[] = {
        {"a five-byte prefix on five bytes", Action(8, "Dear "), "Smith", false, "Dear Smith"},
        {"a suffix", Action(9, "!"), "Smith", false, "Smith!"},
        {"set data", Action(6, "Hello"), "Smith", false, "Hello"},
        {"set data with a link reference", Action(6, "To <$Name> in <$Town>"), "x", false, "To Ann in Leeds"},
        {"set data in UTF-8", Action(6, "Caf\xE9"), "x", true, "Caf\xC3\xA9"},
        {"a prefix in UTF-8", Action(8, "\xE9 "), "x", true, "\xC3\xA9 x"},
        {"another link's data", Action(7, "Town"), "x", false, "Leeds"},
        {"empty", Action(22), "Smith", false, ""},
        {"no action", Action(1), "Smith", false, "Smith"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SetData(c.before);
        // The performer writes a status into each action it runs, so every row gets its own copy
        // and the const table stays as written.
        std::vector<RuleAction> actions{c.action};
        int16_t status = 0;
        EXPECT_FALSE(Perform(actions, RuleEvaluationMode::kAllActions, status, true, c.utf8));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(actions[0].status, 0);
        EXPECT_EQ(Data(), c.after);
        // Comparing the text alone would not notice a block with spare room. Prefixing "Dear " to
        // "Smith" has to end with a block of 10 bytes, and emptying the data with one of 0.
        EXPECT_EQ(MemGetPtrSize(fData), fLength) << "a block of exactly the data's length";
    }
}

TEST_F(RuleActionsTest, DataActionsWithoutDataAndAMissingLinkFail)
{
    MergeModuleStandIn merge;
    struct Case {
        RuleAction action;
        bool withData;
        int16_t want;
    };
    const Case kCases[] = {
        {Action(6, "x"), false, kRuleActionFailed}, {Action(8, "x"), false, kRuleActionFailed},
        {Action(22), false, kRuleActionFailed},     {Action(31, "http://a"), false, kRuleActionFailed},
        {Action(7, "Nothing"), true, kRuleActionLinkNotFound},
    };
    // A single answer is queued for five runs, because failing for lack of data raises no
    // question.
    UI().ExpectAlert("refers to \"Nothing\"", 2);  // the link action's failure asks; "No" ends it
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.action.code);
        SetData("keep");
        // The second action would turn "keep" into "keepnever" if the run went on. Only the
        // missing-link row can show this, since the other rows give the performer no data to
        // change.
        std::vector<RuleAction> actions{c.action, Action(9, "never")};
        int16_t status = 0;
        EXPECT_FALSE(Perform(actions, RuleEvaluationMode::kAllActions, status, c.withData));
        EXPECT_EQ(status, c.want);
        EXPECT_EQ(actions[0].status, c.want) << "the status is written into the action";
        EXPECT_EQ(Data(), "keep") << "no later action ran";
    }
}

TEST_F(RuleActionsTest, WhichActionsRunInEachMode)
{
    MergeModuleStandIn merge;
    FixtureDocumentSide document;
    // Layer actions work on this document, not on the context's item. Without it action 25 would
    // end with status 1 and the rows that expect it to run would fail.
    GetCorvaleState().evaluationDocument = document.Document();
    struct Case {
        int16_t code;
        std::string data;
        RuleEvaluationMode mode;
        bool runs;
    };
    using enum RuleEvaluationMode;
    // The rows cover one action of each kind: 8 changes data and runs in all four modes, 14
    // colours a frame and runs only in kAllActions, 25 hides a layer and also runs in
    // kDataAndLayerActions. The alert action 2 is skipped in kDataActions, so no answer is queued
    // for it.
    const Case kCases[] = {
        {8, "p", kAllActions, true},
        {8, "p", kDataActions, true},
        {8, "p", kTestOnly, true},
        {8, "p", kDataAndLayerActions, true},
        {14, "Black", kAllActions, true},
        {14, "Black", kDataActions, false},
        {14, "Black", kDataAndLayerActions, false},
        {25, "Text", kAllActions, true},
        {25, "Text", kDataAndLayerActions, true},
        {25, "Text", kDataActions, false},
        {2, "Note", kDataActions, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.code) + " in mode " + std::to_string(static_cast<int>(c.mode)));
        SetData("d");
        document.log.clear();
        merge.layerTable.clear();
        std::vector<RuleAction> actions{Action(c.code, c.data)};
        int16_t status = 0;
        Perform(actions, c.mode, status);
        // An action that the mode leaves out is skipped, not failed, so the status is 0 whether it
        // ran or not.
        EXPECT_EQ(status, 0);
        // Any one trace counts as having run. All three are needed: action 8 shows only in the
        // data, action 14 only in the document's log, and action 25 in kDataAndLayerActions only
        // in the layer table.
        const bool changed = Data() != "d" || !document.log.empty() || !merge.layerTable.empty();
        EXPECT_EQ(changed, c.runs);
    }
}

TEST_F(RuleActionsTest, NotActionsFailInEveryMode)
{
    // Some of these codes are gaps between real actions, such as 3 between 2 and 4, or 19 between
    // 18 and 20. They fail even in modes that would merely skip a known action, so a bad code is
    // not hidden by the mode.
    for (int16_t code : {3, 12, 19, 0, 34, -5}) {
        for (RuleEvaluationMode mode : {RuleEvaluationMode::kAllActions, RuleEvaluationMode::kDataActions,
                                        RuleEvaluationMode::kDataAndLayerActions}) {
            SCOPED_TRACE(std::to_string(code) + " in mode " + std::to_string(static_cast<int>(mode)));
            std::vector<RuleAction> actions{Action(code)};
            int16_t status = 0;
            EXPECT_FALSE(Perform(actions, mode, status));
            EXPECT_EQ(status, kRuleActionUnknown);
        }
    }
}

TEST_F(RuleActionsTest, FrameActionsOnTheContextsItem)
{
    FixtureDocumentSide document;
    // The values arrive as text and are read as numbers where the action needs one. All five
    // actions run in a single call on the same frame.
    std::vector<RuleAction> actions{Action(14, "Black"), Action(15, "40"), Action(16, "Magenta"), Action(17, "25.5"),
                                    Action(18, "2.25")};
    int16_t status = 0;
    EXPECT_FALSE(Perform(actions, RuleEvaluationMode::kAllActions, status));
    EXPECT_EQ(status, 0);
    const auto& frame = document.FrameAt(1);
    EXPECT_EQ(frame.fill, "Black");
    EXPECT_EQ(frame.fillTint, 40);
    EXPECT_EQ(frame.stroke, "Magenta");
    // 25.5 and 2.25 have exact binary forms, so comparing for equality is sound. They also show
    // that tint and weight keep their fractions.
    EXPECT_EQ(frame.strokeTint, 25.5);
    EXPECT_EQ(frame.strokeWeight, 2.25);
}

TEST_F(RuleActionsTest, DeleteFrameStopsBeforeTheColour)
{
    FixtureDocumentSide document;
    // Once the frame is gone there is nothing to colour, so action 13 stops the run. The log holds
    // "delete" and nothing after it.
    std::vector<RuleAction> actions{Action(13), Action(14, "Black")};
    int16_t status = 0;
    EXPECT_TRUE(Perform(actions, RuleEvaluationMode::kAllActions, status));
    EXPECT_EQ(document.log, std::vector<std::string>{"delete"});
    EXPECT_TRUE(document.FrameAt(1).deleted);

    std::vector<RuleAction> omit{Action(32), Action(14, "Black")};
    // The first run left this frame marked as deleted, so it is replaced by a fresh one before the
    // omit action is tried on it.
    document.frames[ItemRef(1)] = {};
    document.log.clear();
    EXPECT_TRUE(Perform(omit, RuleEvaluationMode::kAllActions, status));
    EXPECT_EQ(document.log, std::vector<std::string>{"non-printing"});

    // Both runs use the same list and the same data. Had the first not stopped before the prefix,
    // the data would end as "xxd"; the single "x" comes from the second run, where the delete
    // action is passed over.
    std::vector<RuleAction> deleteLink{Action(4), Action(8, "x")};
    SetData("d");
    EXPECT_TRUE(Perform(deleteLink, RuleEvaluationMode::kAllActions, status)) << "Delete Link stops in mode 0";
    EXPECT_FALSE(Perform(deleteLink, RuleEvaluationMode::kDataActions, status)) << "and does nothing in mode 1";
    EXPECT_EQ(Data(), "xd");
}

TEST_F(RuleActionsTest, AMissingSwatchEndsQuietlyWhileARequestKeepsAlertsOff)
{
    FixtureDocumentSide document;
    // With these two bytes set no question is put to the user, so nobody can choose to go on. The
    // first failure then ends the run, and the stroke colour of the second action is never set.
    GetCorvaleState().requestModeByte = 1;
    GetCorvaleState().showAlertsByte = 0;
    std::vector<RuleAction> actions{Action(14, "Cyan"), Action(16, "Black")};
    int16_t status = 0;
    EXPECT_FALSE(Perform(actions, RuleEvaluationMode::kAllActions, status));
    EXPECT_EQ(status, kRuleActionSwatchNotFound);
    EXPECT_TRUE(UI().Alerts().empty());
    EXPECT_EQ(document.FrameAt(1).stroke, "");
}

TEST_F(RuleActionsTest, AFailureThatTheUserDismissesGoesOn)
{
    FixtureDocumentSide document;
    // The alert names the rule, the action and the value it could not find. "Greeting" is the rule
    // name that Perform passes. Answer 1 lets the run continue with the next action.
    UI().ExpectAlert("In the rule \"Greeting\", the action \"Set Frame Color to:\" refers to \"Cyan\"", 1);
    std::vector<RuleAction> actions{Action(14, "Cyan"), Action(16, "Black")};
    int16_t status = 0;
    EXPECT_FALSE(Perform(actions, RuleEvaluationMode::kAllActions, status));
    // A dismissed failure no longer shows in the overall status. A caller that needs to know about
    // it has to look at the status inside each action.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(actions[0].status, kRuleActionSwatchNotFound) << "the action keeps its failure";
    EXPECT_EQ(document.FrameAt(1).stroke, "Black");
}

TEST_F(RuleActionsTest, LayerActionsOnTheDocumentOfTheEvaluation)
{
    MergeModuleStandIn merge;
    FixtureDocumentSide document;
    std::vector<RuleAction> hide{Action(25, "offers")};
    int16_t status = 0;
    Perform(hide, RuleEvaluationMode::kAllActions, status);
    EXPECT_EQ(status, 1) << "before a page-rule request there is no document";

    GetCorvaleState().evaluationDocument = document.Document();
    Perform(hide, RuleEvaluationMode::kAllActions, status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(document.layers[2].visible) << "the layer name is matched ignoring case";
    // The main plug-in is told the name as the rule spells it, "offers", while the document's log
    // shows the layer's own name, "Offers".
    EXPECT_EQ(merge.layerTable, std::vector<std::string>{"offers=0"});
    EXPECT_EQ(document.log, (std::vector<std::string>{"hide layer Offers", "redraw"}));

    document.log.clear();
    std::vector<RuleAction> showAll{Action(28)};
    Perform(showAll, RuleEvaluationMode::kDataAndLayerActions, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(document.log.empty()) << "mode 3 only tells the main plug-in";
    // Showing all layers is sent as the name "*" with the value 1, one entry instead of one for
    // every layer.
    EXPECT_EQ(merge.layerTable.back(), "*=1");

    UI().ExpectAlert("refers to \"Nowhere\"", 2);
    std::vector<RuleAction> missing{Action(26, "Nowhere")};
    Perform(missing, RuleEvaluationMode::kAllActions, status);
    EXPECT_EQ(status, kRuleActionLayerNotFound);

    document.open = false;
    Perform(hide, RuleEvaluationMode::kAllActions, status);
    EXPECT_EQ(status, 1) << "a closed document is forgotten, not used";
    // The pointer is cleared when the document is found closed, so later actions meet the same "no
    // document" state as at the start of this test.
    EXPECT_EQ(GetCorvaleState().evaluationDocument, nullptr);
}

TEST_F(RuleActionsTest, ParentPages)
{
    MergeModuleStandIn merge;
    FixtureDocumentSide document;
    GetCorvaleState().evaluationDocument = document.Document();
    GetCorvaleState().parentPageOption = 1;
    // The handler below reads this variable by reference, so changing it later in the test changes
    // what the main plug-in answers in the next run.
    bool listed = true;
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kGetSpreadVariableFlag), [&](ModuleRequestBlock& block) {
        *DecodeLumenfieldArguments<GetSpreadVariableFlagRequest>(block.argumentArea).variable = listed ? 1 : 0;
        block.status = 0;
    });
    std::vector<RuleAction> letter{Action(23, "Letter")};
    int16_t status = 0;
    Perform(letter, RuleEvaluationMode::kAllActions, status);
    EXPECT_EQ(status, 0);
    // The rule gives "Letter" and the parent "B-Letter" is applied, so a parent is found by the
    // name without its prefix. With the flag answered as 1, the page list command follows.
    EXPECT_EQ(document.log, (std::vector<std::string>{"page 2 parent B-Letter option 1", "page list command 2"}));

    document.log.clear();
    listed = false;
    std::vector<RuleAction> none{Action(24, "[None]")};
    Perform(none, RuleEvaluationMode::kAllActions, status);
    // The test sets the option to 1 only once, at its start, yet removing the parent is logged
    // with option 0. With the flag now 0 there is no page list command.
    EXPECT_EQ(document.log, std::vector<std::string>{"page 2 parent none option 0"});
    EXPECT_EQ(document.pages[1].parent, -1);

    UI().ExpectAlert("refers to \"Legal\"", 2);
    std::vector<RuleAction> legal{Action(23, "Legal")};
    Perform(legal, RuleEvaluationMode::kAllActions, status);
    EXPECT_EQ(status, kRuleActionParentNotFound);
}

TEST_F(RuleActionsTest, ScriptsRunOnlyFromTheSuitesScriptsFolder)
{
    const auto folder = AppFolder() / "Scripts" / "Scripts Panel" / "Talvern";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "upper.jsx") << "// script";
    // This script really exists, so the absolute path to it below is refused for its form, not
    // because the file is absent.
    std::ofstream(AppFolder() / "outside.jsx") << "// script";
    BusDouble scripting(kScriptingModuleInterface);
    std::string ran;
    std::string input;
    // The handlers follow one script run: the data goes in as input, the file is run, and the
    // return value comes back and replaces the data. The input is copied here so that the check
    // after the run does not depend on the request's memory.
    scripting.OnSelector(SelectorNumber(ScriptingSelector::kSetScriptValues), [&](ModuleRequestBlock& block) {
        const ScriptValuesRequest request = DecodeScriptValuesRequest(block.argumentArea);
        input.assign(*request.bytes, static_cast<size_t>(*request.length));
        block.status = 0;
    });
    scripting.OnSelector(SelectorNumber(ScriptingSelector::kRunScriptFile), [&](ModuleRequestBlock& block) {
        ran = PText(DecodeScriptRunRequest(block.argumentArea).scriptName);
        block.status = 0;
    });
    scripting.OnSelector(SelectorNumber(ScriptingSelector::kGetScriptReturnValue), [&](ModuleRequestBlock& block) {
        const ScriptReturnValueRequest request = DecodeScriptReturnValueRequest(block.argumentArea);
        *request.text = NewDataBlock("SMITH");
        *request.length = 5;
        block.status = 0;
    });
    MergeModuleStandIn merge;
    // If the marker in a script name were expanded, this path would be used. The alert below has
    // to quote "<$Script>" as it stands, which shows that it was not.
    merge.linkData[{"Script", 3}] = "../outside.jsx";

    SetData("smith");
    std::vector<RuleAction> run{Action(21, "upper.jsx")};
    int16_t status = 0;
    Perform(run, RuleEvaluationMode::kAllActions, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ran, (folder / "upper.jsx").string()) << "the file found in the scripts folder, as a full path";
    EXPECT_EQ(input, "smith");
    EXPECT_EQ(Data(), "SMITH");

    struct Case {
        const char* why;
        std::string name;
    };
    // All five names end with the same status and the same message as a missing file, so the rule
    // does not learn which check turned the name down.
    const Case kRefused[] = {
        {"a path out of the folder", "../../outside.jsx"},
        {"an absolute path", (AppFolder() / "outside.jsx").string()},
        {"a folder part", "Talvern/upper.jsx"},
        {"record data never names the script", "<$Script>"},
        {"a file that is not there", "missing.jsx"},
    };
    for (const Case& c : kRefused) {
        SCOPED_TRACE(c.why);
        // The successful run left a path here, which would look like another launch.
        ran.clear();
        UI().ExpectAlert("Error launching the external script " + c.name + " (file not found", 2);
        std::vector<RuleAction> refused{Action(21, c.name)};
        Perform(refused, RuleEvaluationMode::kAllActions, status);
        EXPECT_EQ(status, kRuleActionScriptNotFound);
        EXPECT_EQ(ran, "");
    }
}

TEST_F(RuleActionsTest, URLsAreFetchedOnlyOverHTTPThroughTheURLService)
{
    MergeModuleStandIn merge;
    merge.linkData[{"Id", 3}] = "42";
    SetData("old");
    std::vector<RuleAction> fetch{Action(31, "https://example.org/item/<$Id>")};
    int16_t status = 0;

    // No double for the URL service exists yet at this point. This run has to stay ahead of the
    // BusDouble below, or the missing-service failure could not occur.
    UI().ExpectAlert("the URL transfer service is not installed", 2);
    Perform(fetch, RuleEvaluationMode::kAllActions, status);
    EXPECT_EQ(status, kRuleActionURLServiceMissing);
    EXPECT_EQ(Data(), "old");

    BusDouble service(kUrlTransferModuleInterface);
    std::string asked;
    bool fails = false;
    service.OnSelector(SelectorNumber(UrlTransferSelector::kPerformURLFetch), [&](ModuleRequestBlock& block) {
        const URLFetchRequest request = URLFetchRequest::Decode(block.argumentArea);
        asked = *request.url;
        // On failure the service puts its error message into the same string as an answer. The
        // status therefore has to be checked before the text is taken as data.
        std::string* body = request.text;
        *body += fails ? "Could not resolve host" : "the answer";
        block.status = fails ? -6080 : 0;
    });
    Perform(fetch, RuleEvaluationMode::kAllActions, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(asked, "https://example.org/item/42");
    EXPECT_EQ(Data(), "the answer");

    fails = true;
    SetData("old");
    Perform(fetch, RuleEvaluationMode::kAllActions, status);
    EXPECT_EQ(status, kRulesRequestNotAnswered);
    EXPECT_EQ(Data(), "old") << "a failed transfer leaves the data, not the error text";

    // These are refused although the service is now installed, and before it is asked: the
    // recorded address stays empty. "HTTP" alone fails because it names no address after the
    // scheme.
    for (const char* url : {"file:///etc/passwd", "ftp://example.org/x", "HTTP", "javascript:x", ""}) {
        SCOPED_TRACE(url);
        asked.clear();
        UI().ExpectAlert("fetches only http and https addresses", 2);
        std::vector<RuleAction> refused{Action(31, url)};
        Perform(refused, RuleEvaluationMode::kAllActions, status);
        EXPECT_EQ(status, kRuleActionURLRefused);
        EXPECT_EQ(asked, "");
    }
    EXPECT_TRUE(IsFetchableURL("HTTPS://example.org"));
}

TEST_F(RuleActionsTest, OmitPageAndPDFPageAskTheMainPlugIn)
{
    MergeModuleStandIn merge;
    FixtureDocumentSide document;
    GetCorvaleState().evaluationDocument = document.Document();
    // Both start at -1, a value that neither action sends, so a handler that was not called shows
    // up in the checks.
    int32_t pageIndex = -1, pdfPage = -1;
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kSetBuiltPageFlags), [&](ModuleRequestBlock& block) {
        const auto request = DecodeLumenfieldArguments<SetBuiltPageFlagsRequest>(block.argumentArea);
        pageIndex = request.builtPage;
        EXPECT_EQ(request.flags, 1);
        EXPECT_EQ(*static_cast<const RuleItemRef*>(request.document), ItemRef(250));
        block.status = 0;
    });
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kSetPDFPageImportOptions), [&](ModuleRequestBlock& block) {
        // The PDF page is passed on as written, 7 for "7", while the omitted page is sent as an
        // index, 1 for page 2.
        pdfPage = *DecodeLumenfieldArguments<SetPDFPageImportOptionsRequest>(block.argumentArea).page;
        block.status = 0;
    });
    std::vector<RuleAction> actions{Action(20), Action(30, "7")};
    int16_t status = 0;
    Perform(actions, RuleEvaluationMode::kAllActions, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pageIndex, 1) << "the context's page 2, as an index";
    EXPECT_EQ(pdfPage, 7);
}

TEST_F(RuleActionsTest, TextRunRequests)
{
    MergeModuleStandIn merge;
    FixtureDocumentSide document;
    // The two numbers are start and length, logged as "4+6". These functions return their status
    // directly and apply one change each, without an action list or a data block.
    EXPECT_EQ(ApplyRuleCharStyle(nullptr, 4, 6, "Bold", 1, "Greeting", ItemRef(1)), 0);
    EXPECT_EQ(ApplyRuleParaStyle(nullptr, 0, 9, "Body", 1, "Greeting", ItemRef(1)), 0);
    EXPECT_EQ(ChangeRuleTextCase(nullptr, 2, 3, "Title Case", 1, "Greeting", ItemRef(1)), 0);
    EXPECT_EQ(document.log, (std::vector<std::string>{"char style Bold 4+6", "para style Body 0+9", "case 2 2+3"}));

    document.log.clear();
    UI().ExpectAlert("refers to \"bold\"", 2);
    EXPECT_EQ(ApplyRuleCharStyle(nullptr, 0, 1, "bold", 1, "Greeting", ItemRef(1)), kRuleActionCharStyleNotFound)
        << "style names are exact";
    UI().ExpectAlert("refers to \"Title case\"", 2);
    EXPECT_EQ(ChangeRuleTextCase(nullptr, 0, 1, "Title case", 1, "Greeting", ItemRef(1)), kRuleActionBadCaseName);
    // Both refused calls leave the document untouched, so the name is checked before anything is
    // applied.
    EXPECT_TRUE(document.log.empty());
    const std::pair<const char*, TextCase> kNames[] = {{"lowercase", TextCase::kLowercase},
                                                       {"UPPERCASE", TextCase::kUppercase},
                                                       {"Title Case", TextCase::kTitleCase},
                                                       {"Sentence case", TextCase::kSentenceCase}};
    for (const auto& [name, textCase] : kNames) EXPECT_EQ(CaseModeFromName(name), textCase) << name;
    // A name that is not one of the four gives no value instead of a default case, which is how
    // ChangeRuleTextCase can report a bad name.
    EXPECT_EQ(CaseModeFromName("Upper"), std::nullopt);
}

TEST_F(RuleActionsTest, AnAlertActionIsShownEvenWithAlertsOff)
{
    CAlert::SetShowAlerts(false);
    UI().ExpectAlert("Check the address", 1);
    std::vector<RuleAction> actions{Action(2, "Check the address")};
    int16_t status = 0;
    Perform(actions, RuleEvaluationMode::kAllActions, status);
    // The setting is static and outlives the test. It is restored before the ASSERT below, because
    // a failing ASSERT leaves the function at once and later tests would run with alerts off.
    CAlert::SetShowAlerts(true);
    ASSERT_EQ(UI().Alerts().size(), 1u);
    // The only button is OK, so this alert informs and offers no choice to end the run, unlike the
    // question after a failed action.
    EXPECT_EQ(UI().Alerts()[0].buttons, std::vector<std::string>{"OK"});
}

}  // namespace

}  // namespace RuleActionsTestFile
