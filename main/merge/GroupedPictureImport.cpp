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
#include "main/merge/PageItemLinkOps.h"

namespace {

// The slots of the ten import arguments (the fifth carries the picture, set by the request wrapper).
enum : int {
    kSlotDocument = 0,      // IDocument* of the frame
    kSlotFrame = 1,         // UIDRef*: the frame, replaced by the placed item
    kSlotFirstValue = 2,    // int32_t*
    kSlotSecondValue = 3,   // int32_t*
    kSlotLink = 5,          // const ExtractionRecord*
};

}  // namespace

GroupedPictureImportResult ImportGroupedPicture(const GroupedPictureImportArguments& arguments)
{
    GroupedPictureImportResult result;
    result.placedItem = arguments.frame;
    if (!arguments.frame.GetDataBase()) return result;
    IDataBase* db = arguments.frame.GetDataBase();
    InterfacePtr<IDocument> document(UIDRef(db, db->GetRootUID()), IID_IDOCUMENT);
    if (!document) return result;

    UIDRef placed = arguments.frame;
    int32_t firstValue = arguments.firstValue;
    int32_t secondValue = arguments.secondValue;
    GroupedPictureImport import;
    import.arguments[kSlotDocument] = document.get();
    import.arguments[kSlotFrame] = &placed;
    import.arguments[kSlotFirstValue] = &firstValue;
    import.arguments[kSlotSecondValue] = &secondValue;
    import.arguments[kSlotLink] = arguments.link;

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
