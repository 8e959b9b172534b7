/*
 * Answers, for a database, which story a column holder shows, where an item is anchored, which
 * path frame runs a story and which table cell a story fills, from four maps kept in the
 * database's derived-index slot. A public accessor goes through Of, which finds or makes the index
 * and has Update apply the changes since the last call; WithPart then builds the asked part if it
 * is not made. Building and following share Reread and one read function per part, so both give
 * entries the same way. Update has to run first, because it can mark a part unmade.
 */
#include "host/text/TextFlowIndex.h"

#include <memory>

#include "host/doc/ITextOnPath.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextUtils.h"

namespace {

// A list rather than a map, so that a key given twice reaches Reread, which decides who keeps it.
template <class Value>
using Entries = std::vector<std::pair<UID, Value>>;

// The object a value was read from.
UID SourceOf(const std::pair<UID, int32_t>& value) { return value.first; }
// A path frame entry holds nothing but the UID of the object it was read from, so the value is its
// own source.
UID SourceOf(UID value) { return value; }
UID SourceOf(const TextFlowIndex::CellPlace& value) { return value.table; }

// Validity is tested first, so the class is only asked of a UID that exists. A deleted object
// fails here and its read function gives no entries, which leaves Reread to remove the old ones.
bool IsOfClass(IDataBase* db, UID uid, ClassID classID) { return db->IsValidUID(uid) && db->GetClass(uid) == classID; }

// A story 10 with frames 30 and 31 gives 30 -> (10, 0) and 31 -> (10, 1).
void ReadHolders(IDataBase* db, UID story, Entries<std::pair<UID, int32_t>>& out)
{
    if (!IsOfClass(db, story, kTextStoryBoss)) return;
    InterfacePtr<ITextModel> model(db, story, IID_ITEXTMODEL);
    if (!model) return;
    const std::vector<UID> frames = model->GetFrames();
    for (size_t i = 0; i < frames.size(); ++i) out.push_back({frames[i], {story, static_cast<int32_t>(i)}});
}

void ReadAnchors(IDataBase* db, UID story, Entries<std::pair<UID, int32_t>>& out)
{
    if (!IsOfClass(db, story, kTextStoryBoss)) return;
    for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(UIDRef(db, story)))
        out.push_back({anchored.item, {story, anchored.position}});
}

// The link is stored on the frame, so the entry is turned round: the story is the key and the
// frame the value.
void ReadPathFrame(IDataBase* db, UID frame, Entries<UID>& out)
{
    if (!IsOfClass(db, frame, kTOPFrameItemBoss)) return;
    InterfacePtr<ITextFrameColumn> column(db, frame, IID_ITEXTFRAMECOLUMN);
    if (column) out.push_back({column->GetStoryUID(), frame});
}

void ReadCells(IDataBase* db, UID table, Entries<TextFlowIndex::CellPlace>& out)
{
    if (!IsOfClass(db, table, kTableModelBoss)) return;
    InterfacePtr<ITableModel> model(db, table, IID_ITABLEMODEL);
    if (!model) return;
    // Cells without a story are passed over; they would all share the key kInvalidUID and make the
    // part ambiguous as soon as two tables had one.
    for (const TableCell& cell : model->GetGrid().cells)
        if (cell.story != kInvalidUID) out.push_back({cell.story, {table, cell.row, cell.column}});
}

// Reads the object again: what it gave before goes, what it gives now comes in; a key that another object
// already gives stays with that one and leaves the part ambiguous.
template <class Value, class Read>
void Reread(TextFlowIndex::Part<Value>& part, IDataBase* db, UID source, Read read)
{
    if (const auto old = part.keysOf.find(source); old != part.keysOf.end()) {
        for (const UID key : old->second) {
            const auto found = part.map.find(key);
            if (found != part.map.end() && SourceOf(found->second) == source) part.map.erase(found);
        }
        // Erased only after the loop, which still walks the key list held in this entry.
        part.keysOf.erase(old);
    }
    Entries<Value> entries;
    read(db, source, entries);
    ++part.objectsRead;
    std::vector<UID> keys;
    for (auto& [key, value] : entries) {
        // try_emplace leaves an existing entry alone. If stories 10 and 12 both list holder 30 and
        // 10 is read first, 30 stays with 10 and the part becomes ambiguous; a key repeated by the
        // same object just keeps its first value.
        const auto [found, inserted] = part.map.try_emplace(key, value);
        if (inserted) keys.push_back(key);
        else if (SourceOf(found->second) != source) part.ambiguous = true;
    }
    // Only the keys this object won are recorded, so a later reading never removes another
    // object's entry.
    if (!keys.empty()) part.keysOf.emplace(source, std::move(keys));
}

