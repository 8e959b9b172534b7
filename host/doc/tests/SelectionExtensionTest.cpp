// Selection extensions: while page items are selected the selection follows their subjects for the protocols the
// extensions name, asks the extensions which suites a change concerns and tells its observers the sorted set.
#include "host/doc/ISelectionManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "host/doc/ICommandProcessor.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/om/CPMUnknown.h"
#include "host/testing/ChangedSuitesLog.h"
#include "host/om/IServices.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITableModel.h"
#include "host/text/TextCmdUtils.h"

namespace SelectionExtensionTestFile {

namespace {

// Every ID of the test plug-in is this prefix plus a small offset, so suite one is 0x7E3300 + 0x11
// = 0x7E3311. A new ID needs an offset that no other ID of its type uses.
constexpr uint32_t kPrefix = 0x7E3300;
constexpr InterfaceID IID_IWATCHEDDATA{kPrefix + 1};   // followed by both extensions
constexpr InterfaceID IID_IOTHERDATA{kPrefix + 2};     // followed by the first only
constexpr InterfaceID IID_IUNWATCHEDDATA{kPrefix + 3}; // followed by none
// The offsets rise from suite one to suite three, and the expected lists rely on that: sorted by
// number, the suites come out as one, two, three.
constexpr InterfaceID IID_ISUITEONE{kPrefix + 0x11};
constexpr InterfaceID IID_ISUITETWO{kPrefix + 0x12};
constexpr InterfaceID IID_ISUITETHREE{kPrefix + 0x13};
constexpr ClassID kFirstExtensionBoss{kPrefix + 0x21};
constexpr ClassID kSecondExtensionBoss{kPrefix + 0x22};
constexpr ClassID kChangeMessage{kPrefix + 0x23};
constexpr ImplementationID kFirstExtensionImpl{kPrefix + 0x31};
constexpr ImplementationID kSecondExtensionImpl{kPrefix + 0x32};
constexpr ImplementationID kServiceImpl{kPrefix + 0x33};

// What the first extension was last told.
SelectionChange gLastChange;
// Neither global is reset between steps or tests. Each keeps its value until the extension is
// called again, so a step in which the extension is not called still reads the earlier call.
UIDList gLastSelection;

// Names suites three and one for the watched data (out of order), suite two for the other data.
class FirstExtension : public CPMUnknown<ISelectionExtension> {
public:
    explicit FirstExtension(IPMUnknown* boss) : CPMUnknown(boss) {}
    std::vector<InterfaceID> GetObservedProtocols() const override
    {
        // IID_IUNWATCHEDDATA is left out on purpose, since one step needs a protocol that neither
        // extension names. IID_ITEXTMODEL is the protocol under which stories and tables tell
        // their changes.
        return {IID_IWATCHEDDATA, IID_IOTHERDATA, IID_ITEXTMODEL};
    }
    void SelectionAttributeChanged(std::vector<InterfaceID>& changed, const UIDList& selection,
                                   const SelectionChange& change) override
    {
        // Recorded before the protocol is looked at, so that the tests see every call, also one
        // that adds no suite.
        gLastChange = change;
        gLastSelection = selection;
        if (change.protocol == IID_IWATCHEDDATA) {
            // Three goes in before one, so the order the observers hear cannot come from the order
            // of these calls.
            AddChangedSuite(changed, IID_ISUITETHREE);
            AddChangedSuite(changed, IID_ISUITEONE);
        } else if (change.protocol == IID_IOTHERDATA || change.protocol == IID_ITEXTMODEL) {
            // Story changes answer with suite two and watched frame data with one and three, so
            // the log of the text and table test shows which kind of change was heard.
            AddChangedSuite(changed, IID_ISUITETWO);
        }
    }
};
// Names suite one again for the watched data.
class SecondExtension : public CPMUnknown<ISelectionExtension> {
public:
    explicit SecondExtension(IPMUnknown* boss) : CPMUnknown(boss) {}
    std::vector<InterfaceID> GetObservedProtocols() const override { return {IID_IWATCHEDDATA}; }
    void SelectionAttributeChanged(std::vector<InterfaceID>& changed, const UIDList&, const SelectionChange& change) override
    {
        // Suite one is already in the set if the first extension was asked before, so this call
        // shows that two extensions naming one suite still give a single entry. The protocol check
        // keeps the answer empty for other changes.
        if (change.protocol == IID_IWATCHEDDATA) AddChangedSuite(changed, IID_ISUITEONE);
    }
};
class ExtensionService : public CServiceProvider {
public:
    // Both extension bosses carry this same provider. It only states the service ID; the answers
    // come from the ISelectionExtension beside it on the boss.
    explicit ExtensionService(IPMUnknown* boss) : CServiceProvider(boss, kSelectionExtensionService) {}
};
// The number given to each class here must be the one that the interface tables below name for it.
CREATE_PMINTERFACE(FirstExtension, kFirstExtensionImpl.Get())
CREATE_PMINTERFACE(SecondExtension, kSecondExtensionImpl.Get())
CREATE_PMINTERFACE(ExtensionService, kServiceImpl.Get())

constexpr InterfaceEntry kFirstInterfaces[] = {{IID_IK2SERVICEPROVIDER, kServiceImpl},
                                               {IID_ISELECTIONEXTENSION, kFirstExtensionImpl}};
constexpr InterfaceEntry kSecondInterfaces[] = {{IID_IK2SERVICEPROVIDER, kServiceImpl},
                                                {IID_ISELECTIONEXTENSION, kSecondExtensionImpl}};
constexpr ClassDeclaration kClasses[] = {
    {kFirstExtensionBoss, ClassID(), kFirstInterfaces},
    {kSecondExtensionBoss, ClassID(), kSecondInterfaces},
};
// Must stay above gPlugIn: objects of one source file are initialised in the order of their
// definitions, and the shell's constructor is given these resources.
const PlugInResources kResources{PluginID(kPrefix), "SelectionExtensionTestPlugIn", "1.0", kClasses, {}, {}};
PlugInShell gPlugIn(kResources);


class SelectionExtensionTest : public DocumentFixture {
protected:
    // The host options take the plug-in by address, so it is an object of namespace scope that
    // outlasts the host of each test.
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns.push_back(&gPlugIn); }
    ISelectionManager* Selection() const
    {
        InterfacePtr<ISelectionManager> selection(Session(), IID_ISELECTIONMANAGER);
        return selection.get();
    }
    // The item's subject tells its observers of a change, as a set-data command does after it is done.
    static void Change(const UIDRef& item, InterfaceID protocol, void* changedBy = nullptr)
    {
        InterfacePtr<ISubject> subject(item, IID_ISUBJECT);
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // to its next check.
        ASSERT_TRUE(subject);
        subject->Change(kChangeMessage, protocol, changedBy);
    }
};

TEST_F(SelectionExtensionTest, ObserversHearTheSuitesThatAChangeOfSelectedItemsConcerns)
{
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), {0, 0, 10, 10});
    const UIDRef second = b.Frame(b.Page(0), {20, 0, 30, 10});
    ChangedSuitesLog log;
    Selection()->AttachSelectionObserver(&log);
    // Were the second attachment kept as well, the first change heard would put two entries into
    // the log where the table expects one.
    Selection()->AttachSelectionObserver(&log);  // once
    const std::vector<uint32_t> kOneAndThree{IID_ISUITEONE.Get(), IID_ISUITETHREE.Get()};
    const std::vector<uint32_t> kTwo{IID_ISUITETWO.Get()};

    struct Step {
        const char* why;
        UIDList select;  // the selection before the change (empty: nothing selected)
        UIDRef changed;
        InterfaceID protocol;
        // The log is never cleared, so each row lists everything heard since the start, and a row
        // that expects silence repeats the list of the row before.
        std::vector<std::vector<uint32_t>> want;  // what the observer heard, in all
    };
    // The rows build on each other and must keep their order: the log holds 0, 1, 1, 1, 2 and 2
    // entries after them.
    const Step kSteps[] = {
        {"nothing selected: no item is followed", UIDList(), first, IID_IWATCHEDDATA, {}},
        {"a selected item's watched data: both extensions, sorted, each suite once", UIDList(first), first,
         IID_IWATCHEDDATA, {kOneAndThree}},
        {"data no extension follows", UIDList(first), first, IID_IUNWATCHEDDATA, {kOneAndThree}},
        {"an item that is not selected", UIDList(first), second, IID_IWATCHEDDATA, {kOneAndThree}},
        {"the other data of one of two selected items", UIDList(b.DB(), {first.GetUID(), second.GetUID()}), second,
         IID_IOTHERDATA, {kOneAndThree, kTwo}},
        {"the selection moved on: the item left behind is not followed", UIDList(second), first, IID_IWATCHEDDATA,
         {kOneAndThree, kTwo}},
    };
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.why);
        if (s.select.IsEmpty()) Selection()->DeselectAll();
        else Selection()->SelectItems(s.select);
        // The selection is set first, because the change is heard only if its item is being
        // followed at that moment.
        Change(s.changed, s.protocol);
        // Comparing the whole log also catches an entry too many, such as one caused by the
        // selecting itself.
        EXPECT_EQ(log.heard, s.want);
    }

    // The extension is told the item, the message, the command and the selection.
    int commandStandIn = 0;
    Selection()->SelectItems(UIDList(first));
    // The int is no command, so the check below compares addresses only: the pointer handed to the
    // subject has to reach the extension unchanged.
    Change(first, IID_IOTHERDATA, &commandStandIn);
    EXPECT_EQ(gLastChange.item, first);
    EXPECT_EQ(gLastChange.message, kChangeMessage);
    EXPECT_EQ(gLastChange.protocol, IID_IOTHERDATA);
    EXPECT_EQ(static_cast<void*>(gLastChange.command), static_cast<void*>(&commandStandIn));
    EXPECT_EQ(gLastSelection.UIDs(), std::vector<UID>{first.GetUID()});
    // Two entries from the table and one from the change just made. The last check of the test
    // counts from here, hence the ASSERT.
    ASSERT_EQ(log.heard.size(), 3u);

    // A text selection, or an observer that detached, hears nothing more.
    Selection()->SelectText(UIDRef(), 0, 0);
    Change(first, IID_IWATCHEDDATA);
    // The item is selected again so that it would be followed; only the detaching can then explain
    // the silence.
    Selection()->SelectItems(UIDList(first));
    Selection()->DetachSelectionObserver(&log);
    Change(first, IID_IWATCHEDDATA);
    EXPECT_EQ(log.heard.size(), 3u);
}

