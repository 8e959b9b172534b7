/*
 * Runs deletion, duplication and selection commands on page items, and tests picture files by
 * really placing them. The tests share one scratch document with a single frame, held in global
 * state: the first test opens it, later ones reuse it, and CloseScratchDocument closes it and
 * resets the state. The other functions work directly on the items or the selection and do not
 * touch that state.
 */
#include "main/document/ItemCommands.h"

#include <filesystem>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "main/document/PlaceFileIntoFrame.h"

namespace {

IDocFileHandler* FileHandler() { return GetDocFileHandler(); }

ISelectionManager* Selection()
{
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    return selection.get();  // the session keeps it
}

}  // namespace

int32_t DeletePageItem(const UIDRef& item)
{
    if (!item.GetDataBase()) return 1;
    return LayoutCmdUtils::DeleteItems(UIDList(item));
}

int32_t DeletePageItemsAndRefresh(const UIDRef& document, const UIDList& items)
{
    if (!document.GetDataBase()) return 1;
    return LayoutCmdUtils::DeleteItems(items);
}

int32_t DuplicatePageItem(const UIDRef& item, UID& copy)
{
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    // An item that lies on no layer is refused before the host is asked to copy it.
    if (!hierarchy || hierarchy->GetLayerUID() == kInvalidUID) return 1;
    UIDList copies;
    const ErrorCode result = LayoutCmdUtils::DuplicateItems(UIDList(item), {0, 0}, &copies);
    if (result != kSuccess) return result;
    // Written only when the host hands back a copy; otherwise the caller's value stays, so it
    // should be set to an invalid UID beforehand.
    if (!copies.IsEmpty()) copy = copies.At(0);
    // An anchored item stays a page item of its spread layer in this host, where the composer draws it; its
    // anchor is text, which a duplicate does not copy, so the copy of an anchored item already stands free at
    // the original's place, as the desktop's anchored-object utility makes it.
    return 0;
}

void OpenScratchDocument()
{
    ScratchDocumentState& state = GetScratchDocumentState();
    IDocFileHandler* files = FileHandler();
    // A document that is already open makes this call do nothing, so there is at most one scratch
    // document at a time.
    if (!files || state.document.IsValid()) return;
    DocumentSetup setup;
    setup.pageWidth = 612;
    setup.pageHeight = 792;
    setup.pageCount = 1;
    setup.pagesPerSpread = 1;
    UIDRef document;
    if (files->NewDocument(setup, document, false) != kSuccess) return;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    UIDRef frame;
    if (!pages || pages->GetPageCount() < 1 ||
        LayoutCmdUtils::NewPageItem(UIDRef(document.GetDataBase(), pages->GetNthPageUID(0)), {0, 0, 144, 144},
                                    IGraphicFrameData::FrameType::kGraphicFrame, &frame) != kSuccess) {
        // Closed here because the state does not know the document yet, so CloseScratchDocument
        // could not find it.
        files->Close(document);
        return;
    }
    // Document and frame are recorded together, after both were made, so a recorded document has
    // its frame.
    state.document = document;
    state.frame = frame;
}

void CloseScratchDocument()
{
    ScratchDocumentState& state = GetScratchDocumentState();
    if (!state.document.IsValid()) return;
    if (IDocFileHandler* files = FileHandler()) files->Close(state.document);
    // Reset even when there is no file handler, so no reference to the old document is used again.
    state.Reset();
}

uint16_t VerifyPictureFile(const std::string& file)
{
    std::error_code code;
    // The error code overload does not throw: a missing path, an unreadable one and a folder all
    // answer 2.
    if (!std::filesystem::is_regular_file(file, code)) return 2;
    ScratchDocumentState& state = GetScratchDocumentState();
    if (!state.document.IsValid()) OpenScratchDocument();
    // OpenScratchDocument reports nothing, so its success is read from the state.
    if (!state.document.IsValid() || !state.frame.IsValid()) return 0xFFFF;
    PlaceFileArguments place;
    place.database = state.frame.GetDataBase();
    place.file = file;
    place.frame = state.frame.GetUID();
    const int32_t result = PlaceFileIntoFrame(place);
    return static_cast<uint16_t>(result);
}

IDocumentList* QueryDocumentList()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDocumentList> list(application.get(), IID_IDOCUMENTLIST);
    // Gives up the pointer without releasing it; the caller takes over the reference and must
    // release it.
    return list.forget();
}

void DeselectAll()
{
    if (ISelectionManager* selection = Selection()) selection->DeselectAll();
}

void GetSingleSelectedLinkedItem(UIDRef& out)
{
    out = UIDRef();
    ISelectionManager* selection = Selection();
    if (!selection) return;
    const UIDList selected = selection->GetLayoutSelection();
    // An empty or multiple selection leaves the output invalid. Whether the item has a link is not
    // tested here.
    if (selected.Length() == 1) out = selected.GetRef(0);
}

int32_t SelectAndShowPageItem(IDocumentList*, const UIDRef& item)
{
    if (ISelectionManager* selection = Selection()) {
        selection->DeselectAll();
        selection->SelectItems(UIDList(item));
    }
    return 0;
}
