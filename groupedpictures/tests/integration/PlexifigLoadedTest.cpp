// Plexifig as it ships: the real library loaded by the host with the memory service, its start-up run, its
// commands made by class through the host and its script property reached through the host's providers.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "groupedpictures/PlexifigData.h"
#include "groupedpictures/PlexifigPlugIn.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/ErrorStringService.h"
#include "host/doc/IGeometry.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/script/ScriptProvider.h"
#include "host/testing/DocumentBuilder.h"

namespace PlexifigLoadedTestFile {

namespace {

class PlexifigLoadedTest : public DocumentFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.pluginLibraries.push_back(BuiltPlugIn("Plexifig"));
    }
    template <typename Data, typename T>
    static void Set(ICommand* command, const T& value)
    {
        InterfacePtr<Data> data(command, Data::kDefaultIID);
        ASSERT_TRUE(data) << "the command carries its data";
        data->Set(value);
    }
    static std::string Property(const UIDRef& item)
    {
        InterfacePtr<IGeometry> geometry(item, IID_IGEOMETRY);
        PMString value;
        EXPECT_EQ(ScriptUtils::GetProperty(geometry.get(), MakeScriptID("PXsd"), value), kSuccess);
        return value.GetUTF8String();
    }
};

TEST_F(PlexifigLoadedTest, StartUpWritesThePreferences)
{
    const auto file = RoamingFolder() / "Talvern" / "Config" / "QVR Plexifig.prf";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 324u);
    EXPECT_TRUE(UI().Alerts().empty());
}

// Saved by the save command, placed back into a frame by the import command: the frame and the picture record
// each other, which the script property shows.
TEST_F(PlexifigLoadedTest, TheCommandsSaveAndPlaceAGroupedPicture)
{
    DocumentBuilder b;
    const UIDRef one = b.Frame(b.Page(0), {100, 100, 150, 140});
    const UIDRef two = b.Frame(b.Page(0), {150, 100, 200, 140});
    const std::string path = PathOf("pair.px");
    InterfacePtr<ICommand> save(CmdUtils::CreateCommand(kPlexifigSaveCmdBoss));
    ASSERT_TRUE(save);
    Set<IPXFileData>(save.get(), IDFile(path));
    save->SetItemList(UIDList(b.DB(), {one.GetUID(), two.GetUID()}));
    ASSERT_EQ(CmdUtils::ProcessCommand(save), kSuccess);
    ASSERT_TRUE(std::filesystem::exists(path));

    const UIDRef frame = b.Frame(b.Page(0), {300, 300, 400, 400});
    EXPECT_EQ(Property(frame), "");
    InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kPlexifigImportCmdBoss));
    ASSERT_TRUE(place);
    Set<IPXFileData>(place.get(), IDFile(path));
    Set<IPXFrameRefData>(place.get(), frame);
    Set<IPXPlaceModeData>(place.get(), int16_t(-1));
    Set<IPXTextIndexData>(place.get(), kPXNotAnchored);
    place->SetItemList(UIDList(b.Document()));
    ASSERT_EQ(CmdUtils::ProcessCommand(place), kSuccess);
    const UIDRef placed = place->GetItemList()->GetRef(0);
    ASSERT_NE(placed.GetUID(), b.Document().GetUID());
    const PMRect bounds = TransformUtils::GetPasteboardBounds(placed);
    const PMRect frameBounds = TransformUtils::GetPasteboardBounds(frame);
    EXPECT_NEAR(bounds.left, frameBounds.left, 1e-6);
    EXPECT_NEAR(bounds.Width(), 100, 1e-6);
    // The frame's block: header {20, 1}, then 'AQMf' of 12 bytes ending in the picture's UID, low byte first.
    const std::string frameData = Property(frame);
    ASSERT_EQ(frameData.size(), 56u) << frameData;
    EXPECT_EQ(frameData.substr(0, 32), "00000014000000010000000C41514D66");
    char uid[9];
    std::snprintf(uid, sizeof uid, "%02X%02X%02X%02X", placed.GetUID() & 0xFF, (placed.GetUID() >> 8) & 0xFF,
                  (placed.GetUID() >> 16) & 0xFF, (placed.GetUID() >> 24) & 0xFF);
    EXPECT_EQ(frameData.substr(48), uid);
    // The picture's: 'AQMh' of 24 bytes.
    EXPECT_EQ(Property(placed).substr(16, 16), "0000001841514D68");

    // A file that is the document's own is refused with its own code.
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(PathOf("target.indd"))), kSuccess);
    InterfacePtr<ICommand> own(CmdUtils::CreateCommand(kPlexifigImportCmdBoss));
    Set<IPXFileData>(own.get(), IDFile(PathOf("target.indd")));
    own->SetItemList(UIDList(b.Document()));
    EXPECT_EQ(CmdUtils::ProcessCommand(own), 0x129A03);
}

// The command errors read as the plug-in's texts through the host's error strings.
TEST_F(PlexifigLoadedTest, CommandErrorsHaveTheirTexts)
{
    struct Case {
        ErrorCode code;
        const char* text;
    };
    for (const Case& c : {Case{0x129A00, "no grouped-picture master of that name"}, Case{0x129A01, "nothing to place"},
                          Case{0x129A02, "could not be copied"}, Case{0x129A03, "its own file"}}) {
        SCOPED_TRACE(c.code);
        EXPECT_NE(ErrorUtils::PMGetErrorString(c.code).GetUTF8String().find(c.text), std::string::npos)
            << ErrorUtils::PMGetErrorString(c.code).GetUTF8String();
    }
}

}  // namespace

}  // namespace PlexifigLoadedTestFile
