/*
 * Gives the plug-in's other parts one interface for placing, saving and looking up grouped
 * pictures, and asks the user which page of a source file to place. The two place calls gather
 * their arguments into one PXPlacement and hand it to PlaceGroupedPicture; most other methods pass
 * straight to free functions of the same plug-in. The class keeps no state of its own: links, the
 * last file and the preferences live in the document or in PlexifigState. ChooseSourcePage stands
 * outside the class and exchanges its question and answer with the dialog through the ui record of
 * PlexifigState.
 */
#include "groupedpictures/IPlexifigUtils.h"

#include <algorithm>

#include "groupedpictures/PlexifigCommands.h"
#include "groupedpictures/PlexifigData.h"
#include "groupedpictures/PlexifigPlacement.h"
#include "groupedpictures/PlexifigSave.h"
#include "groupedpictures/PlexifigState.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/RsrcSpec.h"

namespace {

// The document workspace's value of a data interface; null when the document or its workspace lacks it.
template <typename Data>
InterfacePtr<Data> WorkspaceData(const UIDRef& document)
{
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    if (!doc) return InterfacePtr<Data>();
    return InterfacePtr<Data>(UIDRef(document.GetDataBase(), doc->GetDocWorkspace()), Data::kDefaultIID);
}

class PlexifigUtils : public CPMUnknown<IPlexifigUtils> {
public:
    explicit PlexifigUtils(IPMUnknown* boss) : CPMUnknown(boss) {}

    ErrorCode PlacePictureFromFile(const UIDRef& target, UIDRef* frame, const double* x, const double* y,
                                   const IDFile& file, int16_t frameAction, uint8_t groupWithFrame, int16_t placeMode,
                                   int32_t textIndex, int32_t replaceCount, int32_t pageIndex) override
    {
        // The shared arguments are filled in first, then the source. The master name stays at its
        // default here, just as the by-name call leaves file and page index at theirs, so a
        // placement names one kind of source.
        PXPlacement placement = Placement(target, frame, x, y, frameAction, groupWithFrame, placeMode, textIndex, replaceCount);
        placement.file = file;
        placement.pageIndex = pageIndex;
        return Place(placement, frame);
    }

    ErrorCode PlacePictureByName(const UIDRef& target, UIDRef* frame, const double* x, const double* y,
                                 const PMString& name, int16_t frameAction, uint8_t groupWithFrame, int16_t placeMode,
                                 int32_t textIndex, int32_t replaceCount) override
    {
        PXPlacement placement = Placement(target, frame, x, y, frameAction, groupWithFrame, placeMode, textIndex, replaceCount);
        placement.master = name;
        return Place(placement, frame);
    }

    ErrorCode QueryPlacedPicture(const UIDRef& frame, bool* linked, bool* replace) override
    {
        // Both results are optional, and the call succeeds even when the frame has no picture. The
        // replace answer is the general preference and does not depend on the frame.
        if (linked) *linked = GetLivePlacedPicture(frame) != kInvalidUID;
        if (replace) *replace = GetPlexifigState().prefs.replacePlaced != 0;
        return kSuccess;
    }

    ErrorCode DeletePlacedPicture(const UIDRef& frame) override
    {
        const UID picture = GetLivePlacedPicture(frame);
        // A frame without a live picture counts as done, so callers may delete without asking
        // first.
        if (picture == kInvalidUID) return kSuccess;
        return LayoutCmdUtils::DeleteItems(UIDList(frame.GetDataBase(), {picture}));
    }

    ErrorCode SaveItemsToFile(const UIDList& items, const IDFile& file) override
    {
        return SaveGroupedPicture(items, file, PMString());
    }
    ErrorCode SaveItemsAsMaster(const UIDList& items, const PMString& name) override
    {
        return RunSaveCommand(items, IDFile(), name);
    }

