#include <gtest/gtest.h>

#include <filesystem>

#include "groupedpictures/PlexifigCommands.h"
#include "groupedpictures/PlexifigErrors.h"
#include "groupedpictures/PlexifigSave.h"
#include "groupedpictures/tests/PlexifigDocFixture.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpreadList.h"

namespace PlexifigSaveTestFile {

namespace {

class PlexifigSaveTest : public PlexifigDocFixture {};

TEST(PlexifigPageBounds, GrowByThreeTenthsOfTheShorterSide)
{
    struct Case {
        PMRect items;
        double width, height;
    };
    const Case kCases[] = {
        {{10, 20, 110, 60}, 124, 64},     // 100 x 40: m = 40, 12 on every side, wide
        {{-5, 0, 35, 100}, 64, 124},      // 40 x 100: tall
        {{0, 0, 50, 50}, 80, 80},         // square: the height is m
        {{0, 0, 50, 50 + 1e-9}, 80, 80},  // within the tolerance the height is m
    };
    for (const Case& c : kCases) {
        const PMRect page = GroupedPicturePageBounds(c.items);
        EXPECT_NEAR(page.Width(), c.width, 1e-6);
        EXPECT_NEAR(page.Height(), c.height, 1e-6);
    }
    const PMRect page = GroupedPicturePageBounds({10, 20, 110, 60});
    EXPECT_NEAR(page.left, -12, 1e-9);
    EXPECT_NEAR(page.top, -12, 1e-9);
}

// Two frames 100 x 40 together become a group centred on the single 124 x 64 page of the new file; the source
// items remember the file.
TEST_F(PlexifigSaveTest, TheFileFormWritesOneGroupCentredOnAPageSizedToTheItems)
{
    DocumentBuilder b;
    const UIDRef left = Filled(b, b.Page(0), {200, 300, 250, 340}, "Red", 0, 100, 100, 0);
    const UIDRef right = Filled(b, b.Page(0), {250, 300, 300, 340}, "Blue", 100, 50, 0, 0);
    const std::string path = PathOf("pair.px");
    ASSERT_EQ(SaveGroupedPicture(UIDList(b.DB(), {left.GetUID(), right.GetUID()}), IDFile(path), PMString()), kSuccess);
    EXPECT_EQ(FileOf(left), path);
    EXPECT_EQ(FileOf(right), path);
    ASSERT_TRUE(std::filesystem::exists(path));

    const UIDRef saved = Open(path, false);
    DocumentBuilder s(saved);
    InterfacePtr<IPageList> pages(saved, IID_IPAGELIST);
    ASSERT_EQ(pages->GetPageCount(), 1);
    const PMRect page = Bounds(s.Page(0));
    EXPECT_NEAR(page.Width(), 124, 1e-6);
    EXPECT_NEAR(page.Height(), 64, 1e-6);
    const UIDList items = ItemsOnDocumentPage(s, 0);
    ASSERT_EQ(items.Length(), 1);
    EXPECT_EQ(ChildCount(items.GetRef(0)), 2) << "one group of the two copies";
    const PMRect group = Bounds(items.GetRef(0));
    EXPECT_NEAR(group.Width(), 100, 1e-6);
    EXPECT_NEAR(group.Height(), 40, 1e-6);
    ExpectCentred(group, page);
    EXPECT_EQ(FileOf(items.GetRef(0)), "") << "the group is new";
    InterfacePtr<IHierarchy> members(items.GetRef(0), IID_IHIERARCHY);
    EXPECT_EQ(FileOf(UIDRef(saved.GetDataBase(), members->GetChildUID(0))), path) << "the copies carry their source";
}

TEST_F(PlexifigSaveTest, ASingleItemIsCopiedWithoutAGroup)
{
    DocumentBuilder b;
    const UIDRef tall = Filled(b, b.Page(0), {20, 20, 60, 120}, "Red", 0, 100, 100, 0);
    const std::string path = PathOf("tall.px");
    ASSERT_EQ(SaveGroupedPicture(UIDList(tall), IDFile(path), PMString()), kSuccess);
    const UIDRef saved = Open(path, false);
    DocumentBuilder s(saved);
    const PMRect page = Bounds(s.Page(0));
    EXPECT_NEAR(page.Width(), 64, 1e-6);
    EXPECT_NEAR(page.Height(), 124, 1e-6);
    const UIDList items = ItemsOnDocumentPage(s, 0);
    ASSERT_EQ(items.Length(), 1);
    EXPECT_EQ(ChildCount(items.GetRef(0)), 0) << "the copy itself, not a group";
    ExpectCentred(Bounds(items.GetRef(0)), page);
}

// A master of the name is made after the others; saving again under the name empties its first page and reuses
// it; a name in other letter case is another master.
TEST_F(PlexifigSaveTest, TheMasterFormMakesOrReusesTheMasterOfTheName)
{
    DocumentBuilder b;
    const UIDRef one = Filled(b, b.Page(0), {20, 20, 60, 60}, "Red", 0, 100, 100, 0);
    const UIDRef two = Filled(b, b.Page(0), {70, 20, 110, 60}, "Blue", 100, 50, 0, 0);
    const std::vector<std::string> before = MasterNames(b.DB());
    ASSERT_EQ(SaveGroupedPicture(UIDList(b.DB(), {one.GetUID(), two.GetUID()}), IDFile(), PMString("Logo")), kSuccess);
    std::vector<std::string> after = before;
    after.push_back("Logo");
    EXPECT_EQ(MasterNames(b.DB()), after);
    EXPECT_EQ(MasterOf(one), "Logo");
    const UID master = MasterSpreadUtils::GetMasterSpreads(b.DB()).back();
    UIDList items = ItemsOnPage(b.DB(), master);
    ASSERT_EQ(items.Length(), 1);
    EXPECT_EQ(ChildCount(items.GetRef(0)), 2);
    InterfacePtr<ISpread> spread(b.DB(), master, IID_ISPREAD);
    ExpectCentred(Bounds(items.GetRef(0)), Bounds(UIDRef(b.DB(), spread->GetNthPageUID(0))));

    ASSERT_EQ(SaveGroupedPicture(UIDList(one), IDFile(), PMString("Logo")), kSuccess);
    EXPECT_EQ(MasterNames(b.DB()), after) << "reused";
    items = ItemsOnPage(b.DB(), master);
    ASSERT_EQ(items.Length(), 1);
    EXPECT_EQ(ChildCount(items.GetRef(0)), 0) << "only the last save's item";

    ASSERT_EQ(SaveGroupedPicture(UIDList(one), IDFile(), PMString("logo")), kSuccess);
    after.push_back("logo");
    EXPECT_EQ(MasterNames(b.DB()), after);
}

TEST_F(PlexifigSaveTest, WhatCannotBeSavedAnswersAnErrorAndWritesNothing)
{
    DocumentBuilder b;
    const UIDRef frame = Filled(b, b.Page(0), {20, 20, 60, 60}, "Red", 0, 100, 100, 0);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(SaveGroupedPicture(UIDList(b.DB()), IDFile(PathOf("none.px")), PMString()), 1);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess) << "an empty list is no error of the host's";
    EXPECT_EQ(SaveGroupedPicture(UIDList(frame), IDFile(), PMString()), 1);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), 1);
    EXPECT_FALSE(std::filesystem::exists(PathOf("none.px")));

    // The document's own file is never written over with a copy of some of its items.
    const std::string own = PathOf("own.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(own)), kSuccess);
    const auto size = std::filesystem::file_size(own);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(SaveGroupedPicture(UIDList(frame), IDFile(own), PMString()), kPXOwnFile);
    EXPECT_EQ(std::filesystem::file_size(own), size);

    // A file that cannot be written leaves no document behind.
    InterfacePtr<IApplication> application(Session()->QueryApplication());
    InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
    const int32_t open = documents->GetDocCount();
    EXPECT_NE(SaveGroupedPicture(UIDList(frame), IDFile(PathOf("missing/folder/x.px")), PMString()), kSuccess);
    EXPECT_EQ(documents->GetDocCount(), open);
}

// Through the command the save is one undoable step: undo takes the master and the recorded names back.
TEST_F(PlexifigSaveTest, TheSaveCommandIsUndoable)
{
    DocumentBuilder b;
    const UIDRef frame = Filled(b, b.Page(0), {20, 20, 60, 60}, "Red", 0, 100, 100, 0);
    const std::vector<std::string> before = MasterNames(b.DB());
    ASSERT_EQ(RunSaveCommand(UIDList(frame), IDFile(), PMString("Badge")), kSuccess);
    EXPECT_EQ(MasterOf(frame), "Badge");
    EXPECT_EQ(MasterNames(b.DB()).size(), before.size() + 1);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(MasterNames(b.DB()), before);
    EXPECT_EQ(MasterOf(frame), "");
    // An empty list does nothing and reports nothing.
    EXPECT_EQ(RunSaveCommand(UIDList(b.DB()), IDFile(), PMString("Badge")), kSuccess);
    EXPECT_EQ(MasterNames(b.DB()), before);
    EXPECT_EQ(RunSaveCommand(UIDList(frame), IDFile(), PMString()), kPXGeneralError);
}

}  // namespace

}  // namespace PlexifigSaveTestFile
