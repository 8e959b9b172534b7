// What the host offers plug-ins that move page items between documents and follow them: observers of a
// document hear, once a command is done, that it created, inserted or removed page items (with the command and
// its items); items are copied onto a spread layer of another document where they lay on their spread, with
// their data; and a page item can be hidden, which the file keeps and the dump shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocTestPlugIn.h"
#include "host/doc/Command.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageItemVisibility.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutEdits.h"
#include "host/doc/TransformUtils.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/om/UnownedObserver.h"
#include "host/testing/DocumentBuilder.h"

namespace PageItemTreeChangesTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;
namespace L = LayoutCmdUtils;

// Keeps each change heard: its message, the command's class and the first listed item.
class TreeLog final : public UnownedObserver {
public:
    explicit TreeLog(const UIDRef& document) : fSubject(document, IID_ISUBJECT)
    {
        if (fSubject) fSubject->AttachObserver(this, IID_IHIERARCHY_DOCUMENT);
    }
    ~TreeLog() override
    {
        if (fSubject) fSubject->DetachObserver(this, IID_IHIERARCHY_DOCUMENT);
    }
    void Update(ClassID change, ISubject*, InterfaceID protocol, void* changedBy) override
    {
        auto* command = static_cast<ICommand*>(changedBy);
        Heard heard{change, protocol, ClassID(), kInvalidUID};
        if (command) {
            heard.command = command->GetCommandClass();
            const UIDList* items = command->GetItemList();
            if (items && !items->IsEmpty()) heard.first = (*items)[0];
        }
        fHeard.push_back(heard);
    }
    struct Heard {
        ClassID change;
        InterfaceID protocol;
        ClassID command;
        UID first;
    };
    std::vector<Heard> fHeard;

private:
    InterfacePtr<ISubject> fSubject;
};

class PageItemTreeChangesTest : public DocumentFixture {
protected:
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns.push_back(doctest::PlugIn()); }
};

TEST_F(PageItemTreeChangesTest, ObserversHearWhatEachCommandDidToTheTreeWithTheCommandAsCause)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 110, 110});
    TreeLog log(b.Document());
    ASSERT_TRUE(InterfacePtr<ISubject>(b.Document(), IID_ISUBJECT));

    struct Case {
        const char* why;
        std::function<ErrorCode(UIDRef&)> run;
        std::vector<ClassID> changes;  // in the order they are told
        ClassID command;
    };
    const Case kCases[] = {
        {"a new frame is created and inserted",
         [&](UIDRef& made) { return L::NewPageItem(b.Page(0), {0, 0, 50, 50}, FrameType::kGraphicFrame, &made); },
         {kNewPageItemMessage, kAddToHierarchyMessage}, kNewPageItemCmdBoss},
        {"moving to another layer takes out and puts in",
         [&](UIDRef&) { return L::MoveToLayer(UIDList(frame), b.AddLayer("Top").GetUID()); },
         {kRemoveFromHierarchyMessage, kAddToHierarchyMessage}, kMoveToLayerCmdBoss},
        {"a frame resized changes no tree", [&](UIDRef&) { return L::SetBounds(UIDList(frame), {0, 0, 20, 20}); }, {}, ClassID()},
        {"a deleted frame is removed", [&](UIDRef&) { return L::DeleteItems(UIDList(frame)); }, {kRemoveFromHierarchyMessage},
         kDeletePageItemCmdBoss},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        log.fHeard.clear();
        UIDRef made;
        ASSERT_EQ(c.run(made), kSuccess);
        ASSERT_EQ(log.fHeard.size(), c.changes.size());
        for (size_t i = 0; i < c.changes.size(); ++i) {
            EXPECT_EQ(log.fHeard[i].change, c.changes[i]);
            EXPECT_EQ(log.fHeard[i].protocol, IID_IHIERARCHY_DOCUMENT);
            EXPECT_EQ(log.fHeard[i].command, c.command);
        }
        if (made.IsValid() && !log.fHeard.empty()) {
            EXPECT_EQ(log.fHeard[0].first, made.GetUID());
        }
    }
}

