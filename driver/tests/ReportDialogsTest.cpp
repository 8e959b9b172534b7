// The run's report: its text (time, cancelled line, errors and warnings cut at 50 lines in the dialog only, the
// files), the PDF report dialog through the headless UI driver (Copy, Save, either button ends the run), the
// saved file and the scripted run's log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/foundation/WidgetAccessors.h"
#include "driver/ReportDialogs.h"
#include "driver/tests/JobFilesFixture.h"
#include "host/base/HostSystem.h"
#include "host/base/StringTables.h"
#include "host/ui/IDialog.h"

namespace ReportDialogsTestFile {

namespace fs = std::filesystem;

// Fills the run's error, warning and file lists, then checks the report built from them on its
// ways out: the text itself, the dialog with its Copy and Save buttons, the chosen file and the
// scripted run's log. Most expected phrases are looked up by their string key, so the checks
// follow the string tables. Lists, run state, report text and remembered folder live in global
// driver state, so a later step in a test sees what an earlier one left. Dialog and file chooser
// answers are queued before the call that uses them.
std::string T(const char* key) { return TranslateKey(key).GetUTF8String(); }

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class ReportDialogsTest : public JobFilesFixture {
protected:
    void SetUp() override
    {
        JobFilesFixture::SetUp();
        JobFileValues& files = GetDriverState().jobFiles;
        files.runStartTime = 1000;
        // 3661 seconds are 3600 + 60 + 1, which the report must print as "1 hour, 1 minute, 1
        // second", with each unit in the singular.
        files.runEndTime = 1000 + 3661;
        GetDriverState().run.request.firstRecord = 1;
        GetDriverState().run.recordsDone = 20;
    }
    static void AddErrors(int count)
    {
        // Numbering starts at 1, so with the 50-line limit "error 50" is the last line shown and
        // "error 51" the first one cut.
        for (int i = 1; i <= count; ++i) AddRunError(("error " + std::to_string(i)).c_str());
    }
    static std::string WidgetText(IDialog& dialog, WidgetID widget)
    {
        PMString text;
        GetWidgetText(dialog.GetDialogPanel(), widget, text);
        return text.GetUTF8String();
    }
};

TEST_F(ReportDialogsTest, TextCapsErrorsInTheDialogOnly)
{
    AddErrors(60);
    AddRunWarning("a warning");
    GetDriverState().jobFiles.filesWritten = 2;
    for (const char* file : {"/out/Job_1-10.pdf", "/out/Job_11-20.pdf"}) {
        uint8_t line[256];
        // The list takes a length byte followed by the text, without a terminator; the first path
        // gives 17. One byte limits a line to 255 characters, which the 256-byte buffer just
        // holds.
        line[0] = static_cast<uint8_t>(std::strlen(file));
        std::memcpy(line + 1, file, line[0]);
        AddToFilesList(GetDriverState().jobFiles.filesList, line);
    }

    const std::string capped = BuildReportText(ReportKind::kPDF, true, false);
    // rfind with position 0 can match only at the start, so this checks that the report begins
    // with the time section.
    EXPECT_EQ(capped.rfind(T("0x178D00kVSPDPDFReportOutputTimeTitleKey") + "\r\n\t1 hour, 1 minute, 1 second\r\n\r\n", 0), 0u)
        << capped;
    // The tab and line end are part of the search, so "error 5" can't pass for "error 50". The
    // lists end their lines with a carriage return alone, while the report has "\r\n".
    EXPECT_NE(capped.find("\terror 50\r\n"), std::string::npos);
    EXPECT_EQ(capped.find("\terror 51\r\n"), std::string::npos);
    EXPECT_EQ(Count(capped, T("0x178D00kVSPDPDFReportErrorsMaxErrorsKey")), 1u);
    EXPECT_NE(capped.find("\ta warning\r\n"), std::string::npos);
    EXPECT_NE(capped.find("2 file(s) written for records 1 to 20:\r\n\t/out/Job_1-10.pdf\r\n\t/out/Job_11-20.pdf\r\n"),
              std::string::npos)
        << capped;

    // The two flags change together in these tests: true, false asks for the dialog's text and
    // false, true for the full text of a file.
    const std::string full = BuildReportText(ReportKind::kPDF, false, true);
    EXPECT_NE(full.find("\terror 60\r\n"), std::string::npos);
    EXPECT_EQ(Count(full, T("0x178D00kVSPDPDFReportErrorsMaxErrorsKey")), 0u);
}

TEST_F(ReportDialogsTest, SectionsWhenListsAreEmptyOrCut)
{
    // Exactly 50 errors: all shown, no more-errors text; no warnings; a list whose last line is not ended.
    AddErrors(50);
    (void)MemAppendBytes("\tunfinished", GetDriverState().jobFiles.warningsList, 11);
    GetDriverState().run.cancelHandled = 1;
    const std::string capped = BuildReportText(ReportKind::kPDF, true, false);
    EXPECT_NE(capped.find("\terror 50\r\n"), std::string::npos);
    EXPECT_EQ(Count(capped, T("0x178D00kVSPDPDFReportErrorsMaxErrorsKey")), 0u);
    // The 11 bytes added to the warnings have no carriage return, so they count as no line and the
    // section reports no warnings.
    EXPECT_EQ(capped.find("unfinished"), std::string::npos);
    EXPECT_NE(capped.find(T("0x178D00kVSPDPDFReportWarningsNoWarningsKey")), std::string::npos);
    EXPECT_NE(capped.find(T("0x178D00kVSPDPDFReportFilesNoFilesKey")), std::string::npos);
    // Cancelled: the dialog's line after the time; a file's also at the very end.
    EXPECT_NE(capped.find("\r\n\r\n" + T("0x178D00kVSPDPDFReportSessionCancelledKey") + T("0x178D00kVSPDPDFReportErrorsTitleKey")),
              std::string::npos);
    const std::string full = BuildReportText(ReportKind::kPDF, false, true);
    const std::string fileLine = T("0x178D00kVSPDPDFReportFileSessionCancelledKey");
    EXPECT_EQ(full.substr(full.size() - fileLine.size()), fileLine);

    // Without a files list the text ends after the files title; the printer title only for destination 3.
    DisposeReportLists();
    GetDriverPrefs().pdfCurrent.pdfDestination.Set(3);
    const std::string bare = BuildReportText(ReportKind::kPDF, true, false);
    EXPECT_EQ(bare.substr(bare.size() - 2), "\r\n");
    EXPECT_NE(bare.find("sent to the printer"), std::string::npos);
    EXPECT_NE(bare.find(T("0x178D00kVSPDPDFReportErrorsNoErrorsKey")), std::string::npos);
}

TEST_F(ReportDialogsTest, DialogCopiesSavesAndEndsTheRun)
{
    // Five more than the dialog shows, so the presence of "error 55" tells the full text from the
    // cut one.
    AddErrors(55);
    GetDriverState().run.state = kJobShowReport;
    const fs::path saved = TempFolder() / "reports" / "Run report.txt";
    fs::create_directories(saved.parent_path());
    // The chosen file already exists, so saving has to replace its content.
    std::ofstream(saved) << "an older report";

    DialogScript script;
    // These steps are only recorded here; they play in this order while OpenPDFReportDialog has
    // the dialog open.
    script.Inspect([&](IDialog& dialog) {
              const std::string shown = WidgetText(dialog, kPDFReportTextWidgetID);
              EXPECT_EQ(shown, GetReportText(ReportKind::kPDF));
              EXPECT_EQ(shown.find("\terror 51\r\n"), std::string::npos);
          })
        .Click(kPDFReportCopyWidgetID)
        .Inspect([](IDialog&) {
            EXPECT_EQ(HostSystem::Get().GetClipboardText(), GetReportText(ReportKind::kPDF));
            EXPECT_EQ(HostSystem::Get().GetClipboardText().find("\terror 55\r\n"), std::string::npos);
        })
        .Click(kPDFReportSaveWidgetID)
        .Click(kPDFReportCopyWidgetID)
        .Inspect([](IDialog&) {
            // After a save the full text is what Copy puts on the clipboard.
            EXPECT_NE(HostSystem::Get().GetClipboardText().find("\terror 55\r\n"), std::string::npos);
        })
        .PressOK();
    UI().ExpectDialog(kPDFReportDialogRsrc, script);
    UI().ExpectFileChosen(saved.string());
    EXPECT_TRUE(OpenPDFReportDialog());
    UI().ExpectAllAnswered();
    EXPECT_EQ(GetDriverState().run.state, kJobEnd);

    const std::string file = ReadAll(saved);
    EXPECT_NE(file.find("\terror 55\r\n"), std::string::npos);
    EXPECT_EQ(CountFiles(saved.parent_path()), 1u);  // written through a new file renamed over the old
    ASSERT_FALSE(UI().FileChoosers().empty());
    EXPECT_EQ(UI().FileChoosers()[0].proposedName, T("0x178D00kVSPDPDFReportDefaultReportNameKeyy"));

    // Cancel ends the run too; the folder of the first save is remembered for the next.
    GetDriverState().run.state = kJobShowReport;
    // This time the chooser is cancelled after Save, so the remembered folder must still be that
    // of the first save. The proposed name is the default again, not the name chosen before.
    UI().ExpectDialog(kPDFReportDialogRsrc, DialogScript().Click(kPDFReportSaveWidgetID).PressCancel());
    UI().ExpectChooserCancelled();
    EXPECT_TRUE(OpenPDFReportDialog());
    EXPECT_EQ(GetDriverState().run.state, kJobEnd);
    ASSERT_EQ(UI().FileChoosers().size(), 2u);
    ASSERT_NE(GetDriverState().jobFiles.reportFolder, nullptr);
    EXPECT_EQ(std::string(GetDriverState().jobFiles.reportFolder), saved.parent_path().string() + "/");
    EXPECT_EQ(UI().FileChoosers()[1].proposedName, T("0x178D00kVSPDPDFReportDefaultReportNameKeyy"));
}

TEST_F(ReportDialogsTest, ReportFileNamesOf64BytesAreRefused)
{
    GetDriverState().run.request.scripted = 0;
    const fs::path folder = TempFolder() / "reports";
    fs::create_directories(folder);
    // The block goes in with the proposed path and comes back with the chosen one; a refused name
    // leaves it as it was. The test frees it at the end.
    Ptr path = nullptr;
    (void)CopyTextToBlock(&path, (folder / "proposed.txt").c_str());

    // 59 + 4 gives 63 bytes, the longest name accepted. Only the file name counts, as the whole
    // path is already longer than that.
    const std::string name63 = std::string(59, 'r') + ".txt";
    UI().ExpectFileChosen((folder / name63).string());
    EXPECT_TRUE(AskReportFilePath(&path));
    EXPECT_EQ(std::string(path), (folder / name63).string());

    // 60 + 4 gives 64 bytes, one too many: an alert naming the file appears, the answer is false
    // and path keeps the 63-byte choice.
    const std::string name64 = std::string(60, 'r') + ".txt";
    UI().ExpectFileChosen((folder / name64).string());
    UI().ExpectAlert(name64, 1);
    EXPECT_FALSE(AskReportFilePath(&path));
    EXPECT_EQ(std::string(path), (folder / name63).string());
    UI().ExpectAllAnswered();
    (void)FreeBlockAndClear(&path);
}

TEST_F(ReportDialogsTest, ScriptedRunWritesTheFullReportToTheLog)
{
    AddErrors(60);
    WriteReportToLog();
    ASSERT_EQ(fMerge->Log().size(), 1u);
    EXPECT_NE(fMerge->Log()[0].find("\terror 60\r\n"), std::string::npos);
    // The stored report text is the uncut one after logging, the same text that went to the log.
    EXPECT_EQ(fMerge->Log()[0], GetReportText(ReportKind::kPDF));
}

}  // namespace ReportDialogsTestFile
