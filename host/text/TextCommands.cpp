// The text command: every edit of stories and styles, undone through the change journal.
#include <algorithm>
#include <unordered_set>

#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/LayoutEdits.h"
#include "host/om/HostImplementation.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextImportSettings.h"
#include "host/text/TextRegistration.h"
#include "host/text/TextUtils.h"

namespace {

using Operation = ITextEditCmdData::Operation;

// RunText gives the command this name once the operation is known. The switch has no default
// label, so a compiler that checks enum switches can point out an operation added without a name;
// a value outside the enumerators falls through to "Text".
const char* OperationName(Operation operation)
{
    switch (operation) {
        case Operation::kNewStory: return "New story";
        case Operation::kInsert: return "Typing";
        case Operation::kDelete: return "Delete text";
        case Operation::kReplace: return "Replace text";
        case Operation::kApplyCharacter:
        case Operation::kClearCharacter: return "Character attributes";
        case Operation::kApplyParagraph:
        case Operation::kClearParagraph: return "Paragraph attributes";
        case Operation::kThreadFrames: return "Thread frames";
        case Operation::kNewStyle: return "New style";
        case Operation::kSetStyle: return "Style options";
        case Operation::kCopyRange: return "Copy text";
        case Operation::kAnchorItem: return "Anchor item";
        case Operation::kNewTable: return "New table";
        case Operation::kInsertRows: return "Insert rows";
        case Operation::kDeleteRows: return "Delete rows";
        case Operation::kInsertColumns: return "Insert columns";
        case Operation::kDeleteColumns: return "Delete columns";
        case Operation::kMergeCells: return "Merge cells";
        case Operation::kUnmergeCell: return "Unmerge cells";
        case Operation::kApplyCellAttributes:
        case Operation::kClearCellAttributes: return "Cell attributes";
        case Operation::kSetRowRange: return "Header and footer rows";
        case Operation::kJoinStories: return "Link frames";
        case Operation::kDeleteStory: return "Delete story";
        case Operation::kSetRuns: return "Text attributes";
    }
    return "Text";
}

// One command class serves all the operations of ITextEditCmdData. RunText fills the data
// interface on the same boss, Do() reads it back and branches on the operation, and fItems
// receives the object that was made or edited. RunText takes the result of a "new" call from the
// first entry of fItems, so an operation that makes something must put the new object there.
class TextEditCmd : public Command {
public:
    explicit TextEditCmd(IPMUnknown* boss) : Command(boss, "Text") {}

protected:
    // The story or table edited tells its observers (kStoryChangedMessage under IID_ITEXTMODEL), also when the
    // edit is undone or redone.
    void DoNotify() override
    {
        InterfacePtr<ITextEditCmdData> data(this, IID_ITEXTEDITCMDDATA);
        IDataBase* db = data ? data->target.GetDataBase() : nullptr;
        // After kDeleteStory, or after the undo of an edit that made its target, the UID may no
        // longer exist, and then there is nobody to tell.
        if (!db || !db->IsValidUID(data->target.GetUID())) return;
        const ClassID kind = db->GetClass(data->target.GetUID());
        // For kNewStory and kNewStyle the target is the document and for kSetStyle a style, so
        // those operations end here without a message.
        if (kind != kTextStoryBoss && kind != kTableModelBoss) return;
        InterfacePtr<ISubject> subject(data->target, IID_ISUBJECT);
        if (subject) subject->Change(kStoryChangedMessage, IID_ITEXTMODEL, static_cast<ICommand*>(this));
    }
    // Runs in two stages. The first switch takes the operations whose target is a document, a
    // style or a table; what is left must have a story as its target and goes through the checks
    // and the second switch below.
    ErrorCode Do() override
    {
        InterfacePtr<ITextEditCmdData> data(this, IID_ITEXTEDITCMDDATA);
        if (!data) return kInvalidCommandDataError;
        IDataBase* db = data->target.GetDataBase();
        if (!db) return kInvalidCommandDataError;
        switch (data->operation) {
            case Operation::kNewStory: return NewStory(*data, db);
            case Operation::kNewStyle: return NewStyle(*data, db);
            case Operation::kSetStyle: return SetStyle(*data, db);
            case Operation::kInsertRows:
            case Operation::kDeleteRows:
            case Operation::kInsertColumns:
            case Operation::kDeleteColumns:
            case Operation::kMergeCells:
            case Operation::kUnmergeCell:
            case Operation::kApplyCellAttributes:
            case Operation::kClearCellAttributes:
            case Operation::kSetRowRange: return TableEdit(*data, db);
            default: break;
        }
        // This test must stay behind the first switch, since a document, style or table target
        // would fail it.
        if (db->GetClass(data->target.GetUID()) != kTextStoryBoss) return kInvalidCommandDataError;
        InterfacePtr<ITextModel> model(data->target, IID_ITEXTMODEL);
        if (!model) return kInvalidCommandDataError;
        // Anchors are made by kAnchorItem and kNewTable only.
        if (TextAttributes::Find(data->attributes, kAnchoredItemAttr) ||
            std::find(data->classes.begin(), data->classes.end(), kAnchoredItemAttr) != data->classes.end())
            return kInvalidCommandDataError;
        // The anchors have to be listed before the edit, because afterwards the story no longer
        // tells which tables it has lost. When the edit cannot drop an anchor the list stays
        // empty, and DropUnanchoredTables then returns at once.
        const std::vector<TextUtils::AnchoredItem> anchoredBefore =
            MayDropAnchors(*data, *model) ? TextUtils::GetAnchoredItems(data->target) : std::vector<TextUtils::AnchoredItem>();
        bool done = false;
        switch (data->operation) {
            case Operation::kInsert:
                done = model->Insert(data->start, data->text, data->hasAttributes ? &data->attributes : nullptr);
                break;
            case Operation::kDelete: done = model->Delete(data->start, data->length); break;
            case Operation::kReplace: done = model->Replace(data->start, data->length, data->text); break;
            case Operation::kApplyCharacter:
                done = model->ApplyCharacterAttributes(data->start, data->length, data->attributes);
                break;
            case Operation::kClearCharacter:
                done = model->ClearCharacterAttributes(data->start, data->length, data->classes);
                break;
            case Operation::kApplyParagraph:
                done = model->ApplyParagraphAttributes(data->start, data->length, data->attributes);
                break;
            case Operation::kClearParagraph:
                done = model->ClearParagraphAttributes(data->start, data->length, data->classes);
                break;
            // Thread, Anchor, NewTable and Join fill fItems and choose their error code
            // themselves, so they return directly. They take no anchor out of the target, so they
            // can skip the table cleanup at the end.
            case Operation::kThreadFrames: return Thread(*data, db, *model);
            case Operation::kCopyRange: done = CopyRange(*data, *model); break;
            case Operation::kAnchorItem: return Anchor(*data, db, *model, data->item);
            case Operation::kNewTable: return NewTable(*data, db, *model);
            case Operation::kJoinStories: return Join(*data, db, *model);
            case Operation::kSetRuns: done = model->SetRuns(data->characterRuns, data->paragraphRuns); break;
            case Operation::kDeleteStory:
                // The model pointer is released first, so that this method holds no interface of
                // the story while the story is deleted.
                model.reset();
                if (!db->DeleteUID(data->target.GetUID())) return kInvalidCommandDataError;
                return kSuccess;
            default: break;
        }
        // False means that the model or CopyRange refused the arguments, for example a range
        // outside the story. Tables are dropped only after an edit that succeeded.
        if (!done) return kInvalidCommandDataError;
        DropUnanchoredTables(db, anchoredBefore, data->target);
        fItems = UIDList(db, {data->target.GetUID()});
        return kSuccess;
    }

private:
    // Whether the edit may take an anchor character away (a table goes with it, DropUnanchoredTables). Inserting
    // text and setting or clearing formatting never do (the anchor attribute is refused above): a long story is
    // not read through for every word typed or tagged.
    static bool MayDropAnchors(const ITextEditCmdData& data, const ITextModel& model)
    {
        // A new operation lands in the default and is treated as one that may drop anchors, which
        // costs time but loses no cleanup. Of the operations that reach the cleanup, kCopyRange
        // needs this because it deletes the target range, and kSetRuns because it replaces the
        // runs that hold the anchor attribute.
        switch (data.operation) {
            case Operation::kInsert:
            case Operation::kApplyCharacter:
            case Operation::kClearCharacter:
            case Operation::kApplyParagraph:
            case Operation::kClearParagraph: return false;
            case Operation::kDelete:
            case Operation::kReplace:
                // Only the range that goes is searched. A U+FFFC without an anchor also answers
                // true, which merely causes a needless comparison of the anchors.
                return model.GetText(data.start, data.length).GetUTF16().find(kTextChar_ObjectReplacement) != std::u16string::npos;
            default: return true;
        }
    }