TEST_F(PageItemTreeChangesTest, EditsOutsideCommandsAndRefusedCommandsTellNothing)
{
    DocumentBuilder b;
    TreeLog log(b.Document());
    // The builder edits directly: no command, nothing to tell.
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 110, 110});
    EXPECT_TRUE(log.fHeard.empty());
    // A refused command changed nothing.
    EXPECT_NE(L::DeleteItems(UIDList(b.Page(0))), kSuccess);
    EXPECT_TRUE(log.fHeard.empty());
    // The next command tells only its own change.
    ASSERT_EQ(L::DeleteItems(UIDList(frame)), kSuccess);
    ASSERT_EQ(log.fHeard.size(), 1u);
    EXPECT_EQ(log.fHeard[0].change, kRemoveFromHierarchyMessage);
}

TEST_F(PageItemTreeChangesTest, ItemsAreCopiedOntoAnotherDocumentsSpreadLayerWhereTheyLayWithTheirData)
{
    DocumentBuilder source;
    source.AddSwatch("Sky", 60, 10, 0, 0);
    const UIDRef left = source.Frame(source.Page(0), {100, 200, 150, 260});
    const UIDRef right = source.Frame(source.Page(0), {300, 200, 340, 220}, FrameType::kPath);
    const UIDRef group = source.Group({left, right});
    GraphicAttributeChanges fill;
    fill.fillSwatch = source.Swatch("Sky").GetUID();
    ASSERT_EQ(L::ApplyAttributes(UIDList(left), fill), kSuccess);
    ASSERT_EQ(doctest::SetNote(UIDList(right), "badge"), kSuccess);
    const UIDRef lone = source.Frame(source.Page(0), {20, 30, 40, 50});

    DocumentSetup small;
    small.pageWidth = 200;
    small.pageHeight = 100;
    DocumentBuilder target(small);
    const UIDRef layer(target.DB(), LayoutEdits::ActiveSpreadLayer(target.Spread(0)));
    TreeLog log(target.Document());
    const std::string sourceBefore = Dump(source.Document());
    const std::string targetBefore = Dump(target.Document());

    UIDList copies;
    ASSERT_EQ(L::CopyItemsToLayer(UIDList(source.DB(), {group.GetUID(), lone.GetUID()}), layer, &copies), kSuccess);
    ASSERT_EQ(copies.Length(), 2);
    EXPECT_EQ(copies.GetDataBase(), target.DB());
    // Each copy lies where its item lay on its spread, under the target's layer.
    EXPECT_EQ(TransformUtils::GetSpreadBounds(copies.GetRef(0)), TransformUtils::GetSpreadBounds(group));
    EXPECT_EQ(TransformUtils::GetSpreadBounds(copies.GetRef(1)), TransformUtils::GetSpreadBounds(lone));
    InterfacePtr<IHierarchy> copyTree(copies.GetRef(0), IID_IHIERARCHY);
    ASSERT_TRUE(copyTree);
    EXPECT_EQ(copyTree->GetParentUID(), layer.GetUID());
    EXPECT_EQ(copyTree->GetChildCount(), 2);
    const std::string after = Dump(target.Document());
    EXPECT_NE(after.find("data 0x7E1011(9)"), std::string::npos) << after;  // the note "badge" came along
    EXPECT_NE(after.find("fill \"Sky\""), std::string::npos) << after;       // the swatch was made in the target
    EXPECT_EQ(Dump(source.Document()), sourceBefore);
    // The target's observers heard the copies inserted, the command naming them.
    bool inserted = false;
    for (const auto& heard : log.fHeard)
        if (heard.change == kAddToHierarchyMessage && heard.first == copies[0]) inserted = true;
    EXPECT_TRUE(inserted);
    // One undo takes the copies out of the target again.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Dump(target.Document()), targetBefore);
}

