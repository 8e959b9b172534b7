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

namespace {

// The slots of the import arguments (the fifth carries the picture, set by the request wrapper).
enum : int {
    kSlotDocument = 0,     // UIDRef of the frame's document
    kSlotFrame = 1,        // UIDRef: the frame, replaced by the placed item
    kSlotLeft = 2,         // double, or null
    kSlotTop = 3,          // double, or null
    kSlotFrameAction = 5,  // int16
    kSlotGroup = 6,        // uint8
    kSlotPlaceMode = 7,    // int16
};

}  // namespace

GroupedPictureImportResult ImportGroupedPicture(const GroupedPictureImportArguments& arguments)
{
    GroupedPictureImportResult result;
    result.placedItem = arguments.frame;
    if (!arguments.frame.GetDataBase()) return result;
    IDataBase* db = arguments.frame.GetDataBase();
    const UIDRef documentRef(db, db->GetRootUID());
    InterfacePtr<IDocument> document(documentRef, IID_IDOCUMENT);
    if (!document) return result;

    UIDRef placed = arguments.frame;
    // The three values of the link's definition the companion places with; without a link: keep the frame, no
    // group, the companion's preference for the place mode.
    int16_t frameAction = arguments.link ? arguments.link->pictureBoxAction : 0;
    uint8_t groupWithFrame = arguments.link ? arguments.link->addPicBoxToGroup : 0;
    int16_t placeMode = arguments.link ? arguments.link->importPosition : -1;
    GroupedPictureImport import;
    import.arguments[kSlotDocument] = &documentRef;
    import.arguments[kSlotFrame] = &placed;
    import.arguments[kSlotLeft] = arguments.left && arguments.top ? arguments.left : nullptr;
    import.arguments[kSlotTop] = arguments.left && arguments.top ? arguments.top : nullptr;
    import.arguments[kSlotFrameAction] = &frameAction;
    import.arguments[kSlotGroup] = &groupWithFrame;
    import.arguments[kSlotPlaceMode] = &placeMode;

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

    if (GetFrameMergeRunState().groupedPictureChangeKeys != 0 && arguments.changeKeysKey) {
        if (!InterfacePtr<IHierarchy>(placed, IID_IHIERARCHY)) return result;
        ChangeKeysInPageItem(placed, arguments.changeKeysKey, kChangeKeysAllLinks, nullptr);
    }
    if (UIDList* deferred = GetDocumentWalkState().deferredItems) {
        deferred->Append(placed.GetUID());
        result.added = 1;
    }
    return result;
}
