// The frame-tag data family on a document: page-item entries change through the undoable set-data command
// (writer name in String1, the item's other texts and type replaced), document entries through the document's
// preferences object, both travel in the document file; the stored form never trusts its length further than
// the bytes that are there.
#include "common/frametag/FrameTagDataAccess.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/frametag/FrameTagDataBlock.h"
#include "common/frametag/FrameTagDataFamily.h"
#include "host/base/MemoryStream.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPMPersist.h"
#include "host/om/IObserver.h"
#include "host/om/ISubject.h"
#include "host/om/Utils.h"
#include "host/testing/DocumentBuilder.h"
#include "platform/memory/ISessionMemoryService.h"

namespace FrameTagFamilyTestFile {

namespace {

// Every ID in this test is this base plus a small offset, so the implementation that stores an
// item's data is 0x7E2000 + 0x0B = 0x7E200B, the number the document dump prints in front of that
// data. Changing the base or an offset changes the expected dump text as well.
constexpr uint32_t kPrefix = 0x7E2000;

// The traits type that the family's templates and the registration macro take. Its two strings
// come back in the expectations: the writer name is the first text of a written item's
// description, and the command name key is what the undo list shows.
struct TestFamily {
    static constexpr InterfaceID kDataInterface{kPrefix + 0x03};
    static constexpr InterfaceID kDocumentBlobInterface{kPrefix + 0x02};
    static constexpr ClassID kSetDataCommand{kPrefix + 0x04};
    static constexpr ImplementationID kDataImpl{kPrefix + 0x0A};
    static constexpr ImplementationID kPersistImpl{kPrefix + 0x0B};
    static constexpr ImplementationID kCommandImpl{kPrefix + 0x0C};
    static constexpr const char* kWriterName = "Tester";
    static constexpr const char* kCommandNameKey = "0x7e2000kTestFrameTagSetDataCmdKey";
};
// These belong to the test plug-in and not to the family, so their offsets must stay apart from
// those in TestFamily, with which they share the prefix.
constexpr ImplementationID kDocumentBlobImpl{kPrefix + 0x0D};
constexpr ImplementationID kChangeObserverImpl{kPrefix + 0x0E};
constexpr ClassID kChangeObserverBoss{kPrefix + 0x05};

}  // namespace

REGISTER_FRAME_TAG_DATA_FAMILY(TestFamily)

namespace {

// The test plug-in's document preferences: the family's document block object.
using DocumentBlob = frametag::FrameTagDocumentBlob<kDocumentBlobImpl.Get()>;
// The number given here must be the one in the DocumentBlob alias and in kWorkspaceAddIns; the
// three together tie the class to the interface on the workspace.
CREATE_PERSIST_PMINTERFACE(DocumentBlob, kDocumentBlobImpl.Get())

std::vector<std::string> gChanges;
// Turns each notification into one line of text in gChanges. The list stands outside the class
// because a test holds its observer only as an IObserver and couldn't read a member of it.
class ChangeObserver : public CObserver {
public:
    explicit ChangeObserver(IPMUnknown* boss) : CObserver(boss) {}
    void Update(ClassID change, ISubject*, InterfaceID protocol, void* changedBy) override
    {
        // IDs are written in decimal: the set-data command 0x7E2004 changing interface 0x7E2003
        // gives "8265732 8265731 by a command". The ending appears only when changedBy isn't null.
        gChanges.push_back(std::to_string(change.Get()) + " " + std::to_string(protocol.Get()) + (changedBy ? " by a command" : ""));
    }
};
CREATE_PMINTERFACE(ChangeObserver, kChangeObserverImpl.Get())

constexpr InterfaceEntry kCommandInterfaces[] = {{IID_ICOMMAND, TestFamily::kCommandImpl},
                                                 {TestFamily::kDataInterface, TestFamily::kDataImpl}};
constexpr InterfaceEntry kObserverInterfaces[] = {{IID_IOBSERVER, kChangeObserverImpl}};
// The same data interface has two implementations: kPersistImpl on page items, which is stored
// with the document, and kDataImpl on the command, which carries the new values. A query on a
// frame therefore gives the stored object.
constexpr InterfaceEntry kItemAddIns[] = {{TestFamily::kDataInterface, TestFamily::kPersistImpl}};
// The document's entries live on the workspace boss, although the tests pass the document's own
// reference to the access functions.
constexpr InterfaceEntry kWorkspaceAddIns[] = {{TestFamily::kDocumentBlobInterface, kDocumentBlobImpl}};
constexpr ClassDeclaration kClasses[] = {
    {TestFamily::kSetDataCommand, ClassID(), kCommandInterfaces},
    {kChangeObserverBoss, ClassID(), kObserverInterfaces},
};
constexpr AddInDeclaration kAddIns[] = {{kPageItemBoss, kItemAddIns}, {kDocWorkspaceBoss, kWorkspaceAddIns}};
// Defined before gPlugIn, which is built from it. Both have static storage because the host
// options receive just a pointer to the shell.
const PlugInResources kResources{PluginID(kPrefix), "FrameTagTestPlugIn", "1.0", kClasses, kAddIns, {}};
PlugInShell gPlugIn(kResources);

// The family's IDs as a plain value: the access functions take this at run time, where the
// templates take TestFamily itself.
constexpr FrameTagFamilyIDs kFamily = FrameTagFamilyIDsOf<TestFamily>();

class FrameTagFamilyTest : public DocumentFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        // Blocks come from the memory service, which is loaded from its built library, while the
        // test plug-in is linked into the test program and handed over by address.
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&gPlugIn);
    }
    void SetUp() override
    {
        // The base fixture goes first, since the next step needs its session.
        DocumentFixture::SetUp();
        fFaults = InterfacePtr<ISessionMemoryFaults>(Session(), IID_ISESSIONMEMORYFAULTS);
        ASSERT_TRUE(fFaults);
        // The list outlives a single test, so lines left by an earlier one would break the exact
        // comparison in the observer test.
        gChanges.clear();
    }
    void TearDown() override
    {
        // Released before the base teardown, in the reverse order of SetUp.
        fFaults.reset();
        DocumentFixture::TearDown();
    }

    // Makes a block with exactly the text's bytes and no closing zero, so the length has to be
    // passed beside it. The block is meant to be handed to SetFrameTagDataEntry, which takes it
    // over for the page-item kind; where the call leaves it with the caller, the test must dispose
    // of it.
    static Ptr Block(const std::string& text)
    {
        Ptr block = MemNewPtr(static_cast<uint32_t>(text.size()));
        std::memcpy(block, text.data(), text.size());
        return block;
    }
    // The entry's text, or "-" when the target has none.
    static std::string Entry(const UIDRef& target, int32_t kind, const char* key)
    {
        Ptr copy = nullptr;
        int32_t length = 0;
        // Any answer other than 1 becomes "-", so a missing entry and a refused call look alike
        // here. On 1 the copy belongs to this function, which builds the string from the length
        // and then disposes of the block.
        if (GetFrameTagDataEntry(kFamily, target, kind, FrameTagKey(key), &copy, &length) != 1) return "-";
        std::string text(copy, static_cast<size_t>(length));
        MemDisposePtr(copy);
        return text;
    }
    static DocumentDumpOptions WithKeys()
    {
        DocumentDumpOptions options;
        // The describer is looked up by the storing implementation's ID and adds the entry keys in
        // brackets to that object's dump line.
        options.describers[TestFamily::kPersistImpl] = DescribeFrameTagData;
        return options;
    }

    InterfacePtr<ISessionMemoryFaults> fFaults;
};