TEST_F(PageItemTreeChangesTest, CopyingRefusesATargetThatIsNoSpreadLayerAndItemsThatAreNoPageItems)
{
    DocumentBuilder source;
    const UIDRef frame = source.Frame(source.Page(0), {10, 10, 20, 20});
    DocumentBuilder target;
    const std::string before = Dump(target.Document());
    UIDList copies;
    EXPECT_EQ(L::CopyItemsToLayer(UIDList(frame), target.Page(0), &copies), kInvalidCommandDataError);
    EXPECT_EQ(L::CopyItemsToLayer(UIDList(frame), UIDRef(), &copies), kInvalidCommandDataError);
    const UIDRef layer(target.DB(), LayoutEdits::ActiveSpreadLayer(target.Spread(0)));
    EXPECT_EQ(L::CopyItemsToLayer(UIDList(source.Page(0)), layer, &copies), kInvalidCommandDataError);
    EXPECT_EQ(L::CopyItemsToLayer(UIDList(source.DB()), layer, &copies), kInvalidCommandDataError);
    EXPECT_EQ(Dump(target.Document()), before);
}

TEST_F(PageItemTreeChangesTest, AHiddenItemStaysHiddenThroughUndoTheFileAndCopies)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 110, 110});
    const UIDRef other = b.Frame(b.Page(0), {200, 10, 210, 20});
    InterfacePtr<IPageItemVisibility> visibility(frame, IID_IPAGEITEMVISIBILITY);
    ASSERT_TRUE(visibility);
    EXPECT_FALSE(visibility->IsHidden());
    const std::string shown = Dump(b.Document());

    ASSERT_EQ(L::HideItems(UIDList(frame), true), kSuccess);
    EXPECT_TRUE(visibility->IsHidden());
    const std::string hidden = Dump(b.Document());
    EXPECT_NE(hidden.find(" hidden"), std::string::npos) << hidden;
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Dump(b.Document()), shown);
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    EXPECT_EQ(Dump(b.Document()), hidden);

    // The file names the state of the one hidden item, and it comes back.
    const std::string path = PathOf("hidden.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    const std::string text = ReadText(path);
    const size_t member = text.find("\"visibility\":{\"hidden\":true}");
    ASSERT_NE(member, std::string::npos) << text;
    EXPECT_EQ(text.find("\"visibility\"", member + 1), std::string::npos);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const UIDRef reopened = Open(path);
    ASSERT_TRUE(reopened.IsValid());
    // The same objects (the first line names the document, which now has its file's name).
    const auto body = [](const std::string& dump) { return dump.substr(dump.find('\n')); };
    EXPECT_EQ(body(Dump(reopened)), body(hidden));
    // A copy keeps the state; showing the item again clears it.
    UIDList copies;
    ASSERT_EQ(L::DuplicateItems(UIDList(reopened.GetDataBase(), {frame.GetUID()}), {0, 0}, &copies), kSuccess);
    EXPECT_TRUE(InterfacePtr<IPageItemVisibility>(copies.GetRef(0), IID_IPAGEITEMVISIBILITY)->IsHidden());
    ASSERT_EQ(L::HideItems(UIDList(reopened.GetDataBase(), {frame.GetUID()}), false), kSuccess);
    EXPECT_FALSE(InterfacePtr<IPageItemVisibility>(UIDRef(reopened.GetDataBase(), frame.GetUID()), IID_IPAGEITEMVISIBILITY)->IsHidden());
    EXPECT_FALSE(InterfacePtr<IPageItemVisibility>(UIDRef(reopened.GetDataBase(), other.GetUID()), IID_IPAGEITEMVISIBILITY)->IsHidden());
    // Only page items can be hidden.
    EXPECT_EQ(L::HideItems(UIDList(DocumentBuilder(reopened).Page(0)), true), kInvalidCommandDataError);
}

}  // namespace

}  // namespace PageItemTreeChangesTestFile
