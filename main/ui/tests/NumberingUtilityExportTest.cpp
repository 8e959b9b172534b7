// The numbering utility's export: the save chooser it shows, the file written from the numbering settings of
// the preferences under the progress dialog, and a cancelled chooser that writes nothing.
#include "main/ui/NumberingUtilityExport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/testing/ScratchFolder.h"
#include "main/document/NumberingFile.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/ProgressDialog.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace NumberingUtilityExportTestFile {

namespace {

// The field is taken as a reference to an array so that sizeof gives 64 and not the size of a
// pointer. Clearing it first leaves no rest of a longer earlier text, and the text must be shorter
// than 64 bytes to keep a zero at its end.
void SetField(uint8_t (&field)[64], const char* text)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text, std::strlen(text));
}

class NumberingUtilityExportTest : public LumenfieldHostTest {
protected:
    void SetUp() override
    {
        LumenfieldHostTest::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it has to be
        // asked for here before the preferences are touched.
        if (HasFatalFailure()) return;
        MergePrefsRecord& prefs = GetMergePrefs();
        // The reset comes first because it would overwrite the settings made below. Counting from
        // 8 to 11 crosses from one digit to two, so width 3 with fill '0' shows both paddings:
        // A008B, then A010B.
        ResetMergePrefsToDefaults(prefs, PrefsReset::kAll, ProductMode::kMerge);
        SetField(prefs.numbering.start, "8");
        SetField(prefs.numbering.end, "11");
        SetField(prefs.numbering.prefix, "A");
        SetField(prefs.numbering.suffix, "B");
        prefs.numberingWidth.Set(3);
        prefs.keywordLinkFillCharacter = '0';
    }
};

TEST_F(NumberingUtilityExportTest, WritesTheChosenFileFromTheNumberingSettings)
{
    ScratchFolder folder("numbering-export");
    const std::string path = folder / "numbers.txt";
    // The file exists beforehand, so the exact comparison below also proves that the old content
    // is replaced.
    WriteWholeFile(path, "older file");
    UI().ExpectFileChosen(path);

    EXPECT_EQ(ExportNumberingUtilityFile(), 0);
    EXPECT_EQ(ReadWholeFile(path), "Number\r\nA008B\r\nA009B\r\nA010B\r\nA011B\r\n");

    ASSERT_EQ(UI().FileChoosers().size(), 1u);
    const auto& chooser = UI().FileChoosers()[0];
    EXPECT_EQ(chooser.title, "Save Numbering File");
    EXPECT_EQ(chooser.proposedName, "Numbers.txt");
    EXPECT_EQ(chooser.filters, std::vector<std::string>{"Text Filter"});
    bool progressShown = false;
    for (const auto& dialog : UI().Dialogs())
        if (dialog.rsrcNumber == kProgressDialogRsrc) progressShown = true;
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(GetOpenProgressDialog(), nullptr) << "the progress dialog is closed again";
}

TEST_F(NumberingUtilityExportTest, NothingIsWrittenWhenTheChooserIsCancelledOrThePlaceIsUnusable)
{
    ScratchFolder folder("numbering-export");
    // A cancelled chooser returns 0 just like a successful export, so only the empty folder shows
    // that nothing was written.
    UI().ExpectChooserCancelled();
    EXPECT_EQ(ExportNumberingUtilityFile(), 0);
    EXPECT_TRUE(folder.Names().empty());

    // The parent folder is missing, so the file cannot be created. The progress dialog must be
    // gone after this failure too.
    UI().ExpectFileChosen(folder / "no-such-folder/numbers.txt");
    EXPECT_EQ(ExportNumberingUtilityFile(), kNumberingFileNotCreated);
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_EQ(GetOpenProgressDialog(), nullptr);
}

}  // namespace

}  // namespace NumberingUtilityExportTestFile
