/*
 * Loads a file for a document, puts what was loaded into a frame or at points, and fits, moves or
 * clips placed content afterwards. What is loaded is kept per database in the host context, in one
 * of two forms: a picture record with its box, or the UID of a page item that an import provider
 * has already made in the document. Loading has to come first, since placing reads that entry; a
 * picture stays loaded after it is placed, while a carried item is moved and its entry dropped.
 * Changes to items are written as lambdas that run inside a host command, and a lambda passes new
 * items back through the command's item list.
 */
#include "host/output/place/PlaceUtils.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/base/FileStream.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutEdits.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/HostContext.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/output/place/IPlaceCmdData.h"
#include "host/output/place/IPlaceImportProvider.h"
#include "host/output/place/PictureCache.h"
#include "host/output/place/PictureImport.h"

namespace PlaceUtils {

namespace {

// Holds one of two forms, told apart by item. With a valid item, the record keeps its defaults and
// bounds is that page item's inner box; with kInvalidUID, record and bounds describe a picture
// file that has no page item yet.
struct LoadedItem {
    PlacedContentRecord record;
    PMRect bounds;
    UID item = kInvalidUID;  // the page item an import provider made, which the tool carries
    bool tool = false;       // loaded through the place tool, whose changes the document's observers hear of
};

// An entry in placeGuns means loaded, whatever it contains, so operator[] may be used only where
// the entry is known to exist or is being stored; a lookup by it would otherwise mark the document
// as loaded. The loading functions refuse a null database, so no entry has a null key.
struct PlaceState {
    PDFPlacePreferences preferences;
    std::map<IDataBase*, LoadedItem> placeGuns;
};

// Kept in the host context: a host's place guns go when it stops.
PlaceState& State() { return CurrentHostContext().caches.Get<PlaceState>(); }

// The operation and the item list must both be set before the command is processed. The operation
// may replace the list it is handed, and made receives the command's list afterwards, which is how
// callers learn the UID of new content. On failure made is left untouched.
ErrorCode Run(ClassID commandClass, const UIDList& items, std::function<ErrorCode(UIDList&)> operation, UIDList* made = nullptr)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    if (!command) return kNoCommandProcessorError;
    InterfacePtr<IPlaceCmdData> data(command, IID_IPLACECMDDATA);
    if (!data) return kNoCommandProcessorError;
    data->operation = std::move(operation);
    command->SetItemList(items);
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    if (result == kSuccess && made) *made = *command->GetItemList();
    return result;
}

// An item without the graphic frame interface counts as no graphic frame.
bool IsGraphicFrame(const UIDRef& item)
{
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    return frame && frame->IsGraphicFrame();
}

// The result is negative for a rectangle with swapped sides. Callers test it as !(Width(r) > 0),
// which refuses zero, negative and NaN sizes alike.
double Width(const PMRect& r) { return r.right - r.left; }
double Height(const PMRect& r) { return r.bottom - r.top; }

// Places the record as a new child of the frame (inside a command's operation).
UID NewContent(const UIDRef& frame, const LoadedItem& loaded)
{
    InterfacePtr<IGeometry> frameGeometry(frame, IID_IGEOMETRY);
    if (!frameGeometry) return kInvalidUID;
    const PMRect frameBounds = frameGeometry->GetInnerBounds();
    // The new item gets the loaded size at 100 % on the frame's top-left corner, in the frame's
    // inner coordinates. A frame starting at (10, 20) and a 200 by 100 picture give the box 10,
    // 20, 210, 120.
    const PMRect box{frameBounds.left, frameBounds.top, frameBounds.left + Width(loaded.bounds), frameBounds.top + Height(loaded.bounds)};
    const UID content = LayoutEdits::NewPageItem(frame, PlaceUtils::PlacedContentClass(loaded.record.kind), box);
    InterfacePtr<IPlacedContent> placed(frame.GetDataBase(), content, IID_IPLACEDCONTENT);
    if (!placed) return kInvalidUID;
    placed->SetRecord(loaded.record);
    return content;
}

// Runs a command of the place tool over the items and tells the document's observers of IID_IPLACEGUN.
void TellPlaceGun(IDataBase* db, ClassID commandClass, ClassID message, const UIDList& items)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    InterfacePtr<IPlaceCmdData> data(command, IID_IPLACECMDDATA);
    if (!command || !data) return;
    // The command changes nothing itself. It gives the load, clear or empty a command that passes
    // through the processor and that observers then receive with the message.
    data->operation = [](UIDList&) { return kSuccess; };
    // A list without a database is replaced by an empty one bound to db, so the command still
    // belongs to the document.
    command->SetItemList(items.GetDataBase() ? items : UIDList(db));
    // Observers are told after the command has succeeded, so a refused command sends no message.
    if (CmdUtils::ProcessCommand(command) != kSuccess) return;
    InterfacePtr<ISubject> subject(db, db->GetRootUID(), IID_ISUBJECT);
    if (subject) subject->Change(message, IID_IPLACEGUN, command.get());
}