// What is selected changing is told to the active-selection observers, once per call, and never to the
// observers of the suites' data.
TEST_F(SelectionExtensionTest, ActiveSelectionObserversHearEverySelectionChangeOnce)
{
    class SelectionLog final : public UnownedObserver {
    public:
        void Update(ClassID change, ISubject* subject, InterfaceID protocol, void* changedBy) override
        {
            EXPECT_EQ(change, kSelectionChangedMessage);
            EXPECT_EQ(subject, nullptr);
            EXPECT_EQ(protocol, IID_ISELECTIONMANAGER);
            EXPECT_EQ(changedBy, nullptr);
            ++heard;
            // Detaching inside the call alters the list of observers while they are being told,
            // which the manager has to withstand.
            if (detachFrom) detachFrom->DetachActiveSelectionObserver(this);
        }
        int heard = 0;
        ISelectionManager* detachFrom = nullptr;
    };
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), {0, 0, 10, 10});
    SelectionLog log, detaching;
    ChangedSuitesLog suites;
    detaching.detachFrom = Selection();
    Selection()->AttachActiveSelectionObserver(&log);
    Selection()->AttachActiveSelectionObserver(&log);  // once
    Selection()->AttachActiveSelectionObserver(&detaching);
    Selection()->AttachSelectionObserver(&suites);
    Selection()->SelectItems(UIDList(first));
    EXPECT_EQ(log.heard, 1);
    EXPECT_EQ(detaching.heard, 1);
    // Four more calls follow the first, which makes five. The text and cell selections name no
    // story or table and still count.
    Selection()->SelectItems(UIDList(first));
    Selection()->SelectText(UIDRef(), 0, 0);
    Selection()->SelectCells(UIDRef(), 0, 0, 1, 1);
    Selection()->DeselectAll();
    EXPECT_EQ(log.heard, 5) << "every call once, the same items again too";
    EXPECT_EQ(detaching.heard, 1) << "it detached itself while hearing";
    EXPECT_TRUE(suites.heard.empty());
    // The logs are locals of the test, so they are detached before they go. The selection after
    // this would be the sixth call heard.
    Selection()->DetachActiveSelectionObserver(&log);
    Selection()->DetachSelectionObserver(&suites);
    Selection()->SelectItems(UIDList(first));
    EXPECT_EQ(log.heard, 5);
}

