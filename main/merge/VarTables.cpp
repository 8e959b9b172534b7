/*
 * Deletes table rows, or whole tables, whose cell texts meet the criteria of the record kept with
 * the table. ApplyVarTables collects a story's tables and sends each through ApplyVarTableOfTable,
 * which reads the record, to ApplyVarTable. That walks the cells backwards, lets
 * EvaluateVarTableCriteria fold a row's cells into mode, all and any, joins neighbouring matching
 * rows into a run, and gives the run to ApplyVarTableAction once a row fails to match or the cells
 * run out. TableChangedFlag lives in the shared document pass state and is only ever set here, so
 * a caller must clear it first.
 */
#include "main/merge/VarTables.h"

#include <algorithm>
#include <string>

#include "host/doc/IDataBase.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/merge/DocumentPasses.h"

int16_t& TableChangedFlag() { return GetDocumentPassState().tableChanged; }

namespace {

// The tables anchored in the story, in text order.
std::vector<UIDRef> StoryVarTableCandidates(const UIDRef& story)
{
    std::vector<UIDRef> tables;
    for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(story)) {
        const UIDRef item(story.GetDataBase(), anchored.item);
        // Other kinds of item can be anchored in text too; those without a table model are passed
        // over.
        InterfacePtr<ITableModel> table(item, IID_ITABLEMODEL);
        if (table) tables.push_back(item);
    }
    return tables;
}

// Mode 1 needs every test of the row to hold, mode 0 needs one. With cells "" and "x", criterion
// kind 1 gives mode 1, all 0 and no match, while kind 2 gives mode 0, any 1 and a match. Without
// criteria any stays 0, so no row matches.
bool VarTableRowMatches(int16_t mode, int16_t all, int16_t any) { return (mode == 1 && all == 1) || (mode == 0 && any == 1); }

}  // namespace

int32_t ApplyVarTables(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return 1;
    const std::vector<UIDRef> tables = StoryVarTableCandidates(story);
    // Deleting a table removes its anchor character, so working from the end leaves the anchors of
    // the tables still to come where they were.
    for (auto table = tables.rbegin(); table != tables.rend(); ++table)
        if (const int32_t result = ApplyVarTableOfTable(*table); result != 0) return result;
    return 0;
}

int32_t ApplyVarTableOfTable(const UIDRef& table)
{
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    if (!model) return 1;
    VarTableAttrRec record;
    if (const int32_t result = ReadVarTableAttrRec(table, &record); result != 0) return result;
    if (record.status != 0) return 0;
    return ApplyVarTable(table, record);
}

int32_t EvaluateVarTableCriteria(const UIDRef& cellStory, int32_t start, int32_t span,
                                 const std::vector<AttrListItem>& criteria, int16_t& mode, int16_t& all, int16_t& any)
{
    // Without a text model the text stays empty and would count as blank; ApplyVarTable stops at
    // such a cell before calling here.
    std::u32string text;
    if (InterfacePtr<ITextModel> model(cellStory, IID_ITEXTMODEL); model)
        AppendTextRangeToString(*model, start, start + span, text);
    // The flags gather over criteria and over the cells of a row. Nothing here sets any back to 0
    // or all back to 1; ApplyVarTable does so at each new row.
    const auto test = [&](bool holds) {
        if (holds)
            any = 1;
        else
            all = 0;
    };
    for (const AttrListItem& criterion : criteria) {
        // The mode is overwritten, not gathered, so the last criterion of kind 0 to 6 decides it.
        // Kind 3 followed by kind 2 ends in mode 0, and one hit of either is then enough.
        switch (criterion.item) {
            case 0:
                all = 0;
                mode = 0;
                break;
            case 1:
            case 2:
                test(IsBlankText(text));
                mode = criterion.item == 1 ? 1 : 0;
                break;
            case 3:
            case 4:
                test(ContainsText(text, criterion.arg));
                mode = criterion.item == 3 ? 1 : 0;
                break;
            case 5:
            case 6:
                all = 0;
                test(IsBlankText(text));
                mode = 0;
                break;
            default:
                break;
        }
    }
    return 0;
}

int32_t ApplyVarTableAction(const UIDRef& table, int32_t& top, int32_t& bottom, const std::vector<AttrListItem>& actions)
{
    if (top < 0 && bottom < 0) return 0;
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    if (!model) return 1;
    const CellArea body = TableGrids::BodyRows(model->GetGrid());
    // Read afresh on each call, so it counts the rows left after earlier deletions. With body.row
    // 1 and body.rows 5, a run 4..5 ends at the last row, since 5 + 1 equals 1 + 5.
    const bool atFirst = top == body.row;
    const bool atLast = bottom + 1 == body.row + body.rows;
    bool act = false;
    switch (actions.empty() ? 0 : actions.front().item) {
        case 1: act = atFirst; break;
        case 2: act = atLast; break;
        case 3: act = atFirst || atLast; break;
        case 4: act = true; break;
        default: return 0;
    }
    if (!act) return 0;
    ErrorCode result = kSuccess;
    if (top == body.row && bottom - top + 1 == body.rows) {
        // The whole table goes with the character that anchors it.
        UID story = kInvalidUID;
        int32_t position = -1;
        // Without an anchor nothing is deleted and the changed flag keeps its value.
        if (!TextUtils::FindAnchor(table.GetDataBase(), table.GetUID(), &story, &position)) return 1;
        result = TextCmdUtils::DeleteText(UIDRef(table.GetDataBase(), story), position, 1);
    } else {
        result = TextCmdUtils::DeleteTableLines(table, false, top, bottom - top + 1);
    }
    if (result == kSuccess) TableChangedFlag() = 1;
    return result;
}

int32_t ApplyVarTable(const UIDRef& table, const VarTableAttrRec& record)
{
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    if (!model) return 1;
    // The cells as they are now: rows are deleted during the loop, always below the rows still to come.
    const std::vector<TableCell> cells = model->GetGrid().cells;
    int32_t top = -1, bottom = -1, current = -1;
    int16_t mode = 0, all = 1, any = 0;
    // The run grows upwards: bottom is fixed by its first matching row and top follows. If rows 5
    // and 4 match, the run goes from 5..5 to 4..5, and a failing row 3 then closes it.
    const auto finishRow = [&] {
        if (!VarTableRowMatches(mode, all, any)) return false;
        bottom = bottom >= 0 ? bottom : current;
        top = current;
        return true;
    };
    bool endedEarly = false;
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
        const int32_t row = cell->row;
        if (current == -1) current = row;
        if (row != current) {
            if (!finishRow()) {
                // A deletion that failed ends the table's evaluation.
                if (ApplyVarTableAction(table, top, bottom, record.actions) != 0) return 1;
                top = bottom = -1;
            }
            all = 1;
            any = 0;
            current = row;
        }
        const UIDRef story(table.GetDataBase(), cell->story);
        InterfacePtr<ITextModel> text(story, IID_ITEXTMODEL);
        if (cell->story == kInvalidUID || !text) {
            endedEarly = true;
            break;
        }
        // The closing character is not part of the cell's text: "ab" has a total length of 3 and a
        // span of 2.
        const int32_t span = std::max(text->TotalLength() - 1, 0);
        EvaluateVarTableCriteria(story, 0, span, record.criteria, mode, all, any);
    }
    // Only a row whose cells were all tested is finished.
    if (!endedEarly && current >= 0) finishRow();
    if (ApplyVarTableAction(table, top, bottom, record.actions) != 0) return 1;
    return endedEarly ? 1 : 0;
}
