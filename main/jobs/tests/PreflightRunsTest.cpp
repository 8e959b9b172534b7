// The output check of the stored preflight results (request 618's work): each reason the results cannot be used
// with its result, whether the run goes on without them (job condition 4) and the question to preflight now; the
// missing-assets warning that lets the run use the results. And the preflight of a record range, which gives the
// job type and the record position back.
#include "main/jobs/PreflightRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "main/document/AssetLists.h"
#include "main/document/DocumentMarks.h"
#include "main/document/PreflightCloneList.h"
#include "main/document/PreflightInfo.h"
#include "main/foundation/RequestMode.h"
#include "main/jobs/RunResults.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/FrameMergeVisitor.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace PreflightRunsTestFile {

namespace {

// Fixture for the check and for the range preflight. SetUp makes a data source of two records, a
// document with one frame linked to the picture field, and empty preflight states. A test puts
// results into the document with StoreResults or as raw text, calls Check, and compares the
// outcome with the alerts and condition codes the check left.
class PreflightRunsTest : public MergeRunFixture {
protected:
    void SetUp() override
    {
        MergeRunFixture::SetUp();
        // The third argument names the fields that get a link, so Photo can be looked up as a link
        // below. The data has two records, so 1-2 covers all of it and record 3 lies outside.
        RecordDefinition* definition = UseRecords("Members", {"Key", "Photo"}, {"Photo"}, "K1,a.png\r\nK2,b.png\r\n");
        ASSERT_NE(definition, nullptr);
        // The pictures are looked for in the test's folder.
        const std::string folder = TempFolder().string();
        // The size has to stay below the array's, not equal to it: the copy below takes size() + 1
        // bytes to bring the terminating zero along.
        ASSERT_LT(folder.size(), sizeof definition->searchPath);
        std::memcpy(definition->searchPath, folder.c_str(), folder.size() + 1);
        definition->pictureSearchOn = 1;
        ExtractionRecord* photo = nullptr;
        const std::vector<uint8_t> name = Pv("Photo");
        // The lookup gives a pointer to the definition's own link, so the type set on it below
        // changes the link that the frame uses.
        ASSERT_EQ(FindExtractionRecord(definition, name.data(), &photo, 0), 0);
        photo->type = VariableLinkType::kPicture;
        fBuilder = std::make_unique<DocumentBuilder>();
        fFrame = fBuilder->Frame(fBuilder->Page(0), {100, 100, 200, 150});
        const VariableLinkInfo link = MakeTextLink("Photo", "1");
        ASSERT_EQ(SetFrameLinkInfo(fFrame, &link), 0);
        // These states outlive a single test. A driverAskedForCheck left at 1 would make the check
        // of the first test look for results, and leftover lists would end up in the text that
        // StoreResults writes.
        GetPreflightListsState().Reset();
        GetPreflightRunState().Reset();
        ClearReportedConditionCodes(GetRunResultListsState());
    }
    void TearDown() override
    {
        // The states are reset and the document is released before the base fixture takes down
        // what they were built on, the reverse of SetUp.
        GetPreflightListsState().Reset();
        GetPreflightRunState().Reset();
        GetRequestModeState().Reset();
        fBuilder.reset();
        MergeRunFixture::TearDown();
    }
    // Results of records 1-2 whose one asset is the file, used by the linked frame.
    void StoreResults(const std::string& asset)
    {
        PreflightListsState& lists = GetPreflightListsState();
        PreflightAssetRecord record;
        record.pathData = PMString(asset);
        record.resolvedPath = PMString(asset);
        record.status = PMString("OK");
        lists.assets.push_back(record);
        PreflightCloneEntry entry;
        // The clone entry is tied to the frame by its UID. A linked frame without such an entry
        // makes the check report a changed document.
        entry.frameUID = static_cast<int32_t>(fFrame.GetUID());
        CloneUse use;
        // Index 0 is the asset pushed above. It is the first one because the lists are empty on
        // entry.
        use.assetIndex = 0;
        use.count = 1;
        entry.uses.push_back(use);
        lists.clones.push_back(entry);
        PMString text;
        const PMString range("1-2");
        // The text has to be written while the lists are still filled, so the reset comes last.
        // The range 1-2 stored with it is what the check compares the records of the output with.
        WritePreflightInfo(text, 1, &range);
        ASSERT_EQ(SetPreflightInfoText(&fBuilder->Document(), text), 0);
        lists.Reset();
    }
    static bool HasConditionCode(int32_t code)
    {
        const auto& codes = GetRunResultListsState().conditionCodes;
        return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
    }
    struct Outcome {
        int16_t result;
        uint8_t continueAnyway;
        uint8_t problem;
    };
    // Without arguments the check covers exactly the range that StoreResults stores. A last record
    // of 3 asks for one record more than that.
    Outcome Check(int32_t first = 1, int32_t last = 2)
    {
        // The 7 is a marker: still 7 afterwards means the check left the problem alone, 0 means it
        // cleared it. In the same way a continueAnyway of 1 can only come from the check.
        Outcome outcome{0, 0, 7};
        outcome.result = CheckPreflightBeforeOutput(fBuilder->Document(), first, last, 1, 1, &outcome.continueAnyway,
                                                    &outcome.problem);
        return outcome;
    }

