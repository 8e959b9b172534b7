#include <gtest/gtest.h>

#include <filesystem>

#include "groupedpictures/PlexifigCommands.h"
#include "groupedpictures/PlexifigErrors.h"
#include "groupedpictures/PlexifigSave.h"
#include "groupedpictures/tests/PlexifigDocFixture.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpreadList.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"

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

// A text frame's story comes along into the file: its text, and the formatting its style gave it spelled out.
TEST_F(PlexifigSaveTest, TheTextOfTextFramesTravelsIntoTheFile)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {20, 20, 120, 60}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Caption"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    UIDRef style;
    ASSERT_EQ(TextCmdUtils::NewStyle(b.Document(), ITextStyle::Kind::kCharacter, PMString("Big"), kInvalidUID,
                                     {{kTextAttrPointSize, PMString("17")}}, &style),
              kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterStyle(story, 0, 3, style.GetUID()), kSuccess);
    const std::string path = PathOf("caption.px");
    ASSERT_EQ(SaveGroupedPicture(UIDList(frame), IDFile(path), PMString()), kSuccess);

    const UIDRef saved = Open(path, false);
    DocumentBuilder s(saved);
    const UIDList items = ItemsOnDocumentPage(s, 0);
    ASSERT_EQ(items.Length(), 1);
    const UID copyStory = TextUtils::StoryOfFrame(saved.GetDataBase(), items[0]);
    ASSERT_NE(copyStory, kInvalidUID);
    InterfacePtr<ITextModel> text(UIDRef(saved.GetDataBase(), copyStory), IID_ITEXTMODEL);
    EXPECT_EQ(text->GetText(0, text->TotalLength() - 1).GetUTF8String(), "Caption");
    // The style's size is spelled out on its three characters; the rest keeps no size of its own.
    const std::vector<TextRun> runs = text->GetCharacterRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].start, 0);
    EXPECT_EQ(runs[0].length, 3);
    EXPECT_EQ(TextAttributes::Value(runs[0].attributes, kTextAttrPointSize)->GetUTF8String(), "17");
    EXPECT_FALSE(TextAttributes::Find(runs[0].attributes, kCharStyleAttr)) << "no style of the other document";
    EXPECT_FALSE(TextAttributes::Value(runs[1].attributes, kTextAttrPointSize));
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

    // Items that cannot be copied (a page is no page item) leave the chosen file as it was.
    const std::string kept = PathOf("kept.px");
    WriteText(kept, "an earlier grouped picture");
    EXPECT_NE(SaveGroupedPicture(UIDList(b.DB(), {frame.GetUID(), b.Page(0).GetUID()}), IDFile(kept), PMString()), kSuccess);
    EXPECT_EQ(ReadText(kept), "an earlier grouped picture");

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

    // The file form: the file stays written; undo takes back what the source items recorded.
    const std::string path = PathOf("badge.px");
    ASSERT_EQ(RunSaveCommand(UIDList(frame), IDFile(path), PMString()), kSuccess);
    EXPECT_EQ(FileOf(frame), path);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(FileOf(frame), "");
    EXPECT_TRUE(std::filesystem::exists(path));
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    EXPECT_EQ(FileOf(frame), path);
}

}  // namespace

}  // namespace PlexifigSaveTestFile
