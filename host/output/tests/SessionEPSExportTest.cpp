// The EPS export of one page with the session's EPS export preferences: the fonts embedded or only named, the
// page grown by the bleed only when the preferences use one, and the font resources taken out of a PostScript
// text with the header naming them as needed.
#include "host/output/SessionEPSExport.h"

#include <gtest/gtest.h>

#include "host/output/EPSExportPreferences.h"
#include "host/output/tests/OutputTestDocument.h"

namespace SessionEPSExportTestFile {

namespace {

class SessionEPSExportTest : public DocumentFixture {
protected:
    // The preferences are one object for the session, handed out by reference, so a setting
    // written by a test would still be there for the next one. They are reset here before the
    // fixture takes its own part down.
    void TearDown() override
    {
        ResetSessionEPSExportPreferences();
        DocumentFixture::TearDown();
    }
};

TEST_F(SessionEPSExportTest, ThePageFollowsTheSessionsPreferences)
{
    struct Case {
        const char* why;
        bool embedFonts;
        bool useBleed;
        const char* box;
        bool fontsEmbedded;
    };
    // The box is the US Letter page, 612 by 792, plus the bleed on both sides: 612 + 9 + 9 = 630
    // and 792 + 9 + 9 = 810.
    const Case kCases[] = {
        {"a new session's preferences", true, false, "%%BoundingBox: 0 0 612 792\n", true},
        {"the fonts only named", false, false, "%%BoundingBox: 0 0 612 792\n", false},
        {"a bleed of 9 points", true, true, "%%BoundingBox: 0 0 630 810\n", true},
    };
    OutputTestDocument doc;
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ResetSessionEPSExportPreferences();
        EPSExportSettings& preferences = GetSessionEPSExportPreferences();
        preferences.embedFonts = c.embedFonts;
        // The widths are 9 in each row, also where useBleed is false, so the first two rows show
        // that widths alone leave the box at 612 by 792.
        preferences.bleedTop = preferences.bleedBottom = preferences.bleedLeft = preferences.bleedRight = 9;
        preferences.useBleed = c.useBleed;
        const std::string path = PathOf("page" + std::to_string(n++) + ".eps");
        ASSERT_EQ(ExportEPSWithSessionPreferences(doc.Document(), 0, path), kSuccess);
        const std::string eps = ReadText(path);
        EXPECT_NE(eps.find(c.box), std::string::npos) << eps.substr(0, 400);
        // A font is either carried in the file or named as needed, so exactly one of these two
        // comments is expected in a row.
        EXPECT_EQ(eps.find("%%BeginResource: font ") != std::string::npos, c.fontsEmbedded);
        EXPECT_EQ(eps.find("%%DocumentNeededResources: font ") != std::string::npos, !c.fontsEmbedded);
        EXPECT_NE(eps.find("%%EOF"), std::string::npos) << "the file is whole";
    }
    // Pages count from 0, so index 2 is already past the end of this two-page document.
    EXPECT_EQ(ExportEPSWithSessionPreferences(doc.Document(), 2, PathOf("none.eps")), kOutputPageError);
    EXPECT_EQ(ExportEPSWithSessionPreferences(doc.Document(), -1, PathOf("none.eps")), kOutputPageError);
}

TEST_F(SessionEPSExportTest, FontResourcesAreTakenOutAndNamedAsNeeded)
{
    // The first resource ends its lines with CR LF and the second with LF alone, and a definition
    // to be kept stands between them. The supplied fonts run on into a "%%+" line, which has to go
    // with its header line.
    const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\r\n%%DocumentSuppliedResources: font Sample-Roman\r\n"
                            "%%+ font Other-Bold\r\n%%Pages: 1\r\n%%EndComments\r\n%%BeginProlog\r\n"
                            "%%BeginResource: font Sample-Roman\r\n/A 1 def\r\n%%EndResource\r\n"
                            "/keep 1 def\r\n%%BeginResource: font Other-Bold\n/B 2 def\n%%EndResource\n"
                            "%%EndProlog\nshowpage\n%%EOF\n";
    // The needed fonts are named just before "%%EndComments", in the order they were supplied.
    // Lines that stay keep their own endings, and the new ones end with CR LF like the header
    // around them.
    EXPECT_EQ(RemoveEmbeddedFonts(eps), "%!PS-Adobe-3.0 EPSF-3.0\r\n%%Pages: 1\r\n"
                                        "%%DocumentNeededResources: font Sample-Roman\r\n%%+ font Other-Bold\r\n"
                                        "%%EndComments\r\n%%BeginProlog\r\n/keep 1 def\r\n"
                                        "%%EndProlog\nshowpage\n%%EOF\n");
    // With no font resource the text comes back unchanged, without an empty header line for needed
    // fonts.
    EXPECT_EQ(RemoveEmbeddedFonts("no fonts\n"), "no fonts\n");
}

}  // namespace

}  // namespace SessionEPSExportTestFile