    // The leading :: matters in these forwarders: inside the class the plain name finds the method
    // itself, and the call would recurse without end.
    UID GetPlacedPictureUID(const UIDRef& frame) override { return ::GetPlacedPictureUID(frame); }
    int32_t SetPlacedPictureUID(const UIDRef& frame, UID picture) override { return ::SetPlacedPictureUID(frame, picture) ? 1 : 0; }
    UIDRef GetSpreadLayer(const UIDRef& document, UID spread) override { return ::GetSpreadLayer(document, spread); }
    bool HasMasterNamed(const UIDRef& document, const PMString& name) override
    {
        return document.GetDataBase() && FindMasterSpreadByName(document.GetDataBase(), name) != kInvalidUID;
    }
    void SetDocumentPictureFile(const UIDRef& document, const IDFile& file) override
    {
        // A document without the workspace data is passed over silently; the getter below then
        // leaves the caller's file as it was, so callers should set a starting value.
        if (auto data = WorkspaceData<IPXFileData>(document)) data->Set(file);
    }
    void GetDocumentPictureFile(const UIDRef& document, IDFile& file) override
    {
        if (auto data = WorkspaceData<IPXFileData>(document)) file = data->Get();
    }
    int32_t SetPlacedPictureOwner(const UIDRef& item, const UIDRef& frame) override
    {
        return ::SetPlacedPictureOwner(item, frame) ? 1 : 0;
    }
    bool IsGroupedPictureItem(const UIDRef& item) override { return ::IsGroupedPictureItem(item); }
    bool IsPlacedPictureOf(const UIDRef& item, const UIDRef& frame) override { return ::IsPlacedPictureOf(item, frame); }

private:
    static PXPlacement Placement(const UIDRef& target, const UIDRef* frame, const double* x, const double* y,
                                 int16_t frameAction, uint8_t groupWithFrame, int16_t placeMode, int32_t textIndex,
                                 int32_t replaceCount)
    {
        PXPlacement placement;
        placement.document = target;
        // The frame argument serves both ways: it names the target and later receives the result.
        // A reference without database or with an invalid UID means no target frame, so a caller
        // can pass an empty one just to get the result back.
        if (frame && frame->GetDataBase() && frame->GetUID() != kInvalidUID) placement.frame = *frame;
        // A position needs both coordinates; with x alone it stays unset.
        if (x && y) placement.position = PXPosition{*x, *y};
        placement.frameAction = frameAction;
        placement.groupWithFrame = groupWithFrame;
        placement.placeMode = placeMode;
        placement.textIndex = textIndex;
        placement.replaceCount = replaceCount;
        return placement;
    }
    // Runs the import command; the placed grouped picture goes into the frame argument only on success.
    static ErrorCode Place(const PXPlacement& placement, UIDRef* frame)
    {
        // The result goes to a local first, so a failed placement leaves the caller's target frame
        // unchanged.
        UIDRef placed;
        const ErrorCode result = PlaceGroupedPicture(placement, &placed);
        if (result == kSuccess && frame && placed.IsValid()) *frame = placed;
        return result;
    }
};

}  // namespace

CREATE_PMINTERFACE(PlexifigUtils, kPlexifigUtilsImpl.Get())

IPlexifigUtils* QueryPlexifigUtils()
{
    return static_cast<IPlexifigUtils*>(CreateObject(kUtilsBoss, IID_IPLEXIFIGUTILS));
}

// Sets page to a zero-based index and tells whether to go on. Documents that cannot be opened or
// have fewer than two pages give page 0 and true without a question; false comes back when the
// dialog was cancelled, not confirmed or could not be made.
bool ChooseSourcePage(const IDFile& file, int32_t& page)
{
    page = 0;
    InterfacePtr<IApplication> application(GetExecutionContextSession() ? GetExecutionContextSession()->QueryApplication() : nullptr);
    InterfacePtr<IDocumentList> list(application, IID_IDOCUMENTLIST);
    IDocFileHandler* files = GetDocFileHandler();
    if (!list || !files) return true;
    // A file the user has open is asked about as it is; only a document opened here is closed again.
    UIDRef document;
    bool openedHere = false;
    if (IDocument* open = list->FindDoc(file)) {
        document = ::GetUIDRef(open);
    } else {
        if (files->OpenDocument(file, document, false) != kSuccess || !document.IsValid()) return true;
        openedHere = true;
    }
    bool goOn = true;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    const int32_t count = pages ? pages->GetPageCount() : 0;
    if (count >= 2) {
        // The choice must be in the shared state before the dialog is created, since that is where
        // the dialog finds the document and its page count. As this is a reference, the user's
        // answer can be read from it after WaitForDialog.
        PXPageChoice& choice = GetPlexifigState().ui.pageChoice;
        choice = PXPageChoice{count, document, 0, false};
        InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
        InterfacePtr<IDialog> dialog(manager ? manager->CreateNewDialog(RsrcSpec{"enUS", kPlexifigPluginID, kViewRsrcType,
                                                                                  kPlexifigChoosePageDialogRsrcID},
                                                                        IDialog::kModal)
                                             : nullptr);
        if (!dialog) {
            goOn = false;
        } else {
            dialog->Open();
            dialog->WaitForDialog();
            goOn = !choice.cancelled && dialog->GetOutcome() == IDialog::kConfirmed;
            // Keeps the index within the document: with 3 pages, a chosen 7 becomes 2 and a -1
            // becomes 0. The count of at least 2 keeps the upper bound above the lower one.
            if (goOn) page = std::clamp(choice.chosen, 0, count - 1);
        }
        // Cleared before the document is closed, so the state does not go on holding a reference
        // to it. The close comes last because the dialog lists the pages of the open document.
        choice = PXPageChoice{};
    }
    if (openedHere) files->Close(document);
    return goOn;
}