    // The text of a source range, run by run with its character attributes (the anchors left out); false when
    // the range is not in the source.
    using Pieces = std::vector<std::pair<PMString, AttributeList>>;
    // Appends to pieces without clearing it, so callers pass an empty vector. An empty range
    // inside the source succeeds and adds nothing. Since the pieces are copies, the source may
    // change or be deleted once this has returned.
    static bool ReadPieces(const ITextModel& source, int32_t start, int32_t length, Pieces& pieces,
                           bool keepAnchors = false)
    {
        const int32_t total = source.TotalLength();
        // The length is compared with what remains after start, not start + length with the total,
        // so that large arguments cannot overflow. The test of start comes first and keeps total -
        // start from being negative.
        if (start < 0 || length < 0 || start > total || length > total - start) return false;
        const std::u16string text = source.GetText(start, length).GetUTF16();
        for (const TextRun& run : source.GetCharacterRuns()) {
            // Cuts the run to the range. With start 5 and length 10, a run at 0 of length 8 gives
            // from 5 and to 8, which is text.substr(0, 3), as text itself begins at start. A run
            // wholly outside gives from >= to and is skipped.
            const int32_t from = std::max(run.start, start), to = std::min(run.start + run.length, start + length);
            if (from >= to) continue;
            AttributeList attributes = run.attributes;
            if (!keepAnchors) TextAttributes::Remove(attributes, kAnchoredItemAttr);
            pieces.emplace_back(
                PMString(text.substr(static_cast<size_t>(from - start), static_cast<size_t>(to - from))),
                std::move(attributes));
        }
        return true;
    }
    // Inserts the pieces one behind the other from at onwards. A refused insertion answers false
    // and leaves the earlier pieces in the target, so callers must turn false into a failing
    // command.
    static bool InsertPieces(ITextModel& target, int32_t at, const Pieces& pieces)
    {
        for (const auto& [piece, attributes] : pieces) {
            // An anchor is one character of its own, so that the model keeps it.
            if (TextAttributes::Find(attributes, kAnchoredItemAttr)) {
                // Goes through the piece one code unit at a time and leaves the anchor attribute
                // on U+FFFC alone. Other characters that share the run keep the rest of its
                // formatting but do not become anchors.
                for (const char16_t c : piece.GetUTF16()) {
                    AttributeList own = attributes;
                    if (c != kTextChar_ObjectReplacement) TextAttributes::Remove(own, kAnchoredItemAttr);
                    if (!target.Insert(at++, PMString(std::u16string(1, c)), &own)) return false;
                }
                continue;
            }
            // The attributes are passed even when the list is empty, so that the piece has its own
            // formatting given explicitly. The position then moves past it: after "ab" at 4 the
            // next piece goes in at 6.
            if (!target.Insert(at, piece, &attributes)) return false;
            at += piece.CharCount();
        }
        return true;
    }

