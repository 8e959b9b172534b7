// The place tool as a user drives it: a file that an import provider of placed files reads comes in as the page
// item the provider makes, which placing moves into a frame or onto a page and emptying deletes; other files load
// as pictures. The document's observers hear the tool loaded, cleared and emptied, and the item inserted.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/base/IPMStream.h"
#include "host/doc/Command.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutEdits.h"
#include "host/doc/TransformUtils.h"
#include "host/om/IServices.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/om/UnownedObserver.h"
#include "host/om/shell/PlugInShell.h"
#include "host/output/place/IPlaceImportProvider.h"
#include "host/output/place/PlaceUtils.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/PlaceTestFiles.h"

namespace PlaceToolTestFile {

namespace {

constexpr uint32_t kPrefix = 0x7E3A00;
constexpr PluginID kPlugInID{kPrefix};
constexpr ClassID kProviderBoss{kPrefix + 1};
constexpr ImplementationID kProviderServiceImpl{kPrefix + 2};
constexpr ImplementationID kProviderImpl{kPrefix + 3};

// Reads "card" files: the extension ".card" and bytes that start with "CARD"; the digits after it give the
// width of the frame it makes on the first page (at 50, 60, 30 high). A width of 0 fails the import.
class CardProvider : public CPMUnknown<IPlaceImportProvider> {
public:
    explicit CardProvider(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t CountFileTypes() const override { return 0; }
    uint32_t GetFileType(int32_t) const override { return 0; }
    PMString GetFormatName() const override { return PMString("Card"); }
    int32_t CountExtensions() const override { return 1; }
    PMString GetExtension(int32_t) const override { return PMString("card"); }
    ImportAbility CanImportThisFile(uint32_t, const IDFile& file) override
    {
        return file.GetExtension() == "card" ? kFullyCompatible : kCannotImport;
    }
    ImportAbility CanImportThisStream(IPMStream* stream) override
    {
        char head[4] = {};
        return stream->XferByte(reinterpret_cast<uint8_t*>(head), 4) == 4 && std::string(head, 4) == "CARD" ? kFullyCompatible
                                                                                                          : kCannotImport;
    }
    ErrorCode ImportFile(IDataBase* db, const IDFile& file, UIDRef* item) override
    {
        std::ifstream in(file.GetPath());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const double width = std::atof(text.c_str() + 4);
        if (width <= 0) return kFailure;
        const UIDRef page = DocumentBuilder(UIDRef(db, db->GetRootUID())).Page(0);
        return LayoutCmdUtils::NewPageItem(page, {50, 60, 50 + width, 90}, IGraphicFrameData::FrameType::kGraphicFrame, item);
    }
};
CREATE_PMINTERFACE(CardProvider, kProviderImpl.Get())

class CardService : public CServiceProvider {
public:
    explicit CardService(IPMUnknown* boss) : CServiceProvider(boss, kImportProviderService) {}
};
CREATE_PMINTERFACE(CardService, kProviderServiceImpl.Get())

constexpr InterfaceEntry kProviderInterfaces[] = {{IID_IK2SERVICEPROVIDER, kProviderServiceImpl},
                                                  {IID_IPLACEIMPORTPROVIDER, kProviderImpl}};
constexpr ClassDeclaration kClasses[] = {{kProviderBoss, ClassID(), kProviderInterfaces}};
const PlugInResources kResources{kPlugInID, "PlaceToolTestPlugIn", "1.0", kClasses, {}, {}};
PlugInShell gPlugIn(kResources);

// Each change heard under the two protocols: "loaded 17", "inserted 17", "cleared", ... (the command's first
// listed item, when it lists one).
class ToolLog final : public UnownedObserver {
public:
    explicit ToolLog(const UIDRef& document) : fSubject(document, IID_ISUBJECT)
    {
        fSubject->AttachObserver(this, IID_IPLACEGUN);
        fSubject->AttachObserver(this, IID_IHIERARCHY_DOCUMENT);
    }
    ~ToolLog() override
    {
        fSubject->DetachObserver(this, IID_IPLACEGUN);
        fSubject->DetachObserver(this, IID_IHIERARCHY_DOCUMENT);
    }
    void Update(ClassID change, ISubject*, InterfaceID, void* changedBy) override
    {
        std::string line = change == kPlaceGunLoadedMessage    ? "loaded"
                           : change == kPlaceGunClearedMessage ? "cleared"
                           : change == kPlaceGunEmptiedMessage ? "emptied"
                           : change == kNewPageItemMessage     ? "created"
                           : change == kAddToHierarchyMessage  ? "inserted"
                                                               : "removed";
        const UIDList* items = changedBy ? static_cast<ICommand*>(changedBy)->GetItemList() : nullptr;
        if (items && !items->IsEmpty()) line += " " + std::to_string((*items)[0]);
        fLines.push_back(line);
    }
    std::vector<std::string> fLines;

private:
    InterfacePtr<ISubject> fSubject;
};

class PlaceToolTest : public DocumentFixture {
protected:
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns.push_back(&gPlugIn); }
    std::string Card(const std::string& name, const std::string& bytes)
    {
        const std::string path = PathOf(name);
        std::ofstream(path) << bytes;
        return path;
    }
};

TEST_F(PlaceToolTest, AFileAProviderReadsIsCarriedAsItsItemAndPlacedIntoAFrame)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {300, 400, 500, 600});
    ToolLog log(b.Document());
    ASSERT_EQ(PlaceUtils::LoadPlaceTool(b.DB(), IDFile(Card("logo.card", "CARD80"))), kSuccess);
    const UIDRef item = PlaceUtils::GetLoadedItem(b.DB());
    ASSERT_TRUE(item.IsValid());
    EXPECT_TRUE(PlaceUtils::IsPlaceGunLoaded(b.DB()));
    EXPECT_EQ(TransformUtils::GetInnerBounds(item).Width(), 80);
    const std::string id = std::to_string(item.GetUID());
    EXPECT_EQ(log.fLines, (std::vector<std::string>{"created " + id, "inserted " + id, "loaded " + id}));

