// Placing grouped-picture files with the host's place tool. The import provider turns a grouped-picture file (or
// a host document) that the place tool loads into a grouped picture, placed as the plug-in places it; the
// document's snapshot data remembers that it did (armed) and what it placed; the place observer of each document
// follows where the user puts the item; and once the tool is cleared or emptied the clean-up command, run later
// by the host, places the grouped picture again properly: into the frame the user chose, or where the item was
// put, with the page of the file the user picks. The document responder attaches and detaches the observer.
#include "common/foundation/GroupedPictureFiles.h"
#include "groupedpictures/IPlexifigSnapshotData.h"
#include "groupedpictures/IPlexifigSuite.h"
#include "groupedpictures/IPlexifigUtils.h"
#include "groupedpictures/PlexifigCommands.h"
#include "groupedpictures/PlexifigData.h"
#include "groupedpictures/PlexifigPlugIn.h"
#include "groupedpictures/PlexifigState.h"
#include "host/base/FileTypeRegistry.h"
#include "host/base/IPMStream.h"
#include "host/base/StringTables.h"
#include "host/doc/CResponder.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/DocumentFile.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPMPersist.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/om/IObserver.h"
#include "host/om/IServices.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/output/place/IPlaceImportProvider.h"
#include "host/output/place/PlaceUtils.h"

namespace {

// Returns a reference into the shared state, not a copy, so each use sees the preferences as they
// stand at that moment.
const PlexifigPrefsRecord& Prefs() { return GetPlexifigState().prefs; }

// The document is the root object of its database. A null database gives an invalid reference
// instead of being read.
UIDRef DocumentOf(IDataBase* db) { return db ? UIDRef(db, db->GetRootUID()) : UIDRef(); }

// ---- The document's snapshot data.

class PlexifigSnapshotData : public CPMUnknown<IPlexifigSnapshotData> {
public:
    explicit PlexifigSnapshotData(IPMUnknown* boss) : CPMUnknown(boss) {}
    // The armed and importing flags go through Change, so they mark the document as changed only
    // when the value differs.
    void SetArmed(int16_t armed) override { Change(fArmed, armed); }
    int16_t GetArmed() const override { return fArmed; }
    void SetImporting(int16_t importing) override { Change(fImporting, importing); }
    int16_t GetImporting() const override { return fImporting; }
    // Not kept in the file: a reopened document has placed nothing yet.
    void SetPlacedItem(int32_t uid) override { fPlacedItem = uid; }
    int32_t GetPlacedItem() const override { return fPlacedItem; }
    // Compared exactly before anything is marked, so setting the same point again leaves the
    // document untouched.
    void SetSavedPoint(const PMPoint& point) override
    {
        if (point.x == fSavedPoint.x && point.y == fSavedPoint.y) return;
        PreDirty();
        fSavedPoint = point;
    }
    PMPoint GetSavedPoint() const override { return fSavedPoint; }

    // One routine serves both directions: the stream either fills the members or writes them out.
    // The order and width of these four transfers are the stored format, so moving or resizing one
    // would misread documents already saved.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        stream->XferInt16(fArmed);
        stream->XferInt16(fImporting);
        stream->XferReal(fSavedPoint.x);
        stream->XferReal(fSavedPoint.y);
        // Cleared on reading only; a save during a placing must not lose the item being followed.
        if (!stream->IsWriting()) fPlacedItem = 0;
    }

private:
    // Announces a coming change of the stored data, so it has to be called before the member is
    // altered, not after.
    void PreDirty()
    {
        InterfacePtr<IPMPersist> persist(this, IID_IPMPERSIST);
        if (persist) persist->PreDirty(kPlexifigSnapshotDataImpl);
    }
    // Setting 0 over 0, as ImportFile does to a document that is not armed, returns at once;
    // setting 1 over 0 announces the change and then stores it.
    void Change(int16_t& field, int16_t value)
    {
        if (field == value) return;
        PreDirty();
        field = value;
    }
    // Raised once ImportFile has placed its item and lowered when the place tool is cleared or
    // emptied with something to clean up. While it is 0 the place observer ignores every message.
    int16_t fArmed = 0;
    // 1 while ImportFile is inside its own placing, and 0 again afterwards whatever the result.
    int16_t fImporting = 0;
    // The UID of the item ImportFile placed, 0 for none; the observer compares it with the items
    // added to the hierarchy.
    int32_t fPlacedItem = 0;
    PMPoint fSavedPoint{0, 0};
};

// ---- The import provider.