UIDList LoadedItemList(IDataBase* db, const LoadedItem& loaded)
{
    // A picture file has no page item while it is loaded, so its list is empty but still names the
    // database.
    return loaded.item != kInvalidUID ? UIDList(db, {loaded.item}) : UIDList(db);
}

// Moves the item the tool carries under the parent, its top-left corner (in the parent's coordinates) on the
// corner, and clears the tool.
ErrorCode PlaceCarriedItem(IDataBase* db, UID item, const UIDRef& parent, const PMPoint& corner, UIDRef* placed)
{
    UIDList made;
    const ErrorCode result = Run(kPlaceItemInGraphicFrameCmdBoss, UIDList(db, {item}), [db, item, parent, corner](UIDList& items) {
        const UIDRef itemRef(db, item);
        // The item may have left the document since it was loaded. This is reported as an empty
        // tool, and because the error returns before ClearPlaceTool, the entry stays.
        if (!db->IsValidUID(item) || !LayoutUtils::IsPageItem(itemRef)) return kPlaceGunEmptyError;
        // The move must come before the bounds are read: GetParentBounds has to answer in the new
        // parent's coordinates, the same ones that corner is given in.
        LayoutEdits::MoveToParent(itemRef, parent);
        InterfacePtr<IGeometry> geometry(itemRef, IID_IGEOMETRY);
        if (geometry) {
            const PMRect bounds = TransformUtils::GetParentBounds(itemRef);
            // The shift is added after the item's own matrix, so its scale and rotation survive.
            // With bounds starting at (30, 40) and a corner of (100, 50), the item moves by (70,
            // 10).
            geometry->SetInnerToParentMatrix(geometry->GetInnerToParentMatrix().Then(
                PMMatrix::Translation(corner.x - bounds.left, corner.y - bounds.top)));
        }
        items = UIDList(db, {item});
        return kSuccess;
    }, &made);
    if (result != kSuccess) return result;
    if (placed) *placed = UIDRef(db, item);
    // ClearPlaceTool just forgets the item. EmptyPlaceTool would be wrong here, as it deletes the
    // item that was just placed.
    ClearPlaceTool(db);
    return kSuccess;
}

// The first provider of placed files, in load order, that reads the file and its bytes; null when none does.
IPlaceImportProvider* ChooseProvider(const IDFile& file)
{
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
    if (!registry) return nullptr;
    const int count = registry->GetServiceProviderCount(kImportProviderService);
    for (int i = 0; i < count; ++i) {
        InterfacePtr<IK2ServiceProvider> service(registry->QueryNthServiceProvider(kImportProviderService, i));
        InterfacePtr<IPlaceImportProvider> provider(service, IID_IPLACEIMPORTPROVIDER);
        // The provider is asked about the file before the file is opened, so a provider that
        // declines it costs no read.
        if (!provider || provider->CanImportThisFile(0, file) == IPlaceImportProvider::kCannotImport) continue;
        // The stream is opened anew for each provider that gets this far, so the bytes one has
        // read do not shift the start for the next. A file that cannot be opened finds no provider
        // and ends up in the picture import, which reports the error.
        std::unique_ptr<FileStreamRead> stream = FileStreamRead::Open(file);
        if (!stream) continue;
        if (provider->CanImportThisStream(stream.get()) == IPlaceImportProvider::kCannotImport) continue;
        // The reference is handed over to the caller, and LoadPlaceTool takes it into an
        // InterfacePtr.
        return provider.forget();
    }
    return nullptr;
}

}  // namespace

