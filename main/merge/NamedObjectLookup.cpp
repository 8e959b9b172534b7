#include "main/merge/NamedObjectLookup.h"

#include "common/foundation/MemoryLayer.h"
#include "main/document/DocumentWalk.h"
#include "main/document/MainFrameTagData.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/ItemCollectionVisitors.h"

int16_t FindNamedObject(const UIDRef& document, const uint8_t* name, int32_t page, UIDRef* item)
{
    if (item) *item = UIDRef();
    if (!document.GetDataBase() || !name) return 1;
    UIDList found(document.GetDataBase());
    ORVSNamedObjectCallback collect(false, name, &found, "");
    WalkOptions options;
    options.pageScope = kWalkDocumentPages;
    // The walk counts pages from 1; a page before the first names none.
    options.firstPage = page >= 0 ? page + 1 : 0;
    options.lastPage = options.firstPage;
    if (options.firstPage != 0)
        (void)WalkDocumentItems(document, &collect, nullptr, options, nullptr, nullptr, nullptr);
    if (item && !found.IsEmpty()) *item = found.GetRef(0);
    return 0;
}

int16_t GetItemScriptName(const UIDRef& item, uint8_t (&name)[256])
{
    name[0] = 0;
    Ptr data = nullptr;
    int32_t length = 0;
    if (GetFrameTagDataEntry(item, kMainPageItemKind, kScriptNameEntry, &data, &length,
                             GetMergePrefsState().productMode) == 1)
        (void)ReadScriptNameEntry(data, length, name);
    MemDisposePtr(data);
    return 0;
}