class PlexifigImportProvider : public CPMUnknown<IPlaceImportProvider> {
public:
    // The host's own document type is looked up once, at construction. If the registry does not
    // know it, the type stays 0 and the extension empty, and CanImportThisFile takes care that
    // neither then matches a file.
    explicit PlexifigImportProvider(IPMUnknown* boss) : CPMUnknown(boss)
    {
        FileTypeInfo document;
        if (FileTypeRegistry::GetCurrentFileTypeInfo(FileTypeRegistry::kPlacedDocumentFileTypeInfoID, document)) {
            fFileType = document.fileType;
            fDocumentExtension = document.extension;
        }
    }
    // The counts and the getters go together: type index 0 and extension indexes 0 and 1 are
    // answered, and any other index gives 0 or an empty string.
    int32_t CountFileTypes() const override { return 1; }
    uint32_t GetFileType(int32_t index) const override { return index == 0 ? fFileType : 0; }
    PMString GetFormatName() const override { return TranslateKey(kPlexifigDocumentFilterKey); }
    int32_t CountExtensions() const override { return 2; }
    PMString GetExtension(int32_t index) const override
    {
        if (index == 0) return TranslateKey(kPlexifigExtensionKey);
        return index == 1 ? fDocumentExtension : PMString();
    }

    // Grouped-picture files by any of their extensions (in any case), and host documents.
    ImportAbility CanImportThisFile(uint32_t fileType, const IDFile& file) override
    {
        // The stream test and ImportFile check the same preference, so switching it off stops all
        // three.
        if (!Prefs().importProviderOn) return kCannotImport;
        // 0 stands for an unknown type. Without the first test, a file of unknown type would match
        // an fFileType the constructor could not fill.
        if (fileType != 0 && fileType == fFileType) return kFullyCompatible;
        const std::string name = file.GetName();
        if (IsGroupedPictureFileName(name)) return kFullyCompatible;
        PMString extension(file.GetExtension().c_str(), PMString::kDontTranslateDuringCall);
        extension.ToLower();
        // Lowered on a copy, because ToLower works in place and GetExtension hands out the member
        // as the registry gave it.
        PMString documentExtension = fDocumentExtension;
        documentExtension.ToLower();
        // The test for an empty extension matters when the registry gave none: a file without an
        // extension would otherwise equal it and be accepted.
        return !extension.IsEmpty() && extension == documentExtension ? kFullyCompatible : kCannotImport;
    }

    // The bytes must carry the host's document signature.
    ImportAbility CanImportThisStream(IPMStream* stream) override
    {
        if (!Prefs().importProviderOn || !stream || stream->GetStreamState() == IPMStream::StreamState::kFailure)
            return kCannotImport;
        std::string head(DocumentFile::kSignatureOffset + DocumentFile::kSignatureLength, '\0');
        // Cut to the bytes really read. If a short file yields 10 bytes, the check sees those 10
        // and not the zeros the buffer was filled with.
        head.resize(stream->XferByte(reinterpret_cast<uint8_t*>(head.data()), head.size()));
        return DocumentFile::HasSignature(head) ? kFullyCompatible : kCannotImport;
    }

    // Places the file at once and leaves the document ready for the place observer. The file is
    // noted on the document first, because ScheduleCleanup reads it back from there. item works
    // both ways: a valid reference names the frame to place into, and on success it receives what
    // was placed.
    ErrorCode ImportFile(IDataBase* db, const IDFile& file, UIDRef* item) override
    {
        if (!Prefs().importProviderOn || !db) {
            ErrorUtils::PMSetGlobalErrorCode(1);
            return 1;
        }
        const UIDRef document = DocumentOf(db);
        InterfacePtr<IPlexifigUtils> utils(QueryPlexifigUtils());
        InterfacePtr<IPlexifigSnapshotData> snapshot(document, IID_IPLEXIFIGSNAPSHOTDATA);
        if (!utils || !snapshot) return 1;
        utils->SetDocumentPictureFile(document, file);
        if (InterfacePtr<IPlexifigSuite> suite{QueryPlexifigSuite()}) suite->RememberTargetFrame();
        // The document is disarmed during the placing, so the observer does not take the page
        // items made here for something the user put down.
        snapshot->SetImporting(1);
        snapshot->SetArmed(0);
        // Worked on as a local copy, so the caller's reference stays unchanged if the placing
        // fails.
        UIDRef placed = item ? *item : UIDRef();
        // Without a frame from the host, the empty frame selected when the file was placed is the target.
        if (!placed.IsValid()) {
            InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
            InterfacePtr<IPXFrameRefData> remembered(db, doc ? doc->GetDocWorkspace() : kInvalidUID, IID_IPXFRAMEREFDATA);
            // A UID means something only within its own database, and the frame may have been
            // deleted since it was remembered, so both are checked before it becomes the target.
            if (remembered && remembered->Get().GetDataBase() == db && db->IsValidUID(remembered->Get().GetUID()))
                placed = remembered->Get();
        }
        // No position is given and page 0 is used: the clean-up command settles the final place
        // and page later.
        const ErrorCode result = utils->PlacePictureFromFile(
            document, &placed, nullptr, nullptr, file, static_cast<int16_t>(Prefs().frameAction.Get()),
            Prefs().groupWithFrame, -1, kPXNotAnchored, 0, 0);
        // A failed placement leaves nothing armed and the import over, so that later placings are not taken for
        // one of the place tool.
        snapshot->SetImporting(0);
        if (result != kSuccess) return result;
        // Arming waits until the placing has succeeded, and the item's UID goes with it so that
        // Update can recognise the item when it is added to the hierarchy.
        snapshot->SetArmed(1);
        snapshot->SetPlacedItem(static_cast<int32_t>(placed.GetUID()));
        if (item) *item = placed;
        return kSuccess;
    }

private:
    uint32_t fFileType = 0;
    PMString fDocumentExtension;
};

