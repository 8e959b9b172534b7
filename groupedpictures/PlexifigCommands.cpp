/*
 * Runs the placing and saving of grouped pictures as two host commands, with the functions that
 * fill in and process them. An import's inputs travel as data interfaces on the command's boss and
 * its item list carries the target document; Do gathers them into one request, resolves a source
 * document, and Place collects, copies, groups, positions and links the result. On success the
 * item list holds the placed picture instead, which is how the caller gets it back. Source files
 * may stay open between imports in the shared Plexifig state, and ForgetClosingDocument must hear
 * of closing documents so that this list holds no dead references.
 */
#include "groupedpictures/PlexifigCommands.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <type_traits>
#include <utility>

#include "groupedpictures/IPlexifigSnapshotData.h"
#include "groupedpictures/PlexifigErrors.h"
#include "groupedpictures/PlexifigPlacement.h"
#include "groupedpictures/PlexifigPlugIn.h"
#include "groupedpictures/PlexifigPrefs.h"
#include "groupedpictures/PlexifigSave.h"
#include "groupedpictures/PlexifigState.h"
#include "host/base/PMMatrix.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

namespace {

// Reads a command's input by value through the data class's own default interface ID. The fallback
// is returned only when the boss does not carry that interface; an input that is there but was
// never set yields whatever its data class starts with. The result type drops reference and const,
// so it stays valid after the interface is released.
template <typename Data>
auto ValueOf(const IPMUnknown* command, const decltype(std::declval<Data>().Get())& fallback)
    -> std::remove_cvref_t<decltype(std::declval<Data>().Get())>
{
    InterfacePtr<Data> data(command, Data::kDefaultIID);
    return data ? data->Get() : fallback;
}

// The writing counterpart of ValueOf. A boss without the interface is skipped silently, and the
// command then sees its fallback.
template <typename Data, typename T>
void SetValue(IPMUnknown* command, const T& value)
{
    if (InterfacePtr<Data> data(command, Data::kDefaultIID); data) data->Set(value);
}

// Whether the file is open as a document.
bool IsOpenDocument(const IDFile& file)
{
    // Without a session, an application or a document list the answer is false.
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
    return documents && documents->FindDoc(file) != nullptr;
}

// The turn of the item against its parent, in degrees counter-clockwise.
double RotationOf(const UIDRef& item)
{
    // Example: with a = 0 and b = -1 this is atan2(1, 0), a turn of 90 degrees. Rounding noise
    // under 1e-9 becomes exactly 0, because Position compares the result with 0 to decide whether
    // the frame has to be turned at all.
    const PMMatrix m = TransformUtils::InnerToParentMatrix(item);
    const double degrees = std::atan2(-m.b, m.a) * 180 / M_PI;
    return std::fabs(degrees) < 1e-9 ? 0 : degrees;
}

// The page the layout shows, or the first page of the spread: where a picture without frame and position goes.
UIDRef CurrentPage(const UIDRef& document, const UIDRef& layer)
{
    // The shown page wins even when it is not on the layer's spread. A nil reference comes back
    // when no page is shown and the spread has none, and Position turns that into an error.
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    if (doc && doc->GetShownPage() != kInvalidUID) return UIDRef(db, doc->GetShownPage());
    InterfacePtr<ISpread> spread(db, LayoutUtils::GetSpreadUID(layer), IID_ISPREAD);
    if (spread && spread->GetNumPages() > 0) return UIDRef(db, spread->GetNthPageUID(0));
    return {};
}

// The spread layer where a picture without frame goes: the shown page's spread, else the first, for the active
// layer.
UIDRef TargetLayerWithoutFrame(const UIDRef& document)
{
    // With no page shown, spread stays kInvalidUID, which GetSpreadLayer takes as the first
    // spread.
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    UID spread = kInvalidUID;
    if (doc && doc->GetShownPage() != kInvalidUID)
        spread = LayoutUtils::GetSpreadUID(UIDRef(document.GetDataBase(), doc->GetShownPage()));
    return GetSpreadLayer(document, spread);
}

// Undoable placing of one grouped picture. The item list is both input (first entry: the target
// document) and output (first entry: the placed picture), so it must be read before Place replaces
// it.
class PlexifigImportCommand : public Command {
public:
    explicit PlexifigImportCommand(IPMUnknown* boss) : Command(boss, PMString(kPlexifigImportCommandKey)) {}

protected:
    ErrorCode Do() override
    {
        // An empty item list is no error: there is no target, so nothing is done.
        if (fItems.IsEmpty()) return kSuccess;
        const UIDRef target = fItems.GetRef(0);
        const IDFile file = ValueOf<IPXFileData>(this, IDFile());
        const PMString master = ValueOf<IPXMasterNameData>(this, PMString());
        InterfacePtr<IDocument> targetDocument(target, IID_IDOCUMENT);
        if (!targetDocument) return kPXGeneralError;
        // A document cannot be placed into itself by file; this is checked before the file is
        // looked for on disk.
        if (!file.IsEmpty() && targetDocument->GetFile() == file) return kPXOwnFile;
        // The file has priority over the master name. A file that does not exist falls back to the
        // master when a name was given too; with no name the import fails.
        const bool fileForm = !file.IsEmpty() && file.Exists();
        if (!fileForm && master.IsEmpty()) return kPXGeneralError;

        Request request;
        request.frame = ValueOf<IPXFrameRefData>(this, UIDRef());
        // The frame is later moved, grouped and deleted together with the copies, so it has to
        // live in the target's database.
        if (request.frame.IsValid() && request.frame.GetDataBase() != target.GetDataBase()) return kPXGeneralError;
        // A separate flag says whether a position was given, because 0, 0 is a valid position and
        // cannot stand for none.
        if (ValueOf<IPXHasPositionData>(this, false)) request.position = ValueOf<IPXPositionData>(this, PXPosition());
        const PlexifigPrefsRecord& prefs = GetPlexifigState().prefs;
        // Anything but front or back, such as the fallback -1, means the caller did not choose and
        // the preference decides.
        int16_t mode = ValueOf<IPXPlaceModeData>(this, int16_t(-1));
        if (mode != kPXPlaceFront && mode != kPXPlaceBack) mode = static_cast<int16_t>(prefs.placeMode.Get());
        request.placeMode = mode;
        request.frameAction = ValueOf<IPXFrameActionData>(this, int16_t(0));
        request.groupWithFrame = ValueOf<IPXGroupWithFrameData>(this, uint8_t(0));
        request.textIndex = ValueOf<IPXTextIndexData>(this, kPXNotAnchored);
        request.replaceCount = ValueOf<IPXReplaceCountData>(this, 0);
        InterfacePtr<IPlexifigSnapshotData> snapshot(target, IID_IPLEXIFIGSNAPSHOTDATA);
        // Set while the import provider runs this command; HandleFrame then leaves the frame
        // alone.
        request.importing = snapshot && snapshot->GetImporting() != 0;

        // The frame's earlier grouped picture goes first.
        if (request.frame.IsValid() && prefs.replacePlaced) {
            const UID earlier = GetLivePlacedPicture(request.frame);
            if (earlier != kInvalidUID) Tolerate(LayoutCmdUtils::DeleteItems(UIDList(target.GetDataBase(), {earlier})));
        }

        // The source: the file (opened for this import unless the user has it open), or the target itself.
        UIDRef source = target;
        // Both flags stay false for a master, whose source is the target itself, so the target is
        // neither altered by a release of master items nor closed at the end.
        bool openedHere = false;
        bool closeAfter = false;
        if (fileForm) {
            const ErrorCode opened = OpenSource(file, target.GetDataBase(), source, openedHere, closeAfter);
            if (opened != kSuccess) return opened;
        }
        // The result is held back rather than returned at once, so that a source opened for this
        // import alone is closed after a failure as well.
        const ErrorCode result = Place(source, openedHere, fileForm, file, master, target, request);
        if (closeAfter) GetDocFileHandler()->Close(source);
        return result;
    }

private:
    // The command's inputs after defaults and preferences are applied, read once in Do so that the
    // later steps agree on them. An empty position means that the place is derived from the frame,
    // or from the page when there is no frame.
    struct Request {
        UIDRef frame;
        std::optional<PXPosition> position;
        int16_t placeMode = kPXPlaceFront;
        int16_t frameAction = kPXFrameKeep;
        uint8_t groupWithFrame = 0;
        int32_t textIndex = kPXNotAnchored;
        int32_t replaceCount = 0;
        bool importing = false;
    };

