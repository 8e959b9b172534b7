/*
 * Hands one grouped picture to the companion wrappers and does the bookkeeping on what comes back.
 * The request is filled with pointers to local copies of the document, frame and link values, and
 * arguments.kind picks the route by name or by file. Only after status 0 are the links inside the
 * placed item given their key and its UID put on the deferred items, in that order.
 */
#include "main/merge/GroupedPictureImport.h"

#include <algorithm>
#include <cstring>

#include "host/base/IDFile.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"
#include "main/document/DocumentWalk.h"
#include "main/foundation/CompanionRequests.h"
#include "main/merge/FrameMergeRun.h"
#include "main/datasource/RecordDefinition.h"
#include "main/merge/PageItemLinkOps.h"

GroupedPictureImportResult ImportGroupedPicture(const GroupedPictureImportArguments& arguments)
{
    GroupedPictureImportResult result;
    result.placedItem = arguments.frame;
    if (!arguments.frame.GetDataBase()) return result;
    IDataBase* db = arguments.frame.GetDataBase();
    const UIDRef documentRef(db, db->GetRootUID());
    InterfacePtr<IDocument> document(documentRef, IID_IDOCUMENT);
    if (!document) return result;

    // The companion writes the new item into this copy, so arguments.frame is untouched and the
    // result takes it over only after status 0. Like documentRef and the three link values below,
    // it is passed by address and must outlive the request.
    UIDRef placed = arguments.frame;
    // The three values of the link's definition the companion places with; without a link: keep the frame, no
    // group, the companion's preference for the place mode.
    int16_t frameAction = arguments.link ? arguments.link->pictureBoxAction : 0;
    uint8_t groupWithFrame = arguments.link ? arguments.link->addPicBoxToGroup : 0;
    int16_t placeMode = arguments.link ? arguments.link->importPosition : -1;
    // The frame is replaced by the placed item; the picture itself goes in by the wrapper.
    GroupedPictureImport import;
    import.document = &documentRef;
    import.frame = &placed;
    import.left = arguments.left && arguments.top ? arguments.left : nullptr;
    import.top = arguments.left && arguments.top ? arguments.top : nullptr;
    import.frameAction = &frameAction;
    import.groupWithFrame = &groupWithFrame;
    import.placeMode = &placeMode;

    // A name of 300 bytes is cut to 255, which together with the length byte fills the buffer
    // exactly.
    if (arguments.kind == kGroupedPictureByName) {
        uint8_t name[256] = {};
        const size_t length = std::min<size_t>(arguments.name.size(), 255);
        name[0] = static_cast<uint8_t>(length);
        std::memcpy(name + 1, arguments.name.data(), length);
        result.status = PlaceGroupedPictureFromText(import, name);
    } else {
        IDFile file(arguments.file);
        result.status = PlaceGroupedPicture(import, &file);
    }
    if (result.status != 0) return result;
    result.placedItem = placed;

    if (arguments.changeKeys && arguments.changeKeysKey) {
        // An item without a hierarchy ends the work here, so it is not deferred either and added
        // stays 0.
        if (!InterfacePtr<IHierarchy>(placed, IID_IHIERARCHY)) return result;
        ChangeKeysInPageItem(arguments.mode, placed, arguments.changeKeysKey, kChangeKeysAllLinks, nullptr);
    }
    if (UIDList* deferred = arguments.deferredItems) {
        deferred->Append(placed.GetUID());
        result.added = 1;
    }
    return result;
}
