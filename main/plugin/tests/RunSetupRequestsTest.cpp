// Requests 611 (label sort) and 613 (record copies) through the dispatcher: the values land in the preferences
// and the document, the outs in the sender's slots, refused arguments change nothing, and the dialogs open on
// the given values when asked for.
#include "main/plugin/RunSetupRequests.h"

#include <gtest/gtest.h>

#include <string>

#include "main/dialogs/DocumentLabelSort.h"
#include "main/dialogs/LabelSortDialog.h"
#include "main/dialogs/RecordDuplicationDialog.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/RecordCopies.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace RunSetupRequestsTestFile {

namespace {

using RunSetupRequestsTest = MainDocumentTest;

// The settings as the five values of the requests (feed direction from 1).
struct Sheet {
    // The member order matters, because the tables below fill a sheet by position: {3, 4, 2, 0, 1}
    // is 3 columns, 4 rows, feed 2, end 0 and reverse 1.
    int32_t columns, rows, feed;
    int16_t end, reverse;
    bool operator==(const Sheet&) const = default;
};
// The stored sequence counts from 0 and the requests count from 1, so sequence 0 is reported as
// feed 1.
Sheet SheetOf(const LabelSortSettings& s) { return {s.columns, s.rows, s.sequence + 1, s.spreadBlanks, s.reverse}; }
// The test library uses this to print both sheets in words when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Sheet& s)
{
    return out << s.columns << "x" << s.rows << " feed " << s.feed << " end " << s.end << " reverse " << s.reverse;
}

Sheet DocumentSheet(const UIDRef& document)
{
    LabelSortSettings settings;
    // If the read reports success without filling the settings, the columns show as -1; if it
    // reports that nothing is stored, all five values do. Neither can pass for a real sheet.
    settings.columns = -1;
    return GetDocumentLabelSortOrder(&document, &settings) ? SheetOf(settings) : Sheet{-1, -1, -1, -1, -1};
}

// A 611 request over the document; each given input is set, every out is given.
struct LabelSortRequest {
    // The tests fill the first seven members by position, from the document to reverse, so a new
    // input must not be put between them.
    UIDRef document;
    int16_t show = 0;
    // A null pointer means that the sender does not give the value, which is different from giving
    // 0.
    const int32_t* columns = nullptr;
    const int32_t* rows = nullptr;
    const int32_t* feed = nullptr;
    const int16_t* end = nullptr;
    const int16_t* reverse = nullptr;
    // The start value is neither 0 nor 1, so the checks see whether the request wrote its answer.
    int16_t confirmed = -1;
    Sheet out{-9, -9, -9, -9, -9};
    int32_t result = 0;

