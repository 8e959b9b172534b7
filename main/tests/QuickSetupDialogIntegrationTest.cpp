// The data-source set-up of the record definitions dialog, as a person presses its button with a document open:
// a document that is set up already (it keeps a record definition, or its frames and text carry variable links)
// is asked about first, since a new set-up replaces its links; any other goes straight to choosing the data file.
#include <gtest/gtest.h>

#include <string>

#include "host/testing/ProgramRun.h"

namespace QuickSetupDialogIntegrationTestFile {

namespace {

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

TEST(QuickSetupDialogIntegrationTest, ADocumentSetUpAlreadyIsAskedAboutFirst)
{
    constexpr const char* kQuestion = "dialog: Data Source Setup (306) [This document is set up already.";
    constexpr const char* kChooser = "open file: Select the Data File -> cancel";
    struct Case {
        const char* document;
        bool asked;
    };
    const Case kCases[] = {
        {"examples/showcase/members.indd", true},         // text and frame links, no definition kept
        {"examples/showcase/members-stored.indd", true},  // the showcase's definition kept as well
        {"examples/documents/charts.indd", false},        // chart tags only: no variable links
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.document);
        const ProgramHome home("quick-setup-dialog");
        // The set-up button, Cancel for whatever it shows, then OK for the dialog.
        const ProgramRun run = RunProgram({VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "--answer",
                                           "click:0x1B9B5B;ok", "--answer", "cancel", "dialog",
                                           "Record Definitions", Source(c.document), (home.Path() / "out.indd").string()},
                                          home.Environment());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find(kQuestion) != std::string::npos, c.asked) << run.output;
        EXPECT_EQ(run.output.find(kChooser) != std::string::npos, !c.asked) << run.output;
    }
}

}  // namespace

}  // namespace QuickSetupDialogIntegrationTestFile
