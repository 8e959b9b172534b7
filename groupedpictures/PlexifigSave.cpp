/*
 * Saves chosen page items as a grouped picture, either in a document file of its own or as a
 * master spread of the items' own document. SaveGroupedPicture picks the form, notes the source on
 * the items and readies a target: PrepareMaster finds or makes the master, or a new one-page
 * document is sized by GroupedPicturePageBounds. Both forms then go through CopyGroupAndCentre,
 * which works on the target spread's layer. The helpers record their failures through Fail, so
 * their codes are passed on unchanged.
 */
#include "groupedpictures/PlexifigSave.h"

#include <algorithm>

#include "groupedpictures/PlexifigData.h"
#include "groupedpictures/PlexifigErrors.h"
#include "groupedpictures/PlexifigPlacement.h"
#include "groupedpictures/PlexifigPlugIn.h"
#include "groupedpictures/PlexifigPrefs.h"
#include "groupedpictures/PlexifigState.h"
#include "host/base/StringTables.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"

namespace {

constexpr double kMarginFactor = 0.15;
constexpr double kTolerance = 1e-8;

// Records the code as the host's global error and hands it back, so a failing step can record and
// return in one statement.
ErrorCode Fail(ErrorCode code)
{
    ErrorUtils::PMSetGlobalErrorCode(code);
    return code;
}

// Master form: the master of the name with its first page emptied, or a new one.
ErrorCode PrepareMaster(const UIDRef& document, const PMString& name, UID* target)
{
    IDataBase* db = document.GetDataBase();
    const UID existing = FindMasterSpreadByName(db, name);
    if (existing != kInvalidUID) {
        InterfacePtr<ISpread> master(db, existing, IID_ISPREAD);
        if (!master) return Fail(kPXGeneralError);
        UIDList items(db);
        // Only the first page's items are collected, since the new picture is centred there; the
        // master spread itself stays and keeps its UID.
        if (master->GetNumPages() > 0) master->GetItemsOnPage(0, items, false);
        if (!items.IsEmpty()) {
            const ErrorCode deleted = LayoutCmdUtils::DeleteItems(items);
            if (deleted != kSuccess) return Fail(deleted);
        }
        *target = existing;
        return kSuccess;
    }
    UIDRef made;
    const PMString prefix = TranslateKey(kPlexifigMasterSpreadPrefixKey);
    const ErrorCode created = LayoutCmdUtils::NewMasterSpread(document, name, prefix, 1, kInvalidUID, &made);
    // Success without a valid reference counts as a failure too: GetSpreadLayer reads kInvalidUID
    // as the document's first spread, so the copies would land there instead.
    if (created != kSuccess || !made.IsValid()) return Fail(created != kSuccess ? created : kPXGeneralError);
    *target = made.GetUID();
    return kSuccess;
}

// Copies the items onto the target spread's layer, groups the copies, centres the result on the spread's first
// page.
ErrorCode CopyGroupAndCentre(const UIDList& items, const UIDRef& targetDocument, UID targetSpread)
{
    const UIDRef layer = GetSpreadLayer(targetDocument, targetSpread);
    if (!layer.IsValid()) return Fail(kPXGeneralError);
    UIDList copies(targetDocument.GetDataBase());
    const ErrorCode copied = CopyItemsOntoLayer(items, layer, &copies);
    if (copied != kSuccess) return Fail(copied);
    if (copies.IsEmpty()) return Fail(kPXGeneralError);
    UIDRef placed = copies.GetRef(0);
    // A single copy is moved as it is; several are grouped first so that they move as one.
    if (copies.Length() > 1) {
        UIDRef group;
        const ErrorCode grouped = LayoutCmdUtils::GroupItems(copies, &group);
        if (grouped != kSuccess) return Fail(grouped);
        placed = group;
    }
    InterfacePtr<ISpread> spread(targetDocument.GetDataBase(), targetSpread, IID_ISPREAD);
    if (!spread || spread->GetNumPages() == 0) return Fail(kPXGeneralError);
    const UIDRef page(targetDocument.GetDataBase(), spread->GetNthPageUID(0));
    const PMRect b = TransformUtils::GetPasteboardBounds(placed);
    const PMRect p = TransformUtils::GetPasteboardBounds(page);
    const double cx = (p.left + p.right) / 2;
    const double cy = (p.top + p.bottom) / 2;
    // Brings the centre of the copies onto the page's centre. With a page of 160 by 260 at 0, 0
    // and copies of 100 by 200 at 10, 20, the centre is 80, 130 and the offset is 80 - 50 - 10 =
    // 20 across and 130 - 100 - 20 = 10 down.
    const PMPoint offset{cx - b.Width() / 2 - b.left, cy - b.Height() / 2 - b.top};
    const ErrorCode moved = LayoutCmdUtils::MoveItems(UIDList(placed), offset);
    return moved == kSuccess ? kSuccess : Fail(moved);
}

}  // namespace

