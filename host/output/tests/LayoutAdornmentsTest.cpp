// Page-item adornments: the add and remove commands (undoable, each class once, saved with the document, shown in
// the dump) and the layout view's drawing of them in priority order, hidden layers and unknown classes left out.
#include "host/output/LayoutAdornments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/testing/DocumentBuilder.h"
#include "host/ui/RecordingGraphicsPort.h"

namespace {

constexpr uint32_t kPrefix = 0x7E5400;
constexpr PluginID kPlugInID{kPrefix};
constexpr ClassID kOutlineAdornmentBoss{kPrefix + 0x01};  // priority 5: strokes the item's bounds
constexpr ClassID kBadgeAdornmentBoss{kPrefix + 0x02};    // priority -3: a filled square at the top-left corner
constexpr ClassID kUnservedAdornmentBoss{kPrefix + 0x03}; // no plug-in serves it
constexpr ImplementationID kOutlineImpl{kPrefix + 0x11};
constexpr ImplementationID kBadgeImpl{kPrefix + 0x12};

class OutlineAdornment : public CPMUnknown<IAdornmentShape> {
public:
    explicit OutlineAdornment(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t GetDrawPriority() const override { return 5; }
    void Draw(const UIDRef&, const PMRect& bounds, IGraphicsPort& port) override
    {
        port.setrgbcolor(1, 0, 0);
        port.strokerect(bounds);
    }
};
class BadgeAdornment : public CPMUnknown<IAdornmentShape> {
public:
    explicit BadgeAdornment(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t GetDrawPriority() const override { return -3; }
    void Draw(const UIDRef&, const PMRect& bounds, IGraphicsPort& port) override
    {
        port.fillrect({bounds.left, bounds.top, bounds.left + 4, bounds.top + 4});
    }
};
CREATE_PMINTERFACE(OutlineAdornment, kOutlineImpl.Get())
CREATE_PMINTERFACE(BadgeAdornment, kBadgeImpl.Get())

constexpr InterfaceEntry kOutlineInterfaces[] = {{IID_IADORNMENTSHAPE, kOutlineImpl}};
constexpr InterfaceEntry kBadgeInterfaces[] = {{IID_IADORNMENTSHAPE, kBadgeImpl}};
constexpr ClassDeclaration kClasses[] = {
    {kOutlineAdornmentBoss, ClassID(), kOutlineInterfaces},
    {kBadgeAdornmentBoss, ClassID(), kBadgeInterfaces},
};
const PlugInResources kResources{kPlugInID, "AdornmentTestPlugIn", "1.0", kClasses, {}, {}};
PlugInShell gPlugIn(kResources);

class LayoutAdornmentsTest : public DocumentFixture {
protected:
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns.push_back(&gPlugIn); }

