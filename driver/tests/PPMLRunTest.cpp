// The run values of a PPML run: the settings snapshot (single-byte labels as UTF-8), the scripted paper size, the
// job file's name from a control box (cleaned, never leading out of the output folder) and the run's clean-up.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "driver/PPMLRun.h"
#include "driver/tests/PPMLJobSample.h"
#include "host/testing/ScratchFolder.h"

namespace PPMLRunTestFile {

namespace fs = std::filesystem;

// Stores text as a length byte followed by the characters, with no terminator. The text must fit
// the field and stay within 255 bytes, because the length is cast to one byte.
void SetLabel(uint8_t* field, const char* text)
{
    field[0] = static_cast<uint8_t>(std::strlen(text));
    std::memcpy(field + 1, text, field[0]);
}

// Reads exactly as many bytes as the length byte says, so leftovers from a longer earlier label in
// the same field do not show up.
std::string Text(const uint8_t* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

// Widths and heights are 16.16 fixed-point points, 65536 to the point. The three calls share one
// settings object, and the last expectation relies on what the second call stored.
TEST(PPMLRunTest, AScriptedRunTakesItsPaperFromThePage)
{
    PPMLSettings prefs{};
    prefs.bleed.Set(9 * 65536);
    prefs.paperSizeChoice.Set(2);
    DerivePPMLPaperSize(prefs, 612 * 65536, 792 * 65536);
    // The format's example: a page of 612 by 792 points and a bleed of 9 points.
    EXPECT_EQ(prefs.customPaperWidth.Get(), 621 * 65536);
    EXPECT_EQ(prefs.customPaperHeight.Get(), 801 * 65536);
    EXPECT_EQ(Text(prefs.customPaperWidthText), "621 pts");
    EXPECT_EQ(Text(prefs.customPaperHeightText), "801 pts");
    // With choice 1 the bleed of 9 points, still set, is not added: a page of 612.5 points gives
    // 612.5 and not 621.5. The half point also shows that the label keeps its fraction.
    prefs.paperSizeChoice.Set(1);
    DerivePPMLPaperSize(prefs, 612 * 65536 + 32768, 792 * 65536);
    EXPECT_EQ(Text(prefs.customPaperWidthText), "612.5 pts");
    prefs.paperSizeChoice.Set(18);  // a custom paper stays
    DerivePPMLPaperSize(prefs, 100 * 65536, 100 * 65536);
    // 612.5 points is what the choice 1 call stored. Neither 100 nor 109 has replaced it.
    EXPECT_EQ(prefs.customPaperWidth.Get(), 612 * 65536 + 32768);
}

// Each row names a control box's text, whether the container is on, and the full file name
// expected. The built name passed in shows up where the control box is empty.
TEST(PPMLRunTest, JobFileNamesFromControlBoxesStayInTheOutputFolder)
{
    struct Case {
        const char* why;
        std::string controlBox;
        bool zip;
        std::string want;
    };
    const Case kCases[] = {
        {"a control-box name gets the extension", "Batch7", false, "Batch7.ppml"},
        {"an extension in capitals is kept", "Batch7.PPML", false, "Batch7.PPML"},
        {"spaces around are trimmed", "  Batch7 \t", false, "Batch7.ppml"},
        // Hand-cleaned: leading dots become "_", every "/" becomes "_".
        {"a path upwards stays a name", "../../etc/passwd", false, "___.._etc_passwd.ppml"},
        {"an absolute path stays a name", "/tmp/x", false, "_tmp_x.ppml"},
        {"nothing left: the built name", " .. ", false, "__.ppml"},
        {"no control box: the built name", "", false, "Letters_1-2.ppml"},
        {"with the container, no bytes above 127", "B\xC3\xBCro", true, "B__ro.ppml"},
        {"without it the name stays UTF-8", "B\xC3\xBCro", false, "B\xC3\xBCro.ppml"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string name = PPMLJobFileName(c.controlBox, "Letters_1-2.ppml", c.zip);
        EXPECT_EQ(name, c.want);
        // Checked for every row apart from the exact name, so a row added later with a slash in
        // its expected name fails here.
        EXPECT_EQ(name.find('/'), std::string::npos);
    }
    EXPECT_EQ(PPMLOmittedPageWarning(3, "Letters"), "Page 3, in job Letters was omitted.");
}

// The snapshot turns preference fields of different encodings into plain strings and values that
// are UTF-8 throughout.
TEST(PPMLRunTest, TheSettingsSnapshotSpeaksUTF8)
{
    PPMLSettings prefs{};
    SetLabel(prefs.paperSizeLabel, "Letter \xE9t\xE9");  // Windows-1252 "été"
    SetLabel(prefs.ppmlDestinationLabel, "Place in Specified Folder");
    // Unlike the labels, the folder is a null-terminated string that is UTF-8 already. Converting
    // it as Windows-1252 would encode the two bytes of its last letter a second time.
    std::strcpy(reinterpret_cast<char*>(prefs.destinationFolder), "/srv/hot \xC3\xA9");
    prefs.ppmlDestination.Set(2);
    prefs.ppmlElementsFormat.Set(2);
    prefs.ppmlElementFormat.Set(2);
    prefs.createZipFile = 1;
    prefs.ppmlOption = 1;
    prefs.printOptimization = 1;
    prefs.printOptimizationOptions.runSplitting = 1;
    const PPMLJobSettings s = PPMLJobSettingsFromPrefs(prefs, "Letters", "[Default]", JobSplitMode::kPageSetsPerJob, 5);
    EXPECT_EQ(s.paperName, "Letter \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(s.destinationFolder, "/srv/hot \xC3\xA9");
    EXPECT_EQ(s.destination, 2);
    EXPECT_EQ(s.elementType, PPMLElementData::kInternal);
    EXPECT_EQ(s.elementFormat, 2);
    EXPECT_TRUE(s.createZipFile);
    EXPECT_TRUE(s.xeikonPrivateInfo);
    EXPECT_EQ(s.pageSetsMode, JobSplitMode::kPageSetsPerJob);
    EXPECT_EQ(s.pageSetsCount, 5);
    const PPMLPageOutputOptions options = PPMLPageOutputOptionsFromPrefs(prefs, 2);
    EXPECT_TRUE(options.printOptimization && options.runSplitting);
    // Left at zero by the value initialisation of the settings, so this shows that runSplitting
    // does not switch its neighbour on.
    EXPECT_FALSE(options.looseMatching);
}

// Takes the two clean-up steps in their order: abandoning a job empties its marks and pages and
// resets the occurrence counts, then the end of the run deletes the copies and empties the object
// table.
TEST(PPMLRunTest, TheRunsEndDeletesCopiesButNeverAnItemsOwnFile)
{
    ScratchFolder folder("ppmlrun");
    for (const char* name : {"copy_O1.eps", "own.tif", "mark_P2.eps"}) WriteWholeFile(folder / name, "x");
    PPMLJobTables tables;
    tables.objects.Add(PPMLJobSample::ObjectEntry("/pics/logo.tif", folder / "copy_O1.eps", {}));
    // The item's path and the output path are the same here, which marks a file the run did not
    // make. The entry before has two different paths, so its second one is a copy that may go.
    tables.objects.Add(PPMLJobSample::ObjectEntry(folder / "own.tif", folder / "own.tif", {}));
    // The -1 says that the mark shows no entry of the object table, so its file is known from the
    // mark alone.
    tables.marks = {{0, -1, folder / "mark_P2.eps"}};
    tables.pages = {PPMLJobSample::Page(0, 0, 1, 1)};
    AbandonPPMLTables(tables);
    EXPECT_TRUE(tables.marks.empty() && tables.pages.empty());
    EXPECT_TRUE(fs::exists(folder / "mark_P2.eps"));  // a cancelled job keeps its files for the end of the run
    // The entry itself must outlive the abandoned job, since the end of the run still needs its
    // path to delete the copy.
    EXPECT_EQ(tables.objects.Entry(0).occurrences, 0);
    EndPPMLRunTables(tables, true);
    EXPECT_FALSE(fs::exists(folder / "copy_O1.eps"));
    EXPECT_TRUE(fs::exists(folder / "own.tif"));
    EXPECT_EQ(tables.objects.Count(), 0u);
}

}  // namespace PPMLRunTestFile