// Only names the service; the importing itself is done by PlexifigImportProvider.
class PXImportServiceProvider : public CServiceProvider {
public:
    explicit PXImportServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kImportProviderService) {}
};

// ---- The clean-up command.

class PlexifigImportCleanupCommand : public Command {
public:
    explicit PlexifigImportCleanupCommand(IPMUnknown* boss) : Command(boss, PMString(kPlexifigImportCleanupCommandKey)) {}

protected:
    // Expects the list ScheduleCleanup builds: entry 0 is the item put down, entry 1 the target
    // frame if there is one, and the file lies on the command's own IPXFileData. The item is
    // removed and the file placed afresh, as the page can be chosen only now.
    ErrorCode Do() override
    {
        if (fItems.IsEmpty() || !fItems.GetDataBase()) return 1;
        IDataBase* db = fItems.GetDataBase();
        const UIDRef placed(db, fItems[0]);
        const UIDRef frame = fItems.Length() > 1 ? UIDRef(db, fItems[1]) : UIDRef();
        InterfacePtr<IPlexifigUtils> utils(QueryPlexifigUtils());
        // The command runs some time after it was scheduled, so the item may be gone, or entry 0
        // may not be a grouped picture. There is nothing to do then, and that counts as success.
        if (!utils || !db->IsValidUID(placed.GetUID()) || !utils->IsGroupedPictureItem(placed)) return kSuccess;
        InterfacePtr<IPXFileData> fileData(this, IID_IPXFILEDATA);
        const IDFile file = fileData ? fileData->Get() : IDFile();
        // Measured before the delete below, after which the item can no longer tell where the user
        // put it.
        const PMRect bounds = TransformUtils::GetPasteboardBounds(placed);
        // The page is asked for first: cancelling leaves the item where the user put it.
        int32_t page = 0;
        if (!ChooseSourcePage(file, page)) return kSuccess;
        InterfacePtr<IHierarchy> tree(placed, IID_IHIERARCHY);
        // The delete must not take the target along. If the placed item is group 40 and its first
        // child is frame 41, deleting 40 would remove 41 as well, so the item stays. The same
        // holds when the item is the frame itself.
        const bool isFrame = frame.IsValid() && (frame == placed || (tree && tree->GetChildCount() > 0 && tree->GetChildUID(0) == frame.GetUID()));
        if (!isFrame) {
            const ErrorCode deleted = LayoutCmdUtils::DeleteItems(UIDList(placed));
            // Going on after a failed delete would leave both the old item and its replacement in
            // the document.
            if (deleted != kSuccess) return deleted;
        }
        UIDRef target = frame;
        const double left = bounds.left, top = bounds.top;
        // Tested after the delete, which may have removed the frame; the placing then falls back
        // on the position.
        const bool withFrame = frame.IsValid() && db->IsValidUID(frame.GetUID());
        // Either a frame or a position is passed, not both. With bounds at left 100 and top 50 and
        // no usable frame, the frame pointer is null and the other two point to 100 and 50.
        return utils->PlacePictureFromFile(DocumentOf(db), withFrame ? &target : nullptr, withFrame ? nullptr : &left,
                                           withFrame ? nullptr : &top, file,
                                           static_cast<int16_t>(Prefs().frameAction.Get()), Prefs().groupWithFrame, -1,
                                           kPXNotAnchored, 0, page);
    }
};

// ---- The place observer.

class PlexifigPlaceObserver : public CObserver {
public:
    explicit PlexifigPlaceObserver(IPMUnknown* boss) : CObserver(boss) {}

