/*
 * Reads and writes keyed data entries on documents and page items, through the interface and
 * command that the target kind and the product mode select. The two dispatchers at the end choose
 * by kind; the functions before them build a set of family IDs and hand it to the global helpers
 * of common/frametag. Pricing writes to page items are the exception and run their command here.
 * Document reads try the current block and then the older one of the mode, while document writes
 * go to the current block alone. A copy returned by a read belongs to the caller.
 */
#include "main/document/MainFrameTagData.h"

#include "common/frametag/FrameTagDataFamily.h"
#include "common/frametag/IFrameTagData.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/IDataBase.h"
#include "host/om/InterfacePtr.h"
#include "main/foundation/MergePrefs.h"

namespace {

// Describes merge items at compile time. The frametag templates below take their IDs from this
// type and ItemFamily derives its runtime IDs from it, so a change here reaches both.
struct MergeItemFamily {
    static constexpr InterfaceID kDataInterface = IID_IMERGEITEMFRAMETAGDATA;
    static constexpr InterfaceID kDocumentBlobInterface = IID_IMAINDOCUMENTDATA;
    static constexpr ClassID kSetDataCommand = kMergeFrameTagSetDataCmdBoss;
    static constexpr ImplementationID kDataImpl = kMergeFrameTagDataImpl;
    static constexpr ImplementationID kPersistImpl = kMergeFrameTagDataPersistImpl;
    static constexpr ImplementationID kCommandImpl = kMergeFrameTagSetDataCmdImpl;
    static constexpr const char* kWriterName = kMergeFrameTagWriterName;
    static constexpr const char* kCommandNameKey = "0x1B9B00kORVSFrameTagSetDataCmdKey";
    // The frame selection suites name frames through this command (ORVSFrameTagHelper::SetTagName).
    static constexpr bool kRenamesWithNameOnlyData = true;
};

// Pricing mode's items keep their data under an interface of their own; its command carries the data under
// the merge interface like the merge command does.
struct PricingItemFamily {
    static constexpr InterfaceID kDataInterface = IID_IPRICINGITEMFRAMETAGDATA;
    // WriteItemFrameTagDataEntry relies on this differing from kDataInterface: it queries the page
    // item under the pricing interface and the command under this one.
    static constexpr InterfaceID kCommandDataInterface = IID_IMERGEITEMFRAMETAGDATA;
    static constexpr InterfaceID kDocumentBlobInterface = IID_IMAINDOCUMENTDATA;
    static constexpr ClassID kSetDataCommand = kPricingFrameTagSetDataCmdBoss;
    static constexpr ImplementationID kPersistImpl = kPricingFrameTagDataPersistImpl;
    static constexpr const char* kWriterName = kPricingFrameTagWriterName;
    static constexpr const char* kCommandNameKey = "0x1B9B00kORVSPricingFrameTagSetDataCmdKey";
};

using MergeItemFrameTagData = frametag::FrameTagData<MergeItemFamily>;
using MergeItemFrameTagDataPersist = frametag::FrameTagDataPersist<MergeItemFamily>;
using MergeItemFrameTagSetDataCmd = frametag::FrameTagSetDataCmd<MergeItemFamily>;
using PricingItemFrameTagDataPersist = frametag::FrameTagDataPersist<PricingItemFamily>;
using PricingItemFrameTagSetDataCmd = frametag::FrameTagSetDataCmd<PricingItemFamily>;

// The document-data objects: the document's block, kept in the document file.
template <uint32_t kImpl>
using DocumentData = frametag::FrameTagDocumentBlob<kImpl>;
using MainDocumentData = DocumentData<kMainDocumentDataImpl.Get()>;
using OlderMergeDocumentData = DocumentData<kOlderMergeDocumentDataImpl.Get()>;
using OlderPricingDocumentData = DocumentData<kOlderPricingDocumentDataImpl.Get()>;

bool IsPricing(ProductMode mode)
{
    return mode == ProductMode::kPricing;
}

// Item reads use the one family chosen here and have no fallback, so the mode passed to a read
// must be the one the entry was written with.
FrameTagFamilyIDs ItemFamily(ProductMode mode)
{
    return IsPricing(mode) ? FrameTagFamilyIDsOf<PricingItemFamily>() : FrameTagFamilyIDsOf<MergeItemFamily>();
}

// The family IDs through which the common helpers reach a document-data interface.
FrameTagFamilyIDs DocumentFamily(InterfaceID documentData)
{
    // Only the document-data interface varies. The merge values fill the other places in both
    // product modes, which is why the document functions need no mode to build their family.
    return {IID_IMERGEITEMFRAMETAGDATA, documentData, kMergeFrameTagSetDataCmdBoss, kMergeFrameTagWriterName};
}

// Lets callers release a block without first checking whether a copy was ever made.
void Dispose(Ptr block)
{
    if (block) MemDisposePtr(block);
}

}  // namespace

// The persist macro registers the classes whose state is stored with their object; the commands
// and the plain data holder use the other one. The three document-data classes share one template
// and differ only in the implementation ID, which gives each a type of its own to register.
CREATE_PMINTERFACE(MergeItemFrameTagData, MergeItemFamily::kDataImpl.Get())
CREATE_PERSIST_PMINTERFACE(MergeItemFrameTagDataPersist, MergeItemFamily::kPersistImpl.Get())
CREATE_PMINTERFACE(MergeItemFrameTagSetDataCmd, MergeItemFamily::kCommandImpl.Get())
CREATE_PERSIST_PMINTERFACE(PricingItemFrameTagDataPersist, PricingItemFamily::kPersistImpl.Get())
CREATE_PMINTERFACE(PricingItemFrameTagSetDataCmd, kPricingFrameTagSetDataCmdImpl.Get())
CREATE_PERSIST_PMINTERFACE(MainDocumentData, kMainDocumentDataImpl.Get())
CREATE_PERSIST_PMINTERFACE(OlderMergeDocumentData, kOlderMergeDocumentDataImpl.Get())
CREATE_PERSIST_PMINTERFACE(OlderPricingDocumentData, kOlderPricingDocumentDataImpl.Get())