    // The open document of the file. A file Plexifig keeps open for a run is used again while it is unchanged
    // on disk; a file the user has open is used as it is; else the file is opened here (openedHere: its master
    // items may be released) and closed after the placing, or kept for the run's next records.
    static ErrorCode OpenSource(const IDFile& file, IDataBase* target, UIDRef& source, bool& openedHere, bool& closeAfter)
    {
        IDocFileHandler* files = GetDocFileHandler();
        if (!files) return kPXGeneralError;
        PlexifigState& state = GetPlexifigState();
        std::vector<PXOpenSource>& kept = state.openSources;
        // Kept sources are found by file. There is at most one entry for a file, since a new one
        // is added only after this search failed or the old entry was erased.
        const auto entry = std::find_if(kept.begin(), kept.end(), [&](const PXOpenSource& s) { return s.file == file; });
        if (entry != kept.end()) {
            // Reuse leaves openedHere and closeAfter false: Collect does not release the master
            // items again, and the document stays open for the next record.
            if (IsUnchangedOnDisk(*entry)) {
                source = entry->document;
                // Each target is listed once. The list tells ForgetClosingDocument when the last
                // document using this source has gone.
                if (std::find(entry->targets.begin(), entry->targets.end(), target) == entry->targets.end())
                    entry->targets.push_back(target);
                return kSuccess;
            }
            // The reference is copied and the entry erased before the close, because closing
            // signals ForgetClosingDocument, which edits this same list and would leave the
            // iterator invalid. The file is then opened afresh below.
            const UIDRef stale = entry->document;
            kept.erase(entry);
            files->Close(stale);
        }
        // Asked before OpenDocument, since afterwards the file would count as open in either case.
        const bool wasOpen = IsOpenDocument(file);
        if (files->OpenDocument(file, source, false) != kSuccess || !source.IsValid()) return kPXGeneralError;
        openedHere = !wasOpen;
        // The user's own document is neither kept in the list nor closed here.
        if (!openedHere) return kSuccess;
        PXOpenSource opened;
        // A file whose stamp cannot be read is not kept, as a later change to it could not be
        // noticed; it is closed after this import instead.
        if (state.keepSourcesOpen && StampOf(file, opened)) {
            opened.file = file;
            opened.document = source;
            opened.targets.push_back(target);
            kept.push_back(std::move(opened));
        } else {
            closeAfter = true;
        }
        return kSuccess;
    }

