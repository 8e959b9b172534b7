#include "main/foundation/RulesCompanionRequests.h"

#include "common/foundation/ModuleRequestBus.h"

uint16_t LoadRuleStore(const uint8_t* collectionName, Ptr bytes, uint32_t length, const char* documentName)
{
    // The companion reads the store through the addresses while it handles the request.
    Ptr storeBytes = bytes;
    uint32_t storeLength = bytes ? length : 0;
    ShortModuleRequest<> request;
    request.Prepare(kLoadRuleStoreSelector);
    SetAreaPointer(request.reply, kRuleStoreBytesOffset, &storeBytes);
    SetAreaPointer(request.reply, kRuleStoreLengthOffset, &storeLength);
    SetAreaPointer(request.reply, kRuleCollectionNameOffset, collectionName);
    SetAreaPointer(request.reply, kRuleDocumentNameOffset, documentName);
    return SendModuleRequest(kRulesModuleCode, &request.block);
}

namespace {

uint16_t SendBareRulesRequest(int32_t selector)
{
    ShortModuleRequest<> request;
    request.Prepare(selector);
    return SendModuleRequest(kRulesModuleCode, &request.block);
}

}  // namespace

uint16_t RefreshRulesPalette()
{
    return SendBareRulesRequest(kRefreshRulesPaletteSelector);
}

uint16_t ResetRulesPrefs()
{
    return SendBareRulesRequest(kResetRulesPrefsSelector);
}