    std::unique_ptr<DocumentBuilder> fBuilder;
    UIDRef fFrame;
};

TEST_F(PreflightRunsTest, WithoutTheSwitchesTheCheckPassesAndTheRunGoesOn)
{
    // Nothing is stored and driverAskedForCheck is 0, yet the result is 0 and no alert is
    // announced. The 1 in continueAnyway says that the run goes on without results.
    const Outcome outcome = Check();
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.continueAnyway, 1);
    EXPECT_FALSE(HasConditionCode(kJobConditionPreflightNotUsed));
}

TEST_F(PreflightRunsTest, ResultsThatCannotBeUsedLetTheRunGoOnWithoutThemAfterTheQuestion)
{
    // This switch turns the check on. TearDown resets it for the next test.
    GetPreflightRunState().driverAskedForCheck = 1;
    struct Case {
        const char* why;
        const char* stored;  // null: nothing stored
        int32_t last;
        int16_t result;
    };
    // Each row gets one step further before it fails: nothing to read, text that does not parse, a
    // version other than 8, and the right version without its members.
    const Case kCases[] = {
        {"no results", nullptr, 2, kPreflightCheckReadError},
        {"no JSON", "{not json", 2, kPreflightCheckParseError},
        {"another version", R"({"preflightResults":{"version":"7"}})", 2, kPreflightCheckVersion},
        {"members missing", R"({"preflightResults":{"version":"8"}})", 2, kPreflightCheckMissing},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The codes of the case before would otherwise satisfy the search for
        // kJobConditionPreflightNotUsed below.
        ClearReportedConditionCodes(GetRunResultListsState());
        if (c.stored) {
            ASSERT_EQ(SetPreflightInfoText(&fBuilder->Document(), PMString(c.stored)), 0);
        }
        UI().ExpectAlert("Preflight the records of the output now?", 2);
        const Outcome outcome = Check(1, c.last);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.continueAnyway, 1);
        EXPECT_EQ(outcome.problem, 0) << "the problem out is cleared";
        EXPECT_TRUE(HasConditionCode(kJobConditionPreflightNotUsed));
    }

    // Stored results of records 1-2 that do not cover record 3.
    StoreResults("there.png");
    // The asset exists, so the uncovered record 3 is the one reason left for the check to refuse
    // the results.
    WriteFileIn(TempFolder(), "there.png", "x");
    UI().ExpectAlert("Records of the output were not preflighted", 2);
    EXPECT_EQ(Check(1, 3).result, kPreflightCheckRecordsNotPreflighted);

    // A script drives the run and prompts are off: no question.
    GetRequestModeState().requestInProgress = true;
    const Outcome quiet = Check(1, 3);
    EXPECT_EQ(quiet.result, kPreflightCheckRecordsNotPreflighted);
    EXPECT_EQ(quiet.continueAnyway, 1);
}