// A text or table selection is followed through its story or table, the frames that show the text and a
// table's cell stories: a text command tells the story's change (also when undone), a frame's data change is
// told as a layout item's is, and the extensions learn what kind of selection it is and get the story or table.
TEST_F(SelectionExtensionTest, TextAndTableSelectionsAreFollowedThroughTheirStories)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 200, 100}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef other = b.Frame(b.Page(0), {0, 200, 200, 300}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story, elsewhere, table;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Some text"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Other text"), &elsewhere), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(elsewhere, {other.GetUID()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewTable(story, 4, 1, 2, &table), kSuccess);
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    ASSERT_TRUE(model);
    // A cell's text lies in a story of its own, so an insertion here changes a different story
    // from the one that holds the table.
    const UIDRef cell(b.DB(), model->GetGrid().cells.back().story);
    ChangedSuitesLog log;
    Selection()->AttachSelectionObserver(&log);
    const std::vector<uint32_t> kOneAndThree{IID_ISUITEONE.Get(), IID_ISUITETHREE.Get()};
    const std::vector<uint32_t> kTwo{IID_ISUITETWO.Get()};
    InterfacePtr<ICommandProcessor> processor(Session(), IID_ICOMMANDPROCESSOR);

    struct Step {
        const char* why;
        // Kept as functions so that selecting and changing happen row by row in the loop, not
        // while the table is being built.
        std::function<void()> select;
        std::function<void()> change;
        std::vector<std::vector<uint32_t>> want;  // what the observer heard, in all
        ISelectionManager::Kind kind;             // what the extension was told last
        UIDRef selected;
    };
    const auto text = [&] { Selection()->SelectText(story, 0, 4); };
    const auto cells = [&] { Selection()->SelectCells(table, 0, 0, 1, 2); };
    // The order matters: the undo row takes back the attribute change of the row above it. After
    // the eight rows the log holds 1, 2, 3, 4, 4, 5, 6 and 6 entries.
    const Step kSteps[] = {
        {"the selected story's text", text, [&] { TextCmdUtils::InsertText(story, 0, PMString("More ")); }, {kTwo},
         ISelectionManager::Kind::kText, story},
        {"its attributes", text,
         [&] { TextCmdUtils::ApplyCharacterAttributes(story, 0, 4, {{kTextAttrPointSize, PMString("20")}}); },
         {kTwo, kTwo}, ISelectionManager::Kind::kText, story},
        {"the change undone", text, [&] { processor->Undo(); }, {kTwo, kTwo, kTwo}, ISelectionManager::Kind::kText,
         story},
        {"the data of the frame that shows the text", text, [&] { Change(frame, IID_IWATCHEDDATA); },
         {kTwo, kTwo, kTwo, kOneAndThree}, ISelectionManager::Kind::kText, story},
        {"another story is not followed", text, [&] { TextCmdUtils::InsertText(elsewhere, 0, PMString("x")); },
         {kTwo, kTwo, kTwo, kOneAndThree}, ISelectionManager::Kind::kText, story},
        {"a selected cell's text", cells, [&] { TextCmdUtils::InsertText(cell, 0, PMString("Cell")); },
         {kTwo, kTwo, kTwo, kOneAndThree, kTwo}, ISelectionManager::Kind::kTable, table},
        {"the frame that shows the table", cells, [&] { Change(frame, IID_IWATCHEDDATA); },
         {kTwo, kTwo, kTwo, kOneAndThree, kTwo, kOneAndThree}, ISelectionManager::Kind::kTable, table},
        {"nothing selected: nothing is followed", [&] { Selection()->DeselectAll(); },
         [&] { TextCmdUtils::InsertText(story, 0, PMString("y")); },
         {kTwo, kTwo, kTwo, kOneAndThree, kTwo, kOneAndThree}, ISelectionManager::Kind::kTable, table},
    };
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.why);
        s.select();
        s.change();
        EXPECT_EQ(log.heard, s.want);
        // In the rows that expect silence this still reads the previous call: the last row expects
        // a table although nothing is selected, because the frame change before it was the last
        // one told.
        EXPECT_EQ(gLastChange.kind, s.kind);
        // The list names the selected story or table even when the change came from the frame or
        // from a cell's story.
        EXPECT_EQ(gLastSelection.UIDs(), std::vector<UID>{s.selected.GetUID()});
    }
    Selection()->DetachSelectionObserver(&log);
}

// Calls the function directly, with no selection or observer involved.
TEST_F(SelectionExtensionTest, AddChangedSuiteKeepsTheSetSortedAndEachSuiteOnce)
{
    std::vector<InterfaceID> suites;
    // One goes in front of two, three goes to the end, and the repeated one and two change
    // nothing: five calls leave three entries.
    for (const InterfaceID id : {IID_ISUITETWO, IID_ISUITEONE, IID_ISUITETHREE, IID_ISUITEONE, IID_ISUITETWO})
        AddChangedSuite(suites, id);
    EXPECT_EQ(suites, (std::vector<InterfaceID>{IID_ISUITEONE, IID_ISUITETWO, IID_ISUITETHREE}));
}

}  // namespace

}  // namespace SelectionExtensionTestFile