ErrorCode LoadPlaceTool(IDataBase* db, const IDFile& file, std::string* message)
{
    if (!db) return kInvalidCommandDataError;
    // What was loaded before goes first, including a carried item that was never placed. A load
    // that then fails leaves the tool empty instead of restoring the old content.
    EmptyPlaceTool(db);
    if (InterfacePtr<IPlaceImportProvider> provider{ChooseProvider(file)}) {
        UIDRef item(db, kInvalidUID);
        const ErrorCode imported = provider->ImportFile(db, file, &item);
        // Success from the provider is not enough: the item must lie in this database and be a
        // page item, because placing moves it within the document. A success with an unusable item
        // is reported as a damaged file.
        if (imported != kSuccess || item.GetDataBase() != db || !LayoutUtils::IsPageItem(item)) {
            if (message) *message = "the file \"" + file.GetPath() + "\" could not be imported";
            return imported != kSuccess ? imported : kPlaceFileDamagedError;
        }
        LoadedItem loaded;
        loaded.item = item.GetUID();
        loaded.tool = true;
        loaded.bounds = TransformUtils::GetInnerBounds(item);
        State().placeGuns[db] = loaded;
    } else {
        const ErrorCode imported = ImportIntoPlaceGun(db, file.GetPath(), 0, 0, message);
        if (imported != kSuccess) return imported;
        // The flag is set after the import because ImportIntoPlaceGun stores a fresh entry with
        // tool false. Without it, clearing or emptying would not be told to observers.
        State().placeGuns[db].tool = true;
    }
    // The message goes out once the entry is stored, so an observer that asks for the loaded item
    // or record already finds it.
    TellPlaceGun(db, kLoadPlaceGunCmdBoss, kPlaceGunLoadedMessage, LoadedItemList(db, State().placeGuns[db]));
    return kSuccess;
}

UIDRef GetLoadedItem(IDataBase* db)
{
    const auto found = State().placeGuns.find(db);
    if (found == State().placeGuns.end() || found->second.item == kInvalidUID) return {};
    return UIDRef(db, found->second.item);
}

void ClearPlaceTool(IDataBase* db)
{
    const auto found = State().placeGuns.find(db);
    if (found == State().placeGuns.end()) return;
    // The copy is needed because erase ends the life of the entry that found points to. The entry
    // goes before observers are told, so they find the tool empty.
    const LoadedItem loaded = found->second;
    State().placeGuns.erase(found);
    if (loaded.tool) TellPlaceGun(db, kClearPlaceGunCmdBoss, kPlaceGunClearedMessage, LoadedItemList(db, loaded));
}

void EmptyPlaceTool(IDataBase* db)
{
    const auto found = State().placeGuns.find(db);
    if (found == State().placeGuns.end()) return;
    const LoadedItem loaded = found->second;
    State().placeGuns.erase(found);
    // An item still recorded here was not placed, since placing clears the entry. The checks cover
    // one that has left the document in the meantime, for which there is nothing to delete.
    if (loaded.item != kInvalidUID && db->IsValidUID(loaded.item) && LayoutUtils::IsPageItem(UIDRef(db, loaded.item)))
        LayoutCmdUtils::DeleteItems(UIDList(db, {loaded.item}));
    // The list is empty because the carried item no longer belongs to the document by now.
    if (loaded.tool) TellPlaceGun(db, kClearPlaceGunCmdBoss, kPlaceGunEmptiedMessage, UIDList(db));
}

PDFPlacePreferences GetPDFPlacePreferences() { return State().preferences; }
void SetPDFPlacePreferences(const PDFPlacePreferences& preferences) { State().preferences = preferences; }
void ResetPlaceState()
{
    // The loaded entries and preferences are dropped directly, with no command and no message to
    // observers.
    State() = PlaceState();
    PictureCache::Clear();
}

