// A named item's label as a person sees it: a script run by `veldspinner run` names a frame with its label shown
// above the frame and saves the document; `veldspinner dump` tells the box the label adornment paints in, beside
// the frame's own, and `veldspinner export --show-adornments` draws the label inside that box.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ProgramRun.h"

namespace NamedItemLabelProgramTestFile {

namespace {

namespace fs = std::filesystem;

class NamedItemLabelProgramTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        fs::create_directories(Home() / "app");
        fs::create_directories(Home() / "roaming");
    }
    fs::path Home() const { return TempFolder() / "home"; }
    ProgramRun Veldspinner(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR});
        return RunProgramKeepingErrorsApart(arguments, {{"XDG_CONFIG_HOME", (Home() / "roaming").string()},
                                                        {"VELDSPINNER_APP_DIR", (Home() / "app").string()}});
    }
};

// The four numbers after the word in the line ("bounds" or "painted").
PMRect BoxAfter(const std::string& line, const std::string& word)
{
    PMRect box;
    const size_t at = line.find(" " + word + " ");
    if (at == std::string::npos) return box;
    std::istringstream in(line.substr(at + word.size() + 2));
    in >> box.left >> box.top >> box.right >> box.bottom;
    return box;
}

std::string LineWith(const std::string& text, const std::string& part)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) return line;
    return {};
}

TEST_F(NamedItemLabelProgramTest, TheLabelIsDrawnInsideThePaintedBoxAboveTheFrame)
{
    const fs::path plain = TempFolder() / "plain.indd";
    {
        DocumentBuilder b(DocumentSetup{.pageCount = 1});
        ASSERT_TRUE(b.IsValid());
        b.AddLayer("Items");
        b.Frame(b.Page(0), PMRect{100, 150, 300, 250}, IGraphicFrameData::FrameType::kGraphicFrame, "Items");
        ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(plain.string())), kSuccess);
        Files()->Close(b.Document());
    }
    const fs::path named = TempFolder() / "named.indd";
    const fs::path script = Home() / "name.jsx";
    std::ofstream(script) << "var doc = app.open(File('" << plain.string() << "'));\n"
                          << "var answer = app.nameItem(doc.allPageItems[0], 'Logo', '', true, 0, 24, 0);\n"
                          << "doc.save(File('" << named.string() << "'));\n"
                          << "answer;\n";
    const ProgramRun run = Veldspinner({"run", script.string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "0\n");

    const ProgramRun dump = Veldspinner({"dump", named.string()});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    const std::string item = LineWith(dump.output, "adorned 0x12D80E");
    ASSERT_FALSE(item.empty()) << dump.output;
    const PMRect frame = BoxAfter(item, "bounds");
    const PMRect painted = BoxAfter(item, "painted");
    // Position 0: the label stands on the frame's top edge, above it, from its left edge on; 24 points of
    // Helvetica make it about 24 points high (ascent and descent).
    EXPECT_EQ(painted.left, frame.left) << item;
    EXPECT_EQ(painted.bottom, frame.bottom) << item;
    EXPECT_NEAR(frame.top - painted.top, 24, 5) << item;
    EXPECT_GT(painted.right - painted.left, 60) << item;
    EXPECT_EQ(LineWith(dump.output, "adorned 0x12D80D").find("0x12D80D painted"), std::string::npos)
        << "the icon adornment paints inside its item";

    const fs::path png = TempFolder() / "named.png";
    const ProgramRun exported = Veldspinner({"export", "--show-adornments", named.string(), png.string(), "1"});
    ASSERT_EQ(exported.exitCode, 0) << exported.errors;
    const PMRect page = BoxAfter(LineWith(dump.output, "page "), "bounds");
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.string().c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const double scale = 150.0 / 72.0;
    // Yellow is the label's text (and the tag icon inside the frame's top right corner): every yellow pixel
    // beyond the frame is the label's, in the painted box and above the frame.
    int label = 0, outside = 0, belowTop = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            if (r < 200 || g < 200 || b > 60) continue;
            const double sx = page.left + (x + 0.5) / scale, sy = page.top + (y + 0.5) / scale;
            if (sx >= frame.left && sx <= frame.right && sy >= frame.top && sy <= frame.bottom) continue;
            ++label;
            if (sx < painted.left - 1 || sx > painted.right + 1 || sy < painted.top - 1 || sy > painted.bottom + 1)
                ++outside;
            if (sy > frame.top) ++belowTop;
        }
    }
    cairo_surface_destroy(image);
    EXPECT_GT(label, 100) << "the label's letters";
    EXPECT_EQ(outside, 0) << "every pixel of the label lies in the painted box";
    EXPECT_EQ(belowTop, 0) << "the label stands above the frame";
}

}  // namespace

}  // namespace NamedItemLabelProgramTestFile
