// The PPML run's set-up and end around the user's export preferences: the run exports its objects with
// preferences of its own and puts the user's back when it ends, also when the objects changed them page by page.
#include <gtest/gtest.h>

#include "driver/PPMLExportPreferences.h"
#include "driver/PPMLOutputRun.h"
#include "driver/tests/QuorrelFixture.h"

namespace PPMLOutputRunTestFile {

namespace {

class PPMLOutputRunTest : public QuorrelFixture {
protected:
    // The user's own preferences, set before a run starts.
    void SetUserPreferences()
    {
        PDFExportSettings user = GetSessionPDFExportPreferences().GetCurrent();
        user.bleedLeft = 3;
        user.title = "Theirs";
        GetSessionPDFExportPreferences().SetCurrent(user);
        GetSessionEPSExportPreferences().flattenerPreset = "[Low Resolution]";
        GetSessionEPSExportPreferences().pageRange = "+2";
        fUserPDF = GetSessionPDFExportPreferences().GetCurrent();
        fUserEPS = GetSessionEPSExportPreferences();
    }
    // What the page output does for each page's objects.
    static void ExportObjectsOfPage(int32_t page, bool pdf)
    {
        PPMLObjectExportValues values;
        values.pdfObjects = pdf;
        values.bleedTop = values.bleedLeft = values.bleedBottom = values.bleedRight = 9;
        values.flattenerPreset = "[High Resolution]";
        SetObjectExportPreferences({page}, values);
    }

    PDFExportSettings fUserPDF;
    EPSExportSettings fUserEPS;
};

TEST_F(PPMLOutputRunTest, TheRunsEndPutsTheUsersExportPreferencesBack)
{
    SetUserPreferences();
    SetUpPPMLRun();
    ExportObjectsOfPage(0, false);
    ExportObjectsOfPage(1, true);
    EXPECT_NE(GetSessionEPSExportPreferences(), fUserEPS);
    EXPECT_NE(GetSessionPDFExportPreferences().GetCurrent(), fUserPDF);
    // A second set-up within the run (a run started again before its end) keeps what the user had, not the run's.
    SetUpPPMLRun();
    ExportObjectsOfPage(2, false);
    EndPPMLRun();
    EXPECT_EQ(GetSessionEPSExportPreferences(), fUserEPS);
    EXPECT_EQ(GetSessionPDFExportPreferences().GetCurrent(), fUserPDF);
}

TEST_F(PPMLOutputRunTest, AnEndWithoutARunLeavesThePreferencesAlone)
{
    SetUserPreferences();
    SetUpPPMLRun();
    EndPPMLRun();
    // Preferences the user changes after the run are theirs: a later end (a second clean-up) restores nothing.
    GetSessionEPSExportPreferences().pageRange = "+5";
    const EPSExportSettings changed = GetSessionEPSExportPreferences();
    EndPPMLRun();
    EXPECT_EQ(GetSessionEPSExportPreferences(), changed);
}

}  // namespace

}  // namespace PPMLOutputRunTestFile
