#include "main/document/FrameSnapshots.h"

#include <atomic>
#include <cmath>
#include <string>

#include <unistd.h>

#include "host/base/MemoryStream.h"
#include "host/base/WideString.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentExport.h"
#include "host/output/OutputFiles.h"
#include "host/text/ITextModel.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "main/document/ClippingPaths.h"
#include "main/document/FrameStoryOps.h"
#include "main/document/ItemCommands.h"
#include "main/document/ItemPlacementGeometry.h"
#include "main/document/PageItemCollections.h"
#include "main/document/PlaceFileIntoFrame.h"
#include "main/document/PlacedPictureRecords.h"
#include "main/foundation/CompanionRequests.h"
#include "main/document/SmallDocumentOps.h"
#include "main/document/TextEditPrimitives.h"
#include "main/document/StoryText.h"

namespace {

// The rotation used for the drawing: the frame's own, else that of the nearest enclosing group.
double SnapshotRotation(const UIDRef& frame)
{
    double rotation = GetItemRotation(frame);
    IDataBase* db = frame.GetDataBase();
    UIDRef item = frame;
    while (rotation == 0) {
        InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
        if (!hierarchy || hierarchy->GetParentUID() == kInvalidUID) break;
        item = UIDRef(db, hierarchy->GetParentUID());
        if (IsGroupItem(item)) {
            rotation = GetItemRotation(item);
            break;
        }
    }
    return rotation;
}

ErrorCode ApplySize(ITextModel* model, int32_t size)
{
    AttributeList attributes;
    const PMString value(std::to_string(size));
    TextAttributes::Set(attributes, {kTextAttrPointSize, value});
    TextAttributes::Set(attributes, {kTextAttrLeading, value});
    return ApplyTextAttributesToRange(model, 0, model->TotalLength(), attributes);
}

// Sets the label as large as it fits (1 to 36 points); with shrink, smaller (not below 10) while a paragraph
// breaks over several lines.
void FitLabel(const UIDRef& story, ITextModel* model, bool shrink)
{
    int32_t size = 1;
    for (;;) {
        if (ApplySize(model, size) != kSuccess) return;
        if (!TextComposer::GetComposition(story)) return;
        if (TextComposer::IsOverset(story)) {
            if (size > 1) {
                --size;
                if (ApplySize(model, size) != kSuccess) return;
            }
            break;
        }
        if (size + 1 > kSnapshotLargestLabelSize) break;
        ++size;
    }
    if (!shrink) return;
    while (size > kSnapshotSmallestShrunkSize && IsStoryParagraphWrapped(InterfacePtr<ITextModel>(story, IID_ITEXTMODEL).get())) {
        --size;
        if (ApplySize(model, size) != kSuccess) return;
    }
}

// A file name in the snapshot folder that no other snapshot of this process or another one uses.
std::string NewSnapshotPath(const IDFile& folder)
{
    static std::atomic<uint64_t> counter{0};
    return folder.GetPath() + "/snapshot-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tif";
}

}  // namespace

SnapshotPixelSize GetSnapshotPixelSize(const PMRect& spreadBox, double resolution)
{
    const double scale = resolution / 72.0;
    return {static_cast<int32_t>(std::ceil(spreadBox.Width() * scale)),
            static_cast<int32_t>(std::ceil(spreadBox.Height() * scale))};
}

bool FindPlacedPictureRecordByText(const UIDRef& frame, const PMString& text, int32_t kind, int32_t* index, int32_t page)
{
    int32_t found = -1;
    // The records compare file texts without regard to case; a label is shown as it is written.
    const bool matched = FindPlacedPictureRecord(frame, text, kind, &found, page) && found >= 0 &&
                         static_cast<size_t>(found) < GetPlacedPictureRecordsState().records.size() &&
                         GetPlacedPictureRecordsState().records[static_cast<size_t>(found)].filePath == text;
    if (index) *index = matched ? found : -1;
    return matched;
}

namespace {

bool RenderSnapshot(const UIDRef& frame, const PMString& label, uint8_t colourFlag, uint8_t shrink);

}  // namespace

void MakeFrameSnapshot(const UIDRef& frame, const PMString& label, int32_t, uint8_t colourFlag, int32_t page,
                       bool reusePictures)
{
    if (reusePictures && frame.IsValid() && !label.IsEmpty() && IsAnchoredItem(frame) == 0) {
        int32_t index = -1;
        if (FindPlacedPictureRecordByText(frame, label, kSnapshotPlacedPictureKind, &index, page)) {
            SetFramePlacedPictureIndex(frame, index, 0);
            return;
        }
        // Only a snapshot that was made is kept for the frames after this one.
        if (!RenderSnapshot(frame, label, colourFlag, 0)) return;
        const int32_t added = AddPlacedPictureRecord(frame, label, kSnapshotPlacedPictureKind, page);
        if (added >= 0) SetFramePlacedPictureIndex(frame, added, 1);
        return;
    }
    RenderSnapshot(frame, label, colourFlag, 0);
}

