// The query dialog driven as a user drives it: opened from the record-definition editor (862) and in front of a
// merge's query (860 with showQueryDialog), connecting, choosing fragments, setting parameter values through the
// name dialog, previewing, running and reading answers, saving, closing, and the pending query's continue and
// cancel. The password given with the log-in is never shown.
#include "http/HTTPMainDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/bus/HttpDataRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/ui/IDialog.h"
#include "http/HTTPEditREQFragmentDialog.h"
#include "http/HTTPRequest.h"
#include "http/HTTPResultCodes.h"
#include "http/NettickModule.h"
#include "http/tests/NettickDialogFixture.h"

namespace HTTPMainDialogTestFile {

namespace {

std::string PText(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

class HTTPMainDialogTest : public NettickDialogFixture {
protected:
    void SetUp() override
    {
        NettickDialogFixture::SetUp();
        WriteFragment("Field", "http://127.0.0.1:9/record?key=<SEARCH_KEY>&d=<DATA_1>");
        WriteFragment("Tail", "&field=City");
        URLService().Answer(CannedAnswer{R"({"data":"Leeds"})"});
    }
    // Selector 862 as the record-definition editor sends it, with the dialog's script queued first.
    // Answers for what the dialog shows while it runs (nested dialogs, alerts) are queued by queueMore.
    void OpenFromEditor(DialogScript script, const std::function<void()>& queueMore = nullptr,
                        const std::string& source = "src", const std::string& user = "clerk",
                        const std::string& password = "s3cret-pw")
    {
        UI().ExpectDialog(kHTTPMainDialogRsrc, std::move(script));
        if (queueMore) queueMore();
        ShortModuleRequest<kHttpDataRequestAreaSize> request;
        request.Prepare(SelectorNumber(HttpDataSelector::kOpenNettickDialog), -1);
        OpenNettickDialogRequest{.source = source.data(),
                                 .sourceLength = static_cast<int32_t>(source.size()),
                                 .user = user.data(),
                                 .userLength = static_cast<int32_t>(user.size()),
                                 .password = password.data(),
                                 .passwordLength = static_cast<int32_t>(password.size())}
            .Encode(request.reply);
        RouteModuleRequest(kHttpDataModuleCode, 0, &request.block);
        EXPECT_EQ(request.block.status, 0);
        for (uint32_t i = kHttpDataResultOffset; i < kHttpDataResultOffset + 2; ++i) EXPECT_EQ(request.reply[i], 0);
    }

    struct PendingResult {
        int16_t result = 0;
        std::string data;
        std::string error;
    };
    // Selector 860 with showQueryDialog set, as a merge sends it, with handles connected to "src"; queueMore
    // answers what the dialog shows while it opens.
    PendingResult RunPending(DialogScript script, const std::vector<std::pair<std::string, std::string>>& placeholders,
                             const std::function<void()>& queueMore = nullptr)
    {
        GetNettickState().prefs.showQueryDialog = 1;
        void* environment = nullptr;
        void* connection = nullptr;
        AllocateHTTPHandles(&environment, &connection);
        ConnectHTTPSource(environment, connection, "src", 3, nullptr, 0, nullptr, 0);
        ReplacementPairList pairs;
        for (const auto& [name, value] : placeholders) pairs.Add(name, value);
        const std::string source = "src";
        const std::string first = "Field";
        Ptr data = nullptr;
        int32_t dataLength = 0;
        Ptr error = nullptr;
        int32_t errorLength = 0;
        ShortModuleRequest<kHttpDataRequestAreaSize> request;
        request.Prepare(SelectorNumber(HttpDataSelector::kRunREQQuery), -1);
        RunREQQueryRequest query{.environment = environment,
                                 .connection = connection,
                                 .source = source.data(),
                                 .sourceLength = 3,
                                 .firstFragment = first.data(),
                                 .firstLength = 5,
                                 .pairs = pairs.Data(),
                                 .pairCount = pairs.Count(),
                                 .outputs = {.data = &data, .dataLength = &dataLength, .details = {}}};
        query.outputs.details.secondText = &error;
        query.outputs.details.secondLength = &errorLength;
        query.Encode(request.reply);
        uint8_t* area = request.reply;
        // What the dialog shows while it opens comes before its script.
        if (queueMore) queueMore();
        UI().ExpectDialog(kHTTPMainDialogRsrc, std::move(script));
        RouteModuleRequest(kHttpDataModuleCode, 0, &request.block);
        EXPECT_EQ(request.block.status, 0);
        PendingResult out;
        out.result = GetAreaInt16(area, kHttpDataResultOffset);
        out.data = TakeText(data, dataLength);
        out.error = TakeText(error, errorLength);
        FreeHTTPHandles(&environment, &connection);
        return out;
    }
};

TEST_F(HTTPMainDialogTest, OpenedFromTheEditorItConnectsRunsAndCloses)
{
    OpenFromEditor(
        DialogScript()
            .Inspect([](IDialog& d) {
                EXPECT_EQ(Items(d, kHTTPSourcePopupWidgetID), (std::vector<std::string>{"None", "<src>"}));
                EXPECT_EQ(Selected(d, kHTTPSourcePopupWidgetID), 1);
                EXPECT_EQ(Text(d, kHTTPConnectionStateWidgetID), "Disconnected");
                EXPECT_TRUE(Enabled(d, kHTTPConnectButtonWidgetID));
                EXPECT_FALSE(Visible(d, kCancelButton_WidgetID));
                EXPECT_TRUE(Visible(d, kHTTPCloseButtonWidgetID));
                EXPECT_EQ(Items(d, kHTTPFirstFragmentPopupWidgetID), (std::vector<std::string>{"None", "Field", "Tail"}));
                EXPECT_EQ(Selected(d, kHTTPFirstFragmentPopupWidgetID), 0);
                EXPECT_FALSE(Enabled(d, kOKButtonWidgetID)) << "no fragment chosen";
                EXPECT_EQ(RowCount(d, kHTTPParameterListWidgetID), 24);
                EXPECT_EQ(Cell(d, kHTTPParameterListWidgetID, 0, kHTTPParameterNameColumnWidgetID), "<SEARCH_KEY>");
                EXPECT_EQ(Text(d, kHTTPParameterDescriptionWidgetID),
                          "Receives the Cartavel search key value that has been assigned to the placeholder.");
                EXPECT_TRUE(Enabled(d, kHTTPParameterValueButtonWidgetID));
            })
            .ChooseItem(kHTTPFirstFragmentPopupWidgetID, "Field")
            .ChooseItem(kHTTPSecondFragmentPopupWidgetID, "Tail")
            .Inspect([](IDialog& d) {
                EXPECT_TRUE(Enabled(d, kOKButtonWidgetID));
                EXPECT_EQ(Text(d, kHTTPPreviewWidgetID),
                          "http://127.0.0.1:9/record?key=<SEARCH_KEY>&d=<DATA_1> &field=City");
            })
            .Click(kHTTPConnectButtonWidgetID)
            .Inspect([](IDialog& d) {
                EXPECT_EQ(Text(d, kHTTPConnectionStateWidgetID), "Connected");
                EXPECT_FALSE(Enabled(d, kHTTPConnectButtonWidgetID));
            })
            .PressOK()
            .Inspect([](IDialog& d) {
                EXPECT_TRUE(d.IsOpen()) << "running the query keeps the dialog open";
                EXPECT_EQ(Text(d, kHTTPAnswerWidgetID), "Leeds");
                for (const std::string& text : AllTexts(d.GetDialogPanel()))
                    EXPECT_EQ(text.find("s3cret-pw"), std::string::npos) << text;
            })
            .Click(kHTTPCloseButtonWidgetID));
    EXPECT_EQ(URLService().URLs(),
              std::vector<std::string>{"http://127.0.0.1:9/record?key=&d=%20&field=City"});
    // Closed without saving: the preferences keep their fragments.
    EXPECT_EQ(GetNettickState().prefs.firstFragmentName[0], 0);
    EXPECT_FALSE(std::filesystem::exists(RoamingFolder() / "Talvern" / "Config" / "QVR Nettick.prf"));
}

TEST_F(HTTPMainDialogTest, ValuesEnteredAndChoicesAreSaved)
{
    OpenFromEditor(DialogScript()
                       .ChooseItem(kHTTPFirstFragmentPopupWidgetID, "Field")
                       .SetCheckBox(kHTTPPreviewWithParametersWidgetID, 2)
                       .ChooseRow(kHTTPParameterListWidgetID, 13)
                       .Inspect([](IDialog& d) {
                           EXPECT_EQ(Text(d, kHTTPParameterDescriptionWidgetID),
                                     "General purpose replaceable parameter. Defined by the user.");
                       })
                       .Click(kHTTPParameterValueButtonWidgetID)
                       .Inspect([](IDialog& d) {
                           EXPECT_EQ(Cell(d, kHTTPParameterListWidgetID, 13, kHTTPParameterValueColumnWidgetID), "4 2");
                           EXPECT_EQ(Text(d, kHTTPPreviewWidgetID), "http://127.0.0.1:9/record?key=&d=4%202");
                       })
                       .Click(kHTTPSaveAndCloseButtonWidgetID),
                   [this] {
                       UI().ExpectDialog(kHTTPGetNameDialogRsrc, DialogScript()
                                                                     .Inspect([](IDialog& d) {
                                                                         EXPECT_EQ(Text(d, kHTTPGetNameTitleWidgetID),
                                                                                   "Value of the parameter:");
                                                                     })
                                                                     .SetText(kHTTPGetNameTextWidgetID, "4 2")
                                                                     .PressOK());
                   });
    const NettickPrefsRecord& prefs = GetNettickState().prefs;
    EXPECT_EQ(PText(prefs.firstFragmentName), "Field");
    EXPECT_EQ(PText(prefs.parameters[13].value), "4 2");
    EXPECT_EQ(prefs.previewWithParameters, 1);
    EXPECT_EQ(ReadFile(RoamingFolder() / "Talvern" / "Config" / "QVR Nettick.prf").size(), kNettickPrefsRecordSize);
}

TEST_F(HTTPMainDialogTest, AnswersAsTheAnswerBoxShowsThem)
{
    struct Case {
        const char* why;
        CannedAnswer answer;
        bool raw;
        std::string shown;
        std::string alert;
    };
    const Case kCases[] = {
        {"data", {R"({"data":"Leeds"})"}, false, "Leeds", ""},
        {"an empty data text", {R"({"data":""})"}, false, "[QVR Nettick]: Query OK, but data returned had zero length.", ""},
        {"no data", {R"({"other":1})"}, false, "[QVR Nettick]: Query OK, but no data returned.", ""},
        {"the raw answer, even when it is no JSON", {"plain words"}, true, "plain words", ""},
        {"no JSON", {"plain words"}, false, "JSON ERROR: 3 - Invalid value - offset 0, data: plain words", ""},
        {"a failed transfer", {"Couldn't connect to server", 7, 0}, false, "cURL ERROR: 7 - Couldn't connect to server",
         ""},
        {"an error with a message", {R"({"error":{"code":-50,"message":"busy"}})"}, false,
         "[QVR Nettick]: Query OK, but no data returned.", "busy [-50]"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        URLService().Answer(c.answer);
        const std::string shown = c.shown;
        OpenFromEditor(DialogScript()
                           .ChooseItem(kHTTPFirstFragmentPopupWidgetID, "Field")
                           .SetCheckBox(kHTTPShowRawAnswerWidgetID, c.raw ? 2 : 0)
                           .PressOK()
                           .Inspect([shown](IDialog& d) { EXPECT_EQ(Text(d, kHTTPAnswerWidgetID), shown); })
                           .Click(kHTTPCloseButtonWidgetID),
                       [&] {
                           if (!c.alert.empty()) UI().ExpectAlert(c.alert, 1);
                       });
    }
}

TEST_F(HTTPMainDialogTest, ChoosingNoneAsTheFirstFragment)
{
    GetNettickState().prefs.autoConnect = 1;
    OpenFromEditor(DialogScript()
                       .Inspect([](IDialog& d) {
                           EXPECT_EQ(Text(d, kHTTPConnectionStateWidgetID), "Connected") << "connected at once";
                           EXPECT_FALSE(Enabled(d, kHTTPConnectButtonWidgetID));
                       })
                       .ChooseItem(kHTTPFirstFragmentPopupWidgetID, "Field")
                       .ChooseItem(kHTTPSecondFragmentPopupWidgetID, "Tail")
                       .ChooseItem(kHTTPFirstFragmentPopupWidgetID, "None")
                       .Inspect([](IDialog& d) {
                           EXPECT_FALSE(Enabled(d, kOKButtonWidgetID));
                           EXPECT_EQ(Selected(d, kHTTPSecondFragmentPopupWidgetID), 0);
                       })
                       .ChooseItem(kHTTPSourcePopupWidgetID, "None")
                       .Inspect([](IDialog& d) {
                           EXPECT_EQ(Text(d, kHTTPConnectionStateWidgetID), "No Data Source");
                           EXPECT_FALSE(Enabled(d, kHTTPConnectButtonWidgetID));
                       })
                       .Click(kHTTPCloseButtonWidgetID));
}

TEST_F(HTTPMainDialogTest, RememberedFragmentsThatAreNotListedShowInBrackets)
{
    SetPStringField(GetNettickState().prefs.firstFragmentName, "Gone", 4);
    SetPStringField(GetNettickState().prefs.secondFragmentName, "AlsoGone", 8);
    OpenFromEditor(DialogScript()
                       .Inspect([](IDialog& d) {
                           EXPECT_EQ(SelectedItem(d, kHTTPFirstFragmentPopupWidgetID), "<Gone>");
                           EXPECT_EQ(SelectedItem(d, kHTTPSecondFragmentPopupWidgetID), "<AlsoGone>");
                           EXPECT_EQ(Text(d, kHTTPPreviewWidgetID), "") << "a fragment that cannot be read";
                       })
                       .Click(kHTTPCloseButtonWidgetID));
}

TEST_F(HTTPMainDialogTest, APendingQueryContinuesWithTheUsersChoices)
{
    const PendingResult result = RunPending(
        DialogScript()
            .Inspect([](IDialog& d) {
                EXPECT_EQ(Text(d, kHTTPSaveAndCloseButtonWidgetID), "Continue");
                EXPECT_EQ(Text(d, kCancelButton_WidgetID), "Cancel Session");
                EXPECT_EQ(Text(d, kHTTPConnectionStateWidgetID), "Connected");
                EXPECT_FALSE(Enabled(d, kHTTPConnectButtonWidgetID));
                EXPECT_FALSE(Visible(d, kHTTPCloseButtonWidgetID));
                EXPECT_FALSE(Visible(d, kHTTPPendingHiddenWidgetID));
                EXPECT_EQ(SelectedItem(d, kHTTPFirstFragmentPopupWidgetID), "Field");
                EXPECT_EQ(Cell(d, kHTTPParameterListWidgetID, 0, kHTTPParameterValueColumnWidgetID), "K 7");
                EXPECT_EQ(RowCount(d, kHTTPParameterListWidgetID), 25) << "the pair no entry has is a row of its own";
            })
            .ChooseItem(kHTTPSecondFragmentPopupWidgetID, "Tail")
            .SetCheckBox(kHTTPShowQueryDialogWidgetID, 0)
            .Click(kHTTPSaveAndCloseButtonWidgetID),
        {{"<SEARCH_KEY>", "K 7"}, {"<EXTRA>", "x"}});
    EXPECT_EQ(result.result, 0);
    EXPECT_EQ(result.data, "Leeds");
    EXPECT_EQ(URLService().URLs(), std::vector<std::string>{"http://127.0.0.1:9/record?key=K%207&d=%20&field=City"});
    EXPECT_EQ(GetNettickState().prefs.showQueryDialog, 0) << "stored and written";
    EXPECT_EQ(ReadFile(RoamingFolder() / "Talvern" / "Config" / "QVR Nettick.prf")[305], 0);
}

TEST_F(HTTPMainDialogTest, CancellingThePendingQuery)
{
    const PendingResult result = RunPending(DialogScript().PressCancel(), {});
    EXPECT_EQ(result.result, kHTTPResultCancelled);
    EXPECT_EQ(result.data, "");
    EXPECT_TRUE(URLService().URLs().empty());
}

TEST_F(HTTPMainDialogTest, APendingQueryRunsAtOnceWhenAsked)
{
    GetNettickState().prefs.autoRunQuery = 1;
    const PendingResult result = RunPending(
        DialogScript()
            .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kHTTPAnswerWidgetID), "Leeds"); })
            .PressCancel(),
        {});
    EXPECT_EQ(result.result, kHTTPResultCancelled);
    EXPECT_EQ(URLService().URLs().size(), 1u);
}