TEST_F(FrameTagFamilyTest, PageItemEntriesChangeThroughTheUndoableCommand)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 10, 10});
    InterfacePtr<IFrameTagData> data(frame, TestFamily::kDataInterface);
    // What a writer sets itself is replaced by the command's data: the writer's name and nothing else.
    data->SetAll("someone", "two", "three", "four", 7, nullptr);

    // Each successful call is one command and so one undo step; the undo and redo counts below
    // rest on these two writes.
    ASSERT_EQ(SetFrameTagDataEntry(kFamily, frame, kFrameTagPageItemKind, FrameTagKey("AQMp"), Block("abc"), 3), 1);
    ASSERT_EQ(SetFrameTagDataEntry(kFamily, frame, kFrameTagPageItemKind, FrameTagKey("rozJ"), Block("script"), 6), 1);
    EXPECT_EQ(Entry(frame, kFrameTagPageItemKind, "AQMp"), "abc");
    EXPECT_EQ(Entry(frame, kFrameTagPageItemKind, "rozJ"), "script");
    // The description joins the four texts with underscores: the writer name and three empty texts
    // give "<Tester___>". The type 7 set above has gone back to 0.
    EXPECT_EQ(data->GetDescription().GetUTF8String(), "<Tester___>");
    EXPECT_EQ(data->GetType(), 0);
    // Keys are listed in the order in which they were first put.
    EXPECT_NE(Dump(b.Document(), WithKeys()).find("[AQMp,rozJ]"), std::string::npos);
    EXPECT_EQ(Processor()->GetUndoNames().back().GetUTF8String(), TestFamily::kCommandNameKey);

    // The first undo takes back only the later write, so "rozJ" goes and "AQMp" stays.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Entry(frame, kFrameTagPageItemKind, "rozJ"), "-");
    EXPECT_EQ(Entry(frame, kFrameTagPageItemKind, "AQMp"), "abc");
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Entry(frame, kFrameTagPageItemKind, "AQMp"), "-");
    // The second undo restores the whole earlier state of the item, including texts that were set
    // directly and not by a command.
    EXPECT_EQ(data->GetDescription().GetUTF8String(), "<someone_two_three_four>");
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    EXPECT_EQ(Entry(frame, kFrameTagPageItemKind, "rozJ"), "script");

    // Removing an entry is a write of no data.
    ASSERT_EQ(SetFrameTagDataEntry(kFamily, frame, kFrameTagPageItemKind, FrameTagKey("AQMp"), nullptr, 0), 1);
    // Only the named key goes; the other entry in the same block has to survive the rewrite.
    EXPECT_EQ(Entry(frame, kFrameTagPageItemKind, "AQMp"), "-");
    EXPECT_EQ(Entry(frame, kFrameTagPageItemKind, "rozJ"), "script");
}