    // Moves text, anchors and frames of the source story to the end of the target and then deletes
    // the source. The text is read and the frames are taken over before the deletion, as both come
    // from the source's model.
    ErrorCode Join(const ITextEditCmdData& data, IDataBase* db, ITextModel& target)
    {
        const UID joined = data.source.GetUID();
        // Both stories must be in one database, because frames and anchored items are carried over
        // as UIDs, which have their meaning only there. A story cannot join itself, as it would be
        // deleted at the end.
        if (data.source.GetDataBase() != db || joined == data.target.GetUID() || db->GetClass(joined) != kTextStoryBoss)
            return kInvalidCommandDataError;
        InterfacePtr<ITextModel> source(db, joined, IID_ITEXTMODEL);
        Pieces pieces;
        // The length stops one short of the total to leave out the source's final paragraph end;
        // the target keeps its own. Anchors are kept here, unlike in CopyRange, because the source
        // story goes away and each item is still anchored just once.
        if (!source || !ReadPieces(*source, 0, source->TotalLength() - 1, pieces, true))
            return kInvalidCommandDataError;
        if (!pieces.empty()) {
            // Insertion happens before the target's final paragraph end. With "Hi" the total is 3,
            // so at is 2: the paragraph end goes in at 2 and the joined text starts at 3. An empty
            // target has at 0 and gets no separator, which would leave an empty first paragraph.
            int32_t at = target.TotalLength() - 1;
            if (at > 0 && !target.Insert(at++, PMString(std::u16string(1, kTextChar_CR)))) return kFailure;
            if (!InsertPieces(target, at, pieces)) return kFailure;
        }
        std::vector<UID> frames = target.GetFrames();
        for (const UID frame : source->GetFrames()) frames.push_back(frame);
        // The source lets go of its frames before the target takes them, so that no frame is
        // listed by two stories at once.
        source->SetFrames({});
        target.SetFrames(frames);
        // The anchors moved with the text: the tables stay.
        db->DeleteUID(joined);
        fItems = UIDList(db, {data.target.GetUID()});
        return kSuccess;
    }

    // Deletes the target range and inserts the source pieces in its place, so an empty source
    // range works as a plain deletion. Tables anchored in the deleted range are removed later by
    // the cleanup in Do().
    static bool CopyRange(const ITextEditCmdData& data, ITextModel& target)
    {
        InterfacePtr<ITextModel> source(data.source, IID_ITEXTMODEL);
        // The range must end before the target's final paragraph end, which cannot be replaced.
        // With a total of 6 and start 2, the longest length allowed is 3.
        if (!source || data.start < 0 || data.length < 0 || data.start > target.TotalLength() - 1 ||
            data.length > target.TotalLength() - 1 - data.start)
            return false;
        // Read before the target changes: the source may be the target.
        Pieces pieces;
        if (!ReadPieces(*source, data.sourceStart, data.sourceLength, pieces)) return false;
        // The order matters: the insertion runs only if the deletion succeeded, and both use
        // data.start, which the deletion leaves in place.
        return target.Delete(data.start, data.length) && InsertPieces(target, data.start, pieces);
    }

    // Shared by kAnchorItem and kNewTable, which is why the item is a parameter and not read from
    // data. The anchor is a U+FFFC whose kAnchoredItemAttr holds the item's UID as text.
    ErrorCode Anchor(const ITextEditCmdData& data, IDataBase* db, ITextModel& model, UID item)
    {
        // Refuses a missing item, the story itself and an item that already has an anchor.
        // FindAnchor gets null for its outputs, as only its yes or no is needed.
        if (item == kInvalidUID || item == data.target.GetUID() || !db->IsValidUID(item) ||
            TextUtils::FindAnchor(db, item, nullptr, nullptr))
            return kInvalidCommandDataError;
        if (data.start < 0 || data.start > model.TotalLength() - 1) return kInvalidCommandDataError;
        // The new character takes the formatting of the one before it: at position 5 it copies
        // from 4. At position 0 there is none before, so it copies from the character now at 0.
        AttributeList attributes = model.GetCharacterAttributes(data.start > 0 ? data.start - 1 : 0);
        PMString number;
        number.AppendNumber(item);
        // Set replaces an entry of the same class. If the neighbour copied from is itself an
        // anchor, its item number is overwritten here and is not carried into the new character.
        TextAttributes::Set(attributes, {kAnchoredItemAttr, number});
        if (!model.Insert(data.start, PMString(std::u16string(1, kTextChar_ObjectReplacement)), &attributes))
            return kInvalidCommandDataError;
        fItems = UIDList(db, {data.target.GetUID()});
        return kSuccess;
    }

    // A new story for a cell, kInvalidUID when none could be made.
    static UID NewCellStory(IDataBase* db, bool& failed)
    {
        // The flag is only set and never cleared here, so one flag collects the outcome of all the
        // stories made for a grid. The grid functions take just the UID, and their caller looks at
        // the flag afterwards.
        const UID story = db->NewUID(kTextStoryBoss);
        if (story == kInvalidUID) failed = true;
        return story;
    }

