// The options of a PDF export that are checked before anything is drawn (compatibility level, layers, bleed),
// and the session's export preferences: the current settings, the preset chosen last and its "(modified)" name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "host/output/DocumentExport.h"
#include "host/output/tests/OutputTestDocument.h"

namespace ExportOptionsTestFile {

namespace {

// Runs PDF exports of a small document, either by handing settings straight to ExportPDF or
// through the session's preferences, whose Export uses the current settings and records the preset
// name. Those preferences are shared by the whole session, so the fixture resets them around each
// test; otherwise a preset chosen in one test would show up in the next. The preference tests copy
// the current settings, edit the copy and hand it back with SetCurrent. Whether a preset counts as
// modified follows from comparing the current settings with the preset stored under the chosen
// name, so a change on either side can alter the answer.
class ExportOptionsTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and, in TearDown, taken down last, so both resets run
        // while it is in place.
        DocumentFixture::SetUp();
        ResetSessionPDFExportPreferences();
    }
    void TearDown() override
    {
        ResetSessionPDFExportPreferences();
        DocumentFixture::TearDown();
    }
};

TEST_F(ExportOptionsTest, SettingsTheWriterCannotHonourAreRefusedBeforeTheFileIsTouched)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas in the table captures
        // anything.
        void (*change)(PDFExportSettings&);
        const char* reason;  // part of the message; null: accepted
    };
    // The accepted versions are tested at both ends, 1.4 and 1.7, together with 1.3 and 1.8 just
    // outside; layers are tested on both sides of their own limit, 1.4 and 1.5.
    const Case cases[] = {
        {"PDF 1.3", [](PDFExportSettings& s) { s.pdfVersionMinor = 3; }, "PDF 1.3 cannot be written"},
        {"PDF 1.8", [](PDFExportSettings& s) { s.pdfVersionMinor = 8; }, "PDF 1.8 cannot be written"},
        {"PDF 1.4", [](PDFExportSettings& s) { s.pdfVersionMinor = 4; }, nullptr},
        {"PDF 1.7", [](PDFExportSettings& s) { s.pdfVersionMinor = 7; }, nullptr},
        {"layers in PDF 1.4", [](PDFExportSettings& s) { s.pdfVersionMinor = 4, s.createLayers = true; }, "layers need PDF 1.5"},
        {"layers in PDF 1.5", [](PDFExportSettings& s) { s.pdfVersionMinor = 5, s.createLayers = true; }, nullptr},
        {"negative bleed", [](PDFExportSettings& s) { s.bleedRight = -1; }, "bleed"},
        {"bleed no number", [](PDFExportSettings& s) { s.bleedTop = std::numeric_limits<double>::quiet_NaN(); }, "bleed"},
        {"endless bleed", [](PDFExportSettings& s) { s.bleedLeft = std::numeric_limits<double>::infinity(); }, "bleed"},
        {"zero resolution", [](PDFExportSettings& s) { s.rasterResolution = 0; }, "resolution"},
    };
    OutputTestDocument doc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from default settings, so its one change is what decides the outcome.
        PDFExportSettings settings;
        c.change(settings);
        // An empty text from CheckPDFExportSettings means the settings are accepted. The same
        // verdict is then expected from ExportPDF, so the check and the export cannot drift apart.
        EXPECT_EQ(CheckPDFExportSettings(settings).empty(), c.reason == nullptr) << CheckPDFExportSettings(settings);
        // Every case writes to a file of its own, so a file found below cannot stem from an
        // earlier case.
        const std::string path = PathOf(std::string(c.name) + ".pdf");
        ExportReport report;
        const ErrorCode result = ExportPDF(doc.Document(), settings, path, {}, &report);
        if (c.reason) {
            EXPECT_EQ(result, kOutputSettingsError);
            EXPECT_NE(report.message.find(c.reason), std::string::npos) << report.message;
            EXPECT_FALSE(std::filesystem::exists(path));
        } else {
            EXPECT_EQ(result, kSuccess) << report.message;
            EXPECT_TRUE(std::filesystem::exists(path));
        }
    }
}

