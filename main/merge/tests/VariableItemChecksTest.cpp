// The variable-item test as the product installs it: links on frames, in stories, in groups and on masters, the
// detail of article and grouped-picture links, the questions about groups, links and numbering data built on it,
// and the page queries that read the installed test.
#include "main/merge/VariableItemChecks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/document/ControlBoxes.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/PageInfo.h"
#include "main/document/tests/DocumentOpsTestSupport.h"
#include "main/foundation/EngineGlobals.h"
#include "main/merge/LinkAccess.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace VariableItemChecksTestFile {

namespace {

// Puts links on frames, text and master items and checks what the variable-item test, and the
// queries that rest on it, say about them. SetUp parses a small record definition and makes it the
// current one through global state; a link carries just a name, and the type behind it is looked
// up in that definition. LinkFrame() links a whole frame, TextFrame() links a stretch of text
// inside one. Because the current definition points into the parsed set, the pointer has to be
// dropped before the set is freed, which TearDown does.
class VariableItemChecksTest : public DocumentOpsTest {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    }
    void SetUp() override
    {
        // The base goes first, so that nothing it sets can replace the test installed below.
        DocumentOpsTest::SetUp();
        // The product's test, not the fixture's marks.
        GetPageInfoState().variableItemTest = &VariablePageItemTest;
        // Links name one of the four extraction records. "Name" has no type; the other three read
        // the same field "Photo" and differ in their type, 1, 2 or 3, so the tests can tell the
        // effect of the type from that of the field.
        const std::string text =
            "\"Checks\" recordDefinition; TALVERNJNT signature;\n1:\"Name\", 2:\"Photo\" fieldName;\n"
            "\"Name\" extractionRecord; \"Name\" field;\n"
            "\"Photo\" extractionRecord; \"Photo\" field; 1 type;\n"
            "\"Story\" extractionRecord; \"Photo\" field; 2 type;\n"
            "\"Group\" extractionRecord; \"Photo\" field; 3 type;\n";
        Handle handle = MemNewHandle(static_cast<uint32_t>(text.size()));
        std::memcpy(*handle, text.data(), text.size());
        RecordDefinitionSet* set = nullptr;
        // Names carry their length in the first byte. The literal is split because "\x06c" would
        // be read as one hex escape, giving a single character instead of the length 6 and a "c".
        const uint8_t name[] = "\x06" "checks";
        ASSERT_EQ(ParseRecordDefinitionSetFromSource({.setName = name, .handle = handle,
                                                      .list = &GetRecordDefinitionState().sets}, &set, 0),
                  0);
        // The parsed set is used long after this point, so it does not depend on the source text
        // in the handle.
        MemDisposeHandle(handle);
        ASSERT_TRUE(set && set->definitions);
        // This is a pointer into the set and not a copy: it is valid just as long as the set is.
        GetEngineGlobals().currentDefinition = set->definitions->definition;
        // The length byte is copied along with the characters, 7 bytes for "Checks".
        std::memcpy(GetEngineGlobals().currentDefinitionName, set->definitions->definition->name,
                    size_t{set->definitions->definition->name[0]} + 1);
    }
    void TearDown() override
    {
        // Cleared before the sets are freed, or the global would point into released memory.
        GetEngineGlobals().currentDefinition = nullptr;
        FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
        DocumentOpsTest::TearDown();
    }
    static VariableLinkInfo Link(const char* name)
    {
        VariableLinkInfo info;
        // The length goes into byte 0 and the characters follow without a closing zero; the key
        // below has the same form, length 1 and then '1'.
        info.linkName[0] = static_cast<uint8_t>(std::strlen(name));
        std::memcpy(info.linkName + 1, name, info.linkName[0]);
        info.key[0] = 1;
        info.key[1] = '1';
        return info;
    }
    static void LinkFrame(const UIDRef& frame, const char* name)
    {
        const VariableLinkInfo info = Link(name);
        // A failed ASSERT in a helper leaves the helper and not the test, so a test goes on after
        // a link that could not be set.
        ASSERT_EQ(SetFrameLinkInfo(frame, &info), 0);
    }
    // A text frame holding the text, with the link on its first four characters when a name is given.
    static UIDRef TextFrame(DocumentBuilder& b, const PMRect& bounds, const char* linkName)
    {
        const UIDRef frame = b.Frame(b.Page(0), bounds, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(u"Dear reader"), &story), kSuccess);
        // The story is made on its own and gets its place on the page by being threaded through
        // the frame.
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        if (linkName) {
            InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
            const VariableLinkInfo info = Link(linkName);
            int32_t s = 0, n = 0;
            // Start 0 and length 4 put the link on "Dear"; the rest of the story stays without
            // one.
            EXPECT_EQ(InsertAndTagLinkText({model.get(), 0, 4, nullptr, false, &info}, &s, &n, 0), 0);
        }
        // The frame is returned and not the story, since the queries ask about page items and have
        // to find the link through the frame.
        return frame;
    }
};