// The part from every object of the class, in UID order: the first object to give a key keeps it.
template <class Value, class Read>
void MakeWhole(TextFlowIndex::Part<Value>& part, IDataBase* db, ClassID classID, Read read)
{
    part.map.clear();
    part.keysOf.clear();
    part.ambiguous = false;
    for (const UID uid : db->GetUIDsOfClass(classID)) Reread(part, db, uid, read);
    part.made = true;
    ++part.timesMade;
}

// A part that is not made is skipped, since MakeWhole will read the current state anyway. The
// keysOf test catches an object that was deleted or no longer has the class but still has entries
// to remove.
template <class Value, class Read>
void Follow(TextFlowIndex::Part<Value>& part, IDataBase* db, UID uid, ClassID classID, Read read)
{
    if (!part.made) return;
    if (IsOfClass(db, uid, classID) || part.keysOf.count(uid)) Reread(part, db, uid, read);
}

}  // namespace

TextFlowIndex& TextFlowIndex::Of(IDataBase* db)
{
    auto* database = static_cast<Database*>(db);
    // The cast gives null for an empty slot and for one that holds another kind of index; either
    // way a new index is put there.
    auto* index = dynamic_cast<TextFlowIndex*>(database->GetDerivedIndex());
    if (!index) index = &static_cast<TextFlowIndex&>(database->SetDerivedIndex(std::make_unique<TextFlowIndex>()));
    index->Update(*database);
    return *index;
}

void TextFlowIndex::Update(Database& db)
{
    // No part is read from kMultiColumnItemBoss; it is followed so that the deletion of a holder
    // is seen below.
    if (!fFollower || !fFollower->Follows(&db))
        fFollower = db.FollowChanges({kTextStoryBoss, kMultiColumnItemBoss, kTableModelBoss, kTOPFrameItemBoss});
    const ChangeFollower::Changes changes = fFollower->Take();
    // Without a list of changed objects nothing can be followed, so each part is built again when
    // next asked for.
    if (changes.everything) {
        storyOfHolder.made = anchors.made = pathFrameOfStory.made = cellOfStory.made = false;
        return;
    }
    for (const UID uid : changes.uids) {
        Follow(storyOfHolder, &db, uid, kTextStoryBoss, ReadHolders);
        // A holder that went leaves the frames of its story (which lists only the holders there are).
        if (storyOfHolder.made && !db.IsValidUID(uid))
            if (const auto found = storyOfHolder.map.find(uid); found != storyOfHolder.map.end())
                Reread(storyOfHolder, &db, found->second.first, ReadHolders);
        Follow(anchors, &db, uid, kTextStoryBoss, ReadAnchors);
        Follow(pathFrameOfStory, &db, uid, kTOPFrameItemBoss, ReadPathFrame);
        Follow(cellOfStory, &db, uid, kTableModelBoss, ReadCells);
    }
    // An ambiguous part is settled by reading it whole.
    if (storyOfHolder.ambiguous) storyOfHolder.made = false;
    // Reading single objects again cannot settle this: the object that lost a key has no record of
    // its claim, so if the winner gave the key up, nobody would bring the loser's entry in.
    if (anchors.ambiguous) anchors.made = false;
    if (pathFrameOfStory.ambiguous) pathFrameOfStory.made = false;
    if (cellOfStory.ambiguous) cellOfStory.made = false;
}

namespace {
// The index brought up to date, with the part made.
template <class Value, class Read>
TextFlowIndex& WithPart(TextFlowIndex& index, TextFlowIndex::Part<Value> TextFlowIndex::*part, IDataBase* db,
                        ClassID classID, Read read)
{
    if (!(index.*part).made) MakeWhole(index.*part, db, classID, read);
    return index;
}
}  // namespace

// The class and read function given here must be the pair Update follows this part with, or
// following would give other entries than building. The same holds for the three accessors below.
TextFlowIndex& TextFlowIndex::StoryOfHolder(IDataBase* db)
{
    return WithPart(Of(db), &TextFlowIndex::storyOfHolder, db, kTextStoryBoss, ReadHolders);
}

TextFlowIndex& TextFlowIndex::Anchors(IDataBase* db)
{
    return WithPart(Of(db), &TextFlowIndex::anchors, db, kTextStoryBoss, ReadAnchors);
}

TextFlowIndex& TextFlowIndex::PathFrames(IDataBase* db)
{
    return WithPart(Of(db), &TextFlowIndex::pathFrameOfStory, db, kTOPFrameItemBoss, ReadPathFrame);
}

TextFlowIndex& TextFlowIndex::Cells(IDataBase* db)
{
    return WithPart(Of(db), &TextFlowIndex::cellOfStory, db, kTableModelBoss, ReadCells);
}