TEST_F(FrameTagFamilyTest, EntriesOfPageItemsAndDocumentsTravelInTheFile)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 10, 10});
    ASSERT_EQ(SetFrameTagDataEntry(kFamily, frame, kFrameTagPageItemKind, FrameTagKey("AQMq"), Block("chart"), 5), 1);
    ASSERT_EQ(SetFrameTagDataEntry(kFamily, b.Document(), kFrameTagDocumentKind, FrameTagKey("rozN"), Block("sort"), 4), 1);
    ASSERT_EQ(SetFrameTagDataEntry(kFamily, b.Document(), kFrameTagDocumentKind, FrameTagKey("rozO"), Block("info"), 4), 1);
    // Kept as a bare UID because the frame's reference names a database that is closed below. The
    // UID stays valid in the file and is joined to the reopened database later.
    const UID frameUID = frame.GetUID();
    const std::string path = PathOf("tags.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    // Closing before reopening makes sure that the entries checked below were read from the file
    // and aren't left over in memory.
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);

    const UIDRef document = Open(path);
    ASSERT_TRUE(document.IsValid());
    EXPECT_EQ(Entry(UIDRef(document.GetDataBase(), frameUID), kFrameTagPageItemKind, "AQMq"), "chart");
    EXPECT_EQ(Entry(document, kFrameTagDocumentKind, "rozN"), "sort");
    EXPECT_EQ(Entry(document, kFrameTagDocumentKind, "rozO"), "info");
    // type 4, "Tester" 4 + 12, three empty texts 12, length 4, block 8 + 8 + 5: 57 bytes.
    EXPECT_NE(Dump(document, WithKeys()).find("data 0x7E200B(57)[AQMq]"), std::string::npos) << Dump(document, WithKeys());
}