    static std::vector<uint32_t> Classes(const UIDRef& item)
    {
        std::vector<uint32_t> ids;
        InterfacePtr<IPageItemAdornmentList> list(item, IID_IPAGEITEMADORNMENTLIST);
        if (list)
            for (const ClassID id : list->GetAdornments()) ids.push_back(id.Get());
        return ids;
    }
    static std::vector<std::string> Draw(const UIDRef& spread)
    {
        RecordingGraphicsPort port;
        DrawSpreadAdornments(spread, port);
        EXPECT_EQ(port.OpenSaves(), 0);
        return port.Lines();
    }
};

TEST_F(LayoutAdornmentsTest, AddAndRemoveAreUndoableAndListEachClassOnce)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 20, 110, 70});
    const UIDRef other = b.Frame(b.Page(0), {200, 20, 300, 70});
    const UIDList both(b.DB(), {frame.GetUID(), other.GetUID()});

    ASSERT_EQ(LayoutCmdUtils::AddAdornment(both, kOutlineAdornmentBoss), kSuccess);
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kBadgeAdornmentBoss), kSuccess);
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kOutlineAdornmentBoss), kSuccess);
    EXPECT_EQ(Classes(frame), (std::vector<uint32_t>{kOutlineAdornmentBoss.Get(), kBadgeAdornmentBoss.Get()}));
    EXPECT_EQ(Classes(other), (std::vector<uint32_t>{kOutlineAdornmentBoss.Get()}));

    ASSERT_EQ(LayoutCmdUtils::RemoveAdornment(UIDList(frame), kOutlineAdornmentBoss), kSuccess);
    ASSERT_EQ(LayoutCmdUtils::RemoveAdornment(UIDList(frame), kUnservedAdornmentBoss), kSuccess);
    EXPECT_EQ(Classes(frame), (std::vector<uint32_t>{kBadgeAdornmentBoss.Get()}));

    ASSERT_EQ(Processor()->Undo(), kSuccess);  // the second remove changed nothing
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Classes(frame), (std::vector<uint32_t>{kOutlineAdornmentBoss.Get(), kBadgeAdornmentBoss.Get()}));

    // Commands refuse what is not a page item, and no class.
    EXPECT_NE(LayoutCmdUtils::AddAdornment(UIDList(b.Page(0)), kOutlineAdornmentBoss), kSuccess);
    EXPECT_NE(LayoutCmdUtils::AddAdornment(UIDList(frame), ClassID()), kSuccess);
}

TEST_F(LayoutAdornmentsTest, AdornmentsAreSavedAndShownInTheDump)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 20, 110, 70});
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kBadgeAdornmentBoss), kSuccess);
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kUnservedAdornmentBoss), kSuccess);
    const std::string path = PathOf("adorned.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);

    const UIDRef reopened = Open(path);
    const std::string dump = Dump(reopened);
    EXPECT_NE(dump.find(" adorned 0x7E5402 adorned 0x7E5403"), std::string::npos) << dump;
}

TEST_F(LayoutAdornmentsTest, TheLayoutViewDrawsByPriorityAndLeavesOutHiddenLayersAndUnknownClasses)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 20, 110, 70});
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kOutlineAdornmentBoss), kSuccess);
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kUnservedAdornmentBoss), kSuccess);
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kBadgeAdornmentBoss), kSuccess);
    // A member of a group is drawn too.
    const UIDRef member = b.Frame(b.Page(0), {200, 0, 220, 10});
    const UIDRef partner = b.Frame(b.Page(0), {230, 0, 240, 10});
    b.Group({member, partner});
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(member), kBadgeAdornmentBoss), kSuccess);

    const UIDRef spread = b.Spread(0);
    std::vector<std::string> lines = Draw(spread);
    ASSERT_EQ(lines.size(), 10u) << ::testing::PrintToString(lines);
    // The badge (priority -3) before the outline (5), though added after it; each in its own save.
    EXPECT_EQ(lines[0], "gsave");
    EXPECT_EQ(lines[1].rfind("fill ", 0), 0u);
    EXPECT_EQ(lines[3], "gsave");
    EXPECT_EQ(lines[4], "rgb 1 0 0");
    EXPECT_EQ(lines[5].rfind("stroke ", 0), 0u);
    EXPECT_EQ(lines[8].rfind("fill ", 0), 0u) << "the group's member";

    // Items on a hidden layer are not adorned in the view.
    const UIDRef hidden = b.AddLayer("Hidden");
    const UIDRef onHidden = b.Frame(b.Page(0), {0, 100, 10, 110}, IGraphicFrameData::FrameType::kGraphicFrame,
                                    "Hidden");
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(onHidden), kOutlineAdornmentBoss), kSuccess);
    EXPECT_EQ(Draw(spread).size(), 14u);
    InterfacePtr<IDocumentLayer> layer(hidden, IID_IDOCUMENTLAYER);
    layer->SetVisible(false);
    EXPECT_EQ(Draw(spread).size(), 10u);
}

}  // namespace
