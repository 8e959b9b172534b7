/*
 * Looks up, turns, selects, measures and fills single page items through the host's interfaces.
 * The functions keep no state between calls; each checks its item or model first and gives up
 * early when the database or a needed interface is absent. Two pairs build on each other: the
 * story lookup goes from a story to its text model and on to a frame, and the paste runs the
 * host's command on a target and then shifts the content to the frame's corner. Failure is told by
 * kNotDone, a host error code, -1 or an emptied output, depending on the function.
 */
#include "main/document/FrameStoryOps.h"

#include <algorithm>

#include "host/doc/Clipboard.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/ISpread.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"
#include "host/ui/IActionComponent.h"
#include "host/output/place/PlaceUtils.h"
#include "main/document/PlacedContentLinks.h"
#include "main/foundation/TextAndPathHelpers.h"

namespace {
// Answered for refusals decided in this file, as opposed to the error codes that host commands
// return and that are passed on as they are.
constexpr ErrorCode kNotDone = 1;
// Slack for comparing an item's left edge with page edges, so that rounding in the matrix
// arithmetic does not push a flush item onto the pasteboard. With a page edge at 0, a left edge of
// -0.000000001 still counts as on the edge, while -0.001 lies beside it.
constexpr double kEdgeTolerance = 0.00000001;
}  // namespace

void GetFirstTextFrameOfStory(UIDRef& frame, const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    GetFirstTextFrameOfTextModel(frame, model.get());
}

void GetFirstTextFrameOfTextModel(UIDRef& frame, ITextModel* model)
{
    // Cleared before the checks, so that each early return leaves an invalid reference and not the
    // caller's old value.
    frame = UIDRef();
    IDataBase* db = model ? ::GetDataBase(model) : nullptr;
    if (!db) return;
    const std::vector<UID> frames = model->GetFrames();
    if (frames.empty()) return;
    // The list entry is asked for its multi-column interface, and the frame answered is the one
    // that interface names, which need not be the entry itself.
    InterfacePtr<IMultiColumnTextFrame> columns(db, frames.front(), IID_IMULTICOLUMNTEXTFRAME);
    if (columns && columns->GetFrameUID() != kInvalidUID) frame = UIDRef(db, columns->GetFrameUID());
}

int16_t IsFrameContent(const UIDRef& item)
{
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) return 0;
    // Only the direct parent counts: a member of a group that sits inside a frame answers 0,
    // because its parent is the group.
    return item.GetDataBase()->GetClass(hierarchy->GetParentUID()) == kSplineItemBoss ? 1 : 0;
}

ErrorCode RotateItem(const UIDRef& item, double angle)
{
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) return kNotDone;
    // The centre of the bounds: the midpoint of two opposite corners, in the parent's coordinates.
    const PMRect bounds = TransformUtils::GetInnerBounds(item);
    const PMMatrix toParent = TransformUtils::InnerToParentMatrix(item);
    // Two opposite corners are enough even for an item that is already turned or skewed, because
    // an affine matrix keeps midpoints. Corners that land at (10, 20) and (50, 40) give the centre
    // (30, 30).
    const PMPoint a = toParent.Transform({bounds.left, bounds.top});
    const PMPoint c = toParent.Transform({bounds.right, bounds.bottom});
    const ErrorCode result =
        LayoutCmdUtils::RotateItems(UIDList(item), angle, PMPoint{(a.x + c.x) / 2, (a.y + c.y) / 2});
    // The failure travels in the return value alone; a global code left standing would be seen by
    // later code that has nothing to do with this item.
    if (result != kSuccess) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return result;
}

void SelectItemAndRunAction(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    if (!db || !db->IsValidUID(item.GetUID())) return;
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    if (selection) {
        // The action is given no item, so the selection is its input: the old selection goes
        // first, which leaves this item as the one thing selected.
        selection->DeselectAll();
        selection->SelectItems(UIDList(item));
    }
    InterfacePtr<IActionManager> actions(QueryActionManager());
    if (actions && actions->IsValidAction(kSelectedItemAction)) actions->PerformAction(kSelectedItemAction);
}

