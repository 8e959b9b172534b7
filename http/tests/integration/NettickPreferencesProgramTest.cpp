// Nettick's panel in the host's Preferences dialog as a person reaches it from the veldspinner program, with the
// plug-ins of the build's plug-in folder: the dialog lists the panel, opens at it and is confirmed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace NettickPreferencesProgramTestFile {

namespace {

TEST(NettickPreferencesProgramTest, TheProgramOpensThePreferencesDialogAtNetticksPanel)
{
    const ScratchFolder temp("veldspinner-preferences");
    const ProgramRun run = RunProgram(
        {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "--answer", "ok", "preferences", "0x1DB101"},
        {{"XDG_CONFIG_HOME", temp / "roaming"}, {"VELDSPINNER_APP_DIR", temp / "app"}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("  0x1DB101  Nettick  (shown)\n"), std::string::npos) << run.output;
    // The dialog shows the static texts of Nettick's panel only, and OK closes it.
    EXPECT_NE(run.output.find("dialog: Preferences (20768) [Default source:]\ndialog: Preferences -> ok\n"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(std::filesystem::exists(temp / "roaming/Talvern/Config/QVR Nettick.prf"));
}

}  // namespace

}  // namespace NettickPreferencesProgramTestFile
