// The export preferences of a PPML run's objects: set per page from the run's values over the user's own, and the
// user's put back at the end; the flattener preset found by name in the host's list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/PPMLExportPreferences.h"
#include "driver/tests/QuorrelFixture.h"

namespace PPMLExportPreferencesTestFile {

namespace {

class PPMLExportPreferencesTest : public QuorrelFixture {};

TEST_F(PPMLExportPreferencesTest, FlattenerPresetsAreFoundByTheirExactName)
{
    const struct {
        const char* name;
        int32_t index;
    } cases[] = {{"[Low Resolution]", 0}, {"[Medium Resolution]", 1}, {"[High Resolution]", 2},
                 {"[high resolution]", -1}, {"High Resolution", -1}, {"", -1}};
    for (const auto& c : cases) EXPECT_EQ(FindFlattenerPreset(c.name), c.index) << c.name;
}

TEST_F(PPMLExportPreferencesTest, EPSObjectsTakeThePagesBleedPresetAndOPIChoice)
{
    const struct {
        int32_t opi;
        bool omitEPSAndPDF, omitBitmaps;
    } cases[] = {{1, false, false}, {2, true, false}, {3, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opi);
        PPMLObjectExportValues values;
        values.bleedTop = 9;
        values.bleedRight = 4.5;
        values.elementOPI = c.opi;
        values.flattenerPreset = "[High Resolution]";
        SetObjectExportPreferences({4, 5}, values);
        const EPSExportSettings& eps = GetSessionEPSExportPreferences();
        EXPECT_EQ(eps.pageRange, "+5,+6");
        EXPECT_TRUE(eps.useBleed);
        EXPECT_EQ(eps.bleedTop, 9);
        EXPECT_EQ(eps.bleedRight, 4.5);
        EXPECT_EQ(eps.bleedLeft, 0);
        EXPECT_EQ(eps.flattenerPreset, "[High Resolution]");
        EXPECT_EQ(eps.omitEPS, c.omitEPSAndPDF);
        EXPECT_EQ(eps.omitPDF, c.omitEPSAndPDF);
        EXPECT_EQ(eps.omitBitmapImages, c.omitBitmaps);
    }
    // No bleed on any side: the bleed is not used; a preset the host does not list keeps the current one.
    PPMLObjectExportValues none;
    none.flattenerPreset = "[Printer Resolution]";
    SetObjectExportPreferences({0}, none);
    EXPECT_FALSE(GetSessionEPSExportPreferences().useBleed);
    EXPECT_EQ(GetSessionEPSExportPreferences().flattenerPreset, "[High Resolution]");
}

TEST_F(PPMLExportPreferencesTest, TheUsersPreferencesComeBackAfterTheRun)
{
    PDFExportSettings user = GetSessionPDFExportPreferences().GetCurrent();
    user.bleedLeft = 2;
    user.title = "Mine";
    GetSessionPDFExportPreferences().SetCurrent(user);
    GetSessionEPSExportPreferences().flattenerPreset = "[Low Resolution]";
    GetSessionEPSExportPreferences().pageRange = "+1";
    const EPSExportSettings userEPS = GetSessionEPSExportPreferences();

    const SavedExportPreferences saved = SaveExportPreferences();
    PPMLObjectExportValues values;
    values.pdfObjects = true;
    values.bleedTop = values.bleedLeft = values.bleedBottom = values.bleedRight = 12;
    SetObjectExportPreferences({3}, values);
    EXPECT_EQ(GetSessionPDFExportPreferences().GetCurrent().bleedLeft, 12);
    EXPECT_EQ(GetSessionPDFExportPreferences().GetCurrent().title, "Mine");  // only the bleed changes
    EXPECT_EQ(GetSessionEPSExportPreferences(), userEPS);                   // PDF objects leave the EPS ones
    values.pdfObjects = false;
    values.flattenerPreset = "[High Resolution]";
    SetObjectExportPreferences({3}, values);
    EXPECT_NE(GetSessionEPSExportPreferences(), userEPS);

    RestoreExportPreferences(saved);
    EXPECT_EQ(GetSessionPDFExportPreferences().GetCurrent(), user);
    EXPECT_EQ(GetSessionEPSExportPreferences(), userEPS);
}

}  // namespace

}  // namespace PPMLExportPreferencesTestFile
