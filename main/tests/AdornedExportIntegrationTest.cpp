// The showcase letter exported by the veldspinner program with the real plug-ins: with --show-adornments the
// picture shows the lines the layout view draws under its data tags (tag green), without it none; the option
// belongs to the export command alone.
#include <cairo.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace AdornedExportIntegrationTestFile {

namespace fs = std::filesystem;

namespace {

class AdornedExportTest : public ::testing::Test {
protected:
    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"XDG_CONFIG_HOME", Scratch() / "roaming"}, {"VELDSPINNER_APP_DIR", Scratch() / "app"}};
    }
    fs::path Scratch() const { return fs::path(fScratch.Path()); }
    ProgramRun Run(std::vector<std::string> arguments) const { return RunProgramKeepingErrorsApart(arguments, Environment()); }

    // The pixels of the picture in tag green (0.06, 1, 0.06 is 15, 255, 15); -1 when it cannot be read.
    static int TagGreenPixels(const fs::path& png)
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

    ScratchFolder fScratch{"adorned-export"};
};

TEST_F(AdornedExportTest, TheShowcaseShowsItsDataTagsOnlyWhenAsked)
{
    const std::string document = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/showcase/members.indd";
    const fs::path shown = Scratch() / "shown.png", plain = Scratch() / "plain.png";
    const ProgramRun adorned = Run({VELDSPINNER_PROGRAM, "export", "--show-adornments", document, shown.string(), "1"});
    ASSERT_EQ(adorned.exitCode, 0) << adorned.errors;
    const ProgramRun output = Run({VELDSPINNER_PROGRAM, "export", document, plain.string(), "1"});
    ASSERT_EQ(output.exitCode, 0) << output.errors;
    // The letter tags some twenty runs; at 150 pixels an inch each line is several hundred pixels.
    EXPECT_GT(TagGreenPixels(shown), 2000);
    EXPECT_EQ(TagGreenPixels(plain), 0);

    const ProgramRun misplaced = Run({VELDSPINNER_PROGRAM, "dump", "--show-adornments", document});
    EXPECT_EQ(misplaced.exitCode, 2);
    EXPECT_NE(misplaced.errors.find("--show-adornments belongs to the export command"), std::string::npos)
        << misplaced.errors;
}

}  // namespace

}  // namespace AdornedExportIntegrationTestFile
