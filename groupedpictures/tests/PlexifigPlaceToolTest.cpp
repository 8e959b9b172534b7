// Grouped-picture files through the host's place tool: the import provider's answers for files and bytes, the
// item it imports and the tool carries, the picture placed again properly into the frame the user clicked (or
// where the user put it) once the tool is cleared, nothing left after the tool is emptied, and the snapshot data
// of the document.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "groupedpictures/IPlexifigSnapshotData.h"
#include "groupedpictures/IPlexifigUtils.h"
#include "groupedpictures/PlexifigSave.h"
#include "groupedpictures/tests/PlexifigDocFixture.h"
#include "host/base/FileStream.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/doc/LayoutEdits.h"
#include "host/om/IServices.h"
#include "host/om/Utils.h"
#include "host/output/place/IPlaceImportProvider.h"
#include "host/output/place/PlaceUtils.h"

namespace PlexifigPlaceToolTestFile {

namespace {

class PlexifigPlaceToolTest : public PlexifigDocFixture {
protected:
    void SetUp() override
    {
        PlexifigDocFixture::SetUp();
        GetPlexifigState().prefs.importProviderOn = 1;
    }
    std::string MakeFile(const std::string& name)
    {
        DocumentBuilder source;
        const UIDRef item = Filled(source, source.Page(0), {100, 100, 140, 120}, "Red", 0, 100, 100, 0);
        const std::string path = PathOf(name);
        EXPECT_EQ(SaveGroupedPicture(UIDList(item), IDFile(path), PMString()), kSuccess);
        EXPECT_EQ(Files()->Close(source.Document()), kSuccess);
        return path;
    }
    static InterfacePtr<IPlaceImportProvider> Provider()
    {
        return CreateObject2<IPlaceImportProvider>(kPlexifigImportProviderBoss);
    }
};

TEST_F(PlexifigPlaceToolTest, TheProviderAnswersForFilesByNameAndForBytesBySignature)
{
    const std::string px = MakeFile("logo.px");
    const std::string junk = PathOf("junk.px");
    std::ofstream(junk) << "{\"format\":\"Something else entirely\"}";
    InterfacePtr<IPlaceImportProvider> provider = Provider();
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->CountExtensions(), 2);
    EXPECT_EQ(provider->GetExtension(0).GetUTF8String(), "px");
    EXPECT_EQ(provider->GetExtension(1).GetUTF8String(), "indd");
    struct Case {
        const char* why;
        const char* name;
        uint32_t type;
        bool on;
        int32_t want;
    };
    const Case kFiles[] = {
        {"the written extension", "a.px", 0, true, 2},
        {"the other grouped-picture extensions, in any case", "a.GP", 0, true, 2},
        {"", "a.Plx", 0, true, 2},
        {"a host document", "a.INDD", 0, true, 2},
        {"the host document's type code whatever the name", "a.bin", 0x494E4444, true, 2},
        {"a picture", "a.png", 0, true, 0},
        {"preference off", "a.px", 0, false, 0},
    };
    for (const Case& c : kFiles) {
        SCOPED_TRACE(c.name);
        GetPlexifigState().prefs.importProviderOn = c.on;
        EXPECT_EQ(provider->CanImportThisFile(c.type, IDFile(PathOf(c.name))), c.want);
    }
    GetPlexifigState().prefs.importProviderOn = 1;
    // The bytes decide, whatever the extension.
    auto stream = FileStreamRead::Open(IDFile(px));
    EXPECT_EQ(provider->CanImportThisStream(stream.get()), IPlaceImportProvider::kFullyCompatible);
    auto other = FileStreamRead::Open(IDFile(junk));
    EXPECT_EQ(provider->CanImportThisStream(other.get()), IPlaceImportProvider::kCannotImport);
    GetPlexifigState().prefs.importProviderOn = 0;
    auto again = FileStreamRead::Open(IDFile(px));
    EXPECT_EQ(provider->CanImportThisStream(again.get()), IPlaceImportProvider::kCannotImport);
    EXPECT_EQ(provider->CanImportThisStream(nullptr), IPlaceImportProvider::kCannotImport);
}

TEST_F(PlexifigPlaceToolTest, APictureLoadedAndClickedIntoAnEmptyFrameIsPlacedAgainIntoThatFrame)
{
    const std::string path = MakeFile("logo.px");
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {300, 300, 400, 400});
    ASSERT_EQ(PlaceUtils::LoadPlaceTool(b.DB(), IDFile(path)), kSuccess);
    const UIDRef carried = PlaceUtils::GetLoadedItem(b.DB());
    ASSERT_TRUE(carried.IsValid());
    EXPECT_EQ(FileOf(carried), path);
    InterfacePtr<IPlexifigSnapshotData> snapshot(b.Document(), IID_IPLEXIFIGSNAPSHOTDATA);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->GetArmed(), 1);
    EXPECT_EQ(snapshot->GetImporting(), 0);
    EXPECT_EQ(snapshot->GetPlacedItem(), static_cast<int32_t>(carried.GetUID()));

    // The user clicks into the frame: the tool is cleared, the clean-up waits for the host.
    UIDRef placed;
    ASSERT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(frame, &placed), kSuccess);
    EXPECT_FALSE(PlaceUtils::IsPlaceGunLoaded(b.DB()));
    EXPECT_EQ(snapshot->GetArmed(), 0);
    EXPECT_EQ(Processor()->RunScheduledCommands(), 1);
    // The carried item went; the frame has its grouped picture, recorded both ways, at its corner.
    EXPECT_FALSE(b.DB()->IsValidUID(carried.GetUID()));
    InterfacePtr<IPlexifigUtils> utils(QueryPlexifigUtils());
    bool linked = false;
    utils->QueryPlacedPicture(frame, &linked, nullptr);
    ASSERT_TRUE(linked);
    const UIDRef picture(b.DB(), utils->GetPlacedPictureUID(frame));
    EXPECT_EQ(FileOf(picture), path);
    EXPECT_NEAR(Bounds(picture).left, Bounds(frame).left, 1e-6);
    EXPECT_NEAR(Bounds(picture).top, Bounds(frame).top, 1e-6);
    // Nothing more waits.
    EXPECT_EQ(Processor()->RunScheduledCommands(), 0);
}

