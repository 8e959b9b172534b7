/*
 * Collects page items that carry a given data entry into the caller's list. Each concrete visitor
 * hands its entry key to the common base and settles in AcceptData whether the entry is taken;
 * ProcessItemLink then adds the current item through CollectCurrentItem. The named-object visitor
 * also carries the data pointer from AcceptData to ProcessItemLink, so the two must run in that
 * order for the same item.
 */
#include "main/merge/ItemCollectionVisitors.h"

#include <cstring>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "main/document/ControlBoxes.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/StoryText.h"
#include "main/foundation/MergePrefs.h"

int16_t ReadScriptNameEntry(const char* data, int32_t size, uint8_t (&name)[256])
{
    name[0] = 0;
    // The version, then at least the name's length byte, and the name's bytes within the entry.
    if (!data || size < 5) return 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    // Assembled byte by byte, so the result does not depend on the machine's byte order: 00 00 00
    // 01 gives 1.
    const uint32_t version = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
                             uint32_t{bytes[3]};
    if (version != kScriptNameEntryVersion) return 0;
    const uint8_t length = bytes[4];
    // Version and length byte take 5 bytes: an entry of 10 can hold a name of 5, while a length of
    // 6 is refused. A size of 5 with length 0 passes as an empty name.
    if (length > size - 5) return 0;
    name[0] = length;
    std::memcpy(name + 1, bytes + 5, length);
    return 1;
}

// ---- Common part

ORVSItemCollectionCallback::ORVSItemCollectionCallback(int32_t key, bool showProgress, UIDList* list,
                                                       const char* messageKey)
    : fList(list)
{
    SetDataKey(key);
    fProgress.Open(showProgress ? 1 : 0, 0, messageKey);
}

ORVSItemCollectionCallback::~ORVSItemCollectionCallback() { fProgress.Close(); }

int16_t ORVSItemCollectionCallback::BeginItem() { return fCurrentItem.IsValid() ? 1 : 0; }

void ORVSItemCollectionCallback::CollectCurrentItem()
{
    if (!fList || !fCurrentItem.IsValid()) return;
    // A UID identifies an item only within its own database, so items of another one are turned
    // away. A list without a database skips this check.
    if (fList->GetDataBase() && fList->GetDataBase() != fCurrentItem.GetDataBase()) return;
    if (!fList->Contains(fCurrentItem.GetUID())) fList->Append(fCurrentItem.GetUID());
}

// ---- Numbering frames

ORVSNameBoxCallback::ORVSNameBoxCallback(bool showProgress, UIDList* list, const char* messageKey)
    : ORVSItemCollectionCallback(kControlBoxKey, showProgress, list, messageKey)
{
}

int16_t ORVSNameBoxCallback::AcceptData(const char* data) { return data ? 1 : 0; }

int32_t ORVSNameBoxCallback::ProcessItemLink()
{
    CollectCurrentItem();
    return 0;
}

// ---- Named objects

ORVSNamedObjectCallback::ORVSNamedObjectCallback(bool showProgress, const uint8_t* name, UIDList* list,
                                                 const char* messageKey)
    : ORVSItemCollectionCallback(kScriptNameEntry, showProgress, list, messageKey)
{
    // A null name leaves fName zeroed, which is the empty name.
    if (name) std::memcpy(fName, name, static_cast<size_t>(name[0]) + 1);
}

int16_t ORVSNamedObjectCallback::AcceptData(const char* data)
{
    fEntry = data;
    return data ? 1 : 0;
}

int32_t ORVSNamedObjectCallback::ProcessItemLink()
{
    // The entry's bytes are those of the block the base read for this item; nothing past its size is read.
    uint8_t name[256];
    const int32_t size = fEntry ? static_cast<int32_t>(MemGetPtrSize(const_cast<char*>(fEntry))) : 0;
    const int16_t read = ReadScriptNameEntry(fEntry, size, name);
    // The pointer serves one item: a further call without a fresh AcceptData finds size 0 and
    // collects nothing.
    fEntry = nullptr;
    if (read == 1 && EqualPStringsNoCase(name, fName) == 0) CollectCurrentItem();
    return 0;
}

// ---- Threaded text frames

ORVSThreadedTextFramesCallback::ORVSThreadedTextFramesCallback(UIDList* list, int16_t remove, bool showProgress,
                                                               const char* messageKey)
    : ORVSItemCollectionCallback(kChainKeyEntry, showProgress, list, messageKey), fRemove(remove)
{
}

int16_t ORVSThreadedTextFramesCallback::AcceptData(const char* data) { return data ? 1 : 0; }

int32_t ORVSThreadedTextFramesCallback::ProcessItemLink()
{
    CollectCurrentItem();
    // Null data of length 0 takes the entry off the frame. The item is already in the list by
    // then, and the outcome of the removal does not affect the walk.
    if (fRemove) (void)SetFrameTagDataEntry(fCurrentItem, kMainPageItemKind, kChainKeyEntry, nullptr, 0, ProductMode::kMerge);
    return 0;
}