    // Makes the table and its cell stories first and anchors it last, since Anchor needs a valid
    // UID to write into the text. The size and position are checked before anything is made.
    ErrorCode NewTable(const ITextEditCmdData& data, IDataBase* db, ITextModel& model)
    {
        // A side may have up to 10,000 lines and the whole table up to 100,000 cells, as each cell
        // gets a story of its own. 1,000 rows by 100 columns is just allowed, 1,000 by 101 is
        // refused.
        if (data.area.rows < 1 || data.area.columns < 1 || data.area.rows > 10'000 || data.area.columns > 10'000 ||
            static_cast<int64_t>(data.area.rows) * data.area.columns > 100'000)
            return kInvalidCommandDataError;
        if (data.start < 0 || data.start > model.TotalLength() - 1) return kInvalidCommandDataError;
        const UID uid = db->NewUID(kTableModelBoss);
        InterfacePtr<ITableModel> table(db, uid, IID_ITABLEMODEL);
        if (!table) return kFailure;
        bool failed = false;
        // Make calls NewCellStory for its cells while the argument is evaluated, so the flag on
        // the right of || is read after the stories were made. Swapping the two operands would
        // test it too early.
        if (!table->SetGrid(
                TableGrids::Make(data.area.rows, data.area.columns, [&] { return NewCellStory(db, failed); })) ||
            failed)
            return kFailure;
        const ErrorCode anchored = Anchor(data, db, model, uid);
        if (anchored != kSuccess) return anchored;
        // Anchor has put the story into fItems. It is replaced by the table here, because
        // TextCmdUtils::NewTable answers the first item as the new table.
        fItems = UIDList(db, {uid});
        return kSuccess;
    }

    // Deletes a story with the tables anchored in it, and their cells' stories in turn. A cell that names
    // anything but a story (a document read from outside) has nothing deleted for it.
    static void DeleteStory(IDataBase* db, UID story, int32_t depth = 0)
    {
        if (db->GetClass(story) != kTextStoryBoss) return;
        // DeleteStory and DeleteTable call each other, and the depth grows by one with each table
        // entered. At 64 the story is still deleted, but the tables in it are no longer followed,
        // which bounds the recursion even if the nesting runs in a circle.
        if (depth < 64)
            for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(UIDRef(db, story)))
                if (db->GetClass(anchored.item) == kTableModelBoss) DeleteTable(db, anchored.item, depth + 1);
        db->DeleteUID(story);
    }
    static void DeleteTable(IDataBase* db, UID uid, int32_t depth)
    {
        InterfacePtr<ITableModel> table(db, uid, IID_ITABLEMODEL);
        if (!table) return;
        // The loop works on a copy of the cells, so it does not depend on the table's grid while
        // the stories are being deleted. The table itself goes last.
        const std::vector<TableCell> cells = table->GetGrid().cells;
        for (const TableCell& cell : cells)
            if (cell.story != kInvalidUID) DeleteStory(db, cell.story, depth);
        db->DeleteUID(uid);
    }
    // A table goes with the character that anchored it.
    static void DropUnanchoredTables(IDataBase* db, const std::vector<TextUtils::AnchoredItem>& before,
                                     const UIDRef& story)
    {
        // Also the quick way out for edits that MayDropAnchors ruled out: the story is not read
        // again for them.
        if (before.empty()) return;
        const std::vector<TextUtils::AnchoredItem> after = TextUtils::GetAnchoredItems(story);
        for (const TextUtils::AnchoredItem& anchored : before) {
            const bool kept =
                std::any_of(after.begin(), after.end(), [&](const auto& a) { return a.item == anchored.item; });
            // Items are matched by UID, not by position, so an anchor that merely moved within the
            // story counts as kept. Only tables are deleted; another anchored object stays in the
            // document.
            if (!kept && db->GetClass(anchored.item) == kTableModelBoss) DeleteTable(db, anchored.item, 0);
        }
    }

    // Changes a copy of the grid and hands it back in one SetGrid call, so the table never shows a
    // half-made edit. Stories of cells that disappear are gathered in removed and deleted at the
    // very end, because a merge still has to read their text.
    ErrorCode TableEdit(const ITextEditCmdData& data, IDataBase* db)
    {
        if (db->GetClass(data.target.GetUID()) != kTableModelBoss) return kInvalidCommandDataError;
        InterfacePtr<ITableModel> table(data.target, IID_ITABLEMODEL);
        if (!table) return kInvalidCommandDataError;
        TableGrid grid = table->GetGrid();
        std::vector<UID> removed;
        bool failed = false;
        const auto newStory = [&] { return NewCellStory(db, failed); };
        const bool columns = data.operation == Operation::kInsertColumns || data.operation == Operation::kDeleteColumns;
        bool done = false;
        switch (data.operation) {
        case Operation::kInsertRows:
        case Operation::kInsertColumns:
            // For kInsertRows and the three operations like it, start is the line and length the
            // number of lines; columns tells the shared code which way to work.
            done = TableGrids::InsertLines(grid, columns, data.start, data.length, newStory);
            break;
        case Operation::kDeleteRows:
        case Operation::kDeleteColumns:
            done = TableGrids::DeleteLines(grid, columns, data.start, data.length, removed);
            break;
        case Operation::kMergeCells: done = TableGrids::Merge(grid, data.area, removed); break;
        case Operation::kUnmergeCell:
            done = TableGrids::Unmerge(grid, data.area.row, data.area.column, newStory);
            break;
        case Operation::kApplyCellAttributes:
            done = TableGrids::ModifyAttributes(
                grid, data.area, [&](AttributeList& list) { TextAttributes::Merge(list, data.attributes); });
            break;
        case Operation::kClearCellAttributes:
            done = TableGrids::ModifyAttributes(grid, data.area, [&](AttributeList& list) {
                for (const ClassID id : data.classes) TextAttributes::Remove(list, id);
            });
            break;
        case Operation::kSetRowRange: done = TableGrids::SetRowRange(grid, data.start, data.length); break;
        default: break;
        }
        // A refused edit stops at !done, before SetGrid, and leaves the table's grid as it was.
        if (!done || !table->SetGrid(grid)) return kInvalidCommandDataError;
        // The flag can be judged only now, after the grid functions have asked for their stories.
        // An operation that needs no new cells never sets it.
        if (failed) return kFailure;
        if (data.operation == Operation::kMergeCells) {
            // Nothing is lost: the merged cells' texts follow the first cell's, a paragraph each.
            const TableCell* kept = table->GetCellAt(data.area.row, data.area.column);
            // The table already has the merged grid here, so the cell found at the area's first
            // row and column is the one that was kept.
            InterfacePtr<ITextModel> target(db, kept ? kept->story : kInvalidUID, IID_ITEXTMODEL);
            if (!target) return kFailure;
            for (const UID story : removed) {
                InterfacePtr<ITextModel> source(db, story, IID_ITEXTMODEL);
                // A story of length 1 holds nothing but its final paragraph end. Skipping it
                // avoids an empty paragraph in the merged cell.
                if (!source || source->TotalLength() <= 1) continue;
                // The end is taken anew for each source, as the target grows. If the first cell
                // holds "A", its total is 2 and end is 1: the paragraph end goes in at 1, the
                // total becomes 3, and the pieces are inserted at 2. A target still empty takes
                // the first text without a separator.
                const int32_t end = target->TotalLength() - 1;
                const bool empty = end == 0;
                if (!empty && !target->Insert(end, PMString(std::u16string(1, kTextChar_CR)))) return kFailure;
                Pieces pieces;
                if (!ReadPieces(*source, 0, source->TotalLength() - 1, pieces) ||
                    !InsertPieces(*target, target->TotalLength() - 1, pieces))
                    return kFailure;
            }
        }
        // DeleteStory and not a bare DeleteUID, so that tables nested in the removed cells go as
        // well.
        for (const UID story : removed) DeleteStory(db, story);
        fItems = UIDList(db, {data.target.GetUID()});
        return kSuccess;
    }