void RenderFrameSnapshot(const UIDRef& frame, const PMString& label, int32_t, uint8_t colourFlag, uint8_t shrink)
{
    RenderSnapshot(frame, label, colourFlag, shrink);
}

namespace {

// The rendering; true when the picture became the frame's content.
bool RenderSnapshot(const UIDRef& frame, const PMString& label, uint8_t colourFlag, uint8_t shrink)
{
    if (!frame.IsValid() || label.IsEmpty()) return false;
    IDataBase* db = frame.GetDataBase();
    InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
    InterfacePtr<IGeometry> geometry(frame, IID_IGEOMETRY);
    if (!db || !hierarchy || !geometry) return false;
    const UID spread = hierarchy->GetSpreadUID();
    const UID layer = hierarchy->GetLayerUID();
    if (spread == kInvalidUID || layer == kInvalidUID) return false;

    // Straighten the frame for the drawing; it is turned back on every path below. The rotation is counted
    // clockwise (360 - the counter-clockwise angle) and RotateItem turns counter-clockwise, so turning by it
    // takes the angle off.
    const double rotation = SnapshotRotation(frame);
    if (rotation != 0 && RotateItem(frame, rotation) != kSuccess) return false;
    struct Unturn {
        UIDRef frame;
        double rotation;
        ~Unturn()
        {
            if (rotation != 0) RotateItem(frame, -rotation);
        }
    } unturn{frame, rotation};

    // The label frame over the frame's box.
    PMRect box;
    GetItemSpreadBounds(box, frame);
    // Turning the frame leaves noise in the last digits, which would cost a whole pixel of picture.
    for (double* edge : {&box.left, &box.top, &box.right, &box.bottom}) *edge = std::round(*edge * 1e6) / 1e6;
    if (box.Width() <= 0 || box.Height() <= 0) return false;
    UIDRef labelFrame;
    if (LayoutCmdUtils::NewPageItem(UIDRef(db, layer), box, IGraphicFrameData::FrameType::kTextFrame, &labelFrame) !=
            kSuccess ||
        !labelFrame.IsValid())
        return false;
    struct Remove {
        UIDRef item;
        ~Remove() { DeletePageItem(item); }
    } remove{labelFrame};

    InterfacePtr<ISwatchList> swatches(LayoutUtils::GetDocumentRef(db), IID_ISWATCHLIST);
    if (swatches) {
        const UID swatch = swatches->FindByName(PMString(colourFlag ? "Magenta" : "Black"));
        if (swatch != kInvalidUID) {
            GraphicAttributeChanges fill;
            fill.fillSwatch = swatch;
            fill.fillTint = kSnapshotLabelTint;
            LayoutCmdUtils::ApplyAttributes(UIDList(labelFrame), fill);
        }
    }
    // The label frame's story, the label inserted at its start.
    UIDRef story;
    if (TextCmdUtils::NewStory(LayoutUtils::GetDocumentRef(db), PMString(), &story) != kSuccess || !story.IsValid()) return false;
    struct RemoveStory {
        UIDRef story;
        ~RemoveStory()
        {
            InterfacePtr<ITextModel> left(story, IID_ITEXTMODEL);
            if (left) TextCmdUtils::DeleteStory(story);
        }
    } removeStory{story};
    if (TextCmdUtils::ThreadFrames(story, {labelFrame.GetUID()}) != kSuccess) return false;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return false;
    int32_t at = 0;
    if (InsertWideTextAtPosition(model, at, WideString(label)) != kSuccess) return false;
    AttributeList centred;
    TextAttributes::Set(centred, {kTextAttrAlignment, PMString("1")});
    if (ApplyTextAttributesToRange(model, 0, model->TotalLength(), centred) != kSuccess) return false;
    FitLabel(story, model, shrink != 0);

    // The picture of the frame's box, label included.
    MemoryStreamWrite stream;
    if (RenderSpreadToTIFF(UIDRef(db, spread), box, kSnapshotResolution, stream) != kSuccess) return false;
    const std::vector<uint8_t>& bytes = stream.GetBytes();
    if (bytes.empty()) return false;
    IDFile folder;
    if (!GetProductWorkFolder(folder, "Snapshots")) return false;
    const std::string path = NewSnapshotPath(folder);
    if (!WriteWholeOutputFile(path, std::string(bytes.begin(), bytes.end()))) return false;

    // The label frame goes before the picture becomes the frame's content.
    DeletePageItem(labelFrame);
    remove.item = UIDRef();
    if (InterfacePtr<ITextModel>(story, IID_ITEXTMODEL)) TextCmdUtils::DeleteStory(story);
    removeStory.story = UIDRef();
    PlaceFileArguments place;
    place.database = db;
    place.file = path;
    place.frame = frame.GetUID();
    place.fittingKind = kPicturePositionOriginal;
    // A grouped picture placed for the frame would stay over the snapshot: the companion removes it (an absent
    // companion has placed none).
    (void)DeleteFrameGroupedPicture(frame);
    return PlaceFileIntoFrame(place) == kPlaceResultDone;
}

}  // namespace
