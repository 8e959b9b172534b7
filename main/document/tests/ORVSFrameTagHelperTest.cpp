// The frame selection suites' helper for frame tags: which items carry frame-tag data, their names gathered
// without repeats, the list narrowed to them, and a name given to all of them in one undoable step that leaves
// their other data alone.
#include "common/frametag/ORVSFrameTagHelper.h"

#include <gtest/gtest.h>

#include "common/frametag/IFrameTagData.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace ORVSFrameTagHelperTestFile {

namespace {

class ORVSFrameTagHelperTest : public MainDocumentTest {
protected:
    static UIDRef Workspace(const UIDRef& document)
    {
        InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
        return UIDRef(document.GetDataBase(), doc->GetDocWorkspace());
    }
    static std::string Name(const UIDRef& item)
    {
        InterfacePtr<IFrameTagData> data(item, IID_IMERGEITEMFRAMETAGDATA);
        return data ? data->GetName().GetUTF8String() : "-";
    }
    static UIDList List(IDataBase* db, std::initializer_list<UID> uids)
    {
        UIDList list(db);
        for (const UID uid : uids) list.Append(uid);
        return list;
    }

    ORVSFrameTagHelper fHelper;
};

TEST_F(ORVSFrameTagHelperTest, OnlyItemsWithFrameTagDataCount)
{
    DocumentBuilder b;
    const UID a = b.Frame(b.Page(0), {0, 0, 20, 20}).GetUID();
    const UID c = b.Frame(b.Page(0), {30, 0, 50, 20}).GetUID();
    const UID other = Workspace(b.Document()).GetUID();  // no page item: it carries no frame-tag data
    struct Case {
        const char* why;
        std::vector<UID> items;
        int16_t anyTagged;
        std::vector<UID> kept;
    };
    const Case kCases[] = {
        {"an empty list", {}, 0, {}},
        {"no tagged item leaves an empty list", {other}, 0, {}},
        {"tagged items keep their order around one that is not", {a, other, c}, 1, {a, c}},
        {"a list of tagged items stays whole", {c, a}, 1, {c, a}},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.why);
        UIDList list(b.DB());
        for (const UID uid : k.items) list.Append(uid);
        EXPECT_EQ(fHelper.AnyItemTagged(list), k.anyTagged);
        fHelper.KeepTaggedItems(list);
        EXPECT_EQ(std::vector<UID>(list.begin(), list.end()), k.kept);
    }
}

TEST_F(ORVSFrameTagHelperTest, ANameGoesToEveryItemInOneStepAndTheirDataStays)
{
    DocumentBuilder b;
    const UIDRef a = b.Frame(b.Page(0), {0, 0, 20, 20});
    const UIDRef c = b.Frame(b.Page(0), {30, 0, 50, 20});
    const UIDRef unnamed = b.Frame(b.Page(0), {60, 0, 80, 20});
    ASSERT_EQ(SetFrameTagDataEntry(a, kMainPageItemKind, FrameTagKey("AQMp"), Block("link a"), 6, ProductMode::kMerge), 1);
    ASSERT_EQ(SetFrameTagDataEntry(c, kMainPageItemKind, FrameTagKey("AQMp"), Block("link c"), 6, ProductMode::kMerge), 1);
    const size_t steps = Processor()->GetUndoNames().size();

    ASSERT_EQ(fHelper.SetTagName(List(b.DB(), {a.GetUID(), c.GetUID()}), PMString("Price")), kSuccess);
    EXPECT_EQ(Processor()->GetUndoNames().size(), steps + 1);
    EXPECT_EQ(Name(a), "Price");
    EXPECT_EQ(Name(c), "Price");
    EXPECT_EQ(Name(unnamed), "");
    // The rename is no data write: each item keeps its own block and its writer's name.
    EXPECT_EQ(Entry(a, kMainPageItemKind, "AQMp"), "link a");
    EXPECT_EQ(Entry(c, kMainPageItemKind, "AQMp"), "link c");
    InterfacePtr<IFrameTagData> data(a, IID_IMERGEITEMFRAMETAGDATA);
    EXPECT_EQ(data->GetString1().GetUTF8String(), kMergeFrameTagWriterName);
    // And a data write keeps the name.
    ASSERT_EQ(SetFrameTagDataEntry(a, kMainPageItemKind, FrameTagKey("rozJ"), Block("js"), 2, ProductMode::kMerge), 1);
    EXPECT_EQ(Name(a), "Price");

    // Names in item order, each once (exact comparison), after those the list held; the answer is the item count.
    std::vector<PMString> names{PMString("price")};
    EXPECT_EQ(fHelper.CollectTagNames(List(b.DB(), {a.GetUID(), unnamed.GetUID(), Workspace(b.Document()).GetUID(),
                                                     c.GetUID()}),
                                      names),
              4);
    std::vector<std::string> got;
    for (const PMString& name : names) got.push_back(name.GetUTF8String());
    EXPECT_EQ(got, (std::vector<std::string>{"price", "Price", ""}));

    // Undoing the rename leaves every item's data as it was. (The name is not part of the stored form that undo
    // works from, so the name itself stays.)
    ASSERT_EQ(Processor()->Undo(), kSuccess);  // the data write
    ASSERT_EQ(Processor()->Undo(), kSuccess);  // the rename
    EXPECT_EQ(Entry(a, kMainPageItemKind, "AQMp"), "link a");
    EXPECT_EQ(Entry(c, kMainPageItemKind, "AQMp"), "link c");
    EXPECT_EQ(Entry(a, kMainPageItemKind, "rozJ"), "-");
}

TEST_F(ORVSFrameTagHelperTest, NothingToNameIsRefused)
{
    DocumentBuilder b;
    const UIDRef a = b.Frame(b.Page(0), {0, 0, 20, 20});
    const size_t steps = Processor()->GetUndoNames().size();
    EXPECT_EQ(fHelper.SetTagName(UIDList(b.DB()), PMString("Price")), 1) << "an empty list makes no command";
    EXPECT_EQ(Processor()->GetUndoNames().size(), steps);
    // A list with an item that carries no frame-tag data fails the command, and no item is named, not even the
    // ones before it.
    EXPECT_NE(fHelper.SetTagName(List(b.DB(), {a.GetUID(), Workspace(b.Document()).GetUID()}), PMString("Price")), kSuccess);
    EXPECT_EQ(Name(a), "");
}

}  // namespace

}  // namespace ORVSFrameTagHelperTestFile