TEST_F(PreflightRunsTest, UsableResultsPassAndMissingAssetsAreAWarningThatKeepsThem)
{
    GetPreflightRunState().driverAskedForCheck = 1;
    WriteFileIn(TempFolder(), "there.png", "x");
    StoreResults("there.png");
    const Outcome fine = Check();
    EXPECT_EQ(fine.result, 0);
    EXPECT_EQ(fine.continueAnyway, 0) << "the run uses the results";
    EXPECT_EQ(fine.problem, 7) << "nothing to report";

    // No file of this name is written into the folder. The search path is the test's own folder,
    // so the asset cannot be found by chance.
    StoreResults("gone.png");
    UI().ExpectAlert("Assets of the preflight are missing", 2);
    const Outcome missing = Check();
    EXPECT_EQ(missing.result, kPreflightCheckAssetsMissing);
    EXPECT_EQ(missing.continueAnyway, 0) << "a warning: the results are still used";
    EXPECT_FALSE(HasConditionCode(kJobConditionPreflightNotUsed));

    // The document changed: its linked frame has no entry in the stored clone list any more.
    const UIDRef added = fBuilder->Frame(fBuilder->Page(0), {300, 100, 400, 150});
    const VariableLinkInfo link = MakeTextLink("Photo", "1");
    ASSERT_EQ(SetFrameLinkInfo(added, &link), 0);
    UI().ExpectAlert("The document changed since the preflight", 2);
    EXPECT_EQ(Check().result, kPreflightCheckDocumentModified);
}

TEST_F(PreflightRunsTest, ARangePreflightGivesBackTheJobTypeThePositionAndTheCounters)
{
    MergePrefsRecord& prefs = GetMergePrefs();
    // The job type and the run's counters get known values first, so that the comparisons after
    // the run show what was put back and what was cleared.
    SetMergeResult(prefs, MergeResult::kBuildDocument);
    MergeRunState& run = GetMergeRunState();
    run.range.RecordsToRun = 2;
    run.range.Position = 1;
    run.range.MergeMethod = MergeMethod::kStepBy;
    uint8_t result = 9;
    // The last record lies beyond the data: the run takes the records there are; the dialog is not installed.
    GetMergeRunJobState().dialogs.preflightReportDialog = nullptr;
    RunPreflightRange(fBuilder->Document(), 2, 9, 1, static_cast<int32_t>(MergeMethod::kStepBy), &result);
    EXPECT_EQ(GetMergeResult(prefs), MergeResult::kBuildDocument) << "the job type of before";
    // Positions count from 0: the first record 2 gives 2 - 1 = 1, the last position that two
    // records have.
    EXPECT_EQ(run.range.Position, 1) << "first record - 1, inside the data";
    EXPECT_EQ(run.range.TotalUnits, 0);
    EXPECT_EQ(run.range.DoneUnits, 0);
    EXPECT_EQ(run.recordsPerPass, 0);
    EXPECT_FALSE(run.mergeDocument.IsValid()) << "the working document is none again";
    EXPECT_EQ(IsAssetCollectionActive(), 0) << "the collection ended";
}

TEST_F(PreflightRunsTest, MessageKeysOfTheResults)
{
    // The loop relies on the result codes being consecutive, with kPreflightCheckAssetsMissing the
    // lowest and kPreflightCheckReadError the highest. A code added outside these two would not be
    // covered here.
    for (int16_t result = kPreflightCheckAssetsMissing; result <= kPreflightCheckReadError; ++result)
        EXPECT_NE(PreflightCheckMessageKey(result), nullptr) << result;
    EXPECT_EQ(PreflightCheckMessageKey(0), nullptr);
    EXPECT_EQ(PreflightCheckMessageKey(-6099), nullptr);
}

TEST_F(PreflightRunsTest, AProblemRowIsAMissingFileADamagedOneOrAURLThatDidNotAnswer)
{
    struct Case {
        const char* reference;
        const char* path;
        int32_t code;
        bool damaged;
        bool problem;
    };
    // For a file the path and the damage decide: an empty path or a damaged file is a problem. For
    // a URL the HTTP status decides: 200 is fine even with an empty path, 404 is a problem.
    const Case kCases[] = {
        {"a.png", "/p/a.png", -1, false, false},
        {"a.png", "", -1, false, true},
        {"a.png", "/p/a.png", -1, true, true},
        {"http://h/a.png", "", 200, false, false},
        {"http://h/a.png", "", 404, false, true},
        {"https://h/a.png", "/p/h-a.png", 200, false, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(IsPreflightReportProblem(PMString(c.reference), PMString(c.path), c.code, c.damaged), c.problem)
            << c.reference << " " << c.path << " " << c.code;
}

}  // namespace

}  // namespace PreflightRunsTestFile
