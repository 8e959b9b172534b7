#include "groupedpictures/PlexifigScriptProvider.h"

#include <cstring>
#include <optional>
#include <vector>

#include "common/frametag/FrameSlugHexText.h"
#include "common/frametag/IFrameTagData.h"
#include "groupedpictures/PlexifigPlugIn.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/IDataBase.h"
#include "host/om/IServices.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

namespace {

constexpr ErrorCode kPropertyFailed = kFailure;

// Stores the block (taken over; none: no block) on the item through the set-data command, the only road by
// which the item's data changes.
ErrorCode StoreBlock(const UIDRef& item, Ptr block)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPlexifigFrameTagSetDataCmdBoss));
    InterfacePtr<IFrameTagData> commandData(command, IID_IPLEXIFIGFRAMETAGDATA);
    if (!command || !commandData) {
        if (block) MemDisposePtr(block);
        return kPropertyFailed;
    }
    const PMString name(kPlexifigPlugInName, PMString::kDontTranslateDuringCall);
    commandData->SetName(name);
    commandData->SetString1(name);
    commandData->SetData(block);
    command->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(command) == kSuccess ? kSuccess : kPropertyFailed;
}

class PlexifigFrameSlugScriptProvider : public CScriptProvider {
public:
    explicit PlexifigFrameSlugScriptProvider(IPMUnknown* boss) : CScriptProvider(boss) {}

    bool ServesProperty(ScriptID property) const override { return property == kPlexifigFrameSlugProperty; }

    ErrorCode AccessProperty(ScriptID property, ScriptRequestData& data, IPMUnknown* target) override
    {
        if (property != kPlexifigFrameSlugProperty) return CScriptProvider::AccessProperty(property, data, target);
        const UIDRef item = target ? GetUIDRef(target) : UIDRef();
        if (!item.GetDataBase()) return kPropertyFailed;
        InterfacePtr<IFrameTagData> frameTagData(item, IID_IPLEXIFIGFRAMETAGDATA);
        if (!frameTagData) return kPropertyFailed;

        if (data.IsPropertyGet()) {
            const int32_t length = frameTagData->GetData() ? frameTagData->GetDataLength() : 0;
            const std::string text = FrameBlockToHexText(reinterpret_cast<const uint8_t*>(frameTagData->GetData()),
                                                         static_cast<size_t>(length));
            data.SetReturnData(PMString(text.c_str(), PMString::kDontTranslateDuringCall));
            return kSuccess;
        }
        if (data.GetVerb() != ScriptRequestData::Verb::kSet) return kPropertyFailed;
        PMString value;
        if (data.ExtractRequestData(value) != kSuccess) return kPropertyFailed;
        const std::optional<std::vector<uint8_t>> bytes = HexTextToFrameBlock(value.GetUTF8String());
        if (!bytes) return kPropertyFailed;
        Ptr block = nullptr;
        if (!bytes->empty()) {
            block = MemNewPtr(static_cast<uint32_t>(bytes->size()));
            if (!block) return kPropertyFailed;
            std::memcpy(block, bytes->data(), bytes->size());
        }
        return StoreBlock(item, block);
    }
};

class PlexifigScriptServiceProvider : public CServiceProvider {
public:
    explicit PlexifigScriptServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kScriptProviderService) {}
};

}  // namespace

CREATE_PMINTERFACE(PlexifigFrameSlugScriptProvider, kPlexifigFrameSlugScriptProviderImpl.Get())
CREATE_PMINTERFACE(PlexifigScriptServiceProvider, kPlexifigScriptServiceProviderImpl.Get())
