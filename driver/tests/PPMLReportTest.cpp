// The PPML run's report: its own texts and files title (the printer title when the PPML settings send the jobs to
// a printer), the cancelled line of the file at the end of the text a scripted run sends to the merge log, and
// the PPML report dialog (262) that ends the run with either button.
#include <gtest/gtest.h>

#include <string>

#include "common/foundation/WidgetAccessors.h"
#include "driver/ReportDialogs.h"
#include "driver/tests/JobFilesFixture.h"
#include "host/base/StringTables.h"
#include "host/ui/IDialog.h"

namespace PPMLReportTestFile {

std::string T(const char* key) { return TranslateKey(key).GetUTF8String(); }

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class PPMLReportTest : public JobFilesFixture {
protected:
    void SetUp() override
    {
        JobFilesFixture::SetUp();
        JobFileValues& files = GetDriverState().jobFiles;
        files.runStartTime = 1000;
        files.runEndTime = 1000 + 75;
        GetDriverState().run.recordsDone = 4;
        AddRunError("the job file could not be copied");
        AddRunWarning("Page 2, in job Job was omitted.");
        files.filesWritten = 1;
        uint8_t line[256];
        const std::string file = "/out/Job_1-4.ppml";
        line[0] = static_cast<uint8_t>(file.size());
        std::memcpy(line + 1, file.data(), file.size());
        AddToFilesList(files.filesList, line);
    }
};

TEST_F(PPMLReportTest, AScriptedRunSendsThePPMLReportWithItsCancelledLineToTheLog)
{
    const std::string fileCancelled = T("0x178C00kVSPDPPMLReportFileSessionCancelledKey");
    ASSERT_FALSE(fileCancelled.empty());
    ASSERT_NE(fileCancelled, "0x178C00kVSPDPPMLReportFileSessionCancelledKey");
    struct Row {
        bool cancelled;
        int32_t destination;
        const char* filesTitle;  // the disk title, or the printer title for destination 3
    };
    const Row rows[] = {
        {false, 2, "1 PPML job(s) written for records 1 to 4:"},
        {true, 1, "1 PPML job(s) written for records 1 to 4:"},
        {true, 3, "1 PPML job(s) sent to the printer for records 1 to 4:"},
    };
    size_t sent = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.filesTitle + std::string(row.cancelled ? ", cancelled" : ""));
        GetDriverState().run.cancelHandled = row.cancelled ? 1 : 0;
        GetDriverPrefs().ppmlCurrent.ppmlDestination.Set(row.destination);
        SendPPMLReportToLog();
        ASSERT_EQ(fMerge->Log().size(), ++sent);
        const std::string& log = fMerge->Log().back();
        EXPECT_EQ(log, GetReportText(ReportKind::kPPML));
        // The sections in their order: time, errors, warnings, files.
        const size_t time = log.find(T("0x178C00kVSPDPPMLReportOutputTimeTitleKey"));
        const size_t errors = log.find(T("0x178C00kVSPDPPMLReportErrorsTitleKey"));
        const size_t warnings = log.find(T("0x178C00kVSPDPPMLReportWarningsTitleKey"));
        const size_t files = log.find("1 PPML job(s)");
        ASSERT_NE(files, std::string::npos) << log;
        EXPECT_LT(time, errors);
        EXPECT_LT(errors, warnings);
        EXPECT_LT(warnings, files);
        EXPECT_NE(log.find("1 minute, 15 seconds"), std::string::npos) << log;
        EXPECT_NE(log.find("\tthe job file could not be copied\r\n"), std::string::npos);
        EXPECT_NE(log.find("\tPage 2, in job Job was omitted.\r\n"), std::string::npos);
        EXPECT_NE(log.find("\t/out/Job_1-4.ppml\r\n"), std::string::npos);
        // The files title names the printer only when the PPML settings send the jobs to one.
        EXPECT_NE(log.find(std::string(row.filesTitle) + "\r\n"), std::string::npos) << log;
        EXPECT_EQ(EndsWith(log, fileCancelled), row.cancelled) << log;
    }
}

TEST_F(PPMLReportTest, TheDialogShowsTheCappedTextAndEitherButtonEndsTheRun)
{
    for (int i = 0; i < 55; ++i) AddRunError(("error " + std::to_string(i + 1)).c_str());
    for (const bool ok : {true, false}) {
        GetDriverState().run.state = kJobShowReport;
        DialogScript script;
        script.Inspect([](IDialog& dialog) {
            PMString text;
            GetWidgetText(dialog.GetDialogPanel(), kPPMLReportTextWidgetID, text);
            EXPECT_EQ(text.GetUTF8String(), GetReportText(ReportKind::kPPML));
            EXPECT_NE(text.GetUTF8String().find(T("0x178C00kVSPDPPMLReportErrorsMaxErrorsKey")), std::string::npos);
            EXPECT_EQ(text.GetUTF8String().find("\terror 55\r\n"), std::string::npos);
        });
        if (ok)
            script.PressOK();
        else
            script.PressCancel();
        UI().ExpectDialog(kPPMLReportDialogRsrc, script);
        EXPECT_TRUE(OpenPPMLReportDialog());
        UI().ExpectAllAnswered();
        EXPECT_EQ(GetDriverState().run.state, kJobEnd);
    }
}

}  // namespace PPMLReportTestFile