TEST_F(ExportOptionsTest, WithLayersEachItemAndEachPageIsDrawnOnceAndTheHooksSeeThePagesNotTheLayers)
{
    // Keeps each event together with its item's UID instead of a bare count, so that the two
    // exports can be compared item by item.
    struct Counter : LooseHook<IDrwEvtHandler> {
        std::vector<std::pair<int32_t, UID>> events;
        bool HandleEvent(int32_t eventID, DrawEventData& data) override
        {
            events.emplace_back(eventID, data.item.GetUID());
            return false;
        }
    };
    struct Pages : LooseHook<IPDFExportSetupProvider> {
        // Starting ended at -1 tells an EndExport that was not called from one that reported no
        // pages.
        int32_t asked = 0, ended = -1;
        void StartExport(PDFExportRecord&) override {}
        // The comma operator counts the question and then answers true, which lets the page be
        // exported.
        bool ExportPage(PDFExportRecord&, int32_t, const UIDRef&) override { return ++asked, true; }
        void EndExport(PDFExportRecord& record) override { ended = record.writtenPages; }
    };
    OutputTestDocument doc;  // two layers: the green frame of page 2 is on "Art", the rest on the first
    // Indexed by the bool of the loop: seen[0] holds the export without layers, seen[1] the one
    // with them.
    std::vector<std::pair<int32_t, UID>> seen[2];
    for (const bool layers : {false, true}) {
        SCOPED_TRACE(layers ? "with layers" : "without layers");
        Counter counter;
        Pages pages;
        OutputHooks hooks;
        hooks.drawHandlers = {&counter};
        hooks.exportProviders = {&pages};
        PDFExportSettings settings;
        settings.createLayers = layers;
        ExportReport report;
        ASSERT_EQ(ExportPDF(doc.Document(), settings, PathOf(layers ? "layers.pdf" : "flat.pdf"), hooks, &report), kSuccess)
            << report.message;
        EXPECT_EQ(pages.asked, 2);
        EXPECT_EQ(pages.ended, 2);
        EXPECT_EQ(report.pagesWritten, 2);
        // Drawing layer by layer may bring the events in another order. Sorting leaves just the
        // question of which events came and how often.
        std::sort(counter.events.begin(), counter.events.end());
        seen[layers] = counter.events;
    }
    // Two pages on two layers would give four page events if the page were announced again for
    // each layer; two are expected.
    EXPECT_EQ(std::count_if(seen[1].begin(), seen[1].end(), [](const auto& e) { return e.first == kDrawPageEvent; }), 2);
    EXPECT_EQ(seen[1], seen[0]) << "the same draw events, each once";
}

TEST_F(ExportOptionsTest, APresetShowsAsModifiedOnlyWhileTheWayOfWritingDiffersFromIt)
{
    PDFExportPreferences& prefs = GetSessionPDFExportPreferences();
    // A new session starts from the first preset, unchanged.
    EXPECT_EQ(prefs.GetLastUsedPresetName(), "[High Quality Print]");
    // The modified state has to be false before anything is chosen, or the later checks would say
    // nothing about the changes made here.
    EXPECT_FALSE(prefs.IsModified());

    ASSERT_TRUE(prefs.ChoosePreset("[Press Quality]"));
    // Choosing a preset loads its values into the current settings, here PDF 1.4, and does more
    // than remember the name.
    EXPECT_EQ(prefs.GetCurrent().pdfVersionMinor, 4);
    EXPECT_EQ(prefs.GetLastUsedPresetName(), "[Press Quality]");

    // The pages and the document information are not the preset's: changing them modifies nothing.
    PDFExportSettings settings = prefs.GetCurrent();
    // Edits to this local copy reach the session when SetCurrent is called, not before.
    settings.pageList = {1};
    settings.title = "Proof";
    prefs.SetCurrent(settings);
    EXPECT_EQ(prefs.GetLastUsedPresetName(), "[Press Quality]");

    settings.bleedTop = 9;
    prefs.SetCurrent(settings);
    // The suffix belongs to the shown name alone: GetLastUsedPresetName adds it, while
    // GetChosenPresetName keeps returning the name under which the preset is stored.
    EXPECT_TRUE(prefs.IsModified());
    EXPECT_EQ(prefs.GetLastUsedPresetName(), "[Press Quality] (modified)");
    EXPECT_EQ(prefs.GetChosenPresetName(), "[Press Quality]");

    // Back to the preset's value: no longer modified.
    settings.bleedTop = 0;
    // The state comes from comparing values, not from a flag that an edit sets, so putting the
    // bleed back from 9 to 0 clears it.
    prefs.SetCurrent(settings);
    EXPECT_EQ(prefs.GetLastUsedPresetName(), "[Press Quality]");

    // An unknown name changes nothing; choosing a preset again keeps the pages and the title.
    settings.createLayers = true;
    // Layers need at least PDF 1.5 and this preset writes 1.4, so the version is raised along with
    // them.
    settings.pdfVersionMinor = 6;
    prefs.SetCurrent(settings);
    // A refused name has to leave both the chosen preset and the edited settings as they were,
    // which the next two checks confirm.
    EXPECT_FALSE(prefs.ChoosePreset("no such preset"));
    EXPECT_EQ(prefs.GetLastUsedPresetName(), "[Press Quality] (modified)");
    EXPECT_TRUE(prefs.GetCurrent().createLayers);
    ASSERT_TRUE(prefs.ChoosePreset("[Smallest File Size]"));
    // A successful choice overwrites the fields that belong to the preset, so the layers switched
    // on above are off again.
    EXPECT_FALSE(prefs.GetCurrent().createLayers);
    EXPECT_EQ(prefs.GetCurrent().pageList, std::vector<int32_t>{1});
    EXPECT_EQ(prefs.GetCurrent().title, "Proof");
    EXPECT_EQ(prefs.GetLastUsedPresetName(), "[Smallest File Size]");
}