    // The file's time and size into the entry; false when the file cannot be read.
    static bool StampOf(const IDFile& file, PXOpenSource& entry)
    {
        // The error_code forms are used so that a missing or locked file gives false rather than
        // an exception.
        std::error_code error;
        const std::filesystem::path path(file.GetPath());
        entry.written = std::filesystem::last_write_time(path, error);
        if (error) return false;
        entry.size = std::filesystem::file_size(path, error);
        return !error;
    }

    // Time and size must both match. A file that can no longer be read counts as changed, which
    // sends OpenSource to open it again and report the failure.
    static bool IsUnchangedOnDisk(const PXOpenSource& entry)
    {
        PXOpenSource now;
        return StampOf(entry.file, now) && now.written == entry.written && now.size == entry.size;
    }

    // A host command of the placing's later steps failed: the placing goes on without it.
    static void Tolerate(ErrorCode code)
    {
        // The host's global error code would otherwise stay set after a step whose failure is
        // accepted.
        if (code != kSuccess) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }

    // The items to copy: those on the file's page or on the master's first page, without locked and hidden
    // ones unless the preferences take them.
    ErrorCode Collect(const UIDRef& source, bool openedHere, bool fileForm, const PMString& master, UIDList& items)
    {
        // Fills items in the source's database; the caller must have created the list for that
        // database.
        IDataBase* db = source.GetDataBase();
        const PlexifigPrefsRecord& prefs = GetPlexifigState().prefs;
        if (fileForm) {
            // Master items become the page's own only in a document opened for this import.
            if (prefs.releaseMasterItems && openedHere) ReleaseMasterItems(source);
            InterfacePtr<IPageList> pages(source, IID_IPAGELIST);
            // The page index is zero-based within the document: a file of 3 pages accepts 0 to 2,
            // and 3 is an error rather than the last page.
            const int32_t index = ValueOf<IPXPageIndexData>(this, 0);
            if (!pages || index < 0 || index >= pages->GetPageCount()) return kPXGeneralError;
            const UIDRef page(db, pages->GetNthPageUID(index));
            InterfacePtr<ISpread> spread(db, LayoutUtils::GetSpreadUID(page), IID_ISPREAD);
            if (!spread) return kPXGeneralError;
            // The spread counts its own pages from 0. The second page of a two-page spread has
            // index 1 here, whatever its index in the document.
            const int32_t onSpread = spread->GetPageIndex(page.GetUID());
            if (onSpread < 0) return kPXGeneralError;
            spread->GetItemsOnPage(onSpread, items, false);
        } else {
            const UID masterUID = FindMasterSpreadByName(db, master);
            if (masterUID == kInvalidUID) return kPXNoSuchMaster;
            InterfacePtr<ISpread> spread(db, masterUID, IID_ISPREAD);
            if (!spread) return kPXNoSuchMaster;
            // A master without pages adds no items and ends as nothing to place, not as a missing
            // master.
            if (spread->GetNumPages() > 0) spread->GetItemsOnPage(0, items, false);
        }
        if (items.IsEmpty()) return kPXNothingToPlace;
        // Filtered into a second list so that the loop does not change the one it walks; the order
        // of the items is kept.
        UIDList kept(db);
        for (const UID uid : items) {
            const UIDRef item(db, uid);
            if (!prefs.includeLocked && IsLockedItem(item)) continue;
            if (!prefs.includeHidden && IsHiddenItem(item)) continue;
            kept.Append(uid);
        }
        items = kept;
        // A page whose items are all locked or hidden gives the same error as an empty page.
        return items.IsEmpty() ? kPXNothingToPlace : kSuccess;
    }

