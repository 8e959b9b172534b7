// The bar font beside the plug-ins' folder is handed to the composer: by AddShippedBarFont and by the plug-in's
// start-up. Fontconfig keeps a font it was given for the rest of the process, so the test that shows the font
// missing first skips itself when an earlier test of the same process (or the machine) already has it.
#include "linearcodes/BarFont.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/testing/ScratchFolder.h"
#include "linearcodes/WexmoorPlugIn.h"
#include "linearcodes/tests/EncoderBlockFixture.h"

namespace {

namespace fs = std::filesystem;

// plugins/Wexmoor.so and, when asked, fonts/QVRWexmoor-Bars.otf beside the plugins folder, as the build lays
// them out.
fs::path LayOutBuildFolder(const fs::path& root, bool withFont)
{
    fs::create_directories(root / "plugins");
    if (withFont) {
        fs::create_directories(root / "fonts");
        fs::copy_file(WEXMOOR_FONT_FILE, root / "fonts" / kBarFontFileName, fs::copy_options::overwrite_existing);
    }
    return root / "plugins" / "Wexmoor.so";
}

class ShippedBarFont : public WexmoorFixture<HostFixture> {};

TEST_F(ShippedBarFont, FoundInTheFontsFolderBesideThePlugIns)
{
    if (IsBarFontAvailable()) GTEST_SKIP() << "this process already has the bar font";
    ScratchFolder scratch("bar-font");
    EXPECT_FALSE(AddShippedBarFont("")) << "no module path, no font";
    EXPECT_FALSE(AddShippedBarFont(LayOutBuildFolder(fs::path(scratch.Path()) / "bare", false).string()));
    EXPECT_FALSE(IsBarFontAvailable());

    EXPECT_TRUE(AddShippedBarFont(LayOutBuildFolder(fs::path(scratch.Path()) / "built", true).string()));
    EXPECT_TRUE(IsBarFontAvailable());
    EXPECT_TRUE(AddShippedBarFont("")) << "once known, the font stays known";
}

// The plug-in's start-up adds the font from beside the library it was loaded from.
class BarFontAtStartUp : public EncoderBlockFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        EncoderBlockFixture::ConfigureHost(options);
        options.linkedPlugIns.push_back(&WexmoorPlugIn());
        fSavedPath = WexmoorPlugIn().GetModulePath();
        WexmoorPlugIn().SetModulePath(LayOutBuildFolder(fs::path(fScratch.Path()), true).string());
    }
    void TearDown() override
    {
        EncoderBlockFixture::TearDown();
        WexmoorPlugIn().SetModulePath(fSavedPath);
    }
    ScratchFolder fScratch{"bar-font-start"};
    std::string fSavedPath;
};

TEST_F(BarFontAtStartUp, StartUpHandsTheFontToTheComposer)
{
    EXPECT_TRUE(IsBarFontAvailable());
}

}  // namespace
