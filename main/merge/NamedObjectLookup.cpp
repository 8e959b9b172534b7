/*
 * Finds a page item by its script name, and reads or writes that name in the item's tag data. The
 * search collects matches on a single page and keeps the first. Reader and writer share one entry
 * in the given product mode's data, so both depend on the same record layout.
 */
#include "main/merge/NamedObjectLookup.h"

#include <cstring>

#include "common/foundation/MemoryLayer.h"
#include "main/document/DocumentWalk.h"
#include "main/document/MainFrameTagData.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/ItemCollectionVisitors.h"

int16_t FindNamedObject(const UIDRef& document, const uint8_t* name, int32_t page, UIDRef* item)
{
    // Cleared before the arguments are checked, so a result of 1 also leaves an invalid reference.
    if (item) *item = UIDRef();
    if (!document.GetDataBase() || !name) return 1;
    UIDList found(document.GetDataBase());
    ORVSNamedObjectCallback collect(false, name, &found, "");
    WalkOptions options;
    options.pageScope = kWalkDocumentPages;
    // The walk counts pages from 1; a page before the first names none.
    options.firstPage = page >= 0 ? page + 1 : 0;
    // Page 0 gives first and last page 1; page -1 gives 0, which skips the walk and still answers
    // 0.
    options.lastPage = options.firstPage;
    if (options.firstPage != 0)
        (void)WalkDocumentItems(document, &collect, nullptr, options, nullptr, nullptr, nullptr);
    if (item && !found.IsEmpty()) *item = found.GetRef(0);
    return 0;
}

int16_t GetItemScriptName(ProductMode mode, const UIDRef& item, uint8_t (&name)[256])
{
    name[0] = 0;
    Ptr data = nullptr;
    int32_t length = 0;
    if (GetFrameTagDataEntry(item, kMainPageItemKind, kScriptNameEntry, &data, &length, mode) == 1)
        (void)ReadScriptNameEntry(data, length, name);
    MemDisposePtr(data);
    return 0;
}

int16_t SetItemScriptName(ProductMode mode, const UIDRef& item, const char* name)
{
    if (!item.IsValid()) return 0;
    // A name of 255 bytes is stored; any longer one measures 256 here and is refused.
    const size_t length = name ? strnlen(name, kScriptNameMaxLength + 1) : 0;
    if (length > kScriptNameMaxLength) return 0;
    constexpr uint32_t kRecordSize = 4 + 256;
    // The block starts zeroed, so the bytes behind a short name are zero.
    Ptr record = MemNewPtrClear(kRecordSize);
    if (!record) return 0;
    auto* bytes = reinterpret_cast<uint8_t*>(record);
    bytes[0] = static_cast<uint8_t>(kScriptNameEntryVersion >> 24);
    bytes[1] = static_cast<uint8_t>(kScriptNameEntryVersion >> 16);
    bytes[2] = static_cast<uint8_t>(kScriptNameEntryVersion >> 8);
    bytes[3] = static_cast<uint8_t>(kScriptNameEntryVersion);
    bytes[4] = static_cast<uint8_t>(length);
    if (length > 0) std::memcpy(bytes + 5, name, length);
    // The entry takes the record (also when it cannot be stored).
    return SetFrameTagDataEntry(item, kMainPageItemKind, kScriptNameEntry, record, kRecordSize, mode) == 1 ? 1 : 0;
}
