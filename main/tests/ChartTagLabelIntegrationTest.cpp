// The chart example exported by the veldspinner program with the real plug-ins: with --show-adornments its
// tagged frames show their yellow-on-black name labels (the document's chart-tag switch is on), without it
// nothing of them.
#include <cairo.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace ChartTagLabelIntegrationTestFile {

namespace fs = std::filesystem;

namespace {

// Pixels of the label yellow (0.99609375, 0.99609375, 0 is 254, 254, 0) and of black; -1 when unreadable.
std::pair<int, int> LabelPixels(const fs::path& png)
{
    cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(picture);
        return {-1, -1};
    }
    int yellow = 0, black = 0;
    for (int y = 0; y < cairo_image_surface_get_height(picture); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture) +
                                                            y * cairo_image_surface_get_stride(picture));
        for (int x = 0; x < cairo_image_surface_get_width(picture); ++x) {
            yellow += (row[x] & 0xFFFFFF) == 0xFEFE00;
            black += (row[x] & 0xFFFFFF) == 0x000000;
        }
    }
    cairo_surface_destroy(picture);
    return {yellow, black};
}

TEST(ChartTagLabelTest, TheChartExampleShowsItsLabelsOnlyWithTheAdornments)
{
    ScratchFolder scratch("chart-labels");
    const fs::path root(scratch.Path());
    const std::vector<std::pair<std::string, std::string>> environment = {
        {"XDG_CONFIG_HOME", (root / "roaming").string()}, {"VELDSPINNER_APP_DIR", (root / "app").string()}};
    const std::string document = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/documents/charts.indd";
    const fs::path shown = root / "shown.png", plain = root / "plain.png";
    const ProgramRun adorned = RunProgramKeepingErrorsApart(
        {VELDSPINNER_PROGRAM, "export", "--show-adornments", document, shown.string(), "1"}, environment);
    ASSERT_EQ(adorned.exitCode, 0) << adorned.errors;
    const ProgramRun output =
        RunProgramKeepingErrorsApart({VELDSPINNER_PROGRAM, "export", document, plain.string(), "1"}, environment);
    ASSERT_EQ(output.exitCode, 0) << output.errors;
    // Four labels at 18 points: each box is thousands of black pixels at 150 pixels an inch, the names hundreds
    // of yellow ones (the icons add a few of both).
    const auto [yellow, black] = LabelPixels(shown);
    EXPECT_GT(yellow, 1000);
    EXPECT_GT(black, 10000);
    EXPECT_EQ(LabelPixels(plain), std::make_pair(0, 0));
}

}  // namespace

}  // namespace ChartTagLabelIntegrationTestFile
