// The module service of 'AQME' reached through the bus's own router and sender, as the main plug-in and the
// scripting plug-in reach it: the slots of every selector as a table, results in the status word, required
// arguments that are missing answered instead of read, one-byte flags written as one byte, and the
// utilities, suite and dialog behind the selectors.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "common/foundation/ModuleRequestBus.h"
#include "groupedpictures/IPlexifigUtils.h"
#include "groupedpictures/PlexifigErrors.h"
#include "groupedpictures/PlexifigModule.h"
#include "groupedpictures/PlexifigSave.h"
#include "groupedpictures/tests/PlexifigDocFixture.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"

namespace PlexifigModuleTestFile {

namespace {

// The arguments a request points at; each selector's row says which of them go into which slot.
struct Vars {
    UIDRef document;
    UIDRef frame;
    double left = 500, top = 600;
    IDFile file;
    uint8_t name[256] = {};
    int16_t frameAction = 0;
    uint8_t group = 0;
    int16_t placeMode = 0;
    int32_t textIndex = -2;
    int32_t replaceCount = 0;
    int32_t page = 0;
    uint8_t flags[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    uint8_t guard[4] = {0xAB, 0xAB, 0xAB, 0xAB};  // bytes after the flags: a request writes none of them
    void SetName(const std::string& text)
    {
        name[0] = static_cast<uint8_t>(text.size());
        std::memcpy(name + 1, text.data(), text.size());
    }
};

// Sends the request through the router with the short form's area behind the second pointer (as the main
// plug-in does), preset -1018, the slots written by the request's struct of the bus header as the senders'
// wrappers write them; answers the status word as the sender reads it (unsigned 16 bits).
template <typename Request>
uint16_t SendRequest(GroupedPictureSelector selector, const Request& slots)
{
    SecondPointerModuleRequest<kArgumentAreaSize> request;
    request.Prepare(SelectorNumber(selector));
    slots.Encode(request.area);
    return SendModuleRequest(kGroupedPictureModuleCode, &request.block);
}

// The same for a request that carries no arguments: the area stays zeros.
uint16_t SendBare(GroupedPictureSelector selector)
{
    SecondPointerModuleRequest<kArgumentAreaSize> request;
    request.Prepare(SelectorNumber(selector));
    return SendModuleRequest(kGroupedPictureModuleCode, &request.block);
}

// 56 and 57 as the main plug-in sends them: the document, the frame, the picture (56 the file, 57 the master
// name) and the three required settings; the position and the text anchor as the row gives them.
PlaceGroupedPictureRequest PlaceArguments(Vars& v, const void* picture)
{
    return PlaceGroupedPictureRequest{.document = &v.document,
                                      .frame = &v.frame,
                                      .picture = picture,
                                      .frameAction = &v.frameAction,
                                      .groupWithFrame = &v.group,
                                      .placeMode = &v.placeMode};
}

class PlexifigModuleTest : public PlexifigDocFixture {
protected:
    // A grouped-picture file of one 40 x 20 frame.
    std::string MakeFile(const std::string& name)
    {
        DocumentBuilder source;
        const UIDRef item = Filled(source, source.Page(0), {100, 100, 140, 120}, "Red", 0, 100, 100, 0);
        const std::string path = PathOf(name);
        EXPECT_EQ(SaveGroupedPicture(UIDList(item), IDFile(path), PMString()), kSuccess);
        EXPECT_EQ(Files()->Close(source.Document()), kSuccess);
        return path;
    }
    static InterfacePtr<ISelectionManager> Selection()
    {
        return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    }
};

TEST_F(PlexifigModuleTest, TheSlotsOfEachSelectorAsTheSendersFillThem)
{
    const std::string path = MakeFile("logo.px");
    DocumentBuilder b;
    const UIDRef frameItem = b.Frame(b.Page(0), {300, 300, 400, 400});
    // A master "Badge" whose first page holds one item.
    ASSERT_EQ(SaveGroupedPicture(UIDList(Filled(b, b.Page(0), {10, 10, 30, 30}, "Blue", 100, 0, 0, 0)), IDFile(),
                                 PMString("Badge")),
              kSuccess);

    struct Case {
        const char* why;
        GroupedPictureSelector selector;
        std::function<uint16_t(GroupedPictureSelector, Vars&)> send;  // the row's request, sent with its selector
        uint16_t status;
        std::function<void(Vars&)> check;  // what the request left behind (may be null)
    };
    const auto bare = [](GroupedPictureSelector selector, Vars&) { return SendBare(selector); };
    const auto placeFile = [](GroupedPictureSelector selector, Vars& v) {
        return SendRequest(selector, PlaceArguments(v, &v.file));
    };
    const Case kCases[] = {
        {"1 answers 0", GroupedPictureSelector::kPing, bare, 0, nullptr},
        {"56 places the file into the frame, which receives the placed picture",
         GroupedPictureSelector::kPlaceGroupedPictureFile, placeFile, 0,
         [&](Vars& v) {
             EXPECT_NE(v.frame, frameItem);
             EXPECT_TRUE(v.frame.IsValid());
             EXPECT_EQ(FileOf(v.frame), path);
         }},
        {"56 with only the left edge ignores the position", GroupedPictureSelector::kPlaceGroupedPictureFile,
         [](GroupedPictureSelector selector, Vars& v) {
             PlaceGroupedPictureRequest place = PlaceArguments(v, &v.file);
             place.left = &v.left;
             return SendRequest(selector, place);
         },
         0,
         [&](Vars& v) {
             EXPECT_NEAR(Bounds(v.frame).left, Bounds(frameItem).left, 1e-6);
             EXPECT_NEAR(Bounds(v.frame).top, Bounds(frameItem).top, 1e-6);
         }},
        {"56 with both edges puts the picture there", GroupedPictureSelector::kPlaceGroupedPictureFile,
         [](GroupedPictureSelector selector, Vars& v) {
             PlaceGroupedPictureRequest place = PlaceArguments(v, &v.file);
             place.frame = nullptr;
             place.left = &v.left;
             place.top = &v.top;
             return SendRequest(selector, place);
         },
         0, nullptr},
        {"56 without a document answers 1", GroupedPictureSelector::kPlaceGroupedPictureFile,
         [](GroupedPictureSelector selector, Vars& v) {
             PlaceGroupedPictureRequest place = PlaceArguments(v, &v.file);
             place.document = nullptr;
             return SendRequest(selector, place);
         },
         1, [&](Vars& v) { EXPECT_EQ(v.frame, frameItem); }},
        {"56 without the frame action (once read without a test) answers 1",
         GroupedPictureSelector::kPlaceGroupedPictureFile,
         [](GroupedPictureSelector selector, Vars& v) {
             PlaceGroupedPictureRequest place = PlaceArguments(v, &v.file);
             place.frameAction = nullptr;
             return SendRequest(selector, place);
         },
         1, [&](Vars& v) { EXPECT_EQ(v.frame, frameItem); }},
        {"56 without group flag or place mode answers 1", GroupedPictureSelector::kPlaceGroupedPictureFile,
         [](GroupedPictureSelector selector, Vars& v) {
             PlaceGroupedPictureRequest place = PlaceArguments(v, &v.file);
             place.groupWithFrame = nullptr;
             place.placeMode = nullptr;
             return SendRequest(selector, place);
         },
         1, nullptr},
        {"56 without the file answers 1", GroupedPictureSelector::kPlaceGroupedPictureFile,
         [](GroupedPictureSelector selector, Vars& v) { return SendRequest(selector, PlaceArguments(v, nullptr)); },
         1, nullptr},
        {"57 places the master of the name", GroupedPictureSelector::kPlaceGroupedPictureByName,
         [](GroupedPictureSelector selector, Vars& v) {
             v.SetName("Badge");
             return SendRequest(selector, PlaceArguments(v, v.name));
         },
         0, [&](Vars& v) { EXPECT_EQ(MasterOf(v.frame), "Badge"); }},
        {"57 with a name that no master has answers its error", GroupedPictureSelector::kPlaceGroupedPictureByName,
         [](GroupedPictureSelector selector, Vars& v) {
             v.SetName("badge");
             return SendRequest(selector, PlaceArguments(v, v.name));
         },
         static_cast<uint16_t>(kPXNoSuchMaster & 0xFFFF), [&](Vars& v) { EXPECT_EQ(v.frame, frameItem); }},
        {"58 for the frame the rows above placed into writes 1 and the preference, one byte each",
         GroupedPictureSelector::kQueryFrameGroupedPicture,
         [](GroupedPictureSelector selector, Vars& v) {
             return SendRequest(selector, QueryFrameGroupedPictureRequest{
                                              .frame = &v.frame, .holds = &v.flags[0], .replace = &v.flags[1]});
         },
         0,
         [](Vars& v) {
             EXPECT_EQ(v.flags[0], 1);
             EXPECT_EQ(v.flags[1], GetPlexifigState().prefs.replacePlaced);
             EXPECT_EQ(v.flags[2], 0xEE);
             EXPECT_EQ(v.guard[0], 0xAB);
         }},
        {"58 with null outs answers 0", GroupedPictureSelector::kQueryFrameGroupedPicture,
         [](GroupedPictureSelector selector, Vars& v) {
             return SendRequest(selector, QueryFrameGroupedPictureRequest{.frame = &v.frame});
         },
         0, nullptr},
        {"59 deletes the frame's picture", GroupedPictureSelector::kDeleteFrameGroupedPicture,
         [](GroupedPictureSelector selector, Vars& v) {
             return SendRequest(selector, DeleteFrameGroupedPictureRequest{.frame = &v.frame});
         },
         0,
         [](Vars& v) {
             uint8_t linked = 0xEE;
             EXPECT_EQ(SendRequest(GroupedPictureSelector::kQueryFrameGroupedPicture,
                                   QueryFrameGroupedPictureRequest{.frame = &v.frame, .holds = &linked}),
                       0);
             EXPECT_EQ(linked, 0);
         }},
        {"59 without a frame answers 1", GroupedPictureSelector::kDeleteFrameGroupedPicture,
         [](GroupedPictureSelector selector, Vars&) { return SendRequest(selector, DeleteFrameGroupedPictureRequest{}); },
         1, nullptr},
        {"60 without a selection writes 0 into each flag", GroupedPictureSelector::kGetGroupedPictureActionStates,
         [](GroupedPictureSelector selector, Vars& v) {
             return SendRequest(selector, GetGroupedPictureActionStatesRequest{.canSaveToFile = &v.flags[0],
                                                                               .canImportFromFile = &v.flags[1],
                                                                               .canSaveAsMaster = &v.flags[2],
                                                                               .canImportByName = &v.flags[3]});
         },
         0,
         [](Vars& v) {
             for (const uint8_t flag : v.flags) EXPECT_EQ(flag, 0);
             EXPECT_EQ(v.guard[0], 0xAB);
         }},
        {"60 with null outs answers 0", GroupedPictureSelector::kGetGroupedPictureActionStates,
         [](GroupedPictureSelector selector, Vars&) {
             return SendRequest(selector, GetGroupedPictureActionStatesRequest{});
         },
         0, nullptr},
        {"61 to 64 without a selection do nothing", GroupedPictureSelector::kRunSaveAsMasterAction, bare, 0, nullptr},
        // Numbers the selector enum does not have: the module must leave them unanswered.
        {"66 is not handled", static_cast<GroupedPictureSelector>(66), bare, 64518, nullptr},
        {"0 is not handled", static_cast<GroupedPictureSelector>(0), bare, 64518, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Vars v;
        v.document = b.Document();
        v.frame = frameItem;
        v.file = IDFile(path);
        v.placeMode = 0;
        EXPECT_EQ(c.send(c.selector, v), c.status);
        if (c.check) c.check(v);
    }
}

TEST_F(PlexifigModuleTest, AFramesPictureIsFoundAndDeletedThroughFiftyEightAndFiftyNine)
{
    const std::string path = MakeFile("logo.px");
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {300, 300, 400, 400});
    Vars v;
    v.document = b.Document();
    v.frame = frame;
    v.file = IDFile(path);
    // The senders' road, each request written by its struct of the bus header.
    PlaceGroupedPictureRequest place;
    place.document = &v.document;
    place.frame = &v.frame;
    place.picture = &v.file;
    place.frameAction = &v.frameAction;
    place.groupWithFrame = &v.group;
    place.placeMode = &v.placeMode;
    ASSERT_EQ(SendRequest(GroupedPictureSelector::kPlaceGroupedPictureFile, place), 0);
    const UIDRef placed = v.frame;
    ASSERT_NE(placed, frame);
    uint8_t flags[3] = {0xEE, 0xEE, 0xEE};
    GetPlexifigState().prefs.replacePlaced = 0;
    ASSERT_EQ(SendRequest(GroupedPictureSelector::kQueryFrameGroupedPicture,
                          QueryFrameGroupedPictureRequest{&frame, &flags[0], &flags[1]}),
              0);
    EXPECT_EQ(flags[0], 1) << "the frame holds its picture";
    EXPECT_EQ(flags[1], 0) << "the preference, in its own slot";
    GetPlexifigState().prefs.replacePlaced = 1;
    ASSERT_EQ(SendRequest(GroupedPictureSelector::kQueryFrameGroupedPicture,
                          QueryFrameGroupedPictureRequest{&frame, &flags[0], &flags[1]}),
              0);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 0xEE);
    // The placed picture itself is no frame with a picture.
    ASSERT_EQ(SendRequest(GroupedPictureSelector::kQueryFrameGroupedPicture,
                          QueryFrameGroupedPictureRequest{&placed, &flags[0]}),
              0);
    EXPECT_EQ(flags[0], 0);

