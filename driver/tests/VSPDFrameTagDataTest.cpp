// The driver's frame-tag data: the set-data command gives every item of its list the same texts and type and a
// copy of its block of its own, stays undoable, and fails without items; documents carry the data too.
#include "driver/VSPDFrameTagData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "common/frametag/IFrameTagData.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"

namespace VSPDFrameTagDataTestFile {

namespace {

// Both tests run against a host that has the memory plug-in and the driver itself, so the command
// and the data interface are the driver's own. The helpers below build a block and turn an item's
// block back into text for comparison.
class VSPDFrameTagDataTest : public QuorrelStateFixture<DocumentFixture> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&QuorrelPlugIn());
    }
    // The block holds just the text's bytes with no terminating zero, so "marks" gives 5 bytes.
    // The test hands the block to SetAll and does not dispose of it afterwards.
    static Ptr Block(const std::string& text)
    {
        Ptr block = MemNewPtr(static_cast<uint32_t>(text.size()));
        std::memcpy(block, text.data(), text.size());
        return block;
    }
    // The length is passed explicitly because the bytes have no terminating zero. "-" stands for
    // no block at all, which keeps that case apart from a block of length 0.
    static std::string BlockText(const IFrameTagData& data)
    {
        return data.GetData() ? std::string(data.GetData(), static_cast<size_t>(data.GetDataLength())) : "-";
    }
};

}  // namespace

TEST_F(VSPDFrameTagDataTest, TheCommandSetsTheSameDataOnEveryItemWithABlockOfItsOwn)
{
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), PMRect{0, 0, 50, 50});
    const UIDRef second = b.Frame(b.Page(0), PMRect{60, 0, 110, 50});
    {
        InterfacePtr<IFrameTagData> fresh(first, IID_IVSPDFRAMETAGDATA);
        ASSERT_TRUE(fresh);
        EXPECT_TRUE(fresh->GetString1().IsEmpty());
        EXPECT_EQ(fresh->GetData(), nullptr);
        // Four empty texts joined by three underscores; the filled case further down reads
        // "<one_two_three_four>".
        EXPECT_EQ(fresh->GetDescription().GetUTF8String(), "<___>");
    }

    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kVSPDFrameTagSetDataCmdBoss));
    ASSERT_TRUE(command);
    InterfacePtr<IFrameTagData> commandData(command, IID_IVSPDFRAMETAGDATA);
    ASSERT_TRUE(commandData);
    // The command carries the same interface as the items. Its copy is the source of the values,
    // so it has to be filled before the command is processed.
    commandData->SetAll(PMString("one"), PMString("two"), PMString("three"), PMString("four"), 7, Block("marks"));
    UIDList items(first);
    items.Append(second.GetUID());
    command->SetItemList(items);
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
    EXPECT_EQ(Processor()->GetUndoNames().back().GetUTF8String(), kVSPDFrameTagSetDataCmdKey);

    InterfacePtr<IFrameTagData> a(first, IID_IVSPDFRAMETAGDATA);
    InterfacePtr<IFrameTagData> c(second, IID_IVSPDFRAMETAGDATA);
    for (IFrameTagData* data : {a.get(), c.get()}) {
        EXPECT_EQ(data->GetDescription().GetUTF8String(), "<one_two_three_four>");
        EXPECT_EQ(data->GetType(), 7);
        EXPECT_EQ(BlockText(*data), "marks");
    }
    // The bytes were equal above, so differing addresses show separate blocks. With a shared
    // block, freeing or changing one item's data would reach the other.
    EXPECT_NE(a->GetData(), c->GetData());
    EXPECT_NE(a->GetData(), commandData->GetData());

    // The pointers fetched before the undo are read again here, so they must show the restored
    // state and not values kept from the command.
    Processor()->Undo();
    EXPECT_TRUE(a->GetString1().IsEmpty());
    EXPECT_EQ(a->GetData(), nullptr);
}

TEST_F(VSPDFrameTagDataTest, WithoutItemsTheCommandFailsAndChangesNothing)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), PMRect{0, 0, 50, 50});
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kVSPDFrameTagSetDataCmdBoss));
    InterfacePtr<IFrameTagData> commandData(command, IID_IVSPDFRAMETAGDATA);
    commandData->SetAll(PMString("x"), PMString(), PMString(), PMString(), 1, nullptr);
    // The data is filled in but SetItemList was never called, so the missing items are what makes
    // the command fail. The checks after it show that no undo step and no text were left behind.
    EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure);
    EXPECT_TRUE(Processor()->GetUndoNames().empty());
    InterfacePtr<IFrameTagData> data(frame, IID_IVSPDFRAMETAGDATA);
    EXPECT_TRUE(data->GetString1().IsEmpty());
    // Documents hold the data too.
    InterfacePtr<IFrameTagData> onDocument(b.Document(), IID_IVSPDFRAMETAGDATA);
    EXPECT_TRUE(onDocument);
}

}  // namespace VSPDFrameTagDataTestFile