TEST_F(FrameTagFamilyTest, CallsThatCannotWriteSayNoAndConsumeTheDataAsTheKindSays)
{
    DocumentBuilder b;
    // The baseline for ownership: one live block more means that the caller still has the data, an
    // equal count means that the call has disposed of it.
    const int64_t live = fFaults->GetLiveBlockCount();
    // Another kind: 0, and the data stays with the caller.
    Ptr data = Block("abc");
    EXPECT_EQ(SetFrameTagDataEntry(kFamily, b.Document(), 2, FrameTagKey("AQMp"), data, 3), 0);
    EXPECT_EQ(fFaults->GetLiveBlockCount(), live + 1);
    MemDisposePtr(data);
    // A page holds no frame-tag data: 0, and the data is consumed.
    EXPECT_EQ(SetFrameTagDataEntry(kFamily, b.Page(0), kFrameTagPageItemKind, FrameTagKey("AQMp"), Block("abc"), 3), 0);
    EXPECT_EQ(fFaults->GetLiveBlockCount(), live);
    // The outputs start as a non-null pointer and 9, so the null and 0 expected below can only
    // have been written by the refused call.
    Ptr copy = reinterpret_cast<Ptr>(1);
    int32_t length = 9;
    EXPECT_EQ(GetFrameTagDataEntry(kFamily, b.Page(0), kFrameTagPageItemKind, FrameTagKey("AQMp"), &copy, &length), 0);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(length, 0);
    // The command without items fails and leaves no undo step.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(TestFamily::kSetDataCommand));
    // No item list is set on the command before it is processed.
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure);
    // The list is empty for the whole test, so the two refused writes above left no undo step
    // either.
    EXPECT_TRUE(Processor()->GetUndoNames().empty());
}

TEST_F(FrameTagFamilyTest, TheFirstItemsObserversHearOfTheChange)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 10, 10});
    InterfacePtr<ISubject> subject(frame, IID_ISUBJECT);
    auto observer = CreateObject2<IObserver>(kChangeObserverBoss);
    // The data interface serves as the protocol, and detaching must name the same pair of observer
    // and protocol.
    subject->AttachObserver(observer, TestFamily::kDataInterface);
    ASSERT_EQ(SetFrameTagDataEntry(kFamily, frame, kFrameTagPageItemKind, FrameTagKey("AQMp"), Block("x"), 1), 1);
    subject->DetachObserver(observer, TestFamily::kDataInterface);
    // The whole list is compared, so a second notification for the one write would fail the test
    // too.
    EXPECT_EQ(gChanges, std::vector<std::string>{std::to_string(TestFamily::kSetDataCommand.Get()) + " " +
                                                 std::to_string(TestFamily::kDataInterface.Get()) + " by a command"});
}

TEST_F(FrameTagFamilyTest, AStoredLengthIsNeverTrustedBeyondTheBytesThere)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 10, 10});
    InterfacePtr<IFrameTagData> data(frame, TestFamily::kDataInterface);
    // The cast holds because kItemAddIns puts kPersistImpl on page items. It gives access to
    // ReadWrite, so that bytes made by hand can be read without a document file.
    auto* persist = static_cast<frametag::FrameTagDataPersist<TestFamily>*>(data.get());
    // One stored form: the length it claims, the data bytes that really follow, and the length the
    // object should report after reading.
    struct Case {
        const char* why;
        uint32_t length;
        size_t bytesThere;
        int32_t want;
    };
    const Case cases[] = {
        {"a length as large as it can be", 0x7FFFFFFF, 3, 0},
        {"one byte more than there is", 4, 3, 0},
        {"a negative length", 0xFFFFFFFF, 3, 0},
        {"the length there is", 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Twenty zero bytes: four for the type and four for the length of each of the four texts.
        std::vector<uint8_t> stored(4 + 4 * 4, 0);  // type 0, four empty texts
        // The length goes in with its highest byte first: 4 is stored as 00 00 00 04. With three
        // bytes of data the stream then has 20 + 4 + 3 = 27 bytes.
        for (int shift = 24; shift >= 0; shift -= 8) stored.push_back(static_cast<uint8_t>(c.length >> shift));
        stored.insert(stored.end(), c.bytesThere, 'z');
        // The limit is 1 MiB, far above what these small streams need, so a reader that reserved
        // the claimed 0x7FFFFFFF bytes before looking at the stream would trip it.
        fFaults->FailAbove(1 << 20);
        MemoryStreamRead stream(stored);
        persist->ReadWrite(&stream, TestFamily::kPersistImpl);
        // This catches the huge lengths. A length of 4 with 3 bytes there stays far below the
        // limit and is caught by the data length check instead.
        EXPECT_FALSE(fFaults->HasFired()) << "no allocation beyond the bytes there";
        fFaults->Clear();
        EXPECT_EQ(data->GetDataLength(), c.want);
        // A refused length must leave a null pointer and not an empty block.
        EXPECT_EQ(data->GetData() != nullptr, c.want > 0);
    }
}

}  // namespace

}  // namespace FrameTagFamilyTestFile
