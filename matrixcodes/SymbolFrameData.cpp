/*
 * Keeps a symbol's record on its page item by way of the shared frame-tag data functions. Reading
 * fetches a copy of the entry, decodes it and frees it; writing encodes the record into a new
 * memory block and hands that block over. Storing and removing a record also add and remove the
 * frame's adornment inside the same command sequence, so undo cannot separate the two. The
 * statuses differ by level: the entry functions answer true or 1 for success, while the record
 * functions answer 0.
 */
#include "matrixcodes/SymbolFrameData.h"

#include <cstring>
#include <vector>

#include "common/frametag/FrameTagDataAccess.h"
#include "common/frametag/FrameTagDataFamily.h"
#include "host/base/IPMStream.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/LayoutCmdUtils.h"
#include "matrixcodes/StoredSymbolParams.h"
#include "matrixcodes/TindrelPlugIn.h"

namespace {

// The IDs by which the shared functions find this plug-in's data. The accessors and the
// registration at the end both take them from here, so reading, writing and the registered
// implementations stay in step.
struct SymbolFrameFamily {
    static constexpr InterfaceID kDataInterface = IID_ITNDRFRAMETAGDATA;
    static constexpr InterfaceID kDocumentBlobInterface = IID_ITNDRDOCPREFS;
    static constexpr ClassID kSetDataCommand = kTNDRFrameTagSetDataCmdBoss;
    static constexpr ImplementationID kDataImpl = kTNDRFrameTagDataImpl;
    static constexpr ImplementationID kPersistImpl = kTNDRFrameTagDataPersistImpl;
    static constexpr ImplementationID kCommandImpl = kTNDRFrameTagSetDataCmdImpl;
    static constexpr const char* kWriterName = kTindrelPlugInName;
    static constexpr const char* kCommandNameKey = "0x169b00kTNDRFrameTagSetDataCmdKey";
};

// The document-level store: two int16 values that documents carry unchanged, then the document's block.
using TNDRDocPrefs = frametag::FrameTagDocumentPrefs<kTNDRDocPrefsImpl.Get()>;

}  // namespace

bool GetSymbolFrameTagDataEntry(int32_t kind, const UIDRef& target, int32_t key, Ptr* data, int32_t* length)
{
    Ptr copy = nullptr;
    int32_t size = 0;
    // Without `data` no copy is requested, so the caller has nothing to free.
    const bool found = GetFrameTagDataEntry(FrameTagFamilyIDsOf<SymbolFrameFamily>(), target, kind, key,
                                            data ? &copy : nullptr, &size) == 1;
    if (data) *data = found ? copy : nullptr;
    if (length) *length = found ? size : 0;
    return found;
}

int16_t SetSymbolFrameTagDataEntry(int32_t kind, const UIDRef& target, int32_t key, Ptr data, int32_t length)
{
    // Even a refused kind has to free the block, because callers give up ownership whatever the
    // answer is.
    if (kind != kFrameTagDocumentKind && kind != kFrameTagPageItemKind) {
        if (data) MemDisposePtr(data);
        return 0;
    }
    return SetFrameTagDataEntry(FrameTagFamilyIDsOf<SymbolFrameFamily>(), target, kind, key, data, length);
}

int16_t ReadSymbolParams(const UIDRef& frame, SymbolParamsRecord* record, int32_t* version)
{
    Ptr entry = nullptr;
    int32_t length = 0;
    if (!GetSymbolFrameTagDataEntry(kFrameTagPageItemKind, frame, kSymbolFrameDataKey, &entry, &length)) return 1;
    // An entry of length 0 counts as no record. The copy is freed whether or not the decoding
    // succeeds.
    const bool read = length > 0 && DecodeStoredSymbolParams(reinterpret_cast<const uint8_t*>(entry),
                                                             static_cast<size_t>(length), record, version);
    MemDisposePtr(entry);
    return read ? 0 : 1;
}

int16_t WriteSymbolParams(const UIDRef& frame, const SymbolParamsRecord& record)
{
    const std::vector<uint8_t> stored = EncodeStoredSymbolParams(record);
    Ptr data = MemNewPtr(static_cast<uint32_t>(stored.size()));
    if (!data) return 1;
    std::memcpy(data, stored.data(), stored.size());
    // The record and its adornment are one undoable step.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // From here on `data` belongs to the callee and must not be freed, even on failure.
    const int16_t made = SetSymbolFrameTagDataEntry(kFrameTagPageItemKind, frame, kSymbolFrameDataKey, data,
                                                    static_cast<int32_t>(stored.size()));
    if (made == 1) LayoutCmdUtils::AddAdornment(UIDList(frame), kTNDRSymbolAdornmentBoss);
    if (sequence) CmdUtils::EndCommandSequence(sequence);
    return made == 1 ? 0 : 1;
}

bool HasSymbolParams(const UIDRef& frame)
{
    // Looks for the key without decoding, so this can be true where ReadSymbolParams answers 1.
    return GetSymbolFrameTagDataEntry(kFrameTagPageItemKind, frame, kSymbolFrameDataKey, nullptr, nullptr);
}

int16_t RemoveSymbolData(const UIDRef& frame)
{
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // Null data means removal; the adornment goes only when the entry really went.
    const int16_t removed = SetSymbolFrameTagDataEntry(kFrameTagPageItemKind, frame, kSymbolFrameDataKey, nullptr, 0);
    if (removed == 1) LayoutCmdUtils::RemoveAdornment(UIDList(frame), kTNDRSymbolAdornmentBoss);
    if (sequence) CmdUtils::EndCommandSequence(sequence);
    return removed == 1 ? 0 : 1;
}

REGISTER_FRAME_TAG_DATA_FAMILY(SymbolFrameFamily)
CREATE_PERSIST_PMINTERFACE(TNDRDocPrefs, kTNDRDocPrefsImpl.Get())
