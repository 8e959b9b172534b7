// The PPML build's own steps of the output run, in the PPML build (Brindel's core): the settings step of state 2
// (the PPML dialog for interactive runs; for scripted runs a base job name cleaned of "/" and ".", the job split
// and the paper from the document's page), and the report of state 41 (the PPML report dialog, or the PPML
// report's text with its cancelled line in the main merge plug-in's log).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "driver/DriverBuild.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverState.h"
#include "driver/JobFiles.h"
#include "driver/PPMLDialog.h"
#include "driver/ReportDialogs.h"
#include "driver/RunSteps.h"
#include "driver/tests/JobFilesFixture.h"
#include "host/base/StringTables.h"
#include "host/testing/DocumentBuilder.h"
#include "host/ui/IDialog.h"

namespace PPMLRunStepsTestFile {

static_assert(kThisDriverBuild.kind == DriverBuildKind::kPPML, "these tests run in the PPML build");

std::string Label(const uint8_t* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

void SetLabel(uint8_t* field, const std::string& text)
{
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

class PPMLRunStepsTest : public JobFilesFixture {
protected:
    void SetUp() override
    {
        JobFilesFixture::SetUp();
        fDocument = std::make_unique<DocumentBuilder>();
        OutputRun& run = GetDriverState().run;
        run.request.document = fDocument->Document();
        run.request.endRecord = 11;
        run.request.mergeMethod = static_cast<MergeMethod>(2);  // a stored code of no method
        run.state = kJobOutputDialog;
    }
    void TearDown() override
    {
        fDocument.reset();
        JobFilesFixture::TearDown();
    }
    std::unique_ptr<DocumentBuilder> fDocument;
};

TEST_F(PPMLRunStepsTest, AScriptedRunCleansTheJobNameAndTakesThePaperFromThePage)
{
    struct Row {
        const char* scriptedName;
        const char* stored;
    };
    const Row names[] = {{"Mail/Out.v2", "Mail_Out-v2"}, {"../up", "--_up"}, {"Plain", "Plain"}};
    for (const Row& row : names) {
        SCOPED_TRACE(row.scriptedName);
        OutputRun& run = GetDriverState().run;
        run.state = kJobOutputDialog;
        SetLabel(GetScriptedRunValues().controllerJobName, row.scriptedName);
        PPMLSettings& ppml = GetDriverPrefs().ppmlCurrent;
        ppml.paperSizeChoice.Set(2);
        ppml.bleed.Set(9 * 65536);
        SetJobSplitModeSetting(GetDriverPrefs().general, JobSplitMode::kRecordRanges);
        run.request.mergeMethod = MergeMethod::kStackRange;
        OutputDialogStep();
        EXPECT_EQ(run.state, kJobPrepareRun);
        EXPECT_EQ(Label(GetDriverState().jobFiles.baseJobName), row.stored);
        // 612 x 792 with the bleed of 9 added once.
        EXPECT_EQ(ppml.customPaperWidth.Get(), 621 * 65536);
        EXPECT_EQ(ppml.customPaperHeight.Get(), 801 * 65536);
        EXPECT_EQ(Label(ppml.customPaperWidthText), "621 pts");
        EXPECT_EQ(Label(ppml.customPaperHeightText), "801 pts");
        // Subsets under a merge of one record a page set become one job.
        EXPECT_EQ(JobSplitModeSetting(GetDriverPrefs().general), JobSplitMode::kAllInOneJob);
    }
    // What the step stored is in the preferences file.
    GetDriverPrefs().ppmlCurrent.customPaperWidth.Set(0);
    ASSERT_EQ(ReadDriverPrefsFile(), 0);
    EXPECT_EQ(GetDriverPrefs().ppmlCurrent.customPaperWidth.Get(), 621 * 65536);
}

TEST_F(PPMLRunStepsTest, AnInteractiveRunIsSetUpInThePPMLDialog)
{
    GetDriverState().run.request.scripted = 0;
    SetJobSplitModeSetting(GetDriverPrefs().general, JobSplitMode::kAllInOneJob);
    for (const bool ok : {false, true}) {
        GetDriverState().run.state = kJobOutputDialog;
        DialogScript script;
        script.SetText(kPPMLJobNameWidgetID, "Renewals");
        if (ok)
            script.PressOK();
        else
            script.PressCancel();
        UI().ExpectDialog(kPPMLDialogRsrc, script);
        OutputDialogStep();
        UI().ExpectAllAnswered();
        EXPECT_EQ(GetDriverState().run.state, ok ? kJobPrepareRun : kJobIdle);
    }
    EXPECT_EQ(Label(GetDriverState().jobFiles.baseJobName), "Renewals");
}

TEST_F(PPMLRunStepsTest, TheReportStepShowsOrLogsThePPMLReport)
{
    AddRunWarning("Page 2, in job Job was omitted.");
    const std::string cancelled = TranslateKey("0x101E00kVSPDPPMLReportFileSessionCancelledKey").GetUTF8String();
    ASSERT_NE(cancelled, "0x101E00kVSPDPPMLReportFileSessionCancelledKey");

    // Scripted, cancelled: the text goes to the log, ending with the cancelled line; the run ends.
    OutputRun& run = GetDriverState().run;
    run.cancelHandled = 1;
    run.state = kJobShowReport;
    ShowReportStep();
    EXPECT_EQ(run.state, kJobEnd);
    ASSERT_EQ(fMerge->Log().size(), 1u);
    const std::string& log = fMerge->Log()[0];
    EXPECT_EQ(log, GetReportText(ReportKind::kPPML));
    EXPECT_NE(log.find("\tPage 2, in job Job was omitted.\r\n"), std::string::npos);
    ASSERT_GE(log.size(), cancelled.size());
    EXPECT_EQ(log.substr(log.size() - cancelled.size()), cancelled);

    // Interactive: the PPML report dialog; OK ends the run, nothing more in the log.
    run.request.scripted = 0;
    run.state = kJobShowReport;
    UI().ExpectDialog(kPPMLReportDialogRsrc, DialogScript().PressOK());
    ShowReportStep();
    UI().ExpectAllAnswered();
    EXPECT_EQ(run.state, kJobEnd);
    EXPECT_EQ(fMerge->Log().size(), 1u);
}

}  // namespace PPMLRunStepsTestFile
