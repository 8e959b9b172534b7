// Deleting a master item leaves the items that overrode it overriding nothing, however they came to override it
// (the override command, a direct setting, undo and redo, a document read again) and whether or not master
// items were deleted before; items that override another master item keep it.
#include "host/doc/IMasterOverride.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"

namespace OverridingItemsTestFile {

namespace {

namespace L = LayoutCmdUtils;

class OverridingItemsTest : public DocumentFixture {};

// Two pages on "A-Master", whose page holds frames M and N and a frame S that nothing overrides.
struct Sample {
    DocumentBuilder b;
    UIDRef m, n, spare;
    Sample() : b(TwoPages())
    {
        m = b.Frame(b.MasterPage(0, 0), {36, 36, 576, 72});
        n = b.Frame(b.MasterPage(0, 0), {36, 700, 576, 756});
        spare = b.Frame(b.MasterPage(0, 0), {300, 300, 310, 310});
    }
    static DocumentSetup TwoPages()
    {
        DocumentSetup setup;
        setup.pageCount = 2;
        return setup;
    }
    // The items of the document that override the master item.
    std::vector<UID> OverridersOf(const UIDRef& master) const
    {
        std::vector<UID> found;
        for (const UID uid : b.DB()->GetUIDs()) {
            InterfacePtr<IMasterOverride> overrideData(b.DB(), uid, IID_IMASTEROVERRIDE);
            if (overrideData && overrideData->GetMasterItemUID() == master.GetUID()) found.push_back(uid);
        }
        return found;
    }
};

struct Case {
    const char* why;
    // Makes items override M and N (undo through the processor).
    std::function<void(Sample&, ICommandProcessor*)> prepare;
    size_t overridersOfM;
};

void OverrideBothPages(Sample& s)
{
    UIDList made;
    EXPECT_EQ(L::OverrideMasterItems(UIDList(s.b.DB(), {s.b.Page(0).GetUID(), s.b.Page(1).GetUID()}), &made), kSuccess);
}

const Case kCases[] = {
    {"overrides made by the command on both pages", [](Sample& s, ICommandProcessor*) { OverrideBothPages(s); }, 2},
    {"a frame set to stand for M directly",
     [](Sample& s, ICommandProcessor*) {
         OverrideBothPages(s);
         const UIDRef frame = s.b.Frame(s.b.Page(1), {10, 10, 20, 20});
         InterfacePtr<IMasterOverride>(frame, IID_IMASTEROVERRIDE)->SetMasterItemUID(s.m.GetUID());
     },
     3},
    {"the overrides undone and done again",
     [](Sample& s, ICommandProcessor* processor) {
         OverrideBothPages(s);
         EXPECT_EQ(processor->Undo(), kSuccess);
         EXPECT_EQ(processor->Redo(), kSuccess);
     },
     2},
    {"an overriding item deleted and brought back by undo",
     [](Sample& s, ICommandProcessor* processor) {
         OverrideBothPages(s);
         const std::vector<UID> overriders = s.OverridersOf(s.m);
         EXPECT_EQ(L::DeleteItems(UIDList(s.b.DB(), {overriders.front()})), kSuccess);
         EXPECT_EQ(processor->Undo(), kSuccess);
     },
     2},
};

TEST_F(OverridingItemsTest, DeletingAMasterItemFreesTheItemsThatOverrodeIt)
{
    for (const bool deletedBefore : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.why) + (deletedBefore ? ", after another master item was deleted" : ""));
            Sample s;
            // A master item deleted first has the document's overriding items looked up before the overrides.
            if (deletedBefore) {
                ASSERT_EQ(L::DeleteItems(UIDList(s.spare)), kSuccess);
            }
            c.prepare(s, Processor());
            const std::vector<UID> ofM = s.OverridersOf(s.m), ofN = s.OverridersOf(s.n);
            ASSERT_EQ(ofM.size(), c.overridersOfM);
            ASSERT_EQ(ofN.size(), 2u);
            ASSERT_EQ(L::DeleteItems(UIDList(s.m)), kSuccess);
            EXPECT_TRUE(s.OverridersOf(s.m).empty());
            for (const UID uid : ofM) {
                InterfacePtr<IMasterOverride> overrideData(s.b.DB(), uid, IID_IMASTEROVERRIDE);
                ASSERT_TRUE(overrideData) << "the overriding item " << uid << " stays";
            }
            EXPECT_EQ(s.OverridersOf(s.n), ofN);
            // Undo gives the items their master item back.
            ASSERT_EQ(Processor()->Undo(), kSuccess);
            EXPECT_EQ(s.OverridersOf(s.m), ofM);
            EXPECT_EQ(Files()->Close(s.b.Document()), kSuccess);
        }
    }
}

// A document read from its file: its overriding items are found as those made in the session are, even when
// the session looked up overriding items before and the file has others.
TEST_F(OverridingItemsTest, ADocumentReadAgainFreesItsOverridingItems)
{
    Sample s;
    OverrideBothPages(s);
    const std::string path = PathOf("overrides.indd");
    ASSERT_EQ(Files()->SaveAs(s.b.Document(), IDFile(path)), kSuccess) << Files()->GetErrorString();
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    ASSERT_TRUE(s.OverridersOf(s.m).empty());
    ASSERT_EQ(L::DeleteItems(UIDList(s.spare)), kSuccess);
    ASSERT_EQ(Files()->Revert(s.b.Document()), kSuccess) << Files()->GetErrorString();
    const std::vector<UID> ofM = s.OverridersOf(s.m);
    ASSERT_EQ(ofM.size(), 2u);
    ASSERT_EQ(L::DeleteItems(UIDList(s.m)), kSuccess);
    EXPECT_TRUE(s.OverridersOf(s.m).empty());
    EXPECT_EQ(s.OverridersOf(s.n).size(), 2u);
}

}  // namespace

}  // namespace OverridingItemsTestFile