    // Order matters here: collect, copy, group, record the source and owner, then anchor or
    // position, and the frame last. A failure up to the copying returns before the item list is
    // changed.
    ErrorCode Place(const UIDRef& source, bool openedHere, bool fileForm, const IDFile& file, const PMString& master,
                    const UIDRef& target, const Request& request)
    {
        IDataBase* db = target.GetDataBase();
        UIDList items(source.GetDataBase());
        const ErrorCode collected = Collect(source, openedHere, fileForm, master, items);
        if (collected != kSuccess) return collected;

        // The picture joins the frame's own layer rather than the active one. A frame that reports
        // no layer leaves this reference invalid and ends the placing.
        UIDRef layer;
        if (request.frame.IsValid()) {
            InterfacePtr<IHierarchy> hierarchy(request.frame, IID_IHIERARCHY);
            if (hierarchy && hierarchy->GetLayerUID() != kInvalidUID) layer = UIDRef(db, hierarchy->GetLayerUID());
        } else {
            layer = TargetLayerWithoutFrame(target);
        }
        if (!layer.IsValid()) return kPXGeneralError;

        UIDList copies(db);
        const ErrorCode copied = CopyItemsOntoLayer(items, layer, &copies);
        // A copy that reports success but yields no items is still a failure, since the steps
        // below need a first item.
        if (copied != kSuccess || copies.IsEmpty()) return copied != kSuccess ? copied : kPXDuplicateFailed;
        UIDRef placed = copies.GetRef(0);
        // A single copy is placed as it is; several are grouped so that positioning, ordering and
        // linking deal with one item.
        if (copies.Length() > 1) {
            UIDRef group;
            if (LayoutCmdUtils::GroupItems(copies, &group) == kSuccess)
                placed = group;
            else
                Tolerate(kFailure);
        }
        // From here the item list names the result; PlaceGroupedPicture reads it from there.
        fItems = UIDList(placed);
        // The placed item keeps the file or the master name it came from, whichever form was used.
        if (fileForm) {
            if (InterfacePtr<IPXFileData> data(placed, IID_IPXFILEDATA); data) data->Set(file);
        } else if (InterfacePtr<IPXMasterNameData> data(placed, IID_IPXMASTERNAMEDATA); data) {
            data->Set(master);
        }
        // The picture's half of the link between picture and frame; HandleFrame writes the frame's
        // half.
        if (request.frame.IsValid()) SetPlacedPictureOwner(placed, request.frame);

        // A grouped picture anchored in the frame's text is placed: the frame stays as it is, whatever the frame
        // action, and nothing groups it with the frame that holds it.
        if (AnchorInText(placed, request)) return kSuccess;
        // Positioning comes before HandleFrame because it reads the frame's bounds and rotation,
        // which are gone once the frame is deleted and different once it is fitted.
        const ErrorCode positioned = Position(placed, target, layer, request);
        if (positioned != kSuccess) return positioned;
        HandleFrame(placed, request);
        return kSuccess;
    }