TEST_F(PlexifigPlaceToolTest, APicturePutOnThePageStaysThereAndAnEmptiedToolLeavesNothing)
{
    const std::string path = MakeFile("logo.px");
    DocumentBuilder b;
    const UIDRef layer(b.DB(), LayoutEdits::ActiveSpreadLayer(b.Spread(0)));
    ASSERT_EQ(PlaceUtils::LoadPlaceTool(b.DB(), IDFile(path)), kSuccess);
    UIDRef placed;
    ASSERT_EQ(PlaceUtils::PlaceLoadedItemAt(layer, {{50, 60}}, &placed), kSuccess);
    const PMRect where = Bounds(placed);
    EXPECT_EQ(Processor()->RunScheduledCommands(), 1);
    // Placed again where the user put it, as a grouped picture of the file.
    const UIDList items = ItemsOnDocumentPage(b, 0);
    ASSERT_EQ(items.Length(), 1);
    EXPECT_EQ(FileOf(items.GetRef(0)), path);
    EXPECT_NEAR(Bounds(items.GetRef(0)).left, where.left, 1e-6);
    EXPECT_NEAR(Bounds(items.GetRef(0)).top, where.top, 1e-6);

    // Loaded and emptied: the imported item goes and no clean-up is scheduled. (The placed picture is selected
    // now, and a grouped picture is no empty frame to place into.)
    ASSERT_EQ(PlaceUtils::LoadPlaceTool(b.DB(), IDFile(path)), kSuccess);
    const UIDRef carried = PlaceUtils::GetLoadedItem(b.DB());
    ASSERT_TRUE(carried.IsValid());
    PlaceUtils::EmptyPlaceTool(b.DB());
    EXPECT_FALSE(b.DB()->IsValidUID(carried.GetUID()));
    EXPECT_EQ(Processor()->RunScheduledCommands(), 0);
    EXPECT_EQ(ItemsOnDocumentPage(b, 0).Length(), 1);

    // With the preference off the file is no grouped picture for the tool: it loads as a placed document.
    GetPlexifigState().prefs.importProviderOn = 0;
    ASSERT_EQ(PlaceUtils::LoadPlaceTool(b.DB(), IDFile(path)), kSuccess);
    EXPECT_FALSE(PlaceUtils::GetLoadedItem(b.DB()).IsValid());
    PlaceUtils::EmptyPlaceTool(b.DB());
}

TEST_F(PlexifigPlaceToolTest, AnEmptyFrameSelectedWhenTheFileIsPlacedReceivesItAtOnce)
{
    const std::string path = MakeFile("logo.px");
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {300, 300, 400, 400});
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    selection->SelectItems(UIDList(frame));
    ASSERT_EQ(PlaceUtils::LoadPlaceTool(b.DB(), IDFile(path)), kSuccess);
    // The tool did not keep it: the clean-up waits to place it into the frame.
    EXPECT_FALSE(PlaceUtils::IsPlaceGunLoaded(b.DB()));
    Processor()->RunScheduledCommands();
    // The frame and its picture, at the frame's corner.
    const UIDList items = ItemsOnDocumentPage(b, 0);
    ASSERT_EQ(items.Length(), 2);
    const UIDRef picture = items[0] == frame.GetUID() ? items.GetRef(1) : items.GetRef(0);
    EXPECT_EQ(FileOf(picture), path);
    EXPECT_NEAR(Bounds(picture).left, Bounds(frame).left, 1e-6);
    EXPECT_NEAR(Bounds(picture).top, Bounds(frame).top, 1e-6);
}

}  // namespace

}  // namespace PlexifigPlaceToolTestFile
