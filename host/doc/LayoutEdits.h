// The edits of a document's layout that the host's commands make, and that builders of documents use directly.
// Each edit goes through the objects' interfaces, so that inside a command operation the change journal records
// it; outside one, nothing is recorded. Edits assume valid arguments: commands check them first.
#pragma once

#include <utility>
#include <vector>

#include <memory>
#include <vector>

#include "host/base/PMRect.h"
#include "host/base/PMString.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/ISwatch.h"
#include "host/doc/UIDRef.h"

class Database;
class ObjectModel;
struct DocumentSetup;

namespace LayoutEdits {

// Space between spreads on the pasteboard.
constexpr double kSpreadGap = 36;

// A new document's database, without a journal: the document object, its workspace, the swatches None, Paper,
// Black and Registration, one layer "Layer 1", an "A-Master" master spread when asked for, and the spreads of
// the setup's pages (the master applied to each page). Null when the setup is out of range.
std::unique_ptr<Database> NewDocument(ObjectModel& model, const DocumentSetup& setup);
// Whether a setup can make a document: page sizes from 1 to 15,552 points, 1 to 9,999 pages, 1 to 10 pages
// a spread.
bool IsValidSetup(const DocumentSetup& setup);

// A new spread (or master spread) with its layers and pages at the index of its list (-1: the end); pages take
// the document's page size. The spreads are laid out again.
UID NewSpread(IDataBase* db, int32_t index, int32_t pageCount, bool master);
// A new master spread with its name and prefix, based on a master spread or on none.
UID NewMasterSpread(IDataBase* db, const PMString& name, const PMString& prefix, int32_t pageCount, UID basedOn);
// Places the pages of the spread side by side, and the spreads on the pasteboard: the spreads from the index
// of the list on one below the other (after the spread before it), and every master spread.
void LayoutPages(const UIDRef& spread);
void LayoutSpreads(IDataBase* db, int32_t from = 0);
// Applies a master spread to a page (kInvalidUID: none); the page follows the master page at its own position
// in its spread, the last one when the master spread has fewer pages.
void ApplyMaster(const UIDRef& page, UID masterSpread);

// A new page item under the parent (a spread layer or a group) at the index (-1: in front), with its bounds in
// the parent's coordinates. A text frame gets its column holder and columns.
UID NewPageItem(const UIDRef& parent, ClassID itemClass, const PMRect& bounds,
                IGraphicFrameData::FrameType frameType = IGraphicFrameData::FrameType::kGraphicFrame, int32_t columns = 1,
                int32_t index = -1);
// Gives a frame (whose geometry is set) a column holder of its inner size with the columns; the holder's UID,
// kInvalidUID when the frame has no geometry.
UID AddTextColumns(const UIDRef& frame, int32_t columns = 1);
// The spread layer of the document's active layer on the spread (or on the spread of a page or item).
UID ActiveSpreadLayer(const UIDRef& spreadPageOrItem);
// Sets an item's bounds in its parent's coordinates; the item loses its rotation. A text frame's columns follow.
void SetParentBounds(const UIDRef& item, const PMRect& bounds);

// A new group of page items of one parent, standing where the frontmost of them stood; the members keep their
// order and where they lie.
UID GroupItems(const UIDList& items);

// Takes the object and everything under it out of the document.
void DeleteTree(const UIDRef& object);
// A copy of the object and everything under it (plug-in data included) under the parent at the index. With
// copies, each object copied and its copy are appended to it.
UID CopyTree(const UIDRef& source, const UIDRef& parent, int32_t index = -1,
             std::vector<std::pair<UID, UID>>* copies = nullptr);
// The same from one document's database into another's (into the same database it is CopyTree): the copies
// keep their data (plug-in data included), refer to the target's swatches of the same names (made there when
// missing) and to no master item. What lies outside the tree, such as the story a text frame shows, is not
// copied. kInvalidUID when nothing could be copied.
UID CopyTreeAcross(const UIDRef& source, const UIDRef& parent, int32_t index = -1);
// A copy of one object with its persistent data (its hierarchy left empty) under a new UID of its class;
// kInvalidUID when none can be made.
UID CopyObject(IDataBase* db, UID source);
// What belongs to copied items without lying in their trees (the story a text frame shows) is copied by the
// area that owns it: a duplicated spread hands every item it copied and its copy to the hook that area
// installed (the text area's gives each story whose frames were all copied a copy shown in the copied frames).
using CopiedItemsHook = void (*)(IDataBase* db, const std::vector<std::pair<UID, UID>>& copies);
void SetCopiedItemsHook(CopiedItemsHook hook);
void RunCopiedItemsHook(IDataBase* db, const std::vector<std::pair<UID, UID>>& copies);
// Moves the object under another parent at the index, keeping where it lies on the spread.
void MoveToParent(const UIDRef& object, const UIDRef& parent, int32_t index = -1);

// A new document layer at the index (-1: in front), with its spread layer on every spread and master spread.
UID NewDocumentLayer(IDataBase* db, const PMString& name, int32_t index = -1);
UID NewSwatch(IDataBase* db, const PMString& name, ISwatch::Kind kind, ISwatch::Space space, const std::vector<double>& values);

}  // namespace LayoutEdits