    // The target is the document, used only for its database. The new story goes into fItems, from
    // where RunText answers it.
    ErrorCode NewStory(const ITextEditCmdData& data, IDataBase* db)
    {
        const UID story = db->NewUID(kTextStoryBoss);
        InterfacePtr<ITextModel> model(db, story, IID_ITEXTMODEL);
        if (!model) return kFailure;
        // Empty text is not inserted: the new story then has just its final paragraph end, and
        // attributes given with empty text have no effect.
        if (!data.text.IsEmpty() && !model->Insert(0, data.text, data.hasAttributes ? &data.attributes : nullptr))
            return kFailure;
        // The runs come after the text because they have to cover it. For the text "ab" they cover
        // 3 code units, the final paragraph end being the third.
        if (data.hasRuns && !model->SetRuns(data.characterRuns, data.paragraphRuns)) return kInvalidCommandDataError;
        fItems = UIDList(db, {story});
        return kSuccess;
    }

    // Resolves and checks the whole frame list first, then takes the frames from the other
    // stories, then gives them to this one. An error in the list is therefore found before any
    // story is changed.
    ErrorCode Thread(const ITextEditCmdData& data, IDataBase* db, ITextModel& model)
    {
        std::vector<UID> holders;
        std::unordered_set<UID> seen;
        for (const UID frame : data.frames) {
            const UID holder = TextUtils::ColumnHolderOf(db, frame);
            // Frames are compared by their column holder, so naming a text frame and its own
            // holder in one list counts as a duplicate and is refused, as is an item that has no
            // holder.
            if (holder == kInvalidUID || !seen.insert(holder).second) return kInvalidCommandDataError;
            holders.push_back(holder);
        }
        // A frame may belong to one story only, so each other story of the document gives up the
        // holders named in the list. The target is passed over, as its list is replaced as a whole
        // below.
        for (const UID other : TextUtils::GetStories(db)) {
            if (other == data.target.GetUID()) continue;
            InterfacePtr<ITextModel> otherModel(db, other, IID_ITEXTMODEL);
            std::vector<UID> frames = otherModel->GetFrames();
            // remove_if keeps the order of the remaining frames, which is the order the text runs
            // in. Stories that lose nothing are not written, and so record no change.
            const auto kept = std::remove_if(frames.begin(), frames.end(), [&](UID f) { return seen.count(f) != 0; });
            if (kept == frames.end()) continue;
            frames.erase(kept, frames.end());
            otherModel->SetFrames(frames);
        }
        // This replaces the list and does not add to it: frames the story had before and that are
        // not named here are no longer part of it, and an empty list leaves it without frames.
        model.SetFrames(holders);
        fItems = UIDList(db, {data.target.GetUID()});
        return kSuccess;
    }

    // The kind's root style, made when the document has none.
    static UID RootStyle(IDataBase* db, ITextStyle::Kind kind)
    {
        // The root is recognised by its name within the kind. SetStyle refuses to rename it, which
        // keeps this search working and prevents a second root.
        const PMString rootName = TextUtils::RootStyleName(kind);
        UID root = TextUtils::FindStyle(db, kind, rootName);
        if (root != kInvalidUID) return root;
        root = db->NewUID(kTextStyleBoss);
        InterfacePtr<ITextStyle> style(db, root, IID_ITEXTSTYLE);
        if (!style) return kInvalidUID;
        // The root is based on nothing and has no attributes of its own, so a chain of styles can
        // end at it.
        style->Set(kind, rootName, kInvalidUID, {});
        return root;
    }

    // Answers false for a UID that is no style, so callers can use it to check an arbitrary UID
    // before they read the style.
    static bool IsStyleOfKind(IDataBase* db, UID uid, ITextStyle::Kind kind)
    {
        if (db->GetClass(uid) != kTextStyleBoss) return false;
        InterfacePtr<ITextStyle> style(db, uid, IID_ITEXTSTYLE);
        return style && style->GetKind() == kind;
    }

    ErrorCode NewStyle(const ITextEditCmdData& data, IDataBase* db)
    {
        if (data.name.IsEmpty()) return kInvalidCommandDataError;
        // Checked before RootStyle, which may create an object. A style can be based only on one
        // of its own kind.
        if (data.basedOn != kInvalidUID && !IsStyleOfKind(db, data.basedOn, data.styleKind)) return kInvalidCommandDataError;
        const UID root = RootStyle(db, data.styleKind);
        if (root == kInvalidUID) return kFailure;
        // The root is answered as it stands; basedOn and the attributes of the call are not
        // applied to it.
        if (data.name == TextUtils::RootStyleName(data.styleKind)) {
            // Asking for the root answers it.
            fItems = UIDList(db, {root});
            return kSuccess;
        }
        // Names are unique within a kind, so a paragraph style and a character style may share
        // one.
        if (TextUtils::FindStyle(db, data.styleKind, data.name) != kInvalidUID) return kNameAlreadyExistsError;
        const UID uid = db->NewUID(kTextStyleBoss);
        InterfacePtr<ITextStyle> style(db, uid, IID_ITEXTSTYLE);
        if (!style) return kFailure;
        // Without a base the new style is put under the root, which is why the root has to exist
        // by now.
        style->Set(data.styleKind, data.name, data.basedOn != kInvalidUID ? data.basedOn : root, data.attributes);
        fItems = UIDList(db, {uid});
        return kSuccess;
    }