    ASSERT_EQ(SendRequest(GroupedPictureSelector::kDeleteFrameGroupedPicture, DeleteFrameGroupedPictureRequest{&frame}),
              0);
    EXPECT_FALSE(b.DB()->IsValidUID(placed.GetUID()));
    EXPECT_TRUE(b.DB()->IsValidUID(frame.GetUID()));
    ASSERT_EQ(SendRequest(GroupedPictureSelector::kQueryFrameGroupedPicture,
                          QueryFrameGroupedPictureRequest{&frame, &flags[0], &flags[1]}),
              0);
    EXPECT_EQ(flags[0], 0);
    // Nothing left to delete.
    EXPECT_EQ(SendRequest(GroupedPictureSelector::kDeleteFrameGroupedPicture, DeleteFrameGroupedPictureRequest{&frame}),
              0);
}

// A run's requests keep the file open for the target: the master item is released once, when the file is first
// opened, and comes along with every record; the file is read again when it changes on disk, a file the user has
// open is used as it is, and closing the target closes the file.
TEST_F(PlexifigModuleTest, ARunKeepsItsSourceOpenUntilTheTargetCloses)
{
    const std::string path = PathOf("withmaster.indd");
    // A file with one master item and `own` items of the page's own.
    const auto writeSource = [&](int own) {
        DocumentBuilder source;
        Filled(source, source.MasterPage(0, 0), {10, 10, 40, 40}, "Green", 100, 0, 100, 0);
        for (int i = 0; i < own; ++i) Filled(source, source.Page(0), {100.0 + 60 * i, 100, 150.0 + 60 * i, 140}, "Red", 0, 100, 100, 0);
        ASSERT_EQ(Files()->SaveAs(source.Document(), IDFile(path)), kSuccess);
        ASSERT_EQ(Files()->Close(source.Document()), kSuccess);
    };
    writeSource(1);
    const auto openDocument = [&]() -> IDataBase* {
        InterfacePtr<IApplication> application(Session()->QueryApplication());
        InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
        IDocument* open = documents->FindDoc(IDFile(path));
        return open ? ::GetDataBase(open) : nullptr;
    };
    std::optional<DocumentBuilder> target(std::in_place);
    Vars v;
    v.document = target->Document();
    v.file = IDFile(path);
    const auto place = [&](double left) {
        v.frame = target->Frame(target->Page(0), {left, 300, left + 100, 400});
        EXPECT_EQ(SendRequest(GroupedPictureSelector::kPlaceGroupedPictureFile, PlaceArguments(v, &v.file)), 0);
        return ChildCount(v.frame);
    };

    EXPECT_EQ(place(20), 2) << "the master item and the page's own";
    IDataBase* kept = openDocument();
    ASSERT_NE(kept, nullptr) << "the file stays open for the next record";
    EXPECT_EQ(place(140), 2) << "the master item again, released only once";
    EXPECT_EQ(openDocument(), kept) << "the same open document, not read again";

    writeSource(2);
    EXPECT_EQ(place(260), 3) << "the file changed on disk is read again";

    // The target closes: so does the file Plexifig kept for it.
    ASSERT_EQ(Files()->Close(target->Document()), kSuccess);
    target.reset();
    EXPECT_EQ(openDocument(), nullptr);

    // A file the user has open is used as it is and stays open after the target closes.
    const UIDRef users = Open(path);
    target.emplace();
    v.document = target->Document();
    EXPECT_EQ(place(20), 2) << "only the page's own items: the user's document keeps its master item";
    ASSERT_EQ(Files()->Close(target->Document()), kSuccess);
    target.reset();
    EXPECT_EQ(openDocument(), users.GetDataBase());
}

TEST_F(PlexifigModuleTest, ActionStatesFollowTheSelectionAndTheRunSelectorsUseTheSuite)
{
    DocumentBuilder b;
    const UIDRef frame = Filled(b, b.Page(0), {300, 300, 400, 400}, "Red", 0, 100, 100, 0);
    Selection()->SelectItems(UIDList(frame));
    uint8_t flags[4] = {};
    const GetGroupedPictureActionStatesRequest states{.canSaveToFile = &flags[0],
                                                      .canImportFromFile = &flags[1],
                                                      .canSaveAsMaster = &flags[2],
                                                      .canImportByName = &flags[3]};
    ASSERT_EQ(SendRequest(GroupedPictureSelector::kGetGroupedPictureActionStates, states), 0);
    for (const uint8_t flag : flags) EXPECT_EQ(flag, 1);

    // 63 saves the selection as a master: the name is asked for, then the master made.
    UI().ExpectDialog(kPlexifigAskMasterDialogRsrcID, DialogScript().SetText(kPXMasterNameWidgetID, "Logo").PressOK());
    ASSERT_EQ(SendBare(GroupedPictureSelector::kRunSaveAsMasterAction), 0);
    EXPECT_EQ(MasterOf(frame), "Logo");
    const std::vector<std::string> masters = MasterNames(b.DB());
    EXPECT_NE(std::find(masters.begin(), masters.end(), "Logo"), masters.end());
    UI().ExpectAllAnswered();

    // Nothing selected: nothing offered.
    Selection()->DeselectAll();
    ASSERT_EQ(SendRequest(GroupedPictureSelector::kGetGroupedPictureActionStates, states), 0);
    for (const uint8_t flag : flags) EXPECT_EQ(flag, 0);
}

TEST_F(PlexifigModuleTest, SixtyFiveShowsThePreferencesAndTheirAnswersAreKept)
{
    GetPlexifigState().prefs.frameAction.Set(0);
    GetPlexifigState().prefs.groupWithFrame = 1;
    UI().ExpectDialog(kPlexifigPrefsDialogRsrcID, DialogScript()
                                                      .Click(kPXFrameDeleteRadioWidgetID)
                                                      .Inspect([](IDialog& dialog) {
                                                          IControlView* box = dialog.GetDialogPanel()->FindWidget(kPXGroupWithFrameBoxWidgetID);
                                                          ASSERT_NE(box, nullptr);
                                                          EXPECT_FALSE(box->IsEnabled());
                                                      })
                                                      .ChooseItemAt(kPXPlaceModeListWidgetID, 1)
                                                      .PressOK());
    ASSERT_EQ(SendBare(GroupedPictureSelector::kShowGroupedPicturePrefs), 0);
    UI().ExpectAllAnswered();
    EXPECT_EQ(GetPlexifigState().prefs.frameAction.Get(), 1);
    EXPECT_EQ(GetPlexifigState().prefs.groupWithFrame, 0);
    EXPECT_EQ(GetPlexifigState().prefs.placeMode.Get(), 1);
    // Cancelled, nothing changes.
    UI().ExpectDialog(kPlexifigPrefsDialogRsrcID, DialogScript().Click(kPXFrameKeepRadioWidgetID).PressCancel());
    ASSERT_EQ(SendBare(GroupedPictureSelector::kShowGroupedPicturePrefs), 0);
    EXPECT_EQ(GetPlexifigState().prefs.frameAction.Get(), 1);
}

}  // namespace

}  // namespace PlexifigModuleTestFile
