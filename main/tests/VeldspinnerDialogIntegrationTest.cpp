// Lumenfield's dialogs opened from the veldspinner program by name and answered from the command line, as a
// person would try them: the list of dialogs, a dialog that opens another and stores what was answered, the
// buttons of dialogs that are not there, a cancelled dialog and a name that names no dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace VeldspinnerDialogIntegrationTestFile {

namespace fs = std::filesystem;

namespace {

class VeldspinnerDialogTest : public ::testing::Test {
protected:
    ProgramRun Veldspinner(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR});
        return RunProgram(arguments, {{"XDG_CONFIG_HOME", fTemp / "roaming"}, {"VELDSPINNER_APP_DIR", fTemp / "app"}});
    }
    std::string Definitions() const
    {
        std::ifstream in(fs::path(fTemp.Path()) / "roaming" / "Talvern" / "Lumenfield" / "Record Definitions", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    const ScratchFolder fTemp{"veldspinner-dialogs"};
};

TEST_F(VeldspinnerDialogTest, TheDialogsOfTheSetUpAreListed)
{
    const ProgramRun run = Veldspinner({"dialogs"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : {"Lumenfield:251  Lumenfield Preferences", "Lumenfield:252  Record Definitions",
                             "Lumenfield:254  Edit Record Definition", "Lumenfield:295  Numbering Utility",
                             "Lumenfield:313  Record Range"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

TEST_F(VeldspinnerDialogTest, TheEditorOpenedFromTheRecordDefinitionsStoresTheLineEndsChosen)
{
    const ProgramRun run = Veldspinner(
        {"--answer", "click:0x1B9B5A;ok", "--answer", "item:0x1B9B7D=LF;show;ok", "dialog", "Record Definitions"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("dialog: Edit Record Definition -> ok"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("0x1B9B7D drop-down [CR, CR LF, *LF, Detect]"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("dialog: Record Definitions -> ok"), std::string::npos) << run.output;
    EXPECT_NE(Definitions().find("2 osType;"), std::string::npos) << Definitions();
}

// The price style and variable links dialogs are not among the plug-in's dialogs: their buttons are off, and a
// click on one opens nothing.
TEST_F(VeldspinnerDialogTest, TheEditorOffersOnlyTheDialogsThereAre)
{
    const ProgramRun run = Veldspinner({"--answer", "click:0x1B9B5A;ok", "--answer", "show;click:0x1B9B6B;ok", "dialog",
                                        "Record Definitions"});
    for (const char* line : {"0x1B9B6B button \"Price Styles...\" (disabled)",
                             "0x1B9B6C button \"Variable Links...\" (disabled)", "0x1B9B6A button \"Field Names...\"\n"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    EXPECT_EQ(run.output.find("dialog: Edit Record Definition -> ok"), std::string::npos) << run.output;
}

TEST_F(VeldspinnerDialogTest, ACancelledDialogAndAnUnknownNameAreTold)
{
    ASSERT_EQ(Veldspinner({"list"}).exitCode, 0);
    const std::string before = Definitions();
    ASSERT_NE(before.find("osType;"), std::string::npos) << before;
    const ProgramRun cancelled =
        Veldspinner({"--answer", "item:0x1B9B7D=#3;cancel", "dialog", "Lumenfield:254"});
    EXPECT_EQ(cancelled.exitCode, 1) << cancelled.output;
    EXPECT_EQ(Definitions(), before) << "Cancel stores nothing";

    // A number that two plug-ins' dialogs share is refused, with the names that tell them apart.
    const ProgramRun ambiguous = Veldspinner({"dialog", "254"});
    EXPECT_EQ(ambiguous.exitCode, 2) << ambiguous.output;
    EXPECT_NE(ambiguous.output.find("Lumenfield:254"), std::string::npos) << ambiguous.output;

    const ProgramRun unknown = Veldspinner({"dialog", "No Such Dialog"});
    EXPECT_EQ(unknown.exitCode, 2) << unknown.output;
}

// Without a selected frame the PDF page dialog shows the placing defaults and offers no remove.
TEST_F(VeldspinnerDialogTest, ThePDFPageDialogOpensByItsTitle)
{
    const ProgramRun run = Veldspinner({"--answer", "item:0x1DB6B2=Art;check:0x1DB6B4=on;show;ok", "dialog", "PDF Page"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : {"0x1DB6B1 edit \"1\"",
                             "0x1DB6B2 drop-down [Application Default, Bounding Box (Visible Layers Only), "
                             "Bounding Box (All Layers), *Art, Crop, Trim, Bleed, Media]",
                             "0x1DB6B4 check on", "0x1DB6B5 button \"Remove\" (disabled)", "dialog: PDF Page -> ok"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

TEST_F(VeldspinnerDialogTest, TheSequenceSettingsAndTheirGridSizeAreStoredFromTheCommandLine)
{
    const ProgramRun run = Veldspinner({"--answer", "item:0x1B9EC7=#4;text:0x1B9ECF=100;click:0x1B9ECD;ok", "--answer",
                                        "text:0x1B9ED8=36;ok", "dialog", "Sequence Page Items"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("dialog: Grid Size -> ok"), std::string::npos) << run.output;
    std::ifstream in(fs::path(fTemp.Path()) / "roaming" / "Talvern" / "Config" / "Lumenfield.prf", std::ios::binary);
    const std::string prefs((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(prefs.size(), 25864u);
    auto at = [&](size_t offset, size_t size) {
        uint32_t value = 0;
        for (size_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(prefs[offset + i])) << (8 * i);
        return value;
    };
    EXPECT_EQ(at(25844, 2), 5u) << "the order";
    EXPECT_EQ(at(25852, 4), 100u) << "the first number";
    EXPECT_EQ(at(25860, 4), 36u) << "the grid size";
}

}  // namespace

}  // namespace VeldspinnerDialogIntegrationTestFile
