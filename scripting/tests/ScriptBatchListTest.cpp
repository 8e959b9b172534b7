// The batch list that scripts let the user edit (BsDg): the processor on the session, its edit-list dialog with
// the title, the check boxes and the extensions the script gives, files added and removed, a folder scanned, the
// list kept between uses unless the script asks to empty it, and Cancel leaving the list as it was.
#include "scripting/ScriptBatchList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/foundation/WidgetAccessors.h"
#include "host/om/InterfacePtr.h"
#include "host/script/ScriptProvider.h"
#include "host/ui/IDialog.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IWindow.h"
#include "scripting/tests/OmbrelFixture.h"

namespace ScriptBatchListTestFile {

namespace {

namespace fs = std::filesystem;

// Each test queues what the user will do, such as dialog steps and chosen files or folders, before
// it makes the call, because the dialog opens and closes inside that call. Afterwards it compares
// the answer, or the list read from the processor.
class ScriptBatchListTest : public OmbrelFixture {
protected:
    void SetUp() override
    {
        // The base set-up starts the host that the later calls need, so it runs before the test's
        // own files are made.
        OmbrelFixture::SetUp();
        work = TempFolder() / "work";
        fs::create_directories(work / "sub");
        // The folder "sub" has to exist by now, since opening a stream does not create folders.
        // The .pdf and .txt files are there to be filtered out.
        for (const char* name : {"a.indd", "b.pdf", "c.indd", "sub/d.indd", "sub/e.txt"}) std::ofstream(work / name) << "x";
    }
    // BsDg called as the host calls it; the answer as text ("0,1,2,path,path").
    std::string EditBatchList(std::vector<std::pair<const char*, ScriptData>> parameters)
    {
        ScriptRequestData data = ScriptRequestData::Method();
        // The pairs hold plain pointers, but MakeScriptID is given an array whose size is part of
        // its type, so the pointer is cast back to five characters. This works for ids of four
        // characters plus the terminator.
        for (const auto& [id, value] : parameters) data.AddParameter(MakeScriptID(*reinterpret_cast<const char(*)[5]>(id)), value);
        const ErrorCode error = ScriptUtils::CallMethod(ScriptObject::Application(), MakeScriptID("BsDg"), data);
        if (error != kSuccess) return "error " + std::to_string(error);
        const auto answers = data.GetReturnData();
        // In the joined text the second number is 1 after OK and 0 after Cancel, and the third
        // counts the paths that follow. If there is not exactly one answer, the text becomes
        // something like "0 answers", which matches no expectation.
        return answers.size() == 1 ? answers[0].value.ToText() : std::to_string(answers.size()) + " answers";
    }
    static ScriptData Text(const std::string& text) { return ScriptData::Text(PMString(text)); }
    std::string Path(const char* name) const { return (work / name).string(); }
    fs::path work;
};

TEST_F(ScriptBatchListTest, AClearedListCancelledAtOnceAnswersNothingChosen)
{
    UI().ExpectDialog(kBatchEditListDialogRsrc, DialogScript().PressCancel());
    EXPECT_EQ(EditBatchList({{"p_cl", ScriptData::Boolean(true)}}), "0,0,0");
}

TEST_F(ScriptBatchListTest, FilesAddedWithTheAllowedExtensionsAreKeptBetweenUses)
{
    // The title and the check boxes as the script gives them; only documents of the extensions are added.
    UI().ExpectDialogTitled("Pick the catalogues",
                            DialogScript()
                                .Inspect([](IDialog& dialog) {
                                    InterfacePtr<IPanelControlData> panel(&dialog, IID_IPANELCONTROLDATA);
                                    // The first box follows p_fd and the second p_ss. Their
                                    // opposite values below would reveal the two being swapped.
                                    EXPECT_EQ(GetCheckBoxState(panel.get(), kBatchEditListFirstCheckBoxWidgetID), kCheckBoxOff);
                                    EXPECT_EQ(GetCheckBoxState(panel.get(), kBatchEditListSecondCheckBoxWidgetID), kCheckBoxOn);
                                })
                                .Click(kBatchEditListAddFilesWidgetID)
                                .PressOK());
    // The user's choice includes b.pdf in spite of the chooser's filters, so it is the adding step
    // that has to leave it out.
    UI().ExpectFilesChosen({Path("a.indd"), Path("b.pdf"), Path("c.indd")});
    EXPECT_EQ(EditBatchList({{"p_bt", Text("Pick the catalogues")}, {"p_cl", ScriptData::Boolean(true)},
                             {"p_af", Text("indd, .INDT")}, {"p_fd", ScriptData::Boolean(false)},
                             {"p_ss", ScriptData::Boolean(true)}}),
              "0,1,2," + Path("a.indd") + "," + Path("c.indd"));
    ASSERT_EQ(UI().FileChoosers().size(), 1u);
    // "indd, .INDT" is split at the comma and loses the space and the dot, but keeps its capitals.
    EXPECT_EQ(UI().FileChoosers()[0].filters, (std::vector<std::string>{"indd", "INDT"}));

    // Without clear the dialog starts from that list: the first row removed, and Cancel keeps the list.
    UI().ExpectDialog(kBatchEditListDialogRsrc, DialogScript()
                                                    .ChooseRow(kBatchEditListBoxWidgetID, 0)
                                                    .Click(kBatchEditListRemoveWidgetID)
                                                    .PressCancel());
    // The removal happened inside the dialog and Cancel discards it: the answer has 0 for
    // confirmed and still lists both files.
    EXPECT_EQ(EditBatchList({}), "0,0,2," + Path("a.indd") + "," + Path("c.indd"));
    // Confirmed, the removal stays; the preset first check box keeps a listed file from coming in twice.
    UI().ExpectDialog(kBatchEditListDialogRsrc, DialogScript()
                                                    .ChooseRow(kBatchEditListBoxWidgetID, 0)
                                                    .Click(kBatchEditListRemoveWidgetID)
                                                    .Click(kBatchEditListAddFilesWidgetID)
                                                    .PressOK());
    UI().ExpectFilesChosen({Path("c.indd"), Path("b.pdf")});
    // Removing row 0 leaves c.indd. The chosen c.indd is then dropped as a duplicate and b.pdf is
    // added, which makes 2. The extensions of the first call are not carried over, or b.pdf would
    // have been refused.
    EXPECT_EQ(EditBatchList({}), "0,1,2," + Path("c.indd") + "," + Path("b.pdf"))
        << "no extensions: every file passes";

    // Clear in the dialog and OK: an empty list.
    UI().ExpectDialog(kBatchEditListDialogRsrc, DialogScript().Click(kBatchEditListClearWidgetID).PressOK());
    // OK confirms the emptied list, so the answer has 1 for confirmed and a count of 0 with no
    // paths.
    EXPECT_EQ(EditBatchList({}), "0,1,0");
}

TEST_F(ScriptBatchListTest, AScannedFolderGivesItsFilesOfTheExtensionsIntoItsSubfoldersWhenAsked)
{
    struct Case {
        const char* why;
        bool subfolders;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"the folder alone", false, {Path("a.indd"), Path("c.indd")}},
        {"its subfolders too", true, {Path("a.indd"), Path("c.indd"), Path("sub/d.indd")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        UI().ExpectDialog(kBatchEditListDialogRsrc, DialogScript()
                                                        .Click(kBatchEditListScanFolderWidgetID)
                                                        .Click(kBatchEditListScanFolderWidgetID)
                                                        .PressOK());
        // One folder is queued for each of the two clicks, and both are the same folder, so the
        // second scan meets files that are already listed.
        UI().ExpectFolderChosen(work.string());
        UI().ExpectFolderChosen(work.string());
        // The method is called directly here because the paths have to be sorted before they are
        // compared, which the joined text of EditBatchList would not allow.
        ScriptRequestData data = ScriptRequestData::Method();
        // The list is kept between calls, so without this the second case would start with the
        // files of the first.
        data.AddParameter(MakeScriptID("p_cl"), ScriptData::Boolean(true));
        data.AddParameter(MakeScriptID("p_af"), Text("indd"));
        data.AddParameter(MakeScriptID("p_ss"), ScriptData::Boolean(c.subfolders));
        ASSERT_EQ(ScriptUtils::CallMethod(ScriptObject::Application(), MakeScriptID("BsDg"), data), kSuccess);
        ASSERT_EQ(data.GetReturnData().size(), 1u);
        ScriptData::List list;
        ASSERT_EQ(data.GetReturnData()[0].value.GetList(list), kSuccess);
        // The checks below read the values at 1 and 2, and the paths start at 3, so a shorter list
        // has to stop the test here.
        ASSERT_GE(list.size(), 3u);
        EXPECT_EQ(list[1].ToText(), "1");
        // For "indd" the folder alone gives 2 files, and "sub" adds d.indd as the third; b.pdf and
        // e.txt have other extensions.
        EXPECT_EQ(list[2].ToText(), std::to_string(c.files.size())) << "scanned twice, each file once";
        std::vector<std::string> files;
        for (size_t i = 3; i < list.size(); ++i) files.push_back(list[i].ToText());
        std::sort(files.begin(), files.end());  // the file system's order
        EXPECT_EQ(files, c.files);
    }
}

TEST_F(ScriptBatchListTest, OtherPlugInsReachTheListThroughTheSession)
{
    InterfacePtr<IQVRBatchProcessor> processor = QueryScriptBatchProcessor();
    ASSERT_TRUE(processor);
    UI().ExpectDialog(kBatchEditListDialogRsrc, DialogScript().Click(kBatchEditListAddFilesWidgetID).PressOK());
    UI().ExpectFilesChosen({Path("a.indd")});
    // The 7 is neither of the values for OK and Cancel, so the check below fails if the call
    // leaves it untouched.
    int16_t first = 1, second = 0, confirmed = 7;
    EXPECT_EQ(processor->ShowEditListDialog(kOmbrelPluginID, nullptr, 0, PMString(), &first, &second, &confirmed), 0);
    EXPECT_EQ(confirmed, 1);
    int32_t count = -1;
    // The entries are read back with the same plug-in id that was given to the dialog.
    EXPECT_EQ(processor->GetEntryCount(kOmbrelPluginID, &count), 0);
    EXPECT_EQ(count, 1);
    IDFile file;
    EXPECT_EQ(processor->GetEntryFile(kOmbrelPluginID, 0, file), 0);
    EXPECT_EQ(file.GetPath(), Path("a.indd"));
    // With one entry, 0 is the sole valid index; 1 and -1 test both edges, and each is answered
    // with status 1.
    EXPECT_EQ(processor->GetEntryFile(kOmbrelPluginID, 1, file), 1) << "past the list";
    EXPECT_EQ(processor->GetEntryFile(kOmbrelPluginID, -1, file), 1);
    ASSERT_EQ(UI().Dialogs().size(), 1u);
    EXPECT_EQ(UI().Dialogs()[0].title, "Documents to Process") << "no title given: the dialog's own";
}

}  // namespace

}  // namespace ScriptBatchListTestFile