int32_t GetPasteboardSideName(const UIDRef& item, PMString* name)
{
    if (name) name->Clear();
    IDataBase* db = item.GetDataBase();
    if (!db || !db->IsValidUID(item.GetUID())) return -1;
    if (LayoutUtils::GetOwnerPageUID(item) != kInvalidUID) return -1;
    const UID spreadUID = LayoutUtils::GetSpreadUID(item);
    InterfacePtr<ISpread> spread(db, spreadUID, IID_ISPREAD);
    // A spread without pages is refused here because the last page is fetched at index count - 1,
    // which would be -1.
    if (!spread || spread->GetNumPages() == 0) return -1;
    const UID firstPage = spread->GetNthPageUID(0);
    const UID lastPage = spread->GetNthPageUID(spread->GetNumPages() - 1);
    // Both side tests use the item's left edge in pasteboard coordinates, which items and pages
    // share. With pages spanning 0 to 1224, a left edge of -50 is on the left side even if the
    // item reaches onto the page, 1300 is on the right, and 1200 answers -1 although the item may
    // stick out beyond the page.
    const double left = TransformUtils::GetPasteboardBounds(item).left;
    UID chosen = kInvalidUID;
    const char* key = nullptr;
    if (left < TransformUtils::GetPasteboardBounds(UIDRef(db, firstPage)).left - kEdgeTolerance) {
        chosen = firstPage;
        key = "0x1B9E00kORVSLeftPasteboardString";
    } else if (left > TransformUtils::GetPasteboardBounds(UIDRef(db, lastPage)).right + kEdgeTolerance) {
        chosen = lastPage;
        key = "0x1B9E00kORVSRightPasteboardString";
    } else {
        return -1;
    }
    InterfacePtr<IPageList> pages(LayoutUtils::GetDocumentRef(db), IID_IPAGELIST);
    if (!pages) return -1;
    if (name) {
        PMString text(key);
        text.Translate();
        // The caller's buffer holds at most 255 bytes of the name.
        std::string bytes = text.GetUTF8String();
        if (bytes.size() > 255) bytes.resize(255);
        *name = PMString(bytes.c_str());
    }
    // The index counts through the whole document, not within the spread.
    return pages->GetPageIndex(chosen);
}

ErrorCode ConvertItemRectCoordinates(int32_t kind, const UIDRef& item, PMRect& rect, PMRect* out, double* left,
                                     double* right, double* top, double* bottom)
{
    // Returns before the outputs are touched: out and the edge pointers keep their old values for
    // kind 0, unlike kind 1, which fills them.
    if (kind == 0) return kSuccess;
    if (kind < 1 || kind > 4) return kNotDone;
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) return kNotDone;
    PMMatrix matrix;
    switch (kind) {
    case 2: {
        UID owner = LayoutUtils::GetOwnerPageUID(item);
        if (owner == kInvalidUID) owner = LayoutUtils::GetSpreadUID(item);
        if (owner == kInvalidUID) return kNotDone;
        // The page is reached by way of the pasteboard: the item's matrix is applied first, then
        // the inverse of the page's. A point at pasteboard x 700 on an unscaled page whose origin
        // is at 612 comes out at 88.
        matrix = TransformUtils::InnerToPasteboardMatrix(item).Then(
            TransformUtils::InnerToPasteboardMatrix(UIDRef(item.GetDataBase(), owner)).Inverse());
        break;
    }
    case 3: matrix = TransformUtils::InnerToSpreadMatrix(item); break;
    case 4: matrix = TransformUtils::InnerToPasteboardMatrix(item); break;
    // Kind 1 ends here with the matrix as constructed, since the rectangle is already in inner
    // coordinates.
    default: break;
    }
    // The result is the upright box around the transformed rectangle, so a turned item gets a
    // larger one: a 10 by 10 square at 45 degrees becomes about 14.14 wide. Converting back does
    // not restore the original.
    rect = matrix.TransformBounds(rect);
    if (out) *out = rect;
    if (left) *left = rect.left;
    if (right) *right = rect.right;
    if (top) *top = rect.top;
    if (bottom) *bottom = rect.bottom;
    return kSuccess;
}

namespace {
constexpr const char* kPasteClipboardSequenceKey = "0x1B9B00kORVSPasteClipboardSequenceStringKey";
}  // namespace