ErrorCode ImportIntoPlaceGun(IDataBase* db, const std::string& path, int32_t switchA, int32_t switchB, std::string* message)
{
    if (!db) return kInvalidCommandDataError;
    // The old entry goes before anything can fail, so a failed import leaves the gun empty.
    State().placeGuns.erase(db);
    const PDFPlacePreferences& preferences = State().preferences;
    LoadedItem loaded;
    loaded.record.path = path;
    // The preference counts from 1 and the record from 0: page 3 becomes index 2, and 0 or a
    // negative page is read as the first page.
    loaded.record.pageIndex = std::max(preferences.page, 1) - 1;
    // The old value for visible layers is turned into the current one here, so records made by
    // this import do not carry it.
    loaded.record.crop = preferences.crop == PictureImport::kCropBBoxVisibleLayersOld ? PictureImport::kCropBBoxVisibleLayers : preferences.crop;
    loaded.record.transparentBackground = preferences.transparentBackground;
    loaded.record.importSwitchA = switchA;
    loaded.record.importSwitchB = switchB;
    loaded.record.stamp = PictureCache::StampOf(path);
    std::string error;
    // A negative size in the stamp marks a file that was not found, which is reported before any
    // attempt to read the picture.
    if (loaded.record.stamp.size < 0) {
        if (message) *message = "the file \"" + path + "\" cannot be found";
        return kPlaceFileNotFoundError;
    }
    PictureImport::PictureInfo info;
    if (!PictureImport::ReadPictureInfo(path, loaded.record.pageIndex, loaded.record.crop, info, error)) {
        if (message) *message = error;
        // A file that opens but lacks the page asked for is told apart from a damaged one.
        return info.pageCount > 0 ? kPlacePageMissingError : kPlaceFileDamagedError;
    }
    loaded.record.kind = info.kind;
    loaded.record.pageCount = info.pageCount;
    // The page preference is meant for PDF files and host documents. The kind is known only after
    // reading, so the index is set back here for the others: with page 3 preferred, a PNG that was
    // read is stored with index 0.
    if (info.kind != PlacedKind::kPDF && info.kind != PlacedKind::kDocument) loaded.record.pageIndex = 0;
    loaded.bounds = info.bounds;
    State().placeGuns[db] = loaded;
    return kSuccess;
}

bool IsPlaceGunLoaded(IDataBase* db) { return State().placeGuns.count(db) != 0; }

// The pointer leads into the stored entry and must not be kept past the next load, clear or
// placing in this document. For a carried item the record holds just its defaults, so
// GetLoadedItem should be asked as well.
const PlacedContentRecord* GetLoadedRecord(IDataBase* db, PMRect* bounds)
{
    const auto found = State().placeGuns.find(db);
    if (found == State().placeGuns.end()) return nullptr;
    if (bounds) *bounds = found->second.bounds;
    return &found->second.record;
}

void ClearPlaceGun(IDataBase* db) { ClearPlaceTool(db); }

ErrorCode PlaceLoadedItemIntoFrame(const UIDRef& frame, UIDRef* content)
{
    const auto found = State().placeGuns.find(frame.GetDataBase());
    if (found == State().placeGuns.end()) return kPlaceGunEmptyError;
    if (!LayoutUtils::IsPageItem(frame) || !IsGraphicFrame(frame)) return kNotAGraphicFrameError;
    // A copy is taken because PlaceCarriedItem erases the entry, and the lambda below keeps its
    // own values instead of reaching into the map.
    const LoadedItem loaded = found->second;
    if (loaded.item != kInvalidUID) {
        const PMRect frameBounds = TransformUtils::GetInnerBounds(frame);
        return PlaceCarriedItem(frame.GetDataBase(), loaded.item, frame, {frameBounds.left, frameBounds.top}, content);
    }
    UIDList made;
    const ErrorCode result = Run(kPlaceItemInGraphicFrameCmdBoss, UIDList(frame), [frame, loaded](UIDList& items) {
        const UID placed = NewContent(frame, loaded);
        if (placed == kInvalidUID) return kInvalidCommandDataError;
        items = UIDList(frame.GetDataBase(), {placed});
        return kSuccess;
    }, &made);
    if (result == kSuccess && content) *content = made.IsEmpty() ? UIDRef() : made.GetRef(0);
    return result;
}

