// The preferences file against a decoder written in Python from the record's documented layout: every field set
// here by name in the driver's record must come out of the file at its documented offset, and the defaults with the
// built-in presets must read as the layout's tables give them.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "driver/DriverPrefs.h"
#include "driver/ScriptedOutputParams.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/testing/ProgramRun.h"

namespace DriverPrefsOracleTestFile {

// Checks the saved preferences from the outside: each test sets up the driver's live record, saves
// it and compares what a separate Python decoder prints with the expected values. Decode() joins
// the two halves, writing the record to disk first and then returning the decoder's lines as a map
// from dotted field names to text. The tests share the record behind GetDriverPrefs(), so each one
// resets it before use and makes its changes before calling Decode(). A change made after that
// call is not in the returned map.
class DriverPrefsOracleTest : public QuorrelFixture {
protected:
    // The decoder's fields of the file as written now.
    std::map<std::string, std::string> Decode()
    {
        // Written on each call, so the decoder reads the record as it stands now and not a file
        // left by an earlier step.
        WriteDriverPrefsFile();
        const std::string script = std::string(VELDSPINNER_SOURCE_DIR) + "/driver/tests/oracle/driver_prefs_decode.py";
        const ProgramRun run = RunTool({"python3", script, GetDriverPrefsFile().GetPath()});
        // A failure is recorded without stopping: the lines that did arrive are still parsed, and
        // the missing fields then show up in the test's own comparisons.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::map<std::string, std::string> fields;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) {
            // Splits at the first equals sign, so a value may hold further ones: "a=b=c" gives the
            // field "a" the value "b=c". A line without an equals sign is passed over.
            const size_t equals = line.find('=');
            if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return fields;
    }
};

TEST_F(DriverPrefsOracleTest, DefaultsReadAsTheLayoutGivesThem)
{
    REQUIRE_TOOL("python3");
    ResetDriverPrefs();
    // Not const, because the checks read with operator[], which inserts an empty string for a name
    // the decoder did not print. No value in the table is empty, so a missing field fails its
    // comparison.
    auto f = Decode();
    const std::map<std::string, std::string> expected = {
        {"size", "834900"},
        {"name", "Veldspinner PDF Driver"},
        {"version", "180"},
        {"general.jobSplitMode", "1"},
        {"general.pageSetsPerJob", "0"},
        {"general.rollBackAfterRange", "1"},
        {"general.fatPSChoice", "1"},
        {"general.reserved77", "1"},
        {"general.optPSChoice", "1"},
        {"general.optPSOption2", "1"},
        {"ppml.current.paperSizeChoice", "1"},
        {"ppml.current.scale", "1"},
        {"ppml.current.downloadFonts", "1"},
        {"ppml.current.ppmlElementsFormat", "1"},
        {"ppml.current.ppmlLineFeedType", "2"},
        {"ppml.current.resolutionPreset", "[Medium Resolution]"},
        {"ppml.current.zundraMode", "2"},
        {"ppml.current.printOptimizationOption4", "1"},
        {"ppml.current.createZipFile", "1"},
        {"ppml.current.printOptimizationOption5", "1"},
        {"ppml.preset1.bleed", "9"},
        {"ppml.preset1.paperSizeChoice", "2"},
        {"ppml.preset2.ppmlElementsFormat", "2"},
        {"ppml.preset2.createZipFile", "0"},
        {"ppml.preset7.ppmlOption", "1"},
        {"ppml.preset8.builtIn", "1"},
        {"vps.current.createBooklets", "1"},
        {"vps.current.ppmlElementsFormat", "2"},
        {"vps.current.ppmlLineFeedType", "2"},
        {"vps.current.resolutionPreset", "[Medium Resolution]"},
        {"vps.current.zundraMode", "2"},
        {"vps.current.createZipFile", "0"},
        {"vps.preset1.bleed", "9"},
        {"pdf.current.zundraMode", "3"},
        {"pdf.current.pdfVTOutput", "1"},
        {"pdf.current.pdfDocumentParts", "0"},
        {"pdf.current.preflightBeforeRun", "1"},
        {"pdf.current.hideProgress", "1"},
        {"pdf.current.formXObjectReuse", "2"},
        {"pdf.current.optimizerActive", "1"},
        {"pdf.current.skipOversetPageSets", "1"},
        {"pdf.current.skipMissingPicturePageSets", "1"},
        {"pdf.current.adjustImpositionSettings", "1"},
        {"pdf.current.ppmlElementsFormat", "2"},
        {"pdf.current.ppmlLineFeedType", "2"},
        {"pdf.current.downloadFonts", "1"},
        {"pdf.current.printOptimization", "0"},
        {"pdf.preset1.pdfDocumentParts", "1"},
        {"pdf.preset2.zundraMode", "2"},
        {"pdf.preset3.zundraMode", "1"},
        {"pdf.preset3.preflightBeforeRun", "0"},
        {"pdf.preset3.builtIn", "1"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(f[name], value) << name;
    // After a reset the current settings carry the name of preset slot 0. Comparing two fields of
    // the same file checks this without spelling out the name here.
    EXPECT_EQ(f["ppml.currentName"], f["ppml.preset0.name"]);
    EXPECT_EQ(f["pdf.currentName"], f["pdf.preset0.name"]);
    // The file holds the translated name and not the string key, so the expected text has to go
    // through the translation as well.
    EXPECT_EQ(f["pdf.preset0.name"], TranslateKey("0x178C00kVSPDMsgStr64Key").GetUTF8String());
    // Nine PPML, two VPS and four PDF slots are in use; the next ones are free.
    EXPECT_EQ(f.count("ppml.preset9.inUse"), 0u);
    // Slots count from 0, so with two in use the first free one is 2. The check uses count()
    // because operator[] would itself add the name, and it relies on the decoder printing no inUse
    // line for a free slot.
    EXPECT_EQ(f.count("vps.preset2.inUse"), 0u);
    // Slots 0 to 3 are taken after a reset, which is why the preset saved in the next test is
    // expected in slot 4.
    EXPECT_EQ(f.count("pdf.preset4.inUse"), 0u);
}

// Each text field gets wording of its own, such as "ppml printer", "vps printer" and "pdf
// printer", so text read from another field or section shows as a mismatch.
TEST_F(DriverPrefsOracleTest, EveryFieldSetByNameLiesAtItsDocumentedOffset)
{
    REQUIRE_TOOL("python3");
    ResetDriverPrefs();
    // A reference to the live record: WriteDriverPrefsFile() takes no argument, so changes made to
    // a copy would not reach the file.
    DriverPrefsRecord& r = GetDriverPrefs();
    SetJobSplitModeSetting(r.general, JobSplitMode::kRecordRanges);
    // Too large for 16 bits (123456 is 0x1E240), so reading the field with the wrong width or byte
    // order would give another number.
    r.general.pageSetsPerJob.Set(123456);
    r.general.fatPSOption2 = 1;
    r.general.fatPSChoice.Set(4);
    r.general.optPSOption1 = 1;
    r.general.optPSChoice.Set(2);
    r.general.insertCachingProcSet = 1;
    SetPrefsText(r.general.optPSResolutionPreset, "[High Resolution]");

    PPMLSettings& p = r.ppmlCurrent;
    p.customPaperWidth.Set(PointsToFixed(612));
    SetPrefsText(p.customPaperWidthText, "612 pts");
    // The half point tests the fraction of the fixed-point value: it must come back as 792.5,
    // while the whole width above comes back as plain 612.
    p.customPaperHeight.Set(PointsToFixed(792.5));
    SetPrefsText(p.customPaperHeightText, "792.5 pts");
    SetPrefsText(p.bleedText, "3 pts");
    p.ppmlElementsOPI.Set(3);
    SetPrefsText(p.ppmlElementsOPILabel, "opi label");
    p.ppmlElementFormat.Set(5);
    // The two choices get different values, 2 here and 3 for the next, so reading one in place of
    // the other fails. The VPS section does the same.
    p.ppmlChoiceA.Set(2);
    p.ppmlChoiceB.Set(3);
    SetPrefsText(p.zundraModeLabel, "zundra label");
    p.ppmlDestination.Set(3);
    SetPrefsText(p.printerName, "ppml printer");
    SetPrefsPath(p.destinationFolder, "/ppml/dest");
    p.reusableObjectsDestination.Set(2);
    SetPrefsText(p.reusableObjectsDestinationLabel, "reusable label");
    SetPrefsPath(p.reusableObjectsFolder, "/ppml/reusable");
    p.saveBackupCopy = 1;
    p.includePassThruImages = 1;

    VPSSettings& v = r.vpsCurrent;
    v.duplexMode.Set(3);
    SetPrefsText(v.duplexModeLabel, "duplex label");
    v.ppmlChoiceA.Set(2);
    v.ppmlChoiceB.Set(3);
    v.ppmlOption = 1;
    v.vpsDestination.Set(2);
    SetPrefsText(v.printerName, "vps printer");
    SetPrefsPath(v.destinationFolder, "/vps/dest");

    PDFSettings& d = r.pdfCurrent;
    d.zundraOption = 1;
    // The decoder knows this member by another name: it is expected back as
    // printOptimizationOption1.
    d.printOptimizationOptions.runSplitting = 1;
    d.printOptimizationOption5 = 1;
    d.createZipFile = 1;
    d.pdfDestination.Set(2);
    SetPrefsText(d.pdfDestinationLabel, "pdf dest label");
    SetPrefsText(d.printerName, "pdf printer");
    SetPrefsPath(d.destinationFolder, "/pdf/dest");
    d.pdfOutputOption = 1;
    d.formXObjectReuse.Set(1);
    SetPrefsPath(d.impositionTemplatePath, "/imposition/t.pdf");
    // Cleared and not set, because the default is 1: a check for 1 would pass even if the change
    // never reached the file.
    d.adjustImpositionSettings = 0;
    // Saved after the last change, because the preset takes the current settings as they are now:
    // the printer name, imposition path and form reuse set above must also appear in slot 4. The
    // new preset becomes the current one too, so pdf.currentName changes with it.
    ASSERT_EQ(SaveDriverPresetAs(r, DriverPresetKind::kPDF, "Oracle preset"), DriverPresetResult::kDone);

    auto f = Decode();
    const std::map<std::string, std::string> expected = {
        {"general.jobSplitMode", "3"},
        {"general.pageSetsPerJob", "123456"},
        {"general.fatPSOption2", "1"},
        {"general.fatPSChoice", "4"},
        {"general.optPSOption1", "1"},
        {"general.optPSChoice", "2"},
        {"general.insertCachingProcSet", "1"},
        {"general.optPSResolutionPreset", "[High Resolution]"},
        {"ppml.current.customPaperWidth", "612"},
        {"ppml.current.customPaperWidthText", "612 pts"},
        {"ppml.current.customPaperHeight", "792.5"},
        {"ppml.current.customPaperHeightText", "792.5 pts"},
        {"ppml.current.bleedText", "3 pts"},
        {"ppml.current.ppmlElementsOPI", "3"},
        {"ppml.current.ppmlElementsOPILabel", "opi label"},
        {"ppml.current.ppmlElementFormat", "5"},
        {"ppml.current.ppmlChoiceA", "2"},
        {"ppml.current.ppmlChoiceB", "3"},
        {"ppml.current.zundraModeLabel", "zundra label"},
        {"ppml.current.ppmlDestination", "3"},
        {"ppml.current.printerName", "ppml printer"},
        {"ppml.current.destinationFolder", "/ppml/dest"},
        {"ppml.current.reusableObjectsDestination", "2"},
        {"ppml.current.reusableObjectsDestinationLabel", "reusable label"},
        {"ppml.current.reusableObjectsFolder", "/ppml/reusable"},
        {"ppml.current.saveBackupCopy", "1"},
        {"ppml.current.includePassThruImages", "1"},
        {"vps.current.duplexMode", "3"},
        {"vps.current.duplexModeLabel", "duplex label"},
        {"vps.current.ppmlChoiceA", "2"},
        {"vps.current.ppmlChoiceB", "3"},
        {"vps.current.ppmlOption", "1"},
        {"vps.current.vpsDestination", "2"},
        {"vps.current.printerName", "vps printer"},
        {"vps.current.destinationFolder", "/vps/dest"},
        {"pdf.current.zundraOption", "1"},
        {"pdf.current.printOptimizationOption1", "1"},
        {"pdf.current.printOptimizationOption5", "1"},
        {"pdf.current.createZipFile", "1"},
        {"pdf.current.pdfDestination", "2"},
        {"pdf.current.pdfDestinationLabel", "pdf dest label"},
        {"pdf.current.printerName", "pdf printer"},
        {"pdf.current.destinationFolder", "/pdf/dest"},
        {"pdf.current.pdfOutputOption", "1"},
        {"pdf.current.formXObjectReuse", "1"},
        {"pdf.current.impositionTemplatePath", "/imposition/t.pdf"},
        {"pdf.current.adjustImpositionSettings", "0"},
        {"pdf.currentName", "Oracle preset"},
        {"pdf.preset4.inUse", "1"},
        {"pdf.preset4.builtIn", "0"},
        {"pdf.preset4.name", "Oracle preset"},
        {"pdf.preset4.impositionTemplatePath", "/imposition/t.pdf"},
        {"pdf.preset4.printerName", "pdf printer"},
        {"pdf.preset4.formXObjectReuse", "1"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(f[name], value) << name;
}

TEST_F(DriverPrefsOracleTest, ScriptedSettingsReachTheFileAtTheirOffsets)
{
    REQUIRE_TOOL("python3");
    ResetDriverPrefs();
    // The parameters hold pointers to these locals, so the values must stay alive until
    // SetScriptedPPMLParams() has returned.
    const int32_t pageSets = 40;
    const uint8_t yes = 1;
    const double width = 600, height = 800, bleed = 4.5;
    ScriptedPPMLParams params;
    params.jobSplit = &pageSets;
    params.customPaperWidth = &width;
    params.customPaperHeight = &height;
    params.bleed = &bleed;
    params.createBooklets = &yes;
    ASSERT_EQ(SetScriptedPPMLParams(params), kScriptedParamsTaken);
    auto f = Decode();
    // One scripted number sets two fields: a jobSplit of 40 gives mode 2 and a count of 40, where
    // the defaults are mode 1 and a count of 0.
    EXPECT_EQ(f["general.jobSplitMode"], "2");
    EXPECT_EQ(f["general.pageSetsPerJob"], "40");
    // The script names no paper size; giving a custom width and height is what moves this choice
    // from its default of 1 to 18.
    EXPECT_EQ(f["ppml.current.paperSizeChoice"], "18");
    EXPECT_EQ(f["ppml.current.customPaperWidth"], "600");
    EXPECT_EQ(f["ppml.current.customPaperHeight"], "800");
    EXPECT_EQ(f["ppml.current.bleed"], "4.5");
    // The driver derives this text from the scripted number, so 4.5 must appear both as the value
    // and as "4.5 pts".
    EXPECT_EQ(f["ppml.current.bleedText"], "4.5 pts");
    EXPECT_EQ(f["ppml.current.createBooklets"], "1");
}

}  // namespace DriverPrefsOracleTestFile