void AlignPastedContent(const UIDRef& target)
{
    IDataBase* db = target.GetDataBase();
    if (!db || !db->IsValidUID(target.GetUID())) return;
    const ClassID targetClass = db->GetClass(target.GetUID());
    InterfacePtr<IHierarchy> hierarchy(target, IID_IHIERARCHY);
    if (!hierarchy) return;
    UID content = kInvalidUID, frame = kInvalidUID;
    if (targetClass == kSplineItemBoss) {
        if (hierarchy->GetChildCount() == 0) return;
        // With several children, only the first is treated as content; the others are not moved.
        content = hierarchy->GetChildUID(0);
        frame = target.GetUID();
    } else if (PlaceUtils::IsPlacedContentClass(targetClass)) {
        content = target.GetUID();
        frame = hierarchy->GetParentUID();
    } else {
        return;
    }
    InterfacePtr<IGeometry> contentGeometry(db, content, IID_IGEOMETRY);
    InterfacePtr<IGeometry> frameGeometry(db, frame, IID_IGEOMETRY);
    InterfacePtr<IGraphicFrameData> frameData(db, frame, IID_IGRAPHICFRAMEDATA);
    // The checks come before the first change, so a target whose parent is no frame with graphic
    // data is left wholly untouched.
    if (!contentGeometry || !frameGeometry || !frameData) return;
    // The content's bounds in the frame's coordinates, moved so that their top-left corner is the frame's.
    const PMMatrix toFrame = contentGeometry->GetInnerToParentMatrix();
    const PMRect bounds = toFrame.TransformBounds(contentGeometry->GetInnerBounds());
    const PMRect frameBounds = frameGeometry->GetInnerBounds();
    const double dx = frameBounds.left - bounds.left, dy = frameBounds.top - bounds.top;
    // The shift is added after the existing matrix, so the content keeps its scale and rotation
    // and moves in the frame's units. Content at (30, 15) in a frame starting at (0, 0) is moved
    // by (-30, -15). Content already in place gets no write.
    if (dx != 0 || dy != 0) contentGeometry->SetInnerToParentMatrix(toFrame.Then(PMMatrix::Translation(dx, dy)));
    // A path that received content holds it as a graphic frame.
    frameData->SetFrameType(IGraphicFrameData::FrameType::kGraphicFrame);
}

ErrorCode PasteClipboardIntoItem(const UIDRef& target)
{
    InterfacePtr<IClipboardController> clipboard(ClipboardUtils::QueryClipboard());
    if (!clipboard || !clipboard->CanPaste()) return kNotDone;
    if (const ErrorCode prepared = clipboard->PrepareForPaste(); prepared != kSuccess) return prepared;
    // The flavour and the scrap are read only after PrepareForPaste has succeeded, since that call
    // makes the data ready.
    if (clipboard->GetFlavor() != ScrapFlavor::kPageItemFlavor || !clipboard->IsScrapReady()) return kSuccess;
    const UIDList root = clipboard->GetScrapRoot();
    if (!CanPasteItemIntoFrame(target, root) || root.IsEmpty()) return kSuccess;

    PMString name(kPasteClipboardSequenceKey);
    name.Translate();
    // Opened after the last early return, so a refused paste adds no empty undo step. From here on
    // the code must reach EndCommandSequenceIfAny; a return added in between would leave the
    // sequence open.
    ICommandSequence* sequence = BeginStepCommandSequence(name, 1);
    ErrorCode result = kNotDone;
    InterfacePtr<ICommand> paste(CmdUtils::CreateCommand(kPasteCmdBoss));
    InterfacePtr<IPasteCmdData> data(paste, IID_IPASTECMDDATA);
    if (paste && data) {
        data->scrapRoot = root;
        data->target = target;
        data->offset = PMPoint{0, 0};
        data->pasteOffset = clipboard->GetPasteOffset();
        data->scrapText = clipboard->GetScrapText();
        paste->SetItemList(UIDList(target));
        result = CmdUtils::ProcessCommand(paste);
    }
    // Done while the sequence is still open, so that the move and the paste are undone together.
    AlignPastedContent(target);
    EndCommandSequenceIfAny(sequence);
    return result;
}