    void Send()
    {
        // The request is given the addresses of this object's members, so the outs are already in
        // place when it returns; only the result has to be fetched from the reply.
        MergeModuleTestRequest request(SetLabelSortParamsRequest{.document = &document,
                                                                 .showDialog = &show,
                                                                 .columns = columns,
                                                                 .rows = rows,
                                                                 .feedDirection = feed,
                                                                 .endFlag = end,
                                                                 .reverse = reverse,
                                                                 .confirmed = &confirmed,
                                                                 .columnsOut = &out.columns,
                                                                 .rowsOut = &out.rows,
                                                                 .feedDirectionOut = &out.feed,
                                                                 .endFlagOut = &out.end,
                                                                 .reverseOut = &out.reverse});
        request.Send();
        EXPECT_EQ(request.block.status, 0) << "answered";
        result = request.Result();
    }
};

TEST_F(RunSetupRequestsTest, LabelSortParametersAreStoredWithTheDocumentAndThePreferences)
{
    DocumentBuilder b;
    LabelSortSettings start;
    start.columns = 2;
    start.rows = 3;
    start.sequence = 0;
    start.spreadBlanks = 1;
    start.reverse = 0;
    // The request has no argument for this value. It is set to a number that stands out, to show
    // that storing a new sheet carries it along.
    start.kept = 77;
    ASSERT_TRUE(SetDocumentLabelSortOrder(&b.Document(), start));
    // This is the start sheet as a request reports it, with sequence 0 turned into feed 1. A
    // refused request has to leave it everywhere.
    const Sheet kStart{2, 3, 1, 1, 0};

    // The inputs are sent by address, so each number needs a variable. The limit itself has to be
    // accepted and the number one above it refused.
    const int32_t three = 3, four = 4, zero = 0, tooMany = kMaxLabelSheetSide + 1, most = kMaxLabelSheetSide;
    const int32_t byRows = 2, feedZero = 0, feedThree = 3;
    const int16_t off = 0, on = 1;
    struct Case {
        const char* why;
        const int32_t* columns;
        const int32_t* rows;
        const int32_t* feed;
        const int16_t* end;
        const int16_t* reverse;
        int32_t result;
        Sheet want;  // the document's and the preferences' sheet afterwards
    };
    // A value left out is taken from the document: 4 columns alone turn the 2 by 3 sheet into 4 by
    // 3, with feed 1, end 1 and reverse 0 kept. One bad value refuses the whole request, so 3
    // columns sent with 0 rows do not store the 3.
    const Case kCases[] = {
        {"every value given; the feed direction arrives from 1", &three, &four, &byRows, &off, &on, 0, {3, 4, 2, 0, 1}},
        {"only the columns: the rest is the document's", &four, nullptr, nullptr, nullptr, nullptr, 0, {4, 3, 1, 1, 0}},
        {"nothing given keeps the document's", nullptr, nullptr, nullptr, nullptr, nullptr, 0, kStart},
        {"the largest sheet side", &most, &most, nullptr, nullptr, nullptr, 0, {most, most, 1, 1, 0}},
        {"no columns are refused", &zero, &four, nullptr, nullptr, nullptr, kRunSetupArgumentOutOfRange, kStart},
        {"no rows are refused", &three, &zero, nullptr, nullptr, nullptr, kRunSetupArgumentOutOfRange, kStart},
        {"a huge sheet is refused", &tooMany, &three, nullptr, nullptr, nullptr, kRunSetupArgumentOutOfRange, kStart},
        {"feed direction 0 is refused", nullptr, nullptr, &feedZero, nullptr, nullptr, kRunSetupArgumentOutOfRange, kStart},
        {"feed direction 3 is refused", nullptr, nullptr, &feedThree, nullptr, nullptr, kRunSetupArgumentOutOfRange, kStart},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The document and the preferences are both set back to the start sheet, so no case sees
        // what an earlier one stored, and a change made in only one of the two places shows.
        ASSERT_TRUE(SetDocumentLabelSortOrder(&b.Document(), start));
        SetPrefsLabelSort(GetMergePrefs(), start);
        LabelSortRequest request{b.Document(), 0, c.columns, c.rows, c.feed, c.end, c.reverse};
        request.Send();
        EXPECT_EQ(request.result, c.result);
        EXPECT_EQ(request.confirmed, 0) << "no dialog, nothing confirmed";
        EXPECT_EQ(DocumentSheet(b.Document()), c.want);
        EXPECT_EQ(SheetOf(GetPrefsLabelSort(GetMergePrefs())), c.want);
        if (c.result == 0) {
            EXPECT_EQ(request.out, c.want);
        } else {
            EXPECT_EQ(request.out, (Sheet{-9, -9, -9, -9, -9})) << "a refused request writes no settings";
        }
        // The settings are read back whole, because the sheet compared above leaves this value
        // out.
        LabelSortSettings stored;
        ASSERT_TRUE(GetDocumentLabelSortOrder(&b.Document(), &stored));
        EXPECT_EQ(stored.kept, 77) << "the bytes the request does not own stay";
    }

    // A sender without an argument area gets an answer and nothing breaks.
    MergeModuleTestRequest bare(LumenfieldSelector::kSetLabelSortParams, true, false);
    bare.Send();
    EXPECT_EQ(bare.Result(), 0);
}

TEST_F(RunSetupRequestsTest, TheLabelSortDialogOpensOnTheGivenValuesAndStoresWhatIsConfirmed)
{
    DocumentBuilder b;
    LabelSortSettings start;
    start.columns = 2;
    start.rows = 2;
    ASSERT_TRUE(SetDocumentLabelSortOrder(&b.Document(), start));
    const int32_t five = 5, three = 3;

    // Cancel: nothing confirmed, the document keeps its sheet.
    UI().ExpectDialog(kLabelSortDialogRsrc, DialogScript().PressCancel());
    // The expected dialog and its script have to be set up before the request is sent, as the
    // dialog runs inside the send. The 1 asks for it to be shown.
    LabelSortRequest cancelled{b.Document(), 1, &five, &three};
    cancelled.Send();
    UI().ExpectAllAnswered();
    EXPECT_EQ(cancelled.result, 0);
    EXPECT_EQ(cancelled.confirmed, 0);
    // The 5 columns were only what the dialog opened with; after Cancel they do not reach the
    // document, which still has 2.
    EXPECT_EQ(DocumentSheet(b.Document()).columns, 2);

    // OK: the dialog shows the given 5 x 3 and stores it.
    UI().ExpectDialog(kLabelSortDialogRsrc, DialogScript().PressOK());
    LabelSortRequest confirmed{b.Document(), 1, &five, &three};
    confirmed.Send();
    UI().ExpectAllAnswered();
    EXPECT_EQ(confirmed.result, 0);
    EXPECT_EQ(confirmed.confirmed, 1);
    EXPECT_EQ(DocumentSheet(b.Document()).columns, 5);
    EXPECT_EQ(DocumentSheet(b.Document()).rows, 3);
    EXPECT_EQ(confirmed.out.columns, 5);
    EXPECT_EQ(confirmed.out.rows, 3);
    // The pointers handed over lead to local variables of the sender. Kept beyond the request,
    // they would point at memory that is gone when the dialog is next opened.
    EXPECT_EQ(GetDialogGlobals().labelSortRequest.columns, nullptr) << "the sender's values are not kept";
}

// A 613 request; each given input is set, every out is given.
struct CopiesRequest {
    // The tests fill show, count and name by position, so these three have to stay first and in
    // this order.
    int16_t show = 0;
    const int32_t* count = nullptr;
    const PMString* name = nullptr;
    int16_t confirmed = -1;
    int32_t countOut = -9;
    // The starting text tells a name that was never written from one that was written as empty;
    // both occur in the table below.
    PMString nameOut{"untouched"};
    int32_t result = 0;