    // Anchors the grouped picture in the target text frame's text at the request's index; false when the request
    // asks for no anchoring, the frame is no text frame, or the anchoring failed (the placing then goes on as
    // without an index).
    static bool AnchorInText(const UIDRef& placed, const Request& request)
    {
        const UIDRef& frame = request.frame;
        // Only kPXNotAnchored means no anchoring; index 0 is a real place, the start of the text.
        if (!frame.IsValid() || request.textIndex == kPXNotAnchored) return false;
        InterfacePtr<IGraphicFrameData> frameData(frame, IID_IGRAPHICFRAMEDATA);
        if (frameData && frameData->IsTextFrame() &&
            AnchorItemInStory(placed, frame, request.textIndex, request.replaceCount) == kSuccess)
            return true;
        // Reached for a frame that is no text frame and for a failed anchoring. The error code is
        // cleared because normal positioning follows and may succeed.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return false;
    }

    // Finds the wanted top left corner, moves the picture there and sets the stacking order. A
    // given position beats the frame, and the frame beats the page. Only a missing page is an
    // error; failures of the host commands are tolerated.
    ErrorCode Position(const UIDRef& placed, const UIDRef& target, const UIDRef& layer, const Request& request)
    {
        IDataBase* db = target.GetDataBase();
        const UIDRef& frame = request.frame;
        double turned = 0;
        PMPoint corner;
        if (frame.IsValid()) {
            // What the frame held gives way to the grouped picture.
            InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
            // Gathered first and deleted in one call, so that the child list is not changed while
            // it is walked. The placed picture itself is spared should it be a child of the frame,
            // and children that are no page items stay.
            UIDList content(db);
            if (hierarchy)
                for (const UID child : hierarchy->GetChildren())
                    if (child != placed.GetUID() && LayoutUtils::IsPageItem(UIDRef(db, child))) content.Append(child);
            if (!content.IsEmpty()) Tolerate(LayoutCmdUtils::DeleteItems(content));
        }
        if (request.position) {
            corner = {request.position->left, request.position->top};
        } else if (frame.IsValid()) {
            // A turned frame's bounds are larger than the frame, so their corner is not the
            // frame's corner. The frame is therefore set upright first, the picture is put at its
            // corner, and both are turned back together below. A frame at 30 degrees is turned by
            // -30 here and by 30 afterwards.
            const double rotation = RotationOf(frame);
            if (GetPlexifigState().prefs.followRotation && rotation != 0) {
                if (LayoutCmdUtils::RotateItems(UIDList(frame), -rotation) == kSuccess)
                    turned = rotation;
                else
                    Tolerate(kFailure);
            }
            // Must be read after the turn above. When the rotation is not followed, or the turn
            // failed, this is the corner of the box around the turned frame.
            corner = TransformUtils::GetPasteboardBounds(frame).LeftTop();
        } else {
            const UIDRef page = CurrentPage(target, layer);
            if (!page.IsValid()) return kPXGeneralError;
            const PMRect p = TransformUtils::GetPasteboardBounds(page);
            const PMRect b = TransformUtils::GetPasteboardBounds(placed);
            // Centres the picture on the page: on a page from 0, 0 to 612, 792 a picture of 100 by
            // 50 gets the corner 306 - 50 = 256 and 396 - 25 = 371.
            corner = {(p.left + p.right) / 2 - b.Width() / 2, (p.top + p.bottom) / 2 - b.Height() / 2};
        }
        const PMRect b = TransformUtils::GetPasteboardBounds(placed);
        // MoveItems takes a distance, not a place: with the corner at 256 and the picture's left
        // edge at 40 the move is 216 to the right.
        Tolerate(LayoutCmdUtils::MoveItems(UIDList(placed), {corner.x - b.left, corner.y - b.top}));
        // Nonzero only when the frame was really set upright. Frame and picture turn about one
        // common centre, the frame's, so the picture keeps its place relative to the frame.
        if (turned != 0) {
            const PMRect f = TransformUtils::GetParentBounds(frame);
            const PMPoint centre{(f.left + f.right) / 2, (f.top + f.bottom) / 2};
            Tolerate(LayoutCmdUtils::RotateItems(UIDList(db, {frame.GetUID(), placed.GetUID()}), turned, centre));
        }
        if (request.placeMode == kPXPlaceFront) {
            Tolerate(LayoutCmdUtils::SetZOrder(UIDList(placed), LayoutCmdUtils::ZOrder::kBringToFront));
            InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
            // Only a picture brought to the front is selected, and it becomes the whole selection;
            // one sent to the back leaves the user's selection as it was.
            if (selection) {
                selection->DeselectAll();
                selection->SelectItems(UIDList(placed));
            }
        } else if (request.placeMode == kPXPlaceBack) {
            Tolerate(LayoutCmdUtils::SetZOrder(UIDList(placed), LayoutCmdUtils::ZOrder::kSendToBack));
        }
        return kSuccess;
    }