    void AutoAttach() override
    {
        InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
        if (!subject) return;
        // One protocol brings the changes of the page item hierarchy, the other those of the place
        // tool. The IsAttached test lets this be called repeatedly without attaching the observer
        // twice.
        for (const InterfaceID protocol : {IID_IHIERARCHY_DOCUMENT, IID_IPLACEGUN})
            if (!subject->IsAttached(this, protocol)) subject->AttachObserver(this, protocol);
    }
    void AutoDetach() override
    {
        InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
        if (!subject) return;
        for (const InterfaceID protocol : {IID_IHIERARCHY_DOCUMENT, IID_IPLACEGUN})
            if (subject->IsAttached(this, protocol)) subject->DetachObserver(this, protocol);
    }

    // Follows one placing through several messages. Loading the tool may set fTargetFrame, adding
    // an item to the hierarchy sets fPlacedRef and perhaps fTargetFrame, and clearing or emptying
    // the tool hands both to ScheduleCleanup.
    void Update(ClassID change, ISubject*, InterfaceID protocol, void* changedBy) override
    {
        InterfacePtr<IPlexifigSnapshotData> snapshot(this, IID_IPLEXIFIGSNAPSHOTDATA);
        // For both protocols changedBy is taken to be the command behind the change, and its item
        // list names the items concerned.
        auto* command = static_cast<ICommand*>(changedBy);
        if (!snapshot || !command || snapshot->GetArmed() == 0) return;
        const UIDList* items = command->GetItemList();
        IDataBase* db = ::GetUIDRef(this).GetDataBase();
        if (protocol == IID_IHIERARCHY_DOCUMENT) {
            // A command that has not been done has no result to follow yet.
            if (!items || items->IsEmpty() || command->GetState() == ICommand::State::kNotDone) return;
            const UIDRef first = items->GetRef(0);
            fGunItem = UIDRef();
            if (change == kNewPageItemMessage) {
                // Holds the first item created since the last change of the hierarchy: if 90 and
                // then 91 are created, it stays 90.
                if (!fFirstNew.IsValid()) fFirstNew = first;
            } else if (change == kAddToHierarchyMessage) {
                // Each addition overwrites the last, so what gets cleaned up is the latest item
                // added before the tool is cleared, unless it is removed again.
                fPlacedRef = first;
                // True when the item ImportFile recorded is put down by the tool. An item that was
                // itself just created is not taken for it: with 120 recorded, adding 120 matches,
                // but not while fFirstNew is 120 too.
                if (first.GetUID() == static_cast<UID>(snapshot->GetPlacedItem()) && first != fFirstNew) {
                    InterfacePtr<IHierarchy> tree(first, IID_IHIERARCHY);
                    const UIDRef parent = tree ? UIDRef(first.GetDataBase(), tree->GetParentUID()) : UIDRef();
                    // Only a frame receives the grouped picture; put on a page, it is placed where it lies.
                    if (LayoutUtils::IsPageItem(parent)) fTargetFrame = parent;
                    // The item and its frame are stored before this call, because the message
                    // about the cleared tool leads to the branch that reads them.
                    PlaceUtils::ClearPlaceTool(db);
                }
                fFirstNew = UIDRef();
            } else if (change == kRemoveFromHierarchyMessage) {
                // If the followed item is taken out again, it is forgotten, so the clean-up does
                // not go after it.
                for (const UID uid : *items)
                    if (uid == fPlacedRef.GetUID()) fPlacedRef = UIDRef();
                fFirstNew = UIDRef();
            }
            return;
        }
        if (protocol != IID_IPLACEGUN) return;
        if (change == kPlaceGunLoadedMessage) {
            fGunItem = items && !items->IsEmpty() ? items->GetRef(0) : UIDRef();
            InterfacePtr<IDocument> document(::GetUIDRef(this), IID_IDOCUMENT);
            InterfacePtr<IPXFrameRefData> remembered(db, document ? document->GetDocWorkspace() : kInvalidUID, IID_IPXFRAMEREFDATA);
            if (!remembered) return;
            // The reference is taken over and, if usable, emptied on the workspace, so that a
            // remembered frame serves one loading and not the next.
            fTargetFrame = remembered->Get();
            if (fTargetFrame.GetDataBase() == db && db->IsValidUID(fTargetFrame.GetUID())) {
                // The empty frame selected when the file was imported receives it at once: the tool is cleared
                // and the clean-up places the picture into that frame.
                remembered->Set(UIDRef());
                PlaceUtils::ClearPlaceTool(db);
            } else {
                fTargetFrame = UIDRef();
            }
        } else if (change == kPlaceGunClearedMessage || change == kPlaceGunEmptiedMessage) {
            // The tool was cleared with nothing put down and no frame waiting. The document stays
            // armed, since the flag is lowered only further on.
            if (!fTargetFrame.IsValid() && !fPlacedRef.IsValid()) return;
            // Both fields are emptied as they are read, so a second message about the same tool
            // finds nothing left to schedule.
            const UIDRef frame = std::exchange(fTargetFrame, UIDRef());
            const UIDRef placed = std::exchange(fPlacedRef, UIDRef());
            // Lowered before the command can run, so that its own deleting and placing are not
            // followed as another placing.
            snapshot->SetArmed(0);
            ScheduleCleanup(db, placed, frame);
        }
    }

private:
    // Needs at least one valid reference, which Update has checked. The file is read now and put
    // on the command, so a later import into the same document does not change what this clean-up
    // places.
    void ScheduleCleanup(IDataBase* db, const UIDRef& placed, const UIDRef& frame)
    {
        InterfacePtr<IPlexifigUtils> utils(QueryPlexifigUtils());
        IDFile file;
        if (utils) utils->GetDocumentPictureFile(DocumentOf(db), file);
        InterfacePtr<ICommand> cleanup(CmdUtils::CreateCommand(kPlexifigImportCleanupCmdBoss));
        if (!cleanup) return;
        UIDList items(db);
        // Item 120 with frame 41 gives the list 120, 41; item 120 alone gives 120; frame 41 alone
        // gives 41, 41. In the last case the command finds item and frame equal and so does not
        // delete it.
        items.Append(placed.IsValid() ? placed.GetUID() : frame.GetUID());
        if (frame.IsValid()) items.Append(frame.GetUID());
        cleanup->SetItemList(items);
        if (InterfacePtr<IPXFileData> data{cleanup, IID_IPXFILEDATA}) data->Set(file);
        CmdUtils::ScheduleCommand(cleanup);
    }