PMRect GroupedPicturePageBounds(const PMRect& itemBounds)
{
    PMRect page = itemBounds;
    page.MoveTo({0, 0});
    const double width = page.Width();
    const double height = page.Height();
    const double shorter = height - width > kTolerance ? width : height;
    // The margin follows the shorter side: bounds of 100 by 200 give 100 * 0.15 * 2 = 30, which
    // the negative inset adds on each side, making a page of 160 by 260.
    const double grow = shorter * kMarginFactor * 2;
    page.Inset(-grow, -grow);
    return page;
}

ErrorCode SaveGroupedPicture(const UIDList& items, const IDFile& file, const PMString& name)
{
    if (items.IsEmpty()) return kPXGeneralError;
    IDataBase* db = items.GetDataBase();
    if (!db) return Fail(kPXGeneralError);
    const UIDRef source = LayoutUtils::GetDocumentRef(db);
    // A given file decides the form and the name then goes unused; without a file a name is
    // required.
    const bool fileForm = !file.IsEmpty();
    if (!fileForm && name.IsEmpty()) return Fail(kPXGeneralError);
    if (fileForm) {
        InterfacePtr<IDocument> sourceDocument(source, IID_IDOCUMENT);
        // The items' own document is never written over by a copy of some of its items.
        if (sourceDocument && !sourceDocument->GetFile().IsEmpty() && sourceDocument->GetFile() == file)
            return Fail(kPXOwnFile);
    }

    // The items' bounds, and the source each item records.
    bool haveBounds = false;
    PMRect bounds;
    for (const UID uid : items) {
        const UIDRef item(db, uid);
        if (LayoutUtils::IsPageItem(item)) {
            const PMRect itemBounds = TransformUtils::GetPasteboardBounds(item);
            // The first page item sets the bounds outright, so the starting rectangle has no part
            // in the union. Items at 10, 10, 50, 50 and 40, 0, 90, 30 (left, top, right, bottom)
            // give 10, 0, 90, 50.
            if (!haveBounds) {
                bounds = itemBounds;
                haveBounds = true;
            } else {
                bounds = {std::min(bounds.left, itemBounds.left), std::min(bounds.top, itemBounds.top),
                          std::max(bounds.right, itemBounds.right), std::max(bounds.bottom, itemBounds.bottom)};
            }
        }
        // Only the record of the chosen form is written; items without that interface are passed
        // over.
        if (fileForm) {
            if (InterfacePtr<IPXFileData> data(item, IID_IPXFILEDATA); data) data->Set(file);
        } else if (InterfacePtr<IPXMasterNameData> data(item, IID_IPXMASTERNAMEDATA); data) {
            data->Set(name);
        }
    }

    if (!fileForm) {
        UID master = kInvalidUID;
        const ErrorCode prepared = PrepareMaster(source, name, &master);
        if (prepared != kSuccess) return prepared;
        return CopyGroupAndCentre(items, source, master);
    }

    IDocFileHandler* files = GetDocFileHandler();
    if (!files) return Fail(kPXGeneralError);
    const PMRect page = GroupedPicturePageBounds(bounds);
    DocumentSetup setup;
    setup.pageWidth = page.Width();
    setup.pageHeight = page.Height();
    setup.pageCount = 1;
    setup.pagesPerSpread = 1;
    setup.withMaster = false;
    UIDRef made;
    const ErrorCode created = files->NewDocument(setup, made, false);
    if (created != kSuccess) return Fail(created);
    InterfacePtr<ISpreadList> spreads(made, IID_ISPREADLIST);
    ErrorCode result = spreads && spreads->Count() > 0 ? CopyGroupAndCentre(items, made, spreads->GetNthUID(0))
                                                        : Fail(kPXGeneralError);
    // Only a complete grouped picture is written; the chosen file stays as it was otherwise.
    if (result == kSuccess) {
        result = files->SaveAs(made, file);
        if (result != kSuccess) ErrorUtils::PMSetGlobalErrorCode(result);
    }
    // The new document is closed whether or not the save worked, and a close error is reported
    // only when nothing failed before, so the first cause is kept.
    const ErrorCode closed = files->Close(made);
    if (result == kSuccess && closed != kSuccess) result = Fail(closed);
    return result;
}
