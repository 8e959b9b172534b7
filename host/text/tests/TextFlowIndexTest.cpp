// The text flow index follows the objects that changed: after each kind of edit its parts answer what reading
// the whole database again answers, and an edit of one story costs one story read, however many there are.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/doc/Database.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/ITextOnPath.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextFlowIndex.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"

namespace TextFlowIndexTestFile {

namespace {

using Place = std::pair<UID, int32_t>;

// What each part holds, read from the whole database as a search in UID order finds it.
struct WholeReading {
    // The number in a Place is the holder's index in the story's frame list for `holders`, and the
    // character position of the anchor for `anchors`.
    std::map<UID, Place> holders, anchors;
    std::map<UID, UID> paths;
    std::map<UID, std::vector<int32_t>> cells;  // story -> table, row, column
};

// Keys go in with try_emplace, so when two objects claim the same holder, item or cell story, the
// one listed first keeps it and the later claim is dropped. An index that lets the last claim win
// would differ from this reading.
WholeReading ReadWhole(IDataBase* db)
{
    WholeReading whole;
    for (const UID story : TextUtils::GetStories(db)) {
        InterfacePtr<ITextModel> model(db, story, IID_ITEXTMODEL);
        const std::vector<UID> frames = model->GetFrames();
        for (size_t i = 0; i < frames.size(); ++i) whole.holders.try_emplace(frames[i], story, static_cast<int32_t>(i));
        for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(UIDRef(db, story)))
            whole.anchors.try_emplace(anchored.item, story, anchored.position);
    }
    // Path frames are found by their class and not through the stories, and the map is then turned
    // round to run from story to frame, the direction in which the index answers.
    for (const UID frame : db->GetUIDsOfClass(kTOPFrameItemBoss)) {
        InterfacePtr<ITextFrameColumn> column(db, frame, IID_ITEXTFRAMECOLUMN);
        whole.paths.try_emplace(column->GetStoryUID(), frame);
    }
    for (const UID table : TextUtils::GetTables(db)) {
        InterfacePtr<ITableModel> model(db, table, IID_ITABLEMODEL);
        for (const TableCell& cell : model->GetGrid().cells)
            whole.cells.try_emplace(cell.story, std::vector<int32_t>{static_cast<int32_t>(table), cell.row, cell.column});
    }
    return whole;
}

// Brings the four parts of the index into the shape ReadWhole gives, so the two can be compared
// map by map. Each part is asked for through its own accessor, so no part is read without having
// been requested first.
WholeReading ReadIndex(IDataBase* db)
{
    WholeReading index;
    for (const auto& [holder, place] : TextFlowIndex::StoryOfHolder(db).storyOfHolder.map) index.holders[holder] = place;
    for (const auto& [item, place] : TextFlowIndex::Anchors(db).anchors.map) index.anchors[item] = place;
    for (const auto& [story, frame] : TextFlowIndex::PathFrames(db).pathFrameOfStory.map) index.paths[story] = frame;
    // The table's UID is narrowed to int32_t exactly as in ReadWhole; the two sides must build
    // this vector in the same order to compare equal.
    for (const auto& [story, cell] : TextFlowIndex::Cells(db).cellOfStory.map)
        index.cells[story] = {static_cast<int32_t>(cell.table), cell.row, cell.column};
    return index;
}

class TextFlowIndexTest : public DocumentFixture {};

// All edits run in order on one document and build on each other, so moving or dropping one
// changes what the later ones meet. The setup puts at least one entry into each of the four parts
// before the first edit.
TEST_F(TextFlowIndexTest, AfterEachEditThePartsAnswerWhatTheWholeDatabaseAnswers)
{
    DocumentBuilder b;
    const auto text = IGraphicFrameData::FrameType::kTextFrame;
    const UIDRef first = b.Frame(b.Page(0), {10, 10, 300, 100}, text);
    const UIDRef second = b.Frame(b.Page(0), {10, 110, 300, 200}, text);
    const UIDRef third = b.Frame(b.Page(0), {10, 210, 300, 300}, text);
    const UIDRef picture = b.Frame(b.Page(0), {10, 310, 60, 360});
    const UIDRef pathSpline = b.Frame(b.Page(0), {100, 310, 300, 360});
    UIDRef threaded, anchoring, spare, table, pathStory;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("One thread through two frames"), &threaded), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(threaded, {first.GetUID(), second.GetUID()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Anchors here"), &anchoring), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(anchoring, {third.GetUID()}), kSuccess);
    // The anchor starts at position 3. The first edit types the five characters of "More " before
    // it and moves it to 8, which is why the later edit deletes one character at 8.
    ASSERT_EQ(TextCmdUtils::AnchorItem(anchoring, 3, picture.GetUID()), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewTable(threaded, 4, 2, 2, &table), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Spare"), &spare), kSuccess);
    ASSERT_EQ(TextOnPathUtils::NewTextOnPath(pathSpline, &pathStory), kSuccess);
    // ReadIndex asks for all four parts here, before any edit, so the loop below tests parts that
    // exist already and have to follow the changes. Without this call the first comparison would
    // see an index read fresh after the edit.
    ASSERT_EQ(ReadIndex(b.DB()).holders, ReadWhole(b.DB()).holders);

    UIDRef copy;
    // The thread of `threaded` goes from first, second to second, first; then `spare` takes second
    // and leaves it first alone; then first is deleted and the thread is empty. Each step changes
    // the answer for a holder in a different way. The lambdas capture by reference and run only in
    // the loop, so the variables they use must outlive the table.
    const struct {
        const char* edit;
        std::function<ErrorCode()> run;
    } edits[] = {
        {"text typed before an anchor", [&] { return TextCmdUtils::InsertText(anchoring, 0, PMString("More ")); }},
        {"a thread turned round", [&] { return TextCmdUtils::ThreadFrames(threaded, {second.GetUID(), first.GetUID()}); }},
        {"a spare story threaded", [&] { return TextCmdUtils::ThreadFrames(spare, {second.GetUID()}); }},
        {"a frame of a thread deleted", [&] { return LayoutCmdUtils::DeleteItems(UIDList(b.DB(), {first.GetUID()})); }},
        {"the anchor's character deleted", [&] { return TextCmdUtils::DeleteText(anchoring, 8, 1); }},
        {"the item anchored again", [&] { return TextCmdUtils::AnchorItem(anchoring, 0, picture.GetUID()); }},
        {"table rows inserted", [&] { return TextCmdUtils::InsertTableLines(table, false, 1, 2); }},
        {"table columns deleted", [&] { return TextCmdUtils::DeleteTableLines(table, true, 0, 1); }},
        {"a spread duplicated", [&] { return LayoutCmdUtils::DuplicateSpread(b.Spread(0), -1, &copy); }},
        {"the duplication undone", [&] { return Processor()->Undo(); }},
        {"and redone", [&] { return Processor()->Redo(); }},
        {"the text on the path taken away", [&] { return TextOnPathUtils::DeleteTextOnPath(pathSpline); }},
        {"a story deleted", [&] { return TextCmdUtils::DeleteStory(spare); }},
        {"the story that holds the table deleted", [&] { return TextCmdUtils::DeleteStory(threaded); }},
    };
    for (const auto& edit : edits) {
        // A failed edit ends the test, because the edits after it count on its result.
        ASSERT_EQ(edit.run(), kSuccess) << edit.edit;
        const WholeReading whole = ReadWhole(b.DB()), index = ReadIndex(b.DB());
        // The parts are compared one by one, so a failure names both the edit and the part that
        // fell out of step.
        EXPECT_EQ(index.holders, whole.holders) << edit.edit;
        EXPECT_EQ(index.anchors, whole.anchors) << edit.edit;
        EXPECT_EQ(index.paths, whole.paths) << edit.edit;
        EXPECT_EQ(index.cells, whole.cells) << edit.edit;
    }
}

// A document of `stories` stories, each in a frame of its own, with an item anchored in each.
struct ManyStories {
    DocumentBuilder b;
    std::vector<UIDRef> stories;
    explicit ManyStories(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i) {
            // Sixty places of 10 points each are used in turn: story 59 sits at 590 and story 60
            // is back at 0. Frames may overlap, since the test looks at stories and anchors and
            // not at the layout.
            const double top = 10.0 * (i % 60);
            const UIDRef frame = b.Frame(b.Page(0), {10, top, 300, top + 9}, IGraphicFrameData::FrameType::kTextFrame);
            const UIDRef item = b.Frame(b.Page(0), {310, top, 320, top + 9});
            UIDRef story;
            TextCmdUtils::NewStory(b.Document(), PMString("Story " + std::to_string(i)), &story);
            TextCmdUtils::ThreadFrames(story, {frame.GetUID()});
            // The anchor goes in at position 2; the test that uses these stories types one
            // character before it and expects 3.
            TextCmdUtils::AnchorItem(story, 2, item.GetUID());
            stories.push_back(story);
        }
    }
};

// Cost is measured by the index's own counters and not by time. They are noted before ten edits
// and compared afterwards, and a document of 400 stories must give the same ten reads as one of
// 20.
TEST_F(TextFlowIndexTest, AnEditOfOneStoryReadsThatStoryAgainWhateverTheNumberOfStories)
{
    for (const int32_t count : {20, 400}) {
        ManyStories doc(count);
        IDataBase* db = doc.b.DB();
        // A reference is kept, not a copy, because the counters of the holder part are read
        // through it after the next line has asked for that part.
        const TextFlowIndex& made = TextFlowIndex::Anchors(db);
        // The result is not needed. The call has the holder part made before the counters are
        // noted; otherwise its first reading of all stories would count among the ten.
        TextFlowIndex::StoryOfHolder(db);
        const size_t anchorsRead = made.anchors.objectsRead, holdersRead = made.storyOfHolder.objectsRead;
        const size_t timesMade = made.anchors.timesMade;
        for (int32_t edit = 0; edit < 10; ++edit) {
            // 7 has no factor in common with 20 or 400, so the ten edits meet ten different
            // stories: with 20 stories they are 0, 7, 14, 1, 8, 15, 2, 9, 16 and 3. Each anchor is
            // therefore moved once, and the expected position stays 3.
            const UIDRef& story = doc.stories[static_cast<size_t>(edit * 7 % count)];
            ASSERT_EQ(TextCmdUtils::InsertText(story, 0, PMString("x")), kSuccess);
            UID owner = kInvalidUID;
            int32_t position = -1;
            const UID item = TextUtils::GetAnchoredItems(story).at(0).item;
            // The item is taken from the story and its story is then asked for from the item, so
            // the way back is checked after each edit and not just at the end.
            ASSERT_TRUE(TextUtils::FindAnchor(db, item, &owner, &position));
            EXPECT_EQ(owner, story.GetUID());
            EXPECT_EQ(position, 3) << "the anchor moved with the text typed before it";
            InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
            // GetFrames lists column holders, so StoryOfFrame is asked with a holder here and not
            // with the text frame around it.
            EXPECT_EQ(TextUtils::StoryOfFrame(db, model->GetFrames().at(0)), story.GetUID());
        }
        const TextFlowIndex& after = TextFlowIndex::Anchors(db);
        EXPECT_EQ(after.anchors.objectsRead - anchorsRead, 10u) << count << " stories: one read an edit";
        // Typing changes no thread, yet the edited story is read once for this part too.
        EXPECT_EQ(after.storyOfHolder.objectsRead - holdersRead, 10u) << count << " stories";
        // Making the part anew would also give right answers, so this count is what tells
        // following a change from starting over.
        EXPECT_EQ(after.anchors.timesMade, timesMade) << "never made whole again";
    }
}

TEST_F(TextFlowIndexTest, AHolderInTheFramesOfTwoStoriesBelongsToTheFirstAndIsSettledAfterEachChange)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 300, 100}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef one, two;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("One"), &one), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Two"), &two), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(one, {frame.GetUID()}), kSuccess);
    // SetFrames takes column holders, so the frame's holder is looked up first. The model is set
    // directly because ThreadFrames takes a frame out of its former story and could not leave two
    // claims on it.
    const UID holder = TextUtils::ColumnHolderOf(b.DB(), frame.GetUID());
    ASSERT_EQ(TextUtils::StoryOfFrame(b.DB(), frame.GetUID()), one.GetUID());
    // A damaged document: the later story names the same holder.
    InterfacePtr<ITextModel>(two, IID_ITEXTMODEL)->SetFrames({holder});
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), frame.GetUID()), one.GetUID()) << "the first story in UID order";
    // Only the first story gives up the holder and the second is not touched, so an index that
    // forgot the losing claim would now find no story at all.
    InterfacePtr<ITextModel>(one, IID_ITEXTMODEL)->SetFrames({});
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), frame.GetUID()), two.GetUID()) << "the other story's claim remains";
}

}  // namespace

}  // namespace TextFlowIndexTestFile