int16_t ReadDocumentFrameTagDataEntry(const UIDRef& document, int32_t key, Ptr* copy, int32_t* length, ProductMode mode)
{
    if (copy) *copy = nullptr;
    if (length) *length = 0;
    Ptr found = nullptr;
    // Asked for even when the caller wants no length, because an entry of length 0 has to be told
    // from one with data before the older block is tried.
    int32_t foundLength = 0;
    const int16_t result =
        ::GetFrameTagDataEntry(DocumentFamily(IID_IMAINDOCUMENTDATA), document, kFrameTagDocumentKind, key,
                               copy ? &found : nullptr, &foundLength);
    // Only an entry with data ends the search here. An answer of 1 with length 12 is returned and
    // its copy passes to the caller; an answer of 1 with length 0 goes on to the older block.
    if (result == 1 && foundLength != 0) {
        if (copy) *copy = found;
        if (length) *length = foundLength;
        return result;
    }
    // An empty entry may still have come with a block. It is freed here because the copy handed
    // out from now on is the one the older lookup makes.
    Dispose(found);
    // Absent, or present without data: the document data of older versions may still hold it.
    const InterfaceID older = IsPricing(mode) ? IID_IOLDERPRICINGDOCUMENTDATA : IID_IOLDERMERGEDOCUMENTDATA;
    int32_t olderLength = 0;
    const int16_t olderResult =
        ::GetFrameTagDataEntry(DocumentFamily(older), document, kFrameTagDocumentKind, key, copy, &olderLength);
    // The older lookup decides the final answer, so a key that is present but empty in the current
    // block and absent from the older one is reported as the older lookup reports it.
    if (length) *length = olderLength;
    return olderResult;
}

int16_t ReadItemFrameTagDataEntry(const UIDRef& item, int32_t key, Ptr* copy, int32_t* length, ProductMode mode)
{
    return ::GetFrameTagDataEntry(ItemFamily(mode), item, kFrameTagPageItemKind, key, copy, length);
}

int16_t WriteDocumentFrameTagDataEntry(const UIDRef& document, int32_t key, Ptr data, int32_t length)
{
    // The older block is left alone, so after a key is removed here, a read in a mode whose older
    // block holds that key returns the older value.
    return ::SetFrameTagDataEntry(DocumentFamily(IID_IMAINDOCUMENTDATA), document, kFrameTagDocumentKind, key, data,
                                  length);
}

int16_t WriteItemFrameTagDataEntry(const UIDRef& item, int32_t key, Ptr data, int32_t length, ProductMode mode)
{
    // The common writer creates the family's command and queries its data under the family's data interface;
    // pricing mode's command serves its data under the merge interface, so its writes go through that family.
    if (!IsPricing(mode)) return ::SetFrameTagDataEntry(ItemFamily(mode), item, kFrameTagPageItemKind, key, data, length);
    InterfacePtr<IFrameTagData> itemData(item, IID_IPRICINGITEMFRAMETAGDATA);
    // The entry is put into a copy of the whole block and the page item stays unchanged until the
    // command runs, which keeps the change undoable. The put takes the address of the pointer and
    // may replace it. An item without the pricing interface gives no copy and counts as a failed
    // put.
    Ptr copy = itemData ? itemData->CopyData() : nullptr;
    const int16_t put = itemData ? PutFrameTagDataEntry(&copy, key, data, length) : 0;
    // Released whether or not the put worked, which keeps the promise that the data is consumed.
    // The returns below then have only the copy to care for.
    Dispose(data);
    if (put != 1) {
        Dispose(copy);
        return 0;
    }
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPricingFrameTagSetDataCmdBoss));
    InterfacePtr<IFrameTagData> commandData(command, IID_IMERGEITEMFRAMETAGDATA);
    if (!command || !commandData) {
        Dispose(copy);
        return 0;
    }
    commandData->SetString1(PMString(kPricingFrameTagWriterName, PMString::kDontTranslateDuringCall));
    // From here the block belongs to the command's data, so the code below must not dispose of it.
    // Owner text, block and item list all have to be set before the command is processed.
    commandData->SetData(copy);
    command->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(command) == kSuccess ? 1 : 0;
}

int16_t GetFrameTagDataEntry(const UIDRef& target, int32_t kind, int32_t key, Ptr* copy, int32_t* length, ProductMode mode)
{
    if (kind == kMainDocumentKind) return ReadDocumentFrameTagDataEntry(target, key, copy, length, mode);
    if (kind == kMainPageItemKind) return ReadItemFrameTagDataEntry(target, key, copy, length, mode);
    // An unknown kind reaches no reader, so the outputs are cleared here to keep the caller from
    // using stale values.
    if (copy) *copy = nullptr;
    if (length) *length = 0;
    return 0;
}

int16_t SetFrameTagDataEntry(const UIDRef& target, int32_t kind, int32_t key, Ptr data, int32_t length, ProductMode mode)
{
    if (kind == kMainDocumentKind) return WriteDocumentFrameTagDataEntry(target, key, data, length);
    if (kind == kMainPageItemKind) return WriteItemFrameTagDataEntry(target, key, data, length, mode);
    return 0;
}