    // Replaces name, base and attributes together; the kind cannot change. A caller that wants to
    // alter one of them has to pass the other two with their present values.
    ErrorCode SetStyle(const ITextEditCmdData& data, IDataBase* db)
    {
        const UID uid = data.target.GetUID();
        if (db->GetClass(uid) != kTextStyleBoss || data.name.IsEmpty()) return kInvalidCommandDataError;
        InterfacePtr<ITextStyle> style(db, uid, IID_ITEXTSTYLE);
        const ITextStyle::Kind kind = style->GetKind();
        const UID named = TextUtils::FindStyle(db, kind, data.name);
        // Finding the style itself under the name is fine: it means that the name stays the same.
        if (named != kInvalidUID && named != uid) return kNameAlreadyExistsError;
        // The root keeps its name and stands on nothing; no style may come to be based on itself.
        const bool root = style->GetName() == TextUtils::RootStyleName(kind);
        if (root && (data.name != style->GetName() || data.basedOn != kInvalidUID)) return kInvalidCommandDataError;
        // Follows the bases upwards from the proposed one and refuses if the style itself turns
        // up. If A is based on B, setting B's base to A walks from A to B and stops there. The
        // limit on the count ends the walk when the chain already has a loop that does not contain
        // this style.
        for (UID step = data.basedOn, count = 0; step != kInvalidUID; ++count) {
            if (step == uid || count > 1000 || !IsStyleOfKind(db, step, kind)) return kInvalidCommandDataError;
            InterfacePtr<ITextStyle> next(db, step, IID_ITEXTSTYLE);
            step = next->GetBasedOn();
        }
        style->Set(kind, data.name, data.basedOn, data.attributes);
        fItems = UIDList(db, {uid});
        return kSuccess;
    }
};

// Adds nothing to the fields of ITextEditCmdData, whose defaults stand for whatever a call does
// not fill in.
class TextEditCmdData : public CPMUnknown<ITextEditCmdData> {
public:
    explicit TextEditCmdData(IPMUnknown* boss) : CPMUnknown(boss) {}
};

// The common path of all the text calls: make the command, set the target, let fill write the
// arguments, process it and read the result. The target is set before fill runs, so a fill
// function needs to set only the operation and the fields which that operation reads.
template <typename Fill>
ErrorCode RunText(const UIDRef& target, Fill fill, UIDRef* made = nullptr)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kTextEditCmdBoss));
    if (!command) return kNoCommandProcessorError;
    InterfacePtr<ITextEditCmdData> data(command, IID_ITEXTEDITCMDDATA);
    if (!data) return kNoCommandProcessorError;
    data->target = target;
    fill(*data);
    // The name can be set only after fill, because fill chooses the operation.
    command->SetName(OperationName(data->operation));
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    // The output is written only on success; after a failure the caller's reference keeps its old
    // value. A command that lists no items answers an empty reference.
    if (result == kSuccess && made) {
        const UIDList* items = command->GetItemList();
        *made = items->IsEmpty() ? UIDRef() : items->GetRef(0);
    }
    return result;
}

// For operations whose arguments are start and length, with an attribute list or classes where
// needed. It does not set hasAttributes, which kInsert and kNewStory look at, so those two must
// fill their data themselves.
ErrorCode RunRange(const UIDRef& story, Operation operation, int32_t start, int32_t length,
                   const AttributeList* attributes = nullptr, const std::vector<ClassID>* classes = nullptr)
{
    return RunText(story, [&](ITextEditCmdData& data) {
        data.operation = operation;
        data.start = start;
        data.length = length;
        if (attributes) data.attributes = *attributes;
        if (classes) data.classes = *classes;
    });
}

// Graphic frames into text frames. Each frame loses its content, takes a column holder and gets a new story of
// its own; the nested story commands enter the history with this one.
class ConvertToTextFrameCmd : public Command {
public:
    explicit ConvertToTextFrameCmd(IPMUnknown* boss) : Command(boss, "Convert to text frame") {}

protected:
    // Here fItems is the input, set by the caller through SetItemList, whereas TextEditCmd uses it
    // for its result.
    ErrorCode Do() override
    {
        IDataBase* db = fItems.GetDataBase();
        if (!db || fItems.IsEmpty()) return kInvalidCommandDataError;
        // All the items are checked before the first is changed, so one unsuitable item refuses
        // the whole list with nothing touched.
        for (const UID uid : fItems) {
            InterfacePtr<IGraphicFrameData> frame(db, uid, IID_IGRAPHICFRAMEDATA);
            if (db->GetClass(uid) != kSplineItemBoss || !frame || !frame->IsGraphicFrame()) return kInvalidCommandDataError;
        }
        const UIDRef document(db, db->GetRootUID());
        for (const UID uid : fItems) {
            const UIDRef item(db, uid);
            InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
            // Deletes the last child until none is left. The content must go before AddTextColumns
            // runs, or this loop would remove the new column holder too. It ends because each
            // DeleteTree lowers the child count.
            while (hierarchy && hierarchy->GetChildCount() > 0)
                LayoutEdits::DeleteTree(UIDRef(db, hierarchy->GetChildUID(hierarchy->GetChildCount() - 1)));
            InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
            frame->SetFrameType(IGraphicFrameData::FrameType::kTextFrame);
            // The column holder has to exist before ThreadFrames is called below, since threading
            // looks up the holder of the frame and refuses a frame without one.
            if (LayoutEdits::AddTextColumns(item) == kInvalidUID) return kFailure;
            UIDRef story;
            ErrorCode result = TextCmdUtils::NewStory(document, PMString(), &story);
            // The frame's own UID is enough, as Thread finds the holder from it. An error from
            // either nested call is passed on unchanged and ends the conversion.
            if (result == kSuccess) result = TextCmdUtils::ThreadFrames(story, {uid});
            if (result != kSuccess) return result;
        }
        return kSuccess;
    }
};

}  // namespace