ErrorCode PlaceLoadedItemAt(const UIDRef& parent, const std::vector<PMPoint>& points, UIDRef* content)
{
    const auto found = State().placeGuns.find(parent.GetDataBase());
    if (found == State().placeGuns.end()) return kPlaceGunEmptyError;
    // One point is enough for a carried item, which keeps its size. A picture needs two, checked
    // further down, because they span its new frame.
    if (points.empty()) return kInvalidCommandDataError;
    const LoadedItem loaded = found->second;
    if (loaded.item != kInvalidUID) {
        if (!InterfacePtr<IHierarchy>(parent, IID_IHIERARCHY)) return kInvalidCommandDataError;
        return PlaceCarriedItem(parent.GetDataBase(), loaded.item, parent, points[0], content);
    }
    if (points.size() < 2) return kInvalidCommandDataError;
    // The two points may be any opposite corners: (200, 50) and (20, 150) give the box 20, 50,
    // 200, 150.
    const PMRect box{std::min(points[0].x, points[1].x), std::min(points[0].y, points[1].y), std::max(points[0].x, points[1].x),
                     std::max(points[0].y, points[1].y)};
    // A box without area is refused before the command runs, so no empty frame is made.
    if (!(Width(box) > 0) || !(Height(box) > 0)) return kInvalidCommandDataError;
    UIDList made;
    const ErrorCode result = Run(kPlaceItemInGraphicFrameCmdBoss, UIDList(parent), [parent, loaded, box](UIDList& items) {
        const UID frame = LayoutEdits::NewPageItem(parent, kSplineItemBoss, box);
        if (frame == kInvalidUID) return kInvalidCommandDataError;
        const UIDRef frameRef(parent.GetDataBase(), frame);
        const UID placed = NewContent(frameRef, loaded);
        if (placed == kInvalidUID) return kInvalidCommandDataError;
        InterfacePtr<IGeometry> contentGeometry(parent.GetDataBase(), placed, IID_IGEOMETRY);
        InterfacePtr<IGeometry> frameGeometry(frameRef, IID_IGEOMETRY);
        // The frame's box is read back from the new item because the content's matrix leads into
        // the frame's inner coordinates, whereas box is in the parent's. NewContent placed the
        // picture at 100 %, and this shrinks or enlarges it: a 400 by 400 picture in a 200 by 100
        // frame gets the scale 0.25.
        const FitResult fit = ComputeFit(FitOperation::kContentProportionally, frameGeometry->GetInnerBounds(),
                                         contentGeometry->GetInnerBounds(), contentGeometry->GetInnerToParentMatrix());
        contentGeometry->SetInnerToParentMatrix(fit.contentMatrix);
        // The content is handed back, not the new frame; GetContentFrame leads from it to the
        // frame.
        items = UIDList(parent.GetDataBase(), {placed});
        return kSuccess;
    }, &made);
    if (result == kSuccess && content) *content = made.IsEmpty() ? UIDRef() : made.GetRef(0);
    return result;
}

ClassID PlacedContentClass(PlacedKind kind)
{
    switch (kind) {
    case PlacedKind::kPNG:
    case PlacedKind::kJPEG:
    case PlacedKind::kTIFF:
        return kImageItemBoss;
    case PlacedKind::kPDF:
        return kPlacedPDFItemBoss;
    case PlacedKind::kEPS:
        return kEPSItemBoss;
    default:
        return kPlacedContentBoss;
    }
}

bool IsPlacedContentClass(ClassID classID)
{
    return classID == kPlacedContentBoss || classID == kImageItemBoss || classID == kPlacedPDFItemBoss ||
           classID == kEPSItemBoss;
}