TEST_F(ExportOptionsTest, AUserPresetSavedFromTheCurrentSettingsIsTheirsUntilOneOfThemChanges)
{
    PDFExportPreferences& prefs = GetSessionPDFExportPreferences();
    PDFExportSettings settings = prefs.GetCurrent();
    settings.bleedTop = settings.bleedBottom = settings.bleedLeft = settings.bleedRight = 9;
    settings.createLayers = true;
    prefs.SetCurrent(settings);
    // The preset is saved before it is chosen because ChoosePreset refuses a name that is not
    // stored.
    ASSERT_TRUE(prefs.GetPresets().Save("Mailing", prefs.GetCurrent()));
    ASSERT_TRUE(prefs.ChoosePreset("Mailing"));
    EXPECT_EQ(prefs.GetLastUsedPresetName(), "Mailing");
    // The preset is changed under the chosen name: the current settings now differ from it.
    PDFExportSettings other = settings;
    other.bleedLeft = 18;
    // Saving under an existing name replaces that preset. The current settings keep a left bleed
    // of 9 while the stored one now says 18, so the name turns modified without any call to
    // SetCurrent.
    ASSERT_TRUE(prefs.GetPresets().Save("Mailing", other));
    EXPECT_EQ(prefs.GetLastUsedPresetName(), "Mailing (modified)");
    // A chosen preset that was removed is shown as modified: nothing stored says how it wrote.
    ASSERT_TRUE(prefs.GetPresets().Remove("Mailing"));
    EXPECT_TRUE(prefs.IsModified());
}

TEST_F(ExportOptionsTest, AnExportThroughTheSessionRecordsThePresetItUsedOnlyWhenItSucceeds)
{
    OutputTestDocument doc;
    PDFExportPreferences& prefs = GetSessionPDFExportPreferences();
    ASSERT_TRUE(prefs.ChoosePreset("[Press Quality]"));
    PDFExportSettings settings = prefs.GetCurrent();
    // This bleed differs from the preset's, so the name recorded by the export must carry the
    // "(modified)" suffix.
    settings.bleedBottom = 9;
    prefs.SetCurrent(settings);
    ExportReport report;
    ASSERT_EQ(prefs.Export(doc.Document(), PathOf("session.pdf"), {}, &report), kSuccess) << report.message;
    // The recorded name is the one shown at the time of the export, suffix included.
    EXPECT_EQ(prefs.GetLastExportedPresetName(), "[Press Quality] (modified)");

    ASSERT_TRUE(prefs.ChoosePreset("[Smallest File Size]"));
    settings = prefs.GetCurrent();
    // The test document has two pages, so the settings pass as such and the export fails on the
    // page list.
    settings.pageList = {7};  // no such page
    prefs.SetCurrent(settings);
    // A missing page is reported with its own error code, apart from the kOutputSettingsError of
    // refused settings.
    EXPECT_EQ(prefs.Export(doc.Document(), PathOf("failed.pdf"), {}, &report), kOutputPageError);
    // The record still names the earlier successful export, although another preset has been
    // chosen since.
    EXPECT_EQ(prefs.GetLastExportedPresetName(), "[Press Quality] (modified)");

    // The session's one set of preferences is what every caller sees, until the session starts anew.
    EXPECT_EQ(GetSessionPDFExportPreferences().GetChosenPresetName(), "[Smallest File Size]");
    // From here on the preferences are fetched again instead of being read through prefs, so the
    // checks do not depend on what the reset does to the object behind that reference.
    ResetSessionPDFExportPreferences();
    EXPECT_EQ(GetSessionPDFExportPreferences().GetChosenPresetName(), "[High Quality Print]");
    EXPECT_TRUE(GetSessionPDFExportPreferences().GetLastExportedPresetName().empty());
}

}  // namespace

}  // namespace ExportOptionsTestFile
