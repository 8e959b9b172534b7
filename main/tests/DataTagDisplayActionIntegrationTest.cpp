// The View menu's data-tag display switch performed from the veldspinner program: it turns the lines under the
// data tags off in the proof the designer exports and, performed again, on; the switch is kept in the preferences
// from one run to the next.
#include <cairo.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace DataTagDisplayActionIntegrationTestFile {

namespace fs = std::filesystem;

namespace {

// The pixels of the picture in tag green (0.06, 1, 0.06 is 15, 255, 15); -1 when it cannot be read.
int TagGreenPixels(const fs::path& png)
{
    cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(picture);
        return -1;
    }
    int count = 0;
    for (int y = 0; y < cairo_image_surface_get_height(picture); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture) +
                                                            y * cairo_image_surface_get_stride(picture));
        for (int x = 0; x < cairo_image_surface_get_width(picture); ++x) count += (row[x] & 0xFFFFFF) == 0x0FFF0F;
    }
    cairo_surface_destroy(picture);
    return count;
}

TEST(DataTagDisplayActionTest, TheSwitchTurnsTheTagLinesOffAndOnAgain)
{
    ScratchFolder scratch("tag-display");
    const fs::path root(scratch.Path());
    const auto veldspinner = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR});
        return RunProgram(arguments, {{"XDG_CONFIG_HOME", (root / "roaming").string()},
                                      {"VELDSPINNER_APP_DIR", (root / "app").string()}});
    };
    const std::string letter = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/documents/greeting.indd";
    struct Step {
        bool perform;     // the switch is performed before the export
        bool linesShown;  // the export shows the tag lines
    };
    const Step kSteps[] = {{false, true}, {true, false}, {false, false}, {true, true}};
    int n = 0;
    for (const Step& step : kSteps) {
        SCOPED_TRACE("step " + std::to_string(n));
        if (step.perform) {
            const ProgramRun run = veldspinner({"action", "0x1B9B0C"});
            ASSERT_EQ(run.exitCode, 0) << run.output;
            EXPECT_NE(run.output.find("performed 0x1B9B0C (Show Data Tags)"), std::string::npos) << run.output;
        }
        const fs::path proof = root / ("proof" + std::to_string(n++) + ".png");
        const ProgramRun exported = veldspinner({"export", "--show-adornments", letter, proof.string(), "1"});
        ASSERT_EQ(exported.exitCode, 0) << exported.output;
        if (step.linesShown)
            EXPECT_GT(TagGreenPixels(proof), 100);
        else
            EXPECT_EQ(TagGreenPixels(proof), 0);
    }
}

}  // namespace

}  // namespace DataTagDisplayActionIntegrationTestFile