    void Send()
    {
        MergeModuleTestRequest request(SetRecordCopiesRequest{.showDialog = &show,
                                                              .copies = count,
                                                              .field = name,
                                                              .confirmed = &confirmed,
                                                              .copiesOut = &countOut,
                                                              .fieldOut = &nameOut});
        request.Send();
        EXPECT_EQ(request.block.status, 0) << "answered";
        result = request.Result();
    }
};

TEST_F(RunSetupRequestsTest, RecordCopiesBecomeTheDuplicationChoiceOfTheNextRun)
{
    // The largest count has to pass and the next number has to be refused, so the two sit on
    // either side of the limit.
    const int32_t three = 3, one = 1, zero = 0, negative = -1, most = kMaxRecordCopies, tooMany = kMaxRecordCopies + 1;
    const PMString field("Copies"), empty(""), longName(std::string(300, 'n').c_str());
    struct Case {
        const char* why;
        const int32_t* count;
        const PMString* name;
        int32_t result;
        int32_t countOut;     // also what the run reads
        const char* nameOut;  // "untouched" without a name argument
        int32_t source;       // the preferences' duplication source
    };
    // Source 1 stands for a fixed count, 3 for a count read from a field and 0 for no duplication.
    // A count of 0 is answered as 1, since the record itself is still merged once. A field name
    // wins over a count sent with it: 3 with "Copies" answers 0 and source 3. An empty name leaves
    // the count in force but is still written back, as an empty text. Refused cases keep the
    // source 2 set beforehand.
    const Case kCases[] = {
        {"a fixed count", &three, nullptr, 0, 3, "untouched", 1},
        {"the largest count", &most, nullptr, 0, most, "untouched", 1},
        {"one copy is no duplication", &one, nullptr, 0, 1, "untouched", 0},
        {"zero copies are none either", &zero, nullptr, 0, 1, "untouched", 0},
        {"a field name: the count comes from the data", &three, &field, 0, 0, "Copies", 3},
        {"an empty name is no name", &three, &empty, 0, 3, "", 1},
        {"a negative count is refused", &negative, nullptr, kRunSetupArgumentOutOfRange, -9, "untouched", 2},
        {"a huge count is refused", &tooMany, nullptr, kRunSetupArgumentOutOfRange, -9, "untouched", 2},
        {"a name longer than the preferences keep is refused", &three, &longName, kRunSetupArgumentOutOfRange, -9,
         "untouched", 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        MergePrefsRecord& prefs = GetMergePrefs();
        prefs.duplicationSource.Set(2);  // a choice the request must replace or leave
        prefs.duplicationCopies.Set(7);
        // The whole field is cleared first because the copy below brings six letters and no ending
        // zero.
        std::memset(prefs.duplicationLinkName, 0, sizeof prefs.duplicationLinkName);
        std::memcpy(prefs.duplicationLinkName, "Before", 6);
        CopiesRequest request{0, c.count, c.name};
        request.Send();
        EXPECT_EQ(request.result, c.result);
        EXPECT_EQ(request.confirmed, 0);
        EXPECT_EQ(request.countOut, c.countOut);
        EXPECT_EQ(request.nameOut.GetUTF8String(), c.nameOut);
        EXPECT_EQ(prefs.duplicationSource.Get(), c.source);
        int32_t runCount = -1;
        PMString runLink;
        // The choice is read back through the function that interprets the preferences, so the
        // check covers what they mean as well as the bytes stored in them.
        GetStoredDuplicationChoice(prefs, &runCount, &runLink);
        if (c.result == 0) {
            EXPECT_EQ(runCount, c.countOut) << "the run duplicates by what the request answered";
            // Without a name, or with an empty one, the link read back has to be empty: the
            // earlier "Before" must not remain next to a fixed count.
            EXPECT_EQ(runLink.GetUTF8String(), c.name ? c.name->GetUTF8String() : "");
        } else {
            EXPECT_EQ(runLink.GetUTF8String(), "Before") << "a refused request changes nothing";
        }
    }

    MergeModuleTestRequest bare(LumenfieldSelector::kSetRecordCopies, true, false);
    bare.Send();
    EXPECT_EQ(bare.Result(), 0);
}

TEST_F(RunSetupRequestsTest, TheDuplicationDialogOpensOnTheRequestsChoice)
{
    const int32_t four = 4;
    // Cancel keeps the request's choice.
    UI().ExpectDialog(kRecordDuplicationDialogRsrc, DialogScript().PressCancel());
    // The count is in force before the dialog opens. Cancel therefore still answers 4, unlike the
    // label sort dialog, where Cancel leaves the old sheet in place.
    CopiesRequest cancelled{1, &four};
    cancelled.Send();
    UI().ExpectAllAnswered();
    EXPECT_EQ(cancelled.confirmed, 0);
    EXPECT_EQ(cancelled.countOut, 4);

    // OK with "none" chosen in the dialog: the user's choice is what comes back.
    UI().ExpectDialog(kRecordDuplicationDialogRsrc,
                      DialogScript().ChooseItemAt(kCopiesSourceWidgetID, 0).PressOK());
    // The request again asks for 4, but the first item of the list stands for no duplication. The
    // answer is then 1, the same as for a request that asks for one copy.
    CopiesRequest confirmed{1, &four};
    confirmed.Send();
    UI().ExpectAllAnswered();
    EXPECT_EQ(confirmed.confirmed, 1);
    EXPECT_EQ(confirmed.countOut, 1);
}

}  // namespace

}  // namespace RunSetupRequestsTestFile