bool IsPlacedContent(const UIDRef& item)
{
    // The database and UID are tested before the class is asked for, so an invalid reference
    // simply answers false.
    return item.GetDataBase() && item.GetUID() != kInvalidUID && IsPlacedContentClass(item.GetDataBase()->GetClass(item.GetUID()));
}

UIDRef GetPlacedContent(const UIDRef& frameOrContent)
{
    if (IsPlacedContent(frameOrContent)) return frameOrContent;
    InterfacePtr<IHierarchy> hierarchy(frameOrContent, IID_IHIERARCHY);
    if (!hierarchy) return {};
    // The search covers direct children and stops at the first match, so content nested deeper,
    // such as in a group within the item, is not found.
    for (const UID child : hierarchy->GetChildren())
        if (IsPlacedContent(UIDRef(frameOrContent.GetDataBase(), child))) return UIDRef(frameOrContent.GetDataBase(), child);
    return {};
}

UIDRef GetContentFrame(const UIDRef& content)
{
    InterfacePtr<IHierarchy> hierarchy(content, IID_IHIERARCHY);
    if (!IsPlacedContent(content) || !hierarchy || hierarchy->GetParentUID() == kInvalidUID) return {};
    // The parent is returned whatever its class; whether it is a graphic frame is not checked
    // here.
    return UIDRef(content.GetDataBase(), hierarchy->GetParentUID());
}

ErrorCode SetContentMatrix(const UIDRef& content, const PMMatrix& matrix)
{
    if (!IsPlacedContent(content)) return kNoPlacedContentError;
    return Run(kSetContentMatrixCmdBoss, UIDList(content), [content, matrix](UIDList&) {
        InterfacePtr<IGeometry> geometry(content, IID_IGEOMETRY);
        if (!geometry) return kInvalidCommandDataError;
        // The matrix replaces the old one and is not combined with it.
        geometry->SetInnerToParentMatrix(matrix);
        return kSuccess;
    });
}

ClassID FitCommandClass(FitOperation operation)
{
    switch (operation) {
    case FitOperation::kContentToFrame: return kFitContentToFrameCmdBoss;
    case FitOperation::kFrameToContent: return kFitFrameToContentCmdBoss;
    case FitOperation::kContentProportionally: return kFitContentPropCmdBoss;
    case FitOperation::kCenterContent: return kCenterContentInFrameCmdBoss;
    case FitOperation::kContentAtOrigin: return kContentOffsetCmdBoss;
    case FitOperation::kFillFrameProportionally: return kFillFramePropCmdBoss;
    case FitOperation::kContentProportionallyNoEnlarge: return kFitContentPropNoEnlargeCmdBoss;
    }
    // Reached just for a value outside the enumeration, since each listed operation returns above.
    return ClassID();
}

