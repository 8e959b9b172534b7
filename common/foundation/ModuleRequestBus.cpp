#include "common/foundation/ModuleRequestBus.h"

#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "common/foundation/MemoryLayer.h"

namespace {

// Receivers marked "outside" are companions that this suite does not contain; with nobody serving their
// interface, requests to them come back as from an absent companion.
constexpr ModuleRoute kModuleRoutes[] = {
    BusRoute(kScriptingModuleCode),         // Ombrel
    BusRoute(kRulesModuleCode),              // Corvale
    BusRoute(kCopyFitModuleCode),            // Dravel
    BusRoute(kLinearBarcodeModuleCode),     // Wexmoor
    BusRoute(kMatrixSymbolModuleCode),      // Tindrel
    BusRoute(kGroupedPictureModuleCode),    // Plexifig
    BusRoute(kDataFrameModuleCode),         // Gollick
    BusRoute(kCatalogIndexModuleCode),      // Haskor
    BusRoute(kHttpDataModuleCode),          // Nettick
    BusRoute(kUrlTransferModuleCode),        // Ostrevin
    BusRoute(kOptimizerModuleCode),         // Zundra
    BusRoute(kPdfDriverModuleCode),         // Quorrel
    BusRoute(kPpmlDriverModuleCode),        // Brindel
    BusRoute(kPostScriptDriverModuleCode),  // Fennick
    BusRoute(kOdbcModuleCode),              // ODBC data-source companion, outside
    BusRoute(kAqmpModuleCode),              // outside
};

}  // namespace

std::span<const ModuleRoute> GetModuleRoutes() { return kModuleRoutes; }

namespace {

InterfaceID FindRoute(std::span<const ModuleRoute> routes, ModuleCode code)
{
    for (const ModuleRoute& route : routes)
        if (route.code == code) return route.interfaceID;
    return InterfaceID();
}

}  // namespace

InterfaceID FindModuleInterface(ModuleCode code) { return FindRoute(kModuleRoutes, code); }

int32_t RouteModuleRequest(int32_t code, int32_t /*unused*/, ModuleRequestBlock* block)
{
    return RouteModuleRequest(kModuleRoutes, code, block);
}

int32_t RouteModuleRequest(std::span<const ModuleRoute> routes, int32_t code, ModuleRequestBlock* block)
{
    const InterfaceID interfaceID = FindRoute(routes, code);
    if (!interfaceID.IsValid() || !block) return NoModuleForCode;
    // The receiver is looked up anew on every call, so a companion that came or went since the last request is
    // seen now.
    InterfacePtr<IModuleRequestHandler> receiver(GetExecutionContextSession(), interfaceID);
    if (!receiver) return NoModuleForCode;
    receiver->HandleModuleRequest(block);
    return RequestHandled;
}

void PrepareModuleRequest(ModuleRequestBlock* block, int32_t selector, int32_t preset, ModuleRequestReplyArea* replyArea,
                          uint32_t replySize, ModuleRequestArgumentArea* argumentArea, uint32_t argumentSize)
{
    ZeroBytes(block, sizeof(ModuleRequestBlock));
    if (replyArea) ZeroBytes(replyArea, replySize);
    if (argumentArea) ZeroBytes(argumentArea, argumentSize);
    block->status = preset;
    block->selector = selector;
    block->replyArea = replyArea;
    block->argumentArea = argumentArea;
}

void LongModuleRequest::Prepare(int32_t selector, int32_t preset, SenderCode senderCode)
{
    PrepareModuleRequest(&block, selector, preset, reply, kLongReplyAreaSize, argument, kArgumentAreaSize);
    if (senderCode == SenderCode::kWith) SetAreaInt32(reply, kSenderCodeOffset, kSenderModuleCode);
}

uint16_t SendModuleRequest(ModuleCode code, ModuleRequestBlock* block)
{
    if (!block) return static_cast<uint16_t>(NoModuleForCode);
    // A missing receiver leaves the preset in the status word, which is the answer then.
    RouteModuleRequest(code, 0, block);
    return static_cast<uint16_t>(block->status);
}

int16_t SendModuleRequestForReplyWord(ModuleCode code, ModuleRequestBlock* block)
{
    if (!block) return RequestNotAnswered;
    RouteModuleRequest(code, 0, block);
    if (block->status != RequestHandled) return RequestNotAnswered;
    return block->replyArea ? GetAreaInt16(block->replyArea, 0) : 0;
}

uint16_t ModuleRequestBus::SendToOutputDriver(ModuleRequestReplyArea* record, ModuleRequestArgumentArea* argumentArea,
                                              int16_t selector)
{
    const bool toDriver = selector == SelectorNumber(OutputDriverSelector::kStartOutputRun) ||
                          selector == SelectorNumber(OutputDriverSelector::kQueryOutputRun);
    const bool toCopyFit = selector >= kFirstCopyFitSelector && selector <= kLastCopyFitSelector;
    if (!toDriver && !toCopyFit) return 0;
    // The one block belongs to the call in progress; a nested call would overwrite the selector and areas
    // that the receiver of the outer call still reads.
    if (fSending) return kOutputDriverBlockBusy;
    if (!record) return static_cast<uint16_t>(NoModuleForCode);

    const ModuleCode code = toDriver ? GetAreaInt32(record, kOutputDriverCodeOffset) : kCopyFitModuleCode;
    fOutputDriverBlock.status = NoModuleForCode;
    fOutputDriverBlock.selector = selector;
    fOutputDriverBlock.replyArea = record;
    fOutputDriverBlock.argumentArea = argumentArea;

    fSending = true;
    const int32_t routed = RouteModuleRequest(code, 0, &fOutputDriverBlock);
    fSending = false;
    if (routed == NoModuleForCode) return static_cast<uint16_t>(NoModuleForCode);
    return static_cast<uint16_t>(fOutputDriverBlock.status);
}

void ModuleRequestBus::Reset()
{
    fOutputDriverBlock = ModuleRequestBlock{};
    fSending = false;
}
