/*
 * Checks the file and folder choosers against answers queued on the driver, which takes the place
 * of the user. An answer is queued first, the chooser is shown, and then both what it gave its
 * caller and what the driver logged as offered are compared. The first two tests use the dialog
 * interfaces directly and the others go through the SDK chooser classes. Queued answers are used
 * up in order, and a chooser that finds none fails the test and is cancelled.
 */
#include "host/ui/IFileDialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "host/om/Utils.h"
#include "host/ui/SDKFileChoosers.h"
#include "host/ui/tests/UITestFixture.h"

namespace FileChooserTestFile {

namespace {

class FileChooserTest : public UIFixture {};

// The filter index goes in as the filter to offer first and comes back as the one chosen, so the
// table holds both values beside the one the driver saw.
TEST_F(FileChooserTest, SaveChooserOffersItsFiltersAndAnswersFromTheQueue)
{
    struct Case {
        const char* why;
        std::function<void(TestUIDriver&)> queue;
        int32_t filterIndexIn;
        bool chosen;
        // What the caller's file holds afterwards; after a cancel that is the path it held before.
        std::string file;
        int32_t filterIndexOut;
        int offered;  // the filter index the chooser offered first
    };
    // There are three filters, so valid indexes are 0 to 2. An incoming -1 is offered as 0. The
    // answer 7 matches no filter, so the index stays at 1, the one offered.
    const Case kCases[] = {
        {"a file with the third filter", [](TestUIDriver& ui) { ui.ExpectFileChosen("/jobs/report.txt", 2); }, 1, true,
         "/jobs/report.txt", 2, 1},
        {"no filter chosen before offers the first", [](TestUIDriver& ui) { ui.ExpectFileChosen("/jobs/a.txt", 0); }, -1,
         true, "/jobs/a.txt", 0, 0},
        {"a filter the chooser did not offer counts as the one offered",
         [](TestUIDriver& ui) { ui.ExpectFileChosen("/jobs/b.txt", 7); }, 1, true, "/jobs/b.txt", 1, 1},
        {"cancel leaves the file and the index", [](TestUIDriver& ui) { ui.ExpectChooserCancelled(); }, 1, false,
         "/old/file.txt", 1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A new chooser for each case, since filters added to a shared one would pile up.
        InterfacePtr<ISaveFileDialog> chooser(CreateObject2<ISaveFileDialog>(kSaveFileDialogBoss));
        ASSERT_TRUE(chooser);
        chooser->AddFilter(PMString("kRed"), PMString("txt"));  // a string key: offered translated
        chooser->AddFilter(PMString("UTF-8"), PMString("txt"));
        chooser->AddFilter(PMString("UTF-8 with mark"), PMString("txt"));
        chooser->SetOptionFlags(0x8002);
        c.queue(UI());
        // Filled beforehand, so that the cancelled case can show that its file is left alone.
        IDFile chosen("/old/file.txt");
        // A copy, because DoDialog writes the chosen index back and the table is const.
        int32_t filterIndex = c.filterIndexIn;
        // The name part of the first path is what the chooser proposes: "Untitled.txt", without
        // "/work".
        EXPECT_EQ(chooser->DoDialog(IDFile("/work/Untitled.txt"), chosen, filterIndex, PMString("Save Report")), c.chosen);
        EXPECT_EQ(chosen.GetPath(), c.file);
        EXPECT_EQ(filterIndex, c.filterIndexOut);
        // The log keeps the choosers of earlier cases, so this case's request is the last one.
        const auto& shown = UI().FileChoosers().back();
        EXPECT_EQ(shown.kind, FileChooserRequest::Kind::kSave);
        EXPECT_EQ(shown.title, "Save Report");
        EXPECT_EQ(shown.proposedName, "Untitled.txt");
        EXPECT_EQ(shown.filters, (std::vector<std::string>{"Red", "UTF-8", "UTF-8 with mark"}));
        EXPECT_EQ(shown.filterIndex, c.offered);
    }
}

TEST_F(FileChooserTest, OpenAndFolderChoosersAndAnUnexpectedChooser)
{
    InterfacePtr<IOpenFileDialog> open(CreateObject2<IOpenFileDialog>(kOpenFileDialogBoss));
    InterfacePtr<ISelectFolderDialog> folder(CreateObject2<ISelectFolderDialog>(kSelectFolderDialogBoss));
    ASSERT_TRUE(open && folder);
    // Both answers are queued ahead, in the order the choosers will be shown: first the file, then
    // the folder.
    UI().ExpectFileChosen("/data/in.csv");
    UI().ExpectFolderChosen("/data/out");
    IDFile chosen;
    int32_t index = 0;
    EXPECT_TRUE(open->DoDialog(IDFile("/data"), chosen, index, PMString("Open")));
    EXPECT_EQ(chosen.GetPath(), "/data/in.csv");
    EXPECT_EQ(UI().FileChoosers().back().kind, FileChooserRequest::Kind::kOpen);
    EXPECT_TRUE(folder->DoDialog(IDFile("/data"), chosen, PMString("Folder")));
    EXPECT_EQ(chosen.GetPath(), "/data/out");

    // Nothing queued: the test fails and the chooser is cancelled.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(open->DoDialog(IDFile("/data"), chosen, index, PMString("Again"))),
                            "unexpected open file chooser: \"Again\"");
    // The folder chosen before is still there, so a chooser cancelled by the driver leaves its
    // caller's file alone just as a user's cancel does.
    EXPECT_EQ(chosen.GetPath(), "/data/out");
}

}  // namespace

namespace {

// One chooser object is shown twice, which separates what it keeps between runs from what it
// starts afresh.
TEST_F(FileChooserTest, SDKChoosersKeepTheChosenFileAndOfferTheFirstFilterEachTime)
{
    SDKFileSaveChooser save;
    save.SetTitle(PMString("Save As"));
    save.SetFilename(PMString("Report.txt"));
    save.SetStartFolder(IDFile("/out"));
    save.AddFilter(0, 0, PMString("txt"), PMString("Text"));
    save.AddFilter(0, 0, PMString("csv"), PMString("Comma separated"));
    // Index 1 is the second filter added, the one for csv.
    UI().ExpectFileChosen("/out/Report.csv", 1);
    UI().ExpectChooserCancelled();
    EXPECT_TRUE(save.ShowDialog());
    EXPECT_TRUE(save.IsChosen());
    EXPECT_EQ(save.GetIDFile().GetPath(), "/out/Report.csv");
    EXPECT_EQ(save.GetFilterIndex(), 1);
    EXPECT_FALSE(save.ShowDialog());
    // IsChosen speaks of the latest run: the cancel clears it although the first run had chosen a
    // file.
    EXPECT_FALSE(save.IsChosen());
    ASSERT_EQ(UI().FileChoosers().size(), 2u);
    EXPECT_EQ(UI().FileChoosers()[0].proposedName, "Report.txt");
    EXPECT_EQ(UI().FileChoosers()[1].filterIndex, 0);  // not the filter kept the first time

    SDKFolderChooser folder;
    UI().ExpectFolderChosen("/out/jobs");
    EXPECT_TRUE(folder.ShowDialog());
    EXPECT_EQ(folder.GetPath(), PMString("/out/jobs"));
}

}  // namespace

namespace {

// An open chooser that allows several files answers them in the user's order; one that takes one file fails the
// test when the driver answers several.
TEST_F(FileChooserTest, SeveralFilesFromAnOpenChooser)
{
    struct Case {
        const char* why;
        std::function<void(TestUIDriver&)> queue;
        std::vector<std::string> chosen;  // empty: cancelled
    };
    // The three files are deliberately out of alphabetical order, so a chooser that sorted them
    // would fail the first case.
    const Case kCases[] = {
        {"three files", [](TestUIDriver& ui) { ui.ExpectFilesChosen({"/in/c.indd", "/in/a.indd", "/in/b.indd"}); },
         {"/in/c.indd", "/in/a.indd", "/in/b.indd"}},
        {"one file", [](TestUIDriver& ui) { ui.ExpectFileChosen("/in/a.indd"); }, {"/in/a.indd"}},
        {"cancelled", [](TestUIDriver& ui) { ui.ExpectChooserCancelled(); }, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SDKFileOpenChooser open;
        open.SetAllowMultipleSelection(true);
        c.queue(UI());
        // An empty list stands for a cancel, so the expected return value follows from it.
        EXPECT_EQ(open.ShowDialog(), !c.chosen.empty());
        std::vector<std::string> paths;
        for (const IDFile& file : open.GetChosenFiles()) paths.push_back(file.GetPath());
        EXPECT_EQ(paths, c.chosen);
        if (!c.chosen.empty()) {
            // With several files chosen, GetIDFile gives the first in the user's order, here
            // "/in/c.indd" and not the first by name.
            EXPECT_EQ(open.GetIDFile().GetPath(), c.chosen.front());
        }
        EXPECT_TRUE(UI().FileChoosers().back().multipleSelection);
    }

    // Several files have to be allowed explicitly; this chooser is left as made and takes one.
    SDKFileOpenChooser single;
    UI().ExpectFilesChosen({"/in/a.indd", "/in/b.indd"});
    // The inner check must hold while the driver reports its failure: the chooser still counts as
    // answered, and a second failure would make the macro fail.
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(single.ShowDialog()), "several files answered to a file chooser that takes one");
    EXPECT_FALSE(UI().FileChoosers().back().multipleSelection);
    EXPECT_EQ(single.GetChosenFiles().size(), 1u) << "a chooser that takes one file takes the first";
}

}  // namespace

namespace {

// A save chooser given a folder and no file name opens in that folder and proposes no name, rather than
// proposing the folder's own name in the folder above it.
TEST_F(FileChooserTest, ASaveChooserProposingAFolderProposesNoName)
{
    const std::string folder = (TempFolder() / "out").string();
    // The path text alone does not tell a folder from a file called "out", so the folder is really
    // made on disk.
    std::filesystem::create_directories(folder);
    struct Case {
        const char* why;
        const char* fileName;  // nullptr: none set
        std::string proposed;
    };
    const Case kCases[] = {
        {"no file name", nullptr, ""},
        {"an empty file name", "", ""},
        {"a file name", "Report.txt", "Report.txt"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SDKFileSaveChooser save;
        save.SetStartFolder(IDFile(folder));
        // Skipping the call and passing an empty name are separate cases that must both lead to no
        // proposed name.
        if (c.fileName != nullptr) save.SetFilename(PMString(c.fileName));
        UI().ExpectFileChosen(folder + "/x.txt");
        EXPECT_TRUE(save.ShowDialog());
        // For the start folder ".../out" with no name this must be empty and not "out", the last
        // part of the path.
        EXPECT_EQ(UI().FileChoosers().back().proposedName, c.proposed);
    }
}

}  // namespace

}  // namespace FileChooserTestFile
