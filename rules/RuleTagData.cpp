#include "rules/RuleTagData.h"

#include "common/frametag/FrameTagDataAccess.h"
#include "common/frametag/FrameTagDataFamily.h"
#include "host/base/IPMStream.h"
#include "host/om/CPMUnknown.h"

namespace {

// The page items' family. Its command writes "Corvale" as the block's writer.
struct RuleFrameFamily {
    static constexpr InterfaceID kDataInterface = IID_IORVSFRAMETAGDATA;
    static constexpr InterfaceID kDocumentBlobInterface = IID_IORVSDOCPREFS;
    static constexpr ClassID kSetDataCommand = kORVSFrameTagSetDataCmdBoss;
    static constexpr ImplementationID kDataImpl = kORVSFrameTagDataImpl;
    static constexpr ImplementationID kPersistImpl = kORVSFrameTagDataPersistImpl;
    static constexpr ImplementationID kCommandImpl = kORVSFrameTagSetDataCmdImpl;
    static constexpr const char* kWriterName = kCorvalePlugInName;
    static constexpr const char* kCommandNameKey = "0xE6300kORVSFrameTagSetDataCmdKey";
    // A frame carries the rules frame-tag adornment exactly while its block holds a rule tag.
    static constexpr ClassID kAdornment = kORVSFrameTagAdornmentBoss;
    static constexpr int32_t kAdornedEntryKey = kRuleTagKey;
};

// The pages' family: the same fields, stored in the same order, under the page interface and command.
struct RulePageFamily {
    static constexpr InterfaceID kDataInterface = IID_IORVSPAGETAGDATA;
    static constexpr InterfaceID kDocumentBlobInterface = IID_IORVSDOCPREFS;
    static constexpr ClassID kSetDataCommand = kORVSPageTagSetDataCmdBoss;
    static constexpr ImplementationID kDataImpl = kORVSPageTagDataImpl;
    static constexpr ImplementationID kPersistImpl = kORVSPageTagDataPersistImpl;
    static constexpr ImplementationID kCommandImpl = kORVSPageTagSetDataCmdImpl;
    static constexpr const char* kWriterName = kCorvalePlugInName;
    static constexpr const char* kCommandNameKey = "0xE6300kORVSPageTagSetDataCmdKey";
};

// The document's holder: two values no operation of the plug-in reads, then the document's block, so that
// documents that carry it load and save unchanged.
using RuleDocPrefs = frametag::FrameTagDocumentPrefs<kORVSDocPrefsImpl.Get()>;

FrameTagFamilyIDs FamilyOf(int32_t kind)
{
    return kind == kRuleTagPageKind ? FrameTagFamilyIDsOf<RulePageFamily>() : FrameTagFamilyIDsOf<RuleFrameFamily>();
}

// The common access knows documents and holders of one item interface: pages are such holders too.
int32_t AccessKind(int32_t kind)
{
    return kind == kRuleTagDocumentKind ? kFrameTagDocumentKind : kFrameTagPageItemKind;
}

bool IsKnownKind(int32_t kind)
{
    return kind == kRuleTagDocumentKind || kind == kRuleTagPageItemKind || kind == kRuleTagPageKind;
}

class RuleTagManager : public CPMUnknown<IORVSDataTagManager> {
public:
    explicit RuleTagManager(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t SetFrameRuleTagData(const UIDRef& item, Ptr data) override { return Set(item, kRuleTagPageItemKind, data); }
    int32_t GetFrameRuleTagData(const UIDRef& item, Ptr* data) override { return Get(item, kRuleTagPageItemKind, data); }
    int32_t RemoveFrameRuleTagData(const UIDRef& item) override { return Set(item, kRuleTagPageItemKind, nullptr); }
    int32_t SetPageRuleTagData(const UIDRef& page, Ptr data) override { return Set(page, kRuleTagPageKind, data); }
    int32_t GetPageRuleTagData(const UIDRef& page, Ptr* data) override { return Get(page, kRuleTagPageKind, data); }
    int32_t RemovePageRuleTagData(const UIDRef& page) override { return Set(page, kRuleTagPageKind, nullptr); }

private:
    static int32_t Set(const UIDRef& holder, int32_t kind, Ptr data)
    {
        const int32_t length = data ? MemGetPtrSize(data) : 0;
        return SetRuleTagDataEntry(holder, kind, kRuleTagKey, data, length) == 1 ? 0 : 1;
    }
    static int32_t Get(const UIDRef& holder, int32_t kind, Ptr* data)
    {
        int32_t length = 0;
        return GetRuleTagDataEntry(holder, kind, kRuleTagKey, data, &length) == 1 ? 0 : 1;
    }
};

}  // namespace

int16_t GetRuleTagDataEntry(const UIDRef& holder, int32_t kind, int32_t key, Ptr* copy, int32_t* length)
{
    if (!IsKnownKind(kind)) {
        if (copy) *copy = nullptr;
        if (length) *length = 0;
        return 0;
    }
    return GetFrameTagDataEntry(FamilyOf(kind), holder, AccessKind(kind), key, copy, length);
}

int16_t SetRuleTagDataEntry(const UIDRef& holder, int32_t kind, int32_t key, Ptr data, int32_t length)
{
    if (!IsKnownKind(kind)) {
        if (data) MemDisposePtr(data);
        return 0;
    }
    return SetFrameTagDataEntry(FamilyOf(kind), holder, AccessKind(kind), key, data, length);
}

REGISTER_FRAME_TAG_DATA_FAMILY(RuleFrameFamily)
REGISTER_FRAME_TAG_DATA_FAMILY(RulePageFamily)
CREATE_PERSIST_PMINTERFACE(RuleDocPrefs, kORVSDocPrefsImpl.Get())
CREATE_PMINTERFACE(RuleTagManager, kORVSDataTagManagerImpl.Get())
