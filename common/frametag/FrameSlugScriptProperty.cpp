#include "common/frametag/FrameSlugScriptProperty.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "common/frametag/FrameSlugHexText.h"
#include "common/frametag/IFrameTagData.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/IDataBase.h"
#include "host/om/InterfacePtr.h"

namespace {

// Every failure of the property is the same answer to the host, which reports a script error.
constexpr ErrorCode kPropertyFailed = kFailure;

// Stores the block (taken over; none: no block) on the item through the set-data command, the only road by
// which the item's data changes.
ErrorCode StoreBlock(const FrameSlugScriptFamily& family, const UIDRef& item, Ptr block)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(family.setDataCommand));
    InterfacePtr<IFrameTagData> commandData(command, family.dataInterface);
    if (!command || !commandData) {
        if (block) MemDisposePtr(block);
        return kPropertyFailed;
    }
    const PMString name(family.writerName, PMString::kDontTranslateDuringCall);
    if (family.namesBlock) commandData->SetName(name);
    commandData->SetString1(name);
    commandData->SetData(block);
    command->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(command) == kSuccess ? kSuccess : kPropertyFailed;
}

}  // namespace

ErrorCode AccessFrameSlugProperty(const FrameSlugScriptFamily& family, ScriptRequestData& data, const UIDRef& item)
{
    // The item must belong to a document and carry the plug-in's frame-tag data.
    if (!item.GetDataBase()) return kPropertyFailed;
    InterfacePtr<IFrameTagData> frameTagData(item, family.dataInterface);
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
    if (!family.afterStored) return StoreBlock(family, item, block);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    const ErrorCode stored = StoreBlock(family, item, block);
    if (stored == kSuccess) family.afterStored(item);
    if (sequence) CmdUtils::EndCommandSequence(sequence);
    return stored;
}
