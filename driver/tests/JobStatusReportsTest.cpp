// The reports an outside job controller follows a run by: the state file, the response file that can cancel the
// run, and the status record sent through the status service.
#include "driver/JobStatusReports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/bus/ModuleRequest.h"
#include "driver/DriverRequests.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/base/PMString.h"
#include "host/testing/BusDouble.h"
#include "common/bus/ModuleRoutes.h"

namespace JobStatusReportsTestFile {

namespace {

// Both constants hold plain uint32_t values, so each test wraps them in InterfaceID when it builds
// the BusDouble that answers for that interface.
constexpr uint32_t kMergeInterface = kMergeModuleInterface.Get();
constexpr uint32_t kStatusInterface = kStatusServiceModuleInterface.Get();

// Reads in binary so that line ends compare byte for byte. A file that can't be opened gives an
// empty string and no exception, so a later find or comparison fails as an ordinary expectation.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed before the code under test opens it. The old content is cut away first. A failure to
// open is silent, and no folder is created.
void WriteAll(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Only the percent varies between calls. The other three figures differ from each other (2, 7 and
// 1), so two of them swapped in a report would show up in the expected text.
JobStatusFigures Figures(int32_t percent)
{
    JobStatusFigures figures;
    figures.percentComplete = percent;
    figures.pageSetsOmitted = 2;
    figures.pageSetsPrinted = 7;
    figures.pagesOmittedByRule = 1;
    return figures;
}

// Switches the three channels on through the driver state and answers the bus requests they send.
// A test calls the ...On helpers and the Answer... helpers before the first report, because the
// report functions take only the figures and the cancel flag and read the rest from the driver
// state and the bus.
class JobStatusReportsTest : public QuorrelFixture {
protected:
    // Returns a reference into the driver state, so what a test sets here is what the report
    // functions read. A copy would leave the channels off.
    OutputRunRequestValues& Request() { return GetDriverState().run.request; }

    // Sets the path and the switch but creates no file, so a test can tell by the file's existence
    // whether a report was written.
    void StateFileOn(int32_t step)
    {
        stateFile = TempFolder() / "state.xml";
        Request().hasStateFile = true;
        Request().stateFile = IDFile(stateFile.string());
        Request().stateFileStep = step;
    }
    // Writes the file at once, replacing an earlier one, so the first poll already finds the text.
    void ResponseFileOn(int32_t step, const std::string& text)
    {
        responseFile = TempFolder() / "response.xml";
        WriteAll(responseFile, text);
        Request().hasResponseFile = true;
        Request().responseFile = IDFile(responseFile.string());
        Request().responseFileStep = step;
    }
    void StatusURLOn(int32_t step)
    {
        Request().statusURL = "https://controller.example/status";
        Request().statusURLStep = step;
    }
    // The main merge plug-in's answer to the status counts.
    void AnswerCounts(BusDouble& merge, int16_t error, int32_t fonts, int32_t overset, int32_t pictures)
    {
        // The handler runs after this helper has returned, so it captures the error and the counts
        // by value.
        merge.OnSelector(LumenfieldSelector::kGetJobStatusCounts, [=](ModuleRequestBlock& block) {
            // The counts travel back through pointers in the argument area, while the error goes
            // into the reply area. A sender has to read both.
            const auto counts = DecodeLumenfieldArguments<GetJobStatusCountsRequest>(block.argumentArea);
            // A failed ASSERT leaves the handler before the status is set to RequestHandled, so a
            // request with a null pointer is never dereferenced.
            ASSERT_TRUE(counts.missingFonts && counts.oversetBoxes && counts.missingPictures);
            *counts.missingFonts = fonts;
            *counts.oversetBoxes = overset;
            *counts.missingPictures = pictures;
            SetAreaInt16(block.replyArea, 0, error);
            block.status = RequestHandled;
        });
    }
    // The status service: keeps the records and the URLs it was handed and answers each with the text, reading the
    // request as the service reads every sender's (the scripting plug-in's too).
    void AnswerStatus(BusDouble& service, std::string answer)
    {
        // Captures this to fill the fixture's records and urls, and copies the answer because the
        // handler outlives the helper's parameter.
        service.OnSelector(kPostStatusToURLSelector, [this, answer](ModuleRequestBlock& block) {
            const auto posted = PostStatusMessageRequest::Decode(block.argumentArea);
            ASSERT_TRUE(posted.message && posted.reply && posted.destination);
            // The record and its URL are kept together, after the null check, so records[i] and
            // urls[i] belong to the same request and records.size() counts the posts that arrived.
            records.push_back(posted.message->GetUTF8String());
            urls.push_back(posted.destination->GetUTF8String());
            *posted.reply = PMString(answer);
            SetAreaInt16(block.replyArea, 0, 0);
            block.status = RequestHandled;
        });
    }

    std::filesystem::path stateFile;
    std::filesystem::path responseFile;
    // Both lists grow over the whole test, across several service doubles. A size checked late in
    // a test includes the posts of earlier blocks.
    std::vector<std::string> records;
    std::vector<std::string> urls;
};

}  // namespace

// The rule compares the percent with the last one that acted. With last 10 and step 10, 15 is only
// 5 further and waits, while 20 acts. A percent below the last sets the last back to 0 first: at
// percent 10 after 100, the distance is 10 again and the rule acts.
TEST_F(JobStatusReportsTest, TheStepRuleActsOncePerStepAndStartsOverWhenThePercentDrops)
{
    struct Case {
        const char* name;
        // The switch wins over the step: the "off" row has step 0, which would act on every call
        // if the channel were on.
        bool on;
        int32_t percent, last, step;
        bool acts;
        int32_t lastAfter;  // the last percent after the rule (the caller sets it to the percent when it acts)
    };
    const Case kCases[] = {
        {"off", false, 50, 0, 0, false, 0},
        {"first call at 0, step 10", true, 0, 0, 10, false, 0},
        {"10 reached", true, 10, 0, 10, true, 0},
        {"15 after 10", true, 15, 10, 10, false, 10},
        {"20 after 10", true, 20, 10, 10, true, 10},
        {"step 0 acts every call", true, 0, 0, 0, true, 0},
        {"negative step acts every call", true, 3, 3, -5, true, 3},
        {"a new run drops below the last", true, 0, 100, 10, false, 0},
        {"a new run at its first step", true, 10, 100, 10, true, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The rule changes the last percent through its parameter, so it gets a copy and the row
        // stays as written.
        int32_t last = c.last;
        EXPECT_EQ(JobStatusStepReached(c.on, c.percent, last, c.step), c.acts);
        EXPECT_EQ(last, c.lastAfter);
    }
}

// Compares the whole text, so attribute order, spacing and the final line break are all part of
// the format. The error and the three counts come from JobStatusCounts, the percent and the page
// figures from Figures.
TEST_F(JobStatusReportsTest, TheStateFileHoldsTwoLinesInTheFixedAttributeOrder)
{
    JobStatusCounts counts;
    counts.error = -1708;
    counts.missingFonts = 3;
    counts.oversetBoxes = 0;
    counts.missingPictures = 12;
    EXPECT_EQ(BuildSessionStateText(counts, Figures(45)),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<sessionstate error=\"-1708\" status=\"2\" percentcomplete=\"45\" missingfonts=\"3\" oversetboxes=\"0\" "
              "missingpictures=\"12\" pagesetsomitted=\"2\" pagesetsprinted=\"7\" pagesomittedbyrule=\"1\" />\n");
}

// Numbers are quoted too, so 100 becomes "100". The member names are not those of the state file:
// "percentComplete" here is "percentcomplete" there, and a change to one format doesn't carry over
// to the other.
TEST_F(JobStatusReportsTest, TheStatusRecordIsCompactWithEveryValueAString)
{
    // The error is not set here, so the expected "errorCode":"0" rests on the default of
    // JobStatusCounts.
    JobStatusCounts counts;
    counts.missingFonts = 1;
    counts.oversetBoxes = 4;
    counts.missingPictures = 0;
    EXPECT_EQ(BuildStatusURLJSON(counts, Figures(100)),
              "{\"errorCode\":\"0\",\"errorDescription\":\"\",\"statusCode\":\"2\",\"percentComplete\":\"100\","
              "\"missingFonts\":\"1\",\"oversetBoxes\":\"4\",\"missingPictures\":\"0\",\"pagesetsOmitted\":\"2\","
              "\"pagesetsPrinted\":\"7\",\"pagesOmittedByRule\":\"1\"}");
}

// The outcomes are graded: text that doesn't parse is kNotXML, a top element with another name is
// kNoSessionCommand, and a sessioncommand without the exact action is kNoCommand. The action is
// compared with case and spaces intact, so "Cancel" and "cancel " don't cancel.
TEST_F(JobStatusReportsTest, OnlyAnExactCancelOfATopLevelSessionCommandCancels)
{
    struct Case {
        const char* name;
        const char* text;
        SessionResponse expected;
    };
    const Case kCases[] = {
        {"cancel", "<sessioncommand action=\"cancel\"/>", SessionResponse::kCancel},
        {"with a declaration and other attributes",
         "<?xml version=\"1.0\"?>\n<sessioncommand id=\"7\" action=\"cancel\"></sessioncommand>", SessionResponse::kCancel},
        {"capital letter", "<sessioncommand action=\"Cancel\"/>", SessionResponse::kNoCommand},
        {"trailing space", "<sessioncommand action=\"cancel \"/>", SessionResponse::kNoCommand},
        {"no action", "<sessioncommand verb=\"cancel\"/>", SessionResponse::kNoCommand},
        {"nested", "<root><sessioncommand action=\"cancel\"/></root>", SessionResponse::kNoSessionCommand},
        {"other root", "<session action=\"cancel\"/>", SessionResponse::kNoSessionCommand},
        {"not well-formed", "<sessioncommand action=\"cancel\">", SessionResponse::kNotXML},
        {"not XML", "cancel", SessionResponse::kNotXML},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(ParseSessionResponse(c.text, &error), c.expected);
        // An explanation is required only for text that fails to parse; the other outcomes are
        // told apart by the result alone.
        if (c.expected == SessionResponse::kNotXML) {
            EXPECT_FALSE(error.empty());
        }
    }
}

// The whole answer has to be one JSON value, so trailing text turns a good canceling answer into
// kNotJSON. Valid JSON without the exact string, such as the number 1 or an array, is kIgnored. An
// empty answer has its own result, because a missing service must not be reported as a parse
// error.
TEST_F(JobStatusReportsTest, OnlyAStatusStringCancelingCancels)
{
    struct Case {
        const char* name;
        const char* answer;
        StatusAnswer expected;
    };
    const Case kCases[] = {
        {"canceling", "{\"status\":\"canceling\"}", StatusAnswer::kCanceling},
        {"among other members", "{ \"job\": 4, \"status\": \"canceling\" }", StatusAnswer::kCanceling},
        {"cancelled", "{\"status\":\"cancelled\"}", StatusAnswer::kIgnored},
        {"another member", "{\"state\":\"canceling\"}", StatusAnswer::kIgnored},
        {"not a string", "{\"status\":1}", StatusAnswer::kIgnored},
        {"an array", "[\"canceling\"]", StatusAnswer::kIgnored},
        {"empty: no service", "", StatusAnswer::kNone},
        {"not JSON", "<html>502</html>", StatusAnswer::kNotJSON},
        {"trailing text", "{\"status\":\"canceling\"} x", StatusAnswer::kNotJSON},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseStatusAnswer(c.answer), c.expected);
    }
}

// Runs all three channels through one sequence of 0, 10, 15 and 20 percent with step 10, so each
// should act at 10 and 20 only. Each channel leaves its own trace: the file text, the number of
// records, and lastResponsePercent.
TEST_F(JobStatusReportsTest, TheThreeChannelsActAtEachStepOfTheirOwn)
{
    BusDouble merge{InterfaceID(kMergeInterface)};
    AnswerCounts(merge, 0, 1, 2, 3);
    BusDouble service{InterfaceID(kStatusInterface)};
    AnswerStatus(service, "{}");
    StateFileOn(10);
    // This is a well-formed command that isn't a cancel, so the poll neither sets the flag nor
    // shows an alert. Only lastResponsePercent tells that the file was read.
    ResponseFileOn(10, "<sessioncommand action=\"go on\"/>");
    StatusURLOn(10);

    uint8_t cancel = 0;
    ReportJobStatus(Figures(0), &cancel);
    EXPECT_FALSE(std::filesystem::exists(stateFile));
    EXPECT_TRUE(records.empty());

    ReportJobStatus(Figures(10), &cancel);
    EXPECT_NE(ReadAll(stateFile).find("percentcomplete=\"10\" missingfonts=\"1\" oversetboxes=\"2\""),
              std::string::npos);
    // Stops the test if no record arrived, since the next lines index the lists.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find("\"percentComplete\":\"10\",\"missingFonts\":\"1\""), std::string::npos);
    EXPECT_EQ(urls[0], "https://controller.example/status");
    EXPECT_EQ(GetDriverState().jobStatus.lastResponsePercent, 10);

    // 15 is 5 past the last report and under the step of 10, so the file still says 10 and no
    // second record is sent.
    ReportJobStatus(Figures(15), &cancel);
    EXPECT_NE(ReadAll(stateFile).find("percentcomplete=\"10\""), std::string::npos);
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(GetDriverState().jobStatus.lastResponsePercent, 10);

    ReportJobStatus(Figures(20), &cancel);
    EXPECT_NE(ReadAll(stateFile).find("percentcomplete=\"20\""), std::string::npos);
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(GetDriverState().jobStatus.lastResponsePercent, 20);
    EXPECT_EQ(cancel, 0);
    EXPECT_TRUE(UI().Alerts().empty());
}

TEST_F(JobStatusReportsTest, TheStateFileKeepsOnlyTheLatestReportAndNoTemporaryFiles)
{
    // No main merge plug-in: the report still goes out, with its "not answered" error and zero counts.
    StateFileOn(0);
    // The old content is far longer than a report, so any part of it left behind would break the
    // exact comparison below.
    WriteAll(stateFile, std::string(2000, 'x'));
    WriteSessionStateFile(Figures(100));
    WriteSessionStateFile(Figures(5));
    EXPECT_EQ(ReadAll(stateFile),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<sessionstate error=\"-1708\" status=\"2\" percentcomplete=\"5\" missingfonts=\"0\" oversetboxes=\"0\" "
              "missingpictures=\"0\" pagesetsomitted=\"2\" pagesetsprinted=\"7\" pagesomittedbyrule=\"1\" />\n");
    // The state file's own name has no dot before "state.xml", so it doesn't match. A leftover
    // with ".state.xml" in its name does, and fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(TempFolder()))
        EXPECT_EQ(entry.path().filename().string().find(".state.xml"), std::string::npos) << entry.path();
}

TEST_F(JobStatusReportsTest, AStateFileThatCannotBeWrittenIsSkippedAndNotRetriedAtTheSamePercent)
{
    StateFileOn(0);
    // Replaces the path set by StateFileOn with one in a folder that was never created, so the
    // write has to fail.
    Request().stateFile = IDFile((TempFolder() / "missing-folder" / "state.xml").string());
    WriteSessionStateFile(Figures(30));
    // The last percent moves on although no file was written. Under a step of 10, another call at
    // 30 would then be 0 points further and would not try again.
    EXPECT_EQ(GetDriverState().jobStatus.lastStatePercent, 30);
    EXPECT_TRUE(UI().Alerts().empty());
}

TEST_F(JobStatusReportsTest, ACancelInTheResponseFileSetsTheFlagAndTheFileIsLeftAlone)
{
    const std::string text = "<?xml version=\"1.0\"?>\n<sessioncommand action=\"cancel\"/>\n";
    ResponseFileOn(0, text);
    // A bit already set in the flag shows that cancel is added and not assigned: 0x80 with bit 0
    // set becomes 0x81.
    uint8_t cancel = 0x80;
    PollSessionResponseFile(Figures(40), &cancel);
    EXPECT_EQ(cancel, 0x81);
    EXPECT_EQ(ReadAll(responseFile), text);
    // Without a flag the file is read and nothing is set.
    PollSessionResponseFile(Figures(50), nullptr);
    // The second poll had a null flag and still moved the last percent, so it ran in full.
    EXPECT_EQ(GetDriverState().jobStatus.lastResponsePercent, 50);
}

TEST_F(JobStatusReportsTest, AnEmptyMissingOrOversizedResponseFileIsReadAgainAtTheNextCall)
{
    // The oversized text is one byte past the limit, the smallest size that is refused.
    for (const std::string& text : {std::string(), std::string(kMaxResponseFileSize + 1, ' ')}) {
        SCOPED_TRACE(text.size());
        // The first turn ends with a last percent of 12; clearing it lets both texts start from
        // the same state.
        GetDriverState().jobStatus = JobStatusValues{};
        ResponseFileOn(10, text);
        uint8_t cancel = 0;
        PollSessionResponseFile(Figures(10), &cancel);
        EXPECT_EQ(GetDriverState().jobStatus.lastResponsePercent, 0);
        WriteAll(responseFile, "<sessioncommand action=\"cancel\"/>");
        // The last percent is still 0, so 12 is past the step of 10 and the cancel is found. Had
        // the failed read counted at 10, the distance would be 2 and the cancel would wait.
        PollSessionResponseFile(Figures(12), &cancel);
        EXPECT_EQ(cancel, 1);
        EXPECT_EQ(GetDriverState().jobStatus.lastResponsePercent, 12);
    }
    GetDriverState().jobStatus = JobStatusValues{};
    ResponseFileOn(0, "");
    // Points the request at a file that doesn't exist, in place of the empty one just written.
    Request().responseFile = IDFile((TempFolder() / "absent.xml").string());
    PollSessionResponseFile(Figures(10), nullptr);
    EXPECT_EQ(GetDriverState().jobStatus.lastResponsePercent, 0);
    EXPECT_TRUE(UI().Alerts().empty());
}

TEST_F(JobStatusReportsTest, AMalformedResponseFileIsReportedOncePerStep)
{
    ResponseFileOn(10, "<sessioncommand action=");
    UI().ExpectAlert("An error occurred while parsing the response file: LoadBuffer failed.", 1);
    uint8_t cancel = 0;
    PollSessionResponseFile(Figures(10), &cancel);
    // 15 is only 5 past the failed parse at 10, so the file isn't parsed again and the one
    // expected alert stays the only one. A parse failure uses up the step, unlike an empty file.
    PollSessionResponseFile(Figures(15), &cancel);
    UI().ExpectAllAnswered();
    ASSERT_EQ(UI().Alerts().size(), 1u);
    const std::string shown = UI().Alerts()[0].text;
    // The alert has to be longer than the fixed text, so some detail of the failure follows it,
    // yet the whole stays within 255 characters.
    EXPECT_GT(shown.size(), std::string("An error occurred while parsing the response file: LoadBuffer failed.").size());
    EXPECT_LE(shown.size(), 255u);

    WriteAll(responseFile, "<root><sessioncommand action=\"cancel\"/></root>");
    UI().ExpectAlert("An error occurred while parsing the response file: sessioncommand element not found.", 1);
    // 20 completes the next step, so the new content is read. Its cancel sits below another root
    // and therefore gives an alert, not a cancel.
    PollSessionResponseFile(Figures(20), &cancel);
    UI().ExpectAllAnswered();
    EXPECT_EQ(cancel, 0);
}

TEST_F(JobStatusReportsTest, TheStatusAnswerCancelsOrIsIgnoredAndNoServiceIsQuiet)
{
    StatusURLOn(0);
    {
        // No status service: nothing to show at any step, and the run goes on.
        uint8_t cancel = 0;
        QVRUpdateStatusUrl(Figures(10), &cancel);
        QVRUpdateStatusUrl(Figures(20), &cancel);
        EXPECT_EQ(cancel, 0);
        EXPECT_TRUE(UI().Alerts().empty());
        // A post without an answer still uses up its step, so the last percent follows to 20.
        EXPECT_EQ(GetDriverState().jobStatus.lastStatusURLPercent, 20);
    }
    {
        // The double lives only in this block, which keeps the block above without a service and
        // lets the next one give a different answer.
        BusDouble service{InterfaceID(kStatusInterface)};
        AnswerStatus(service, "{\"status\":\"canceling\"}");
        uint8_t cancel = 0;
        QVRUpdateStatusUrl(Figures(30), nullptr);
        EXPECT_EQ(cancel, 0);
        QVRUpdateStatusUrl(Figures(40), &cancel);
        EXPECT_EQ(cancel, 1);
        // Both posts arrived, including the one with a null flag: without a flag the record still
        // goes out and only the cancel has nowhere to go.
        EXPECT_EQ(records.size(), 2u);
    }
    {
        BusDouble service{InterfaceID(kStatusInterface)};
        AnswerStatus(service, "Bad Gateway");
        uint8_t cancel = 0;
        // The alert repeats the answer that failed to parse. The run goes on, since the flag stays
        // 0.
        UI().ExpectAlert("QVRUpdateStatusUrl: json parse error - Bad Gateway", 1);
        QVRUpdateStatusUrl(Figures(50), &cancel);
        UI().ExpectAllAnswered();
        EXPECT_EQ(cancel, 0);
    }
}

}  // namespace JobStatusReportsTestFile
