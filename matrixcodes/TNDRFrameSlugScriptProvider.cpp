#include "matrixcodes/TNDRFrameSlugScriptProvider.h"

#include <cstring>
#include <optional>
#include <vector>

#include "common/frametag/IFrameTagData.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/IDataBase.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/IServices.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "common/frametag/FrameSlugHexText.h"
#include "matrixcodes/SymbolFrameData.h"

namespace {

// Every failure of the property is the same answer to the host, which reports a script error.
constexpr ErrorCode kPropertyFailed = kFailure;

// Stores the block (taken over; none: no block) on the item through the set-data command.
ErrorCode StoreBlock(const UIDRef& item, Ptr block)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kTNDRFrameTagSetDataCmdBoss));
    InterfacePtr<IFrameTagData> commandData(command, IID_ITNDRFRAMETAGDATA);
    if (!command || !commandData) {
        if (block) MemDisposePtr(block);
        return kPropertyFailed;
    }
    commandData->SetString1(PMString(kTindrelPlugInName, PMString::kDontTranslateDuringCall));
    commandData->SetData(block);
    command->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(command) == kSuccess ? kSuccess : kPropertyFailed;
}

class TNDRFrameSlugScriptProvider : public CScriptProvider {
public:
    explicit TNDRFrameSlugScriptProvider(IPMUnknown* boss) : CScriptProvider(boss) {}

    bool ServesProperty(ScriptID property) const override { return property == kTNDRFrameSlugProperty; }

    ErrorCode AccessProperty(ScriptID property, ScriptRequestData& data, IPMUnknown* target) override
    {
        if (property != kTNDRFrameSlugProperty) return CScriptProvider::AccessProperty(property, data, target);
        // The item must belong to a document and carry the plug-in's frame-tag data.
        const UIDRef item = target ? GetUIDRef(target) : UIDRef();
        if (!item.GetDataBase()) return kPropertyFailed;
        InterfacePtr<IFrameTagData> frameTagData(item, IID_ITNDRFRAMETAGDATA);
        if (!frameTagData) return kPropertyFailed;

        if (data.IsPropertyGet()) {
            const int32_t length = frameTagData->GetData() ? frameTagData->GetDataLength() : 0;
            const std::string text =
                FrameBlockToHexText(reinterpret_cast<const uint8_t*>(frameTagData->GetData()), static_cast<size_t>(length));
            PMString value(text.c_str(), PMString::kDontTranslateDuringCall);
            data.SetReturnData(value);
            return kSuccess;
        }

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
        // One undoable step: the block, and the adornment when the block holds a symbol record.
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        const ErrorCode stored = StoreBlock(item, block);
        if (stored == kSuccess && HasSymbolParams(item))
            LayoutCmdUtils::AddAdornment(UIDList(item), kTNDRSymbolAdornmentBoss);
        if (sequence) CmdUtils::EndCommandSequence(sequence);
        return stored;
    }
};
CREATE_PMINTERFACE(TNDRFrameSlugScriptProvider, kTNDRFrameSlugScriptProviderImpl.Get())

class TNDRScriptServiceProvider : public CServiceProvider {
public:
    explicit TNDRScriptServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kScriptProviderService) {}
};
CREATE_PMINTERFACE(TNDRScriptServiceProvider, kTNDRScriptServiceProviderImpl.Get())

}  // namespace