TEST_F(VariableItemChecksTest, ItemsWithLinksAreVariableAndArticlesAndGroupedPicturesSetTheDetail)
{
    DocumentBuilder b;
    const UIDRef plain = b.Frame(b.Page(0), {0, 0, 50, 50});
    const UIDRef picture = b.Frame(b.Page(0), {60, 0, 110, 50});
    LinkFrame(picture, "Photo");
    const UIDRef grouped = b.Frame(b.Page(0), {120, 0, 170, 50});
    LinkFrame(grouped, "Group");
    const UIDRef member = b.Frame(b.Page(0), {0, 60, 50, 110});
    LinkFrame(member, "Name");
    const UIDRef loose = b.Frame(b.Page(0), {60, 60, 110, 110});
    // One linked member is enough to make a group variable; the other member has no link.
    const UIDRef group = b.Group({member, loose});
    const UIDRef plainGroup = b.Group({b.Frame(b.Page(0), {0, 200, 50, 250})});
    const UIDRef text = TextFrame(b, {200, 0, 400, 100}, "Name");
    const UIDRef article = TextFrame(b, {200, 200, 400, 300}, "Story");
    const UIDRef plainText = TextFrame(b, {200, 400, 400, 500}, nullptr);
    const UIDRef onMaster = b.Frame(b.MasterPage(0, 0), {10, 10, 50, 50});
    LinkFrame(onMaster, "Name");
    const UIDRef masterText = b.Frame(b.MasterPage(0, 0), {100, 10, 150, 50}, IGraphicFrameData::FrameType::kTextFrame);
    LinkFrame(masterText, "Name");

    struct Case {
        const char* why;
        UIDRef item;
        bool variable;
        int16_t detail;
    };
    // The detail depends on the frame as well as on the link: "Name" gives 0 in a text frame but 1
    // on a graphic frame. In a text frame it is the type of the link that counts, so "Story" gives
    // 1 there.
    const Case kCases[] = {
        {"a frame without a link", plain, false, 0},
        {"a picture link on a graphic frame, which takes a file", picture, true, 1},
        {"a grouped-picture link", grouped, true, 1},
        {"a group with a linked graphic frame, which takes a file", group, true, 1},
        {"a group without links", plainGroup, false, 0},
        {"a text link in a text frame", text, true, 0},
        {"an article text link", article, true, 1},
        {"a text frame without links", plainText, false, 0},
        {"a linked graphic frame on a master page", onMaster, true, 1},
        {"a text link in a text frame on a master page", masterText, true, 0},
        {"no item", UIDRef(), false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const VariableItemResult found = IsVariablePageItem(c.item);
        EXPECT_EQ(found.variable, c.variable);
        EXPECT_EQ(found.detail, c.detail);
        // Both outputs start at 7, a value no case expects, so an output that was not written
        // shows up. The call returns 0 even for the empty reference: being no variable item is an
        // answer, not an error.
        uint8_t result = 7;
        int16_t detail = 7;
        EXPECT_EQ(IsVariablePageItem(c.item, &result, &detail), 0);
        EXPECT_EQ(result, c.variable ? 1 : 0);
        EXPECT_EQ(detail, c.detail);
    }

    uint8_t result = 7;
    EXPECT_EQ(GroupHasVariableItem(group, &result), 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(GroupHasVariableItem(plainGroup, &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GroupHasVariableItem(picture, &result), 0);
    EXPECT_EQ(result, 0) << "a linked frame is no group";

    // Without a definition the links are still links; only the detail needs the definition.
    GetEngineGlobals().currentDefinition = nullptr;
    // SetUp set both the pointer and the name, so both are taken back. The same frame gave detail
    // 1 above, when "Group" could still be looked up.
    GetEngineGlobals().currentDefinitionName[0] = 0;
    EXPECT_TRUE(IsVariablePageItem(grouped).variable);
    EXPECT_EQ(IsVariablePageItem(grouped).detail, 0);
}

TEST_F(VariableItemChecksTest, TheLinkTypeAndNameAndTheNumberingKindOfAnItem)
{
    DocumentBuilder b;
    const UIDRef picture = b.Frame(b.Page(0), {0, 0, 50, 50});
    LinkFrame(picture, "Photo");
    const UIDRef unknown = b.Frame(b.Page(0), {60, 0, 110, 50});
    LinkFrame(unknown, "NotDefined");
    const UIDRef plain = b.Frame(b.Page(0), {120, 0, 170, 50});

    int16_t type = 9;
    uint8_t name[256] = {};
    EXPECT_EQ(GetItemLinkTypeAndName(picture, &type, name), 0);
    // The 1 is the type given to "Photo" in the definition text of SetUp.
    EXPECT_EQ(type, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Photo");
    EXPECT_EQ(GetItemLinkTypeAndName(picture, &type, nullptr), 0) << "the name is optional";
    EXPECT_EQ(GetItemLinkTypeAndName(picture, nullptr, name), 1) << "the type is not";
    // Set to 9 again, so that the 0 below can come from nothing but the failing call.
    type = 9;
    // The frame does have a link, but no extraction record bears its name, so there is no type to
    // report; the frame without a link fails with 1 as well.
    EXPECT_EQ(GetItemLinkTypeAndName(unknown, &type, name), 1);
    EXPECT_EQ(type, 0) << "cleared first";
    EXPECT_EQ(GetItemLinkTypeAndName(plain, &type, name), 1);

    const int32_t kind = 3;
    Ptr data = MemNewPtr(sizeof kind);
    std::memcpy(data, &kind, sizeof kind);
    // This call reports success with 1, unlike the link calls, which return 0.
    ASSERT_EQ(WriteItemFrameTagDataEntry(plain, kControlBoxKey, data, sizeof kind, ProductMode::kMerge), 1);
    uint8_t flag = 9;
    int32_t found = 9;
    EXPECT_EQ(GetItemNumberingKind(plain, &flag, &found), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(found, 3);
    // A frame without numbering data is no error: the call returns 0 and overwrites the 1 and 3
    // left from the frame before.
    EXPECT_EQ(GetItemNumberingKind(picture, &flag, &found), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(found, 0);
}

// The page queries read the installed test: a master with a linked item is flagged, a spread with a text link
// too.
TEST_F(VariableItemChecksTest, MasterAndSpreadTablesSeeTheLinks)
{
    DocumentSetup facing;
    // Three pages at two to a spread cannot fit on one spread, so the spread after that of page 0
    // exists.
    facing.pageCount = 3;
    facing.pagesPerSpread = 2;
    DocumentBuilder b(facing);
    LinkFrame(b.Frame(b.MasterPage(0, 0), {10, 10, 50, 50}), "Name");
    // The link is on the master before the table is built, and the table has to be built before
    // its first entry can be read.
    BuildMasterSpreadTable(b.Document());
    EXPECT_EQ(MasterSpreadHasVariableItems(GetPageInfoState().masterSpreadTable.at(0).master), 1);

    TextFrame(b, {200, 0, 400, 100}, "Name");
    int32_t spread = -1;
    // ASSERT, because the index picks the spreads below; a result of 1 means the page was found.
    ASSERT_EQ(GetSpreadIndexOfPage(b.Document(), 0, &spread), 1);
    uint8_t flag = 0;
    EXPECT_EQ(GetSpreadVariableFlag(b.Document(), b.Spread(spread).GetUID(), &flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(GetSpreadVariableFlag(b.Document(), b.Spread(spread + 1).GetUID(), &flag), 0);
    EXPECT_EQ(flag, 0) << "nothing on the next spread";
}

// A visitor keeps the definition it was made with while the whole set is replaced during its walk (a script
// opens a DDF file, request 1405): the old set is freed only after the visitor, so the walk goes on reading the
// definition it began with, and the old set's definition is no longer the current one.
TEST_F(VariableItemChecksTest, AVisitorReadsItsDefinitionAfterTheWholeSetWasReplaced)
{
    DocumentBuilder b;
    const UIDRef empty = b.Frame(b.Page(0), {0, 0, 50, 50});
    LinkFrame(empty, "Group");
    // The set is written over its own file when it is replaced.
    RecordDefinitionSet* set = GetRecordDefinitionState().sets;
    const std::string own = (TempFolder() / "own.ddf").string();
    // The set gets a path in the temporary folder, so the file written when it is replaced lands
    // there.
    SetSlotPath(set->filePath, sizeof set->filePath, own.data(), own.size());
    const std::string other = (TempFolder() / "other.ddf").string();
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before it is opened below.
    std::ofstream(other) << "\"Other\" recordDefinition; TALVERNJNT signature;\n1:\"Code\" fieldName;\n";

    int16_t linked = 0, needsContent = 0;
    // The visitor is made before the set is replaced and holds the definition of that moment; its
    // findings go to the two counters through the pointers.
    ORVSCheckForFrameLinksCallback check(&linked, GetEngineGlobals().currentDefinition, &needsContent);
    bool cancelled = false;
    uint8_t name[256] = {};
    ASSERT_EQ(OpenRecordDefinitionFile(&cancelled, name, other.c_str(), 0), 0);
    // Opening a file does not choose a definition from it, so there is no current one until
    // something sets it.
    EXPECT_EQ(GetEngineGlobals().currentDefinition, nullptr);
    RecordDefinition* checks = nullptr;
    // A name that is not found still returns 0; the null pointer is what tells. The literal is
    // split as in SetUp, since "C" is a hex digit too.
    EXPECT_EQ(FindRecordDefinition(reinterpret_cast<const uint8_t*>("\x06" "Checks"), &checks, 0), 0);
    EXPECT_EQ(checks, nullptr) << "the new set has no such definition";

    UIDRef item = empty;
    int16_t abort = 0;
    // One step of the walk is made by hand, after the replacement. "Group" is in the old
    // definition alone, as the new file defines just the field "Code", so the second counter can
    // reach 1 only through the old one.
    check.VisitItem(item, &abort);
    EXPECT_EQ(linked, 1);
    EXPECT_EQ(needsContent, 1) << "the grouped-picture link was found in the definition the visitor began with";
}

}  // namespace

}  // namespace VariableItemChecksTestFile
