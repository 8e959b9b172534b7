/*
 * Sets and reads the text or table cell selection held by the session's selection manager, and
 * lists the objects that belong with a given story or table. The setters check a range against the
 * story or grid before passing it on, and return false without touching the selection if it
 * doesn't fit. The getters check the manager's answer against the model as it is now, and write
 * their outputs only on success. FollowedObjects works from the document alone and needs no
 * selection.
 */
#include "host/text/TextSelection.h"

#include <algorithm>

#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextUtils.h"

namespace TextSelection {

namespace {

InterfacePtr<ISelectionManager> Manager()
{
    ISession* session = GetExecutionContextSession();
    return InterfacePtr<ISelectionManager>(session, IID_ISELECTIONMANAGER);
}

bool InTable(const TableGrid& grid, const CellArea& area)
{
    // Sizes are compared with the room that is left, so a huge row or column count can't overflow
    // a sum. In a grid of 4 rows, an area at row 3 may have 1 row but not 2.
    return area.row >= 0 && area.column >= 0 && area.rows >= 1 && area.columns >= 1 &&
           area.rows <= grid.rows - area.row && area.columns <= grid.columns - area.column;
}

}  // namespace

bool SelectText(const UIDRef& story, int32_t start, int32_t length)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    InterfacePtr<ISelectionManager> manager(Manager());
    // A start may be at most the last position, and a length of 0 is accepted. With a total length
    // of 6, start 5 allows a length of 0 or 1.
    if (!model || !manager || start < 0 || length < 0 || start > model->TotalLength() - 1 ||
        length > model->TotalLength() - start)
        return false;
    manager->SelectText(story, start, length);
    return true;
}

bool GetText(UIDRef& story, int32_t& start, int32_t& length)
{
    InterfacePtr<ISelectionManager> manager(Manager());
    UIDRef selected;
    int32_t from = 0, count = 0;
    if (!manager || !manager->GetTextSelection(selected, from, count)) return false;
    InterfacePtr<ITextModel> model(selected, IID_ITEXTMODEL);
    if (!model) return false;
    story = selected;
    // The story may be shorter than the stored range. With 6 characters left, a stored start of 8
    // and length of 3 become 5 and 1; the start must be clamped first because the length depends
    // on it.
    start = std::min(from, model->TotalLength() - 1);
    length = std::min(count, model->TotalLength() - start);
    return true;
}

bool SelectCells(const UIDRef& table, const CellArea& area)
{
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    InterfacePtr<ISelectionManager> manager(Manager());
    if (!model || !manager || !InTable(model->GetGrid(), area)) return false;
    // Grow the rectangle until no merged cell lies partly outside it.
    int32_t top = area.row, left = area.column, bottom = area.row + area.rows, right = area.column + area.columns;
    // Growth can reach a cell that was already passed in the list, so passes repeat until one
    // changes nothing. Choosing only row 1, column 1 inside a 2 by 2 merged cell at row 0, column
    // 1 ends as top 0, left 1, bottom 2, right 3.
    for (bool grown = true; grown;) {
        grown = false;
        for (const TableCell& cell : model->GetGrid().cells) {
            // Bottom and right are exclusive, so cells that merely share an edge with the area
            // don't touch it.
            const bool touches = cell.row < bottom && cell.row + cell.rowSpan > top && cell.column < right &&
                                 cell.column + cell.columnSpan > left;
            if (!touches) continue;
            const int32_t t = std::min(top, cell.row), l = std::min(left, cell.column);
            const int32_t b = std::max(bottom, cell.row + cell.rowSpan),
                          r = std::max(right, cell.column + cell.columnSpan);
            if (t != top || l != left || b != bottom || r != right) {
                top = t, left = l, bottom = b, right = r;
                grown = true;
            }
        }
    }
    manager->SelectCells(table, top, left, bottom - top, right - left);
    return true;
}

bool GetCells(UIDRef& table, CellArea& area)
{
    InterfacePtr<ISelectionManager> manager(Manager());
    UIDRef selected;
    CellArea cells;
    if (!manager || !manager->GetTableSelection(selected, cells.row, cells.column, cells.rows, cells.columns))
        return false;
    InterfacePtr<ITableModel> model(selected, IID_ITABLEMODEL);
    // Unlike a text range, an area that no longer fits the grid is refused, not clamped.
    if (!model || !InTable(model->GetGrid(), cells)) return false;
    table = selected;
    area = cells;
    return true;
}

std::vector<UIDRef> FollowedObjects(const UIDRef& object)
{
    std::vector<UIDRef> objects{object};
    IDataBase* db = object.GetDataBase();
    if (!db) return objects;
    UID story = object.GetUID();
    if (InterfacePtr<ITableModel> table(object, IID_ITABLEMODEL); table) {
        for (const TableCell& cell : table->GetGrid().cells)
            if (cell.story != kInvalidUID) objects.emplace_back(db, cell.story);
        UID anchor = kInvalidUID;
        // For a table the walk goes on from the story that anchors it; without an anchor, the
        // table and its cell stories are the whole answer.
        story = TextUtils::FindAnchor(db, object.GetUID(), &anchor, nullptr) ? anchor : kInvalidUID;
        if (story == kInvalidUID) return objects;
        objects.emplace_back(db, story);
    }
    InterfacePtr<ITextModel> model(db, story, IID_ITEXTMODEL);
    if (!model) return objects;
    for (const UID frame : model->GetFrames()) {
        objects.emplace_back(db, frame);
        InterfacePtr<IHierarchy> column(db, frame, IID_IHIERARCHY);
        // The story lists its frames as columns; the parent item is added too when it is a text
        // frame.
        const UID parent = column ? column->GetParentUID() : kInvalidUID;
        InterfacePtr<IGraphicFrameData> holder(db, parent, IID_IGRAPHICFRAMEDATA);
        if (holder && holder->IsTextFrame()) objects.emplace_back(db, parent);
    }
    return objects;
}

}  // namespace TextSelection