    // Applies the frame action after the picture is in place: delete, or record, fit and group in
    // that order. Failures are tolerated, as the picture itself is already placed.
    void HandleFrame(const UIDRef& placed, const Request& request)
    {
        const UIDRef& frame = request.frame;
        if (!frame.IsValid() || request.importing || !frame.ExistsInDB()) return;
        // A deleted frame has nothing left to record, fit or group, hence the early return.
        if (request.frameAction == kPXFrameDelete) {
            Tolerate(LayoutCmdUtils::DeleteItems(UIDList(frame)));
            return;
        }
        // The frame's half of the link, by which a later import finds the picture it has to
        // replace. It is written only while the replace preference is on.
        if (GetPlexifigState().prefs.replacePlaced) SetPlacedPictureUID(frame, placed.GetUID());
        if (request.frameAction == kPXFrameFit)
            Tolerate(LayoutCmdUtils::SetBounds(UIDList(frame), TransformUtils::GetParentBounds(placed)));
        if (request.groupWithFrame) {
            InterfacePtr<IHierarchy> frameHierarchy(frame, IID_IHIERARCHY);
            InterfacePtr<IHierarchy> placedHierarchy(placed, IID_IHIERARCHY);
            // Grouping is limited to siblings. A frame nested in another item, for instance, has a
            // different parent from a picture lying directly on the layer, and the two stay
            // separate.
            if (frameHierarchy && placedHierarchy && frameHierarchy->GetParentUID() == placedHierarchy->GetParentUID()) {
                // The outer group is not passed on: the item list keeps naming the picture, not
                // the group that holds it and the frame.
                UIDRef group;
                Tolerate(LayoutCmdUtils::GroupItems(UIDList(frame.GetDataBase(), {frame.GetUID(), placed.GetUID()}), &group));
            }
        }
    }
};

// Saves the command's items as a grouped-picture file or master. Unlike the import it leaves its
// item list unchanged.
class PlexifigSaveCommand : public Command {
public:
    explicit PlexifigSaveCommand(IPMUnknown* boss) : Command(boss, PMString(kPlexifigSaveCommandKey)) {}

protected:
    ErrorCode Do() override
    {
        if (fItems.IsEmpty()) return kSuccess;
        const IDFile file = ValueOf<IPXFileData>(this, IDFile());
        const PMString name = ValueOf<IPXMasterNameData>(this, PMString());
        // At least one destination is required; RunSaveCommand passes both, with the unused one
        // empty.
        if (file.IsEmpty() && name.IsEmpty()) return kPXGeneralError;
        return SaveGroupedPicture(fItems, file, name);
    }
};

}  // namespace