namespace TextCmdUtils {

// Does not go through RunText: this command has no data interface and takes its frames as the item
// list.
ErrorCode ConvertToTextFrames(const UIDList& frames)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kConvertToTextFrameCmdBoss));
    if (!command) return kNoCommandProcessorError;
    command->SetItemList(frames);
    return CmdUtils::ProcessCommand(command);
}

ErrorCode NewStory(const UIDRef& document, const PMString& text, UIDRef* story)
{
    return RunText(document, [&](ITextEditCmdData& data) {
        data.operation = Operation::kNewStory;
        data.text = text;
    }, story);
}

ErrorCode NewStoryWithRuns(const UIDRef& document, const PMString& text, const std::vector<TextRun>& characterRuns,
                           const std::vector<TextRun>& paragraphRuns, UIDRef* story)
{
    return RunText(document, [&](ITextEditCmdData& data) {
        data.operation = Operation::kNewStory;
        data.text = text;
        data.hasRuns = true;
        data.characterRuns = characterRuns;
        data.paragraphRuns = paragraphRuns;
    }, story);
}

// A null attributes pointer and an empty list are different requests: hasAttributes is set for the
// empty list, and the model is then given it as the formatting of the new text.
ErrorCode InsertText(const UIDRef& story, int32_t position, const PMString& text, const AttributeList* attributes)
{
    return RunText(story, [&](ITextEditCmdData& data) {
        data.operation = Operation::kInsert;
        data.start = position;
        data.text = text;
        data.hasAttributes = attributes != nullptr;
        if (attributes) data.attributes = *attributes;
    });
}

ErrorCode DeleteText(const UIDRef& story, int32_t start, int32_t length)
{
    return RunRange(story, Operation::kDelete, start, length);
}

// The command stores what TypedText returns for this story and position, while InsertText stores
// its text as given. TypedText is called before the command is processed, so it sees the story as
// it was before the replacement.
ErrorCode ReplaceText(const UIDRef& story, int32_t start, int32_t length, const PMString& text)
{
    return RunText(story, [&](ITextEditCmdData& data) {
        data.operation = Operation::kReplace;
        data.start = start;
        data.length = length;
        data.text = TextImportSettings::TypedText(story, start, text);
    });
}

ErrorCode SetRuns(const UIDRef& story, const std::vector<TextRun>& characterRuns, const std::vector<TextRun>& paragraphRuns)
{
    return RunText(story, [&](ITextEditCmdData& data) {
        data.operation = Operation::kSetRuns;
        data.characterRuns = characterRuns;
        data.paragraphRuns = paragraphRuns;
    });
}

// The range is not read for this operation; the zeros only fill the parameters.
ErrorCode DeleteStory(const UIDRef& story)
{
    return RunRange(story, Operation::kDeleteStory, 0, 0);
}

ErrorCode ApplyCharacterAttributes(const UIDRef& story, int32_t start, int32_t length, const AttributeList& attributes)
{
    return RunRange(story, Operation::kApplyCharacter, start, length, &attributes);
}

ErrorCode ClearCharacterAttributes(const UIDRef& story, int32_t start, int32_t length, const std::vector<ClassID>& classes)
{
    return RunRange(story, Operation::kClearCharacter, start, length, nullptr, &classes);
}

ErrorCode ApplyParagraphAttributes(const UIDRef& story, int32_t start, int32_t length, const AttributeList& attributes)
{
    return RunRange(story, Operation::kApplyParagraph, start, length, &attributes);
}

ErrorCode ClearParagraphAttributes(const UIDRef& story, int32_t start, int32_t length, const std::vector<ClassID>& classes)
{
    return RunRange(story, Operation::kClearParagraph, start, length, nullptr, &classes);
}

ErrorCode ThreadFrames(const UIDRef& story, const std::vector<UID>& frames)
{
    return RunText(story, [&](ITextEditCmdData& data) {
        data.operation = Operation::kThreadFrames;
        data.frames = frames;
    });
}

ErrorCode NewStyle(const UIDRef& document, ITextStyle::Kind kind, const PMString& name, UID basedOn,
                   const AttributeList& attributes, UIDRef* style)
{
    return RunText(document, [&](ITextEditCmdData& data) {
        data.operation = Operation::kNewStyle;
        data.styleKind = kind;
        data.name = name;
        data.basedOn = basedOn;
        data.attributes = attributes;
    }, style);
}

ErrorCode SetStyle(const UIDRef& style, const PMString& name, UID basedOn, const AttributeList& attributes)
{
    return RunText(style, [&](ITextEditCmdData& data) {
        data.operation = Operation::kSetStyle;
        data.name = name;
        data.basedOn = basedOn;
        data.attributes = attributes;
    });
}