    log.fLines.clear();
    UIDRef placed;
    ASSERT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(frame, &placed), kSuccess);
    EXPECT_EQ(placed, item);
    InterfacePtr<IHierarchy> tree(item, IID_IHIERARCHY);
    EXPECT_EQ(tree->GetParentUID(), frame.GetUID());
    const PMRect bounds = TransformUtils::GetSpreadBounds(item);
    const PMRect frameBounds = TransformUtils::GetSpreadBounds(frame);
    EXPECT_DOUBLE_EQ(bounds.left, frameBounds.left);
    EXPECT_DOUBLE_EQ(bounds.top, frameBounds.top);
    // The move is told as taken out and put in, with the item listed; then the tool is cleared.
    EXPECT_EQ(log.fLines, (std::vector<std::string>{"removed " + id, "inserted " + id, "cleared " + id}));
    EXPECT_FALSE(PlaceUtils::IsPlaceGunLoaded(b.DB()));
    // Nothing is left to place.
    EXPECT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(frame, &placed), kPlaceGunEmptyError);
}

TEST_F(PlaceToolTest, AnItemPlacedAtAPointOrDroppedWithTheToolEmptied)
{
    DocumentBuilder b;
    ToolLog log(b.Document());
    ASSERT_EQ(PlaceUtils::LoadPlaceTool(b.DB(), IDFile(Card("a.card", "CARD40"))), kSuccess);
    const UIDRef first = PlaceUtils::GetLoadedItem(b.DB());
    const UIDRef spreadLayer(b.DB(), LayoutEdits::ActiveSpreadLayer(b.Spread(0)));
    UIDRef placed;
    ASSERT_EQ(PlaceUtils::PlaceLoadedItemAt(spreadLayer, {{120, 130}}, &placed), kSuccess);
    EXPECT_EQ(placed, first);
    EXPECT_EQ(TransformUtils::GetParentBounds(first), (PMRect{120, 130, 160, 160}));
    EXPECT_FALSE(PlaceUtils::IsPlaceGunLoaded(b.DB()));

    // Loaded and then dropped: the item goes, the tool is told emptied.
    ASSERT_EQ(PlaceUtils::LoadPlaceTool(b.DB(), IDFile(Card("b.card", "CARD10"))), kSuccess);
    const UIDRef second = PlaceUtils::GetLoadedItem(b.DB());
    ASSERT_TRUE(b.DB()->IsValidUID(second.GetUID()));
    log.fLines.clear();
    PlaceUtils::EmptyPlaceTool(b.DB());
    EXPECT_FALSE(b.DB()->IsValidUID(second.GetUID()));
    EXPECT_TRUE(b.DB()->IsValidUID(first.GetUID()));
    EXPECT_EQ(log.fLines, (std::vector<std::string>{"removed " + std::to_string(second.GetUID()), "emptied"}));
    EXPECT_FALSE(PlaceUtils::IsPlaceGunLoaded(b.DB()));
    // Emptying an empty tool tells nothing.
    log.fLines.clear();
    PlaceUtils::EmptyPlaceTool(b.DB());
    EXPECT_TRUE(log.fLines.empty());
}

TEST_F(PlaceToolTest, FilesTheProviderRefusesByNameOrBytesLoadAsPicturesAndAFailedImportLoadsNothing)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {300, 400, 500, 600});
    ToolLog log(b.Document());
    // A picture: loaded with no item, placed as content, the tool told loaded and nothing else.
    const std::string png = PathOf("p.png");
    PlaceTestFiles::WritePNG(png, 20, 10);
    ASSERT_EQ(PlaceUtils::LoadPlaceTool(b.DB(), IDFile(png)), kSuccess);
    EXPECT_FALSE(PlaceUtils::GetLoadedItem(b.DB()).IsValid());
    EXPECT_EQ(log.fLines, (std::vector<std::string>{"loaded"}));
    UIDRef content;
    ASSERT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(frame, &content), kSuccess);
    EXPECT_TRUE(PlaceUtils::IsPlacedContent(content));
    PlaceUtils::ClearPlaceTool(b.DB());
    EXPECT_EQ(log.fLines.back(), "cleared");

    // The extension without the bytes: the provider is not used, and the bytes are no picture.
    log.fLines.clear();
    std::string message;
    EXPECT_EQ(PlaceUtils::LoadPlaceTool(b.DB(), IDFile(Card("fake.card", "JUNK80")), &message), kPlaceFileDamagedError);
    EXPECT_FALSE(PlaceUtils::IsPlaceGunLoaded(b.DB()));
    // The provider's import fails: its error, nothing loaded, nothing told.
    EXPECT_EQ(PlaceUtils::LoadPlaceTool(b.DB(), IDFile(Card("zero.card", "CARD0")), &message), kFailure);
    EXPECT_NE(message.find("zero.card"), std::string::npos) << message;
    EXPECT_FALSE(PlaceUtils::IsPlaceGunLoaded(b.DB()));
    EXPECT_TRUE(log.fLines.empty());
}

}  // namespace

}  // namespace PlaceToolTestFile
