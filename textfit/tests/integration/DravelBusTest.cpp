// Dravel as it ships: the real library loaded by the host with the memory service, its start-up run, and
// requests sent to 'AQMK' through the router as the main merge plug-in and the output drivers send them.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/bus/CopyFitRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/doc/IGeometry.h"
#include "host/om/InterfacePtr.h"
#include "host/script/ScriptProvider.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "host/ui/ToolUtils.h"

namespace DravelBusTestFile {

namespace {

constexpr ModuleCode kCopyFit = MakeModuleCode("AQMK");

class DravelBusTest : public DocumentFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.pluginLibraries.push_back(BuiltPlugIn("Dravel"));
    }
    // A request as the senders write it: the record of the bus header, read back after the call.
    struct Request {
        FitRequestRecord record = EmptyFitRequest();
        uint8_t reply[kFitRequestRecordSize] = {};
        ModuleRequestBlock block{-1, 0, reply, nullptr};
        int32_t routed = 0;
        int32_t Send(int32_t selector)
        {
            block.selector = selector;
            record.Encode(reply);
            routed = RouteModuleRequest(kCopyFit, 0, &block);
            record = FitRequestRecord::Decode(reply);
            return record.result;
        }
        int32_t Send(CopyFitSelector selector) { return Send(SelectorNumber(selector)); }
    };
};

TEST_F(DravelBusTest, StartUpWritesThePreferencesAndThePresetsAnswer)
{
    const auto file = RoamingFolder() / "Talvern" / "Config" / "QVR Dravel.prf";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 3344u);
    Request presence;
    EXPECT_EQ(presence.Send(CopyFitSelector::kSecondPresence), 0);
    EXPECT_EQ(presence.routed, 0);
    Request name;
    name.record.presetNumber = 1;
    EXPECT_EQ(name.Send(CopyFitSelector::kPresetDetails), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.record.presetName + 1), name.record.presetName[0]),
              "Copy Fit Set 1");
    Request unknown;
    constexpr int32_t kSelectorOutsideTheTable = 899;  // just below the copy-fit selectors: nobody serves it
    EXPECT_EQ(unknown.Send(kSelectorOutsideTheTable), -1);
    EXPECT_EQ(unknown.block.status, -1);
}

// The script property tags a frame; the fit of the tagged frames of the document fits it; going to the first
// overset frame selects the next one with the text tool.
TEST_F(DravelBusTest, ATaggedFrameIsFittedAndTheFirstOversetFrameIsSelected)
{
    DocumentBuilder b;
    const auto text = IGraphicFrameData::FrameType::kTextFrame;
    const UIDRef tagged = b.Frame(b.Page(0), {10, 10, 135, 26}, text);
    const UIDRef plain = b.Frame(b.Page(0), {10, 50, 135, 66}, text);
    const AttributeList mono{{kTextAttrFontFamily, PMString("DejaVu Sans Mono")}, {kTextAttrPointSize, PMString("10")}};
    std::vector<UIDRef> stories;
    for (const UIDRef& frame : {tagged, plain}) {
        UIDRef story;
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("ABCDEFGHIJKLMNOPQRSTU"), &story), kSuccess);
        ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, 22, mono), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        stories.push_back(story);
    }
    // The stored tag of the default set, preset 1: version 6, shrink, cumulative, tracking, scale and size.
    Request details;
    details.record.presetNumber = 1;
    ASSERT_EQ(details.Send(CopyFitSelector::kPresetDetails), 0);
    InterfacePtr<IGeometry> item(tagged, IID_IGEOMETRY);
    PMString empty;
    ASSERT_EQ(ScriptUtils::GetProperty(item.get(), MakeScriptID("DRsd"), empty), kSuccess);
    EXPECT_TRUE(empty.IsEmpty());

    Request fitTagged;
    fitTagged.record.database = b.DB();
    EXPECT_EQ(fitTagged.Send(CopyFitSelector::kFitTaggedPages), 0xF4B02) << "nothing is tagged yet";

    // A tag written by a script (the default set of preset 1, as the python oracle encodes it).
    const std::string hex =
        "000600000000000000000000000000000000000000000000000100000003000000010000000000010001000000010000"
        "BFA999999999999A3FA999999999999A3FF00000000000003F847AE147AE147B00010000000000020002000000010000"
        "3FEE6666666666663FF0CCCCCCCCCCCD3FF00000000000003F847AE147AE147B00010000000000030003000000010000"
        "3FF00000000000004062C000000000003FF00000000000003FE000000000000000000000000000040004000000000000"
        "3FF00000000000004062C000000000003FF00000000000003FE000000000000000000000000000050005000000000000"
        "00000000000000004062C000000000003FF00000000000003FE000000000000000000000000000060006000000000000"
        "00000000000000004062C000000000003FF00000000000003FE00000000000000001000000000000";
    ASSERT_EQ(hex.size(), 656u);
    ASSERT_EQ(ScriptUtils::SetProperty(item.get(), MakeScriptID("DRsd"), PMString(hex.c_str())), kSuccess);

    Request fit;
    fit.record.database = b.DB();
    EXPECT_EQ(fit.Send(CopyFitSelector::kFitTaggedPages), 0);
    EXPECT_EQ(fit.record.oversetCount, 0);
    EXPECT_FALSE(TextComposer::IsOverset(stories[0]));
    EXPECT_TRUE(TextComposer::IsOverset(stories[1])) << "the untagged frame is left alone";

    Request first;
    EXPECT_EQ(first.Send(CopyFitSelector::kGoToFirstOverset), 0);
    EXPECT_EQ(ToolUtils::GetCurrentLayoutTool(), kTextToolBoss);
}

}  // namespace

}  // namespace DravelBusTestFile