namespace {
// Applying a style means setting one attribute whose value is the style's UID as text, so a style
// with UID 42 becomes the value "42". The kind selects both the attribute class and whether it is
// set on paragraphs or on characters.
ErrorCode ApplyStyle(const UIDRef& story, int32_t start, int32_t length, UID style, ITextStyle::Kind kind)
{
    IDataBase* db = story.GetDataBase();
    // The style is looked up in the story's own database, as its UID means nothing in another one.
    // These checks run before any command exists, so a wrong style leaves no trace in the history.
    if (!db || db->GetClass(style) != kTextStyleBoss) return kInvalidCommandDataError;
    InterfacePtr<ITextStyle> data(db, style, IID_ITEXTSTYLE);
    // A character style cannot be applied as a paragraph style or the other way round, because its
    // UID would be stored under the wrong attribute class.
    if (!data || data->GetKind() != kind) return kInvalidCommandDataError;
    PMString number;
    number.AppendNumber(style);
    const AttributeList attributes{{kind == ITextStyle::Kind::kParagraph ? kParaStyleAttr : kCharStyleAttr, number}};
    return kind == ITextStyle::Kind::kParagraph ? ApplyParagraphAttributes(story, start, length, attributes)
                                                : ApplyCharacterAttributes(story, start, length, attributes);
}
}  // namespace

ErrorCode ApplyParagraphStyle(const UIDRef& story, int32_t start, int32_t length, UID style)
{
    return ApplyStyle(story, start, length, style, ITextStyle::Kind::kParagraph);
}

ErrorCode ApplyCharacterStyle(const UIDRef& story, int32_t start, int32_t length, UID style)
{
    return ApplyStyle(story, start, length, style, ITextStyle::Kind::kCharacter);
}

ErrorCode CopyText(const UIDRef& story, int32_t start, int32_t length, const UIDRef& source, int32_t sourceStart,
                   int32_t sourceLength)
{
    return RunText(story, [&](ITextEditCmdData& data) {
        data.operation = Operation::kCopyRange;
        data.start = start;
        data.length = length;
        data.source = source;
        data.sourceStart = sourceStart;
        data.sourceLength = sourceLength;
    });
}

// The first story survives and keeps its UID; references to the joined one are no longer valid
// after success.
ErrorCode JoinStories(const UIDRef& story, const UIDRef& joined)
{
    return RunText(story, [&](ITextEditCmdData& data) {
        data.operation = Operation::kJoinStories;
        data.source = joined;
    });
}

ErrorCode AnchorItem(const UIDRef& story, int32_t position, UID item)
{
    return RunText(story, [&](ITextEditCmdData& data) {
        data.operation = Operation::kAnchorItem;
        data.start = position;
        data.item = item;
    });
}

// The size travels in the area's rows and columns. Its first two values are not read for a new
// table, as the place in the text is given by start.
ErrorCode NewTable(const UIDRef& story, int32_t position, int32_t rows, int32_t columns, UIDRef* table)
{
    return RunText(
        story,
        [&](ITextEditCmdData& data) {
            data.operation = Operation::kNewTable;
            data.start = position;
            data.area = CellArea{0, 0, rows, columns};
        },
        table);
}

ErrorCode InsertTableLines(const UIDRef& table, bool columns, int32_t at, int32_t count)
{
    return RunRange(table, columns ? Operation::kInsertColumns : Operation::kInsertRows, at, count);
}

ErrorCode DeleteTableLines(const UIDRef& table, bool columns, int32_t at, int32_t count)
{
    return RunRange(table, columns ? Operation::kDeleteColumns : Operation::kDeleteRows, at, count);
}

namespace {
// The counterpart of RunRange for operations that work on an area of cells instead of a range of
// lines.
ErrorCode RunCells(const UIDRef& table, Operation operation, const CellArea& area,
                   const AttributeList* attributes = nullptr, const std::vector<ClassID>* classes = nullptr)
{
    return RunText(table, [&](ITextEditCmdData& data) {
        data.operation = operation;
        data.area = area;
        if (attributes) data.attributes = *attributes;
        if (classes) data.classes = *classes;
    });
}
}  // namespace

ErrorCode MergeCells(const UIDRef& table, const CellArea& area)
{
    return RunCells(table, Operation::kMergeCells, area);
}

// Only the row and column of the area are read for this operation; the size of 1 by 1 is a filler.
ErrorCode UnmergeCell(const UIDRef& table, int32_t row, int32_t column)
{
    return RunCells(table, Operation::kUnmergeCell, CellArea{row, column, 1, 1});
}

ErrorCode ApplyCellAttributes(const UIDRef& table, const CellArea& area, const AttributeList& attributes)
{
    return RunCells(table, Operation::kApplyCellAttributes, area, &attributes);
}

ErrorCode ClearCellAttributes(const UIDRef& table, const CellArea& area, const std::vector<ClassID>& classes)
{
    return RunCells(table, Operation::kClearCellAttributes, area, nullptr, &classes);
}

// The two counts use the fields start and length: one header row and two footer rows are sent as
// start 1 and length 2.
ErrorCode SetTableRowRange(const UIDRef& table, int32_t headerRows, int32_t footerRows)
{
    return RunRange(table, Operation::kSetRowRange, headerRows, footerRows);
}

}  // namespace TextCmdUtils

// Makes both commands known to the object model. CreateCommand is called with these boss classes,
// so the registration has to come before the first text call.
void RegisterTextCommands(ObjectModel& model)
{
    RegisterHostImplementation<TextEditCmd>(model, kTextEditCmdImpl);
    RegisterHostImplementation<TextEditCmdData>(model, kTextEditCmdDataImpl);
    // The text command needs both interfaces on one boss: RunText and Do() each query the data
    // from the command, and without the second entry both would stop with an error.
    const InterfaceEntry interfaces[] = {{IID_ICOMMAND, kTextEditCmdImpl}, {IID_ITEXTEDITCMDDATA, kTextEditCmdDataImpl}};
    model.AddClass(kHostPluginID, kTextEditCmdBoss, ClassID(), interfaces);
    RegisterHostImplementation<ConvertToTextFrameCmd>(model, TextCmdUtils::kConvertToTextFrameCmdImpl);
    // The conversion works on its item list alone, so its boss has no data interface.
    const InterfaceEntry convertInterfaces[] = {{IID_ICOMMAND, TextCmdUtils::kConvertToTextFrameCmdImpl}};
    model.AddClass(kHostPluginID, TextCmdUtils::kConvertToTextFrameCmdBoss, ClassID(), convertInterfaces);
}