// Binds the two classes to their implementation IDs, through which the host creates them when a
// command boss is asked for.
CREATE_PMINTERFACE(PlexifigImportCommand, kPlexifigImportCommandImpl.Get())
CREATE_PMINTERFACE(PlexifigSaveCommand, kPlexifigSaveCommandImpl.Get())

ErrorCode PlaceGroupedPicture(const PXPlacement& placement, UIDRef* placed)
{
    // Turns the placement into command data, processes the command and hands back the picture.
    // Optional parts that are absent are not written, so Do falls back for them.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPlexifigImportCmdBoss));
    if (!command) return kPXGeneralError;
    if (placement.file) SetValue<IPXFileData>(command, *placement.file);
    if (placement.master) SetValue<IPXMasterNameData>(command, *placement.master);
    if (placement.frame.IsValid()) SetValue<IPXFrameRefData>(command, placement.frame);
    if (placement.position) {
        // Position and flag go together: without the flag Do ignores the position.
        SetValue<IPXPositionData>(command, *placement.position);
        SetValue<IPXHasPositionData>(command, true);
    }
    SetValue<IPXPlaceModeData>(command, placement.placeMode);
    SetValue<IPXFrameActionData>(command, placement.frameAction);
    SetValue<IPXGroupWithFrameData>(command, placement.groupWithFrame);
    SetValue<IPXTextIndexData>(command, placement.textIndex);
    SetValue<IPXReplaceCountData>(command, placement.replaceCount);
    if (placement.file) SetValue<IPXPageIndexData>(command, placement.pageIndex);
    command->SetItemList(UIDList(placement.document));
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    // Cleared after success and failure alike, so the return value alone carries the error.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // On failure the caller's reference is left untouched.
    if (result == kSuccess && placed) {
        const UIDList* items = command->GetItemList();
        *placed = items && !items->IsEmpty() ? items->GetRef(0) : UIDRef();
    }
    return result;
}

// Handles both roles a closing document can have: a kept source, whose entry is dropped, or a
// target, which is struck from the sources it used. A source with no targets left is closed too.
void ForgetClosingDocument(const UIDRef& closing)
{
    IDataBase* db = closing.GetDataBase();
    std::vector<PXOpenSource>& kept = GetPlexifigState().openSources;
    std::vector<UIDRef> done;
    // No increment in the loop header: erase already returns the next entry, and stepping again
    // would skip one.
    for (auto entry = kept.begin(); entry != kept.end();) {
        // A kept file that someone else closes is only forgotten.
        if (entry->document.GetDataBase() == db) {
            entry = kept.erase(entry);
            continue;
        }
        // Example: a source kept for two targets stays open when the first closes, and is closed
        // when the second does.
        std::erase(entry->targets, db);
        if (entry->targets.empty()) {
            // The reference is copied out before the erase destroys the entry.
            done.push_back(entry->document);
            entry = kept.erase(entry);
        } else {
            ++entry;
        }
    }
    // Closed after the list is settled: each close signals again and comes back here.
    if (IDocFileHandler* files = GetDocFileHandler(); files)
        for (const UIDRef& document : done) files->Close(document);
}

// Saves through the command so that the change can be undone. File and name are both written, and
// an empty one means that this destination is not wanted.
ErrorCode RunSaveCommand(const UIDList& items, const IDFile& file, const PMString& name)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPlexifigSaveCmdBoss));
    if (!command) return kPXGeneralError;
    SetValue<IPXFileData>(command, file);
    SetValue<IPXMasterNameData>(command, name);
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command);
}