FitResult ComputeFit(FitOperation operation, const PMRect& frame, const PMRect& content, const PMMatrix& matrix)
{
    // The result starts as the input, so an operation changes either the matrix or the frame's box
    // and the other passes through as it was.
    FitResult result{matrix, frame};
    const double fw = Width(frame), fh = Height(frame), cw = Width(content), ch = Height(content);
    // Content or frame without area: nothing to fit.
    if (!(cw > 0) || !(ch > 0) || !(fw > 0) || !(fh > 0)) return result;
    // Builds a fresh matrix that scales and puts the content's top-left corner on the frame's; any
    // earlier rotation or offset is dropped. With content.left 10, frame.left 50 and a scale of
    // 0.5 the offset is 45, and 10 maps to 5 + 45 = 50.
    auto scaled = [&](double sx, double sy) {
        return PMMatrix{sx, 0, 0, sy, frame.left - sx * content.left, frame.top - sy * content.top};
    };
    switch (operation) {
    case FitOperation::kContentToFrame: result.contentMatrix = scaled(fw / cw, fh / ch); break;
    case FitOperation::kContentProportionally: {
        const double s = std::min(fw / cw, fh / ch);
        result.contentMatrix = scaled(s, s);
        break;
    }
    case FitOperation::kFillFrameProportionally: {
        // The larger ratio covers the frame and lets the rest run over: 400 by 400 content in a
        // 200 by 100 frame is scaled by 0.5 to 200 by 200, which passes the bottom edge by 100.
        const double s = std::max(fw / cw, fh / ch);
        result.contentMatrix = scaled(s, s);
        break;
    }
    case FitOperation::kContentProportionallyNoEnlarge: {
        // The 1.0 caps the scale: 50 by 50 content in a 200 by 100 frame has the ratios 4 and 2,
        // but stays at 100 %.
        const double s = std::min({1.0, fw / cw, fh / ch});
        result.contentMatrix = scaled(s, s);
        break;
    }
    case FitOperation::kContentAtOrigin: result.contentMatrix = scaled(1, 1); break;
    case FitOperation::kCenterContent: {
        // The centre is taken from the content as it lies now, so its scale and rotation are kept.
        // Content spanning 20 to 80 in a frame spanning 0 to 200 moves by 100 - 50 = 50.
        const PMRect now = matrix.TransformBounds(content);
        const double dx = (frame.left + frame.right) / 2 - (now.left + now.right) / 2;
        const double dy = (frame.top + frame.bottom) / 2 - (now.top + now.bottom) / 2;
        result.contentMatrix = matrix.Then(PMMatrix::Translation(dx, dy));
        break;
    }
    // The content's matrix stays, so the frame closes around the content where it lies. This works
    // because the matrix already leads into the frame's inner coordinates.
    case FitOperation::kFrameToContent: result.frameBounds = matrix.TransformBounds(content); break;
    }
    return result;
}

ErrorCode FitContent(FitOperation operation, const UIDList& items)
{
    IDataBase* db = items.GetDataBase();
    UIDList contents(db);
    for (int32_t i = 0; i < items.Length(); ++i) {
        const UIDRef content = GetPlacedContent(items.GetRef(i));
        // A frame and its own content may both be listed. They resolve to the same content, which
        // is then fitted once.
        if (content.GetDataBase() && !contents.Contains(content.GetUID())) contents.Append(content.GetUID());
    }
    if (contents.IsEmpty()) return kNoPlacedContentError;
    return Run(FitCommandClass(operation), contents, [operation](UIDList& list) {
        for (int32_t i = 0; i < list.Length(); ++i) {
            const UIDRef content = list.GetRef(i);
            const UIDRef frame = GetContentFrame(content);
            InterfacePtr<IGeometry> contentGeometry(content, IID_IGEOMETRY);
            InterfacePtr<IGeometry> frameGeometry(frame, IID_IGEOMETRY);
            if (!contentGeometry || !frameGeometry) return kInvalidCommandDataError;
            const FitResult fit = ComputeFit(operation, frameGeometry->GetInnerBounds(), contentGeometry->GetInnerBounds(),
                                             contentGeometry->GetInnerToParentMatrix());
            contentGeometry->SetInnerToParentMatrix(fit.contentMatrix);
            // The frame is written only when its box really changes, so fits that just move or
            // scale the content leave it untouched.
            if (!(fit.frameBounds == frameGeometry->GetInnerBounds())) frameGeometry->SetInnerBounds(fit.frameBounds);
        }
        return kSuccess;
    });
}

PMRect GetContentBoundsInFrame(const UIDRef& content)
{
    InterfacePtr<IGeometry> geometry(content, IID_IGEOMETRY);
    return geometry ? geometry->GetInnerToParentMatrix().TransformBounds(geometry->GetInnerBounds()) : PMRect();
}