TEST_F(HTTPMainDialogTest, AtMostFiftyRows)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < 30; ++i) pairs.emplace_back("<EXTRA_" + std::to_string(i) + ">", "v");
    const PendingResult result = RunPending(
        DialogScript()
            .Inspect([](IDialog& d) { EXPECT_EQ(RowCount(d, kHTTPParameterListWidgetID), 50); })
            .PressCancel(),
        pairs, [this] { UI().ExpectAlert("The maximum number has been reached", 1); });
    EXPECT_EQ(result.result, kHTTPResultCancelled);
    EXPECT_EQ(UI().Alerts().size(), 1u) << "shown once";
}

TEST_F(HTTPMainDialogTest, TheEditorIsOpenedWithTheCacheOff)
{
    OpenFromEditor(DialogScript()
                       .ChooseItem(kHTTPFirstFragmentPopupWidgetID, "Field")
                       .Click(kHTTPEditFragmentsButtonWidgetID)
                       .Inspect([](IDialog& d) {
                           EXPECT_TRUE(GetNettickState().fragments.IsOn()) << "on again after the editor";
                           EXPECT_EQ(Items(d, kHTTPFirstFragmentPopupWidgetID),
                                     (std::vector<std::string>{"None", "Field", "Fresh", "Tail"}));
                           EXPECT_EQ(SelectedItem(d, kHTTPFirstFragmentPopupWidgetID), "Field");
                       })
                       .Click(kHTTPCloseButtonWidgetID),
                   [this] {
                       UI().ExpectDialog(kHTTPEditREQFragmentDialogRsrc, DialogScript()
                                                                             .Inspect([](IDialog&) {
                                                                                 EXPECT_FALSE(GetNettickState().fragments.IsOn());
                                                                             })
                                                                             .Click(kHTTPEditNewButtonWidgetID)
                                                                             .PressOK());
                       UI().ExpectDialog(kHTTPGetNameDialogRsrc,
                                         DialogScript().SetText(kHTTPGetNameTextWidgetID, "Fresh").PressOK());
                   });
}

}  // namespace

}  // namespace HTTPMainDialogTestFile