    // Carried from one Update call to the next; an invalid reference means nothing is known.
    UIDRef fTargetFrame, fPlacedRef, fGunItem, fFirstNew;
};

// ---- The document responder.

class PlexifigDocResponder : public CResponder {
public:
    explicit PlexifigDocResponder(IPMUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* manager) override
    {
        InterfacePtr<IDocumentSignalData> data(manager, IID_IDOCUMENTSIGNALDATA);
        const ServiceID signal = manager->GetSignal();
        // Stands before the observer test, so a closing document is forgotten even if it has no
        // place observer.
        if (signal == kBeforeCloseDocSignalResponderService && data) ForgetClosingDocument(data->GetDocument());
        // Without signal data the reference is empty, no observer is found and the method ends
        // here.
        InterfacePtr<IObserver> observer(data ? data->GetDocument() : UIDRef(), IID_IPXPLACEOBSERVER);
        if (!observer) return;
        if (signal == kAfterNewDocSignalResponderService || signal == kAfterOpenDocSignalResponderService) observer->AutoAttach();
        else if (signal == kBeforeCloseDocSignalResponderService) observer->AutoDetach();
    }
};

class PlexifigDocResponderServiceProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    explicit PlexifigDocResponderServiceProvider(IPMUnknown* boss) : CPMUnknown(boss) {}
    // Has to name each signal that Respond acts on; one handled there but not listed here would
    // not be delivered.
    void GetServiceIDs(std::vector<ServiceID>& ids) const override
    {
        ids.push_back(kAfterNewDocSignalResponderService);
        ids.push_back(kAfterOpenDocSignalResponderService);
        ids.push_back(kBeforeCloseDocSignalResponderService);
    }
};

}  // namespace

// The snapshot data alone takes the persistent form, because it has a ReadWrite and is stored with
// the document.
CREATE_PERSIST_PMINTERFACE(PlexifigSnapshotData, kPlexifigSnapshotDataImpl.Get())
CREATE_PMINTERFACE(PlexifigImportProvider, kPlexifigImportProviderImpl.Get())
CREATE_PMINTERFACE(PXImportServiceProvider, kPXImportServiceProviderImpl.Get())
CREATE_PMINTERFACE(PlexifigImportCleanupCommand, kPlexifigImportCleanupCommandImpl.Get())
CREATE_PMINTERFACE(PlexifigPlaceObserver, kPlexifigPlaceObserverImpl.Get())
CREATE_PMINTERFACE(PlexifigDocResponder, kPlexifigDocResponderImpl.Get())
CREATE_PMINTERFACE(PlexifigDocResponderServiceProvider, kPlexifigDocResponderServiceProviderImpl.Get())