std::vector<double> ComputeClippingPath(const PlacedContentRecord& record, const PMRect& bounds, const ClipSettings& settings,
                                        double tolerance)
{
    if (!ClipTypeComputesPath(settings.type)) return {};
    if (record.kind != PlacedKind::kPNG && record.kind != PlacedKind::kJPEG && record.kind != PlacedKind::kTIFF) return {};
    std::string error;
    const auto picture = PictureCache::GetRaster(record.path, record.kind, error);
    if (!picture) return {};
    cairo_surface_t* surface = picture->surface.get();
    // Cairo requires a flush before the pixels of a surface are read directly, so that pending
    // drawing has reached them.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // In formats without alpha the top byte carries no meaning, so their pixels are taken as
    // opaque.
    const bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const double threshold = std::clamp(settings.threshold, 0.0, 255.0);
    // The box starts inside out, so the first passing pixel sets all four sides; right still at -1
    // after the loop means that none passed.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes and may exceed four times the width, so rows are found from the
        // byte pointer.
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            const double alpha = hasAlpha ? double(p >> 24) : 255.0;
            bool inside;
            if (settings.type == ClipType::kAlphaChannel) {
                // The comparison is strict: threshold 0 takes in pixels that are at least slightly
                // opaque, and 255 takes in none.
                inside = alpha > threshold;
            } else {
                // Over a white background (premultiplied colours plus the white that shows through).
                const double r = ((p >> 16) & 0xFF) + (255 - alpha), g = ((p >> 8) & 0xFF) + (255 - alpha), b = (p & 0xFF) + (255 - alpha);
                const double luminance = 0.299 * r + 0.587 * g + 0.114 * b;
                // With threshold 25 a pixel must be darker than 230. Black at alpha 128 shows as
                // 127 over white and passes; a fully transparent pixel counts as white and does
                // not.
                inside = luminance < 255.0 - threshold;
            }
            if (!inside) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    const double sx = Width(bounds) / width, sy = Height(bounds) / height;
    const double widen = std::max(0.0, tolerance);
    // The tolerance is in pixels and scaled, the inset in the content's units. With a box from 0
    // to 100 over 200 pixels, left 40, tolerance 2 and inset 1, the side lies at 38 * 0.5 + 1 =
    // 20.
    double l = bounds.left + (left - widen) * sx + settings.inset;
    double t = bounds.top + (top - widen) * sy + settings.inset;
    // A pixel's index marks its near edge, so one is added to include the whole last pixel. With
    // the same numbers and right 159, the side lies at 162 * 0.5 - 1 = 80.
    double r = bounds.left + (right + 1 + widen) * sx - settings.inset;
    double b = bounds.top + (bottom + 1 + widen) * sy - settings.inset;
    // Tolerance or a negative inset can push the sides outwards, but not beyond the content's own
    // box.
    l = std::max(l, bounds.left), t = std::max(t, bounds.top), r = std::min(r, bounds.right), b = std::min(b, bounds.bottom);
    // A large inset can make opposite sides meet or cross, which gives no path.
    if (!(r > l) || !(b > t)) return {};
    return {l, t, r, t, r, b, l, b};
}

ErrorCode SetClipSettings(const UIDRef& content, const ClipSettings& settings, double tolerance,
                          const std::optional<std::vector<double>>& path)
{
    if (!IsPlacedContent(content)) return kNoPlacedContentError;
    return Run(kSetClipSettingsCmdBoss, UIDList(content), [content, settings, tolerance, path](UIDList&) {
        InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
        InterfacePtr<IGeometry> geometry(content, IID_IGEOMETRY);
        if (!placed || !geometry) return kInvalidCommandDataError;
        // The record is copied, changed and written back whole, so the file, page and other fields
        // are kept.
        PlacedContentRecord record = placed->GetRecord();
        record.clip = settings;
        if (path) {
            // A path given by the caller wins over the type, even for types that would compute or
            // remove it.
            record.clipPath = *path;
            // Coordinates come in x, y pairs, so a lone last value is dropped: 7 numbers become 6.
            if (record.clipPath.size() % 2 != 0) record.clipPath.pop_back();
        } else if (ClipTypeComputesPath(settings.type)) {
            // When no path can be computed, an empty one is stored along with the new settings and
            // the command still succeeds.
            record.clipPath = ComputeClippingPath(record, geometry->GetInnerBounds(), settings, tolerance);
        } else if (settings.type != ClipType::kUserPath) {
            record.clipPath.clear();
        }
        placed->SetRecord(record);
        return kSuccess;
    });
}

}  // namespace PlaceUtils
