// The chart tagger panel shown from the veldspinner program over a document with frames selected, answered from
// the command line as a person works it: a name and a label position assigned to two frames (each gets the tag
// and both adornments, and the exported proof shows the labels once the display switch is on), the tag removed
// again, an empty name refused, and the panel named in the list of dialogs.
#include <cairo.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ProgramRun.h"
#include "main/document/MainFrameTagData.h"
#include "main/foundation/ProductModes.h"
#include "main/merge/TarrowChartTags.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace ChartTaggerPanelIntegrationTestFile {

namespace fs = std::filesystem;

namespace {

// The greeting card (examples/documents/greeting.indd): its text frame 16 and its picture frame 20, neither tagged.
constexpr int32_t kTextFrame = 16;

// Pixels of the label yellow (0.99609375, 0.99609375, 0 is 254, 254, 0); -1 when unreadable.
int YellowPixels(const fs::path& png)
{
    cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(picture);
        return -1;
    }
    int yellow = 0;
    for (int y = 0; y < cairo_image_surface_get_height(picture); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture) +
                                                            y * cairo_image_surface_get_stride(picture));
        for (int x = 0; x < cairo_image_surface_get_width(picture); ++x) yellow += (row[x] & 0xFFFFFF) == 0xFEFE00;
    }
    cairo_surface_destroy(picture);
    return yellow;
}

class ChartTaggerPanelTest : public LumenfieldFixture<DocumentFixture> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    }
    ProgramRun Veldspinner(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR});
        return RunProgram(arguments, {{"XDG_CONFIG_HOME", (TempFolder() / "roaming").string()},
                                      {"VELDSPINNER_APP_DIR", (TempFolder() / "app").string()}});
    }
    static std::string Card() { return std::string(VELDSPINNER_SOURCE_DIR) + "/examples/documents/greeting.indd"; }
    // The frame's chart tag as stored ("-" for none): its name and position.
    std::string TagOf(const std::string& path, int32_t item)
    {
        const UIDRef document = Open(path, false);
        Ptr copy = nullptr;
        int32_t length = 0;
        std::string tag = "-";
        if (GetFrameTagDataEntry(UIDRef(document.GetDataBase(), UID(item)), kMainPageItemKind, kChartTagEntry, &copy,
                                 &length, ProductMode::kMerge) == 1 &&
            copy) {
            const ChartTagRecord record = DecodeChartTagRecord(reinterpret_cast<const uint8_t*>(copy), length);
            tag = std::string(reinterpret_cast<const char*>(record.name + 1), record.name[0]) + "@" +
                  std::to_string(record.position) + (record.presence == 0 ? "" : " absent");
            MemDisposePtr(copy);
        }
        Files()->Close(document);
        return tag;
    }
    std::string ItemLine(const std::string& path, int32_t item)
    {
        const ProgramRun dump = Veldspinner({"dump", path});
        const std::string start = "spline " + std::to_string(item) + " ";
        const size_t at = dump.output.find(start);
        return at == std::string::npos ? std::string() : dump.output.substr(at, dump.output.find('\n', at) - at);
    }
};

}  // namespace

TEST_F(ChartTaggerPanelTest, IsListedAmongTheDialogs)
{
    const ProgramRun run = Veldspinner({"dialogs"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Lumenfield:20020  Chart Tagger  (panel)"), std::string::npos) << run.output;
}

TEST_F(ChartTaggerPanelTest, AssignTagsTheSelectedFramesAndRemoveTakesTheTagsOff)
{
    const std::string tagged = PathOf("tagged.indd"), untagged = PathOf("untagged.indd");
    const ProgramRun assign = Veldspinner({"--answer",
                                           "show;text:1809971=Sales;item:1809975=Below;check:1809976=on;click:1809973;"
                                           "show",
                                           "dialog", "Chart Tagger", Card(), std::to_string(kTextFrame), tagged});
    ASSERT_EQ(assign.exitCode, 0) << assign.output;
    EXPECT_NE(assign.output.find("panel: Chart Tagger shown"), std::string::npos) << assign.output;
    // Before: nothing tagged, so Remove is off; afterwards the button replaces and the line counts the frame.
    EXPECT_NE(assign.output.find("0x1B9E34 button \"Remove\" (disabled)"), std::string::npos) << assign.output;
    EXPECT_NE(assign.output.find("button \"Replace\""), std::string::npos) << assign.output;
    EXPECT_NE(assign.output.find("text \"Page: 1, Count: 1\""), std::string::npos) << assign.output;
    EXPECT_NE(assign.output.find("saved " + tagged), std::string::npos) << assign.output;
    EXPECT_EQ(TagOf(tagged, kTextFrame), "Sales@2");
    const std::string line = ItemLine(tagged, kTextFrame);
    EXPECT_NE(line.find("adorned 0xE2C0F adorned 0xE2C10"), std::string::npos) << line;

    // The labels show in the proof the designer exports, below the frame.
    const fs::path proof = TempFolder() / "proof.png";
    const ProgramRun exported = Veldspinner({"export", "--show-adornments", tagged, proof.string(), "1"});
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    EXPECT_GT(YellowPixels(proof), 100);

    const ProgramRun remove =
        Veldspinner({"--answer", "click:1809972", "dialog", "Chart Tagger", tagged, std::to_string(kTextFrame), untagged});
    ASSERT_EQ(remove.exitCode, 0) << remove.output;
    EXPECT_EQ(TagOf(untagged, kTextFrame), "-");
    EXPECT_EQ(ItemLine(untagged, kTextFrame).find("adorned"), std::string::npos) << ItemLine(untagged, kTextFrame);
}

TEST_F(ChartTaggerPanelTest, AnEmptyNameTagsNothingAndAPanelHasNoOk)
{
    const std::string out = PathOf("out.indd");
    const ProgramRun empty =
        Veldspinner({"--answer", "click:1809973", "dialog", "Chart Tagger", Card(), std::to_string(kTextFrame), out});
    EXPECT_EQ(empty.exitCode, 0) << empty.output;
    EXPECT_EQ(TagOf(out, kTextFrame), "-");

    const ProgramRun ok = Veldspinner({"--answer", "ok", "dialog", "Chart Tagger"});
    EXPECT_EQ(ok.exitCode, 1) << ok.output;
    EXPECT_NE(ok.output.find("a panel has no ok button"), std::string::npos) << ok.output;
}

}  // namespace ChartTaggerPanelIntegrationTestFile
